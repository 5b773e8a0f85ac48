#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

// Guards a fault of JUCE 7.0.5's EdgeTable (patched in cmake/patches): clipping a row that fills
// its whole stride, when that row is the table's last, copied it into the scratch line that
// follows it with overlapping memcpy ranges. Normal builds drew correctly; sanitizers stopped.
namespace
{
    // Coverage (0 to 255) of each pixel of a grid, filled by EdgeTable::iterate.
    struct Coverage
    {
        Coverage (int w, int h)
            : width (w)
            , height (h)
            , levels ((size_t) (w * h), 0)
        {
        }

        void setEdgeTableYPos (int newY) { y = newY; }
        void handleEdgeTablePixel (int x, int alpha) { handleEdgeTableLine (x, 1, alpha); }
        void handleEdgeTablePixelFull (int x) { handleEdgeTableLine (x, 1, 255); }
        void handleEdgeTableLineFull (int x, int w) { handleEdgeTableLine (x, w, 255); }

        void handleEdgeTableLine (int x, int w, int alpha)
        {
            for (int i = x; i < x + w; ++i)
            {
                if (i < 0 || i >= width || y < 0 || y >= height)
                    ADD_FAILURE() << "pixel " << i << ", " << y << " lies outside the grid";
                else
                    levels[(size_t) (y * width + i)] = alpha;
            }
        }

        int at (int x, int row) const { return levels[(size_t) (row * width + x)]; }

        int width, height, y = 0;
        std::vector<int> levels;
    };

    enum class Clip
    {
        excludeEachRectangle,
        intersectWithTable
    };

    struct ClipCase
    {
        const char* name;
        juce::RectangleList<int> shape;
        Clip operation;
        juce::RectangleList<int> clip;
    };

    juce::RectangleList<int> listOf (std::initializer_list<juce::Rectangle<int>> rectangles)
    {
        juce::RectangleList<int> list;

        for (const auto& r : rectangles)
            list.add (r);

        return list;
    }

    // Rows of one span, except row 3 with three spans (six edges): the widest row, so
    // optimiseTable() leaves it exactly full.
    juce::RectangleList<int> shapeWithWideRow3 (int numRows)
    {
        auto shape = listOf ({{2, 0, 18, 3}, {2, 3, 4, 1}, {8, 3, 4, 1}, {14, 3, 6, 1}});

        if (numRows > 4)
            shape.add ({2, 4, 18, numRows - 4});

        return shape;
    }
}

TEST (FrameworkDrawing, AFullLastRowOfAnEdgeTableClipsExactly)
{
    constexpr int width = 24;
    const auto twoColumns = listOf ({{0, 0, 5, 4}, {10, 0, 12, 4}});

    const ClipCase cases[] = {
        {"a hole across the full last row", shapeWithWideRow3 (4), Clip::excludeEachRectangle,
         listOf ({{4, 0, 12, 4}})},
        {"a hole that starts the copy mid-row", shapeWithWideRow3 (4), Clip::excludeEachRectangle,
         listOf ({{0, 2, 9, 2}})},
        {"a table with two spans a row", shapeWithWideRow3 (4), Clip::intersectWithTable, twoColumns},
        // The clip's table is shorter, so the full row becomes the last one only while clipping.
        {"a shorter table", shapeWithWideRow3 (6), Clip::intersectWithTable, twoColumns},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        juce::EdgeTable table (c.shape);
        table.optimiseTable();

        if (c.operation == Clip::excludeEachRectangle)
            for (const auto& r : c.clip)
                table.excludeRectangle (r);
        else
            table.clipToEdgeTable (juce::EdgeTable (c.clip));

        const int height = c.shape.getBounds().getBottom();
        Coverage coverage (width, height);
        table.iterate (coverage);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const bool inClip = c.clip.containsPoint (x, y);
                const bool kept =
                    c.shape.containsPoint (x, y) && (c.operation == Clip::excludeEachRectangle ? !inClip : inClip);
                EXPECT_EQ (coverage.at (x, y), kept ? 255 : 0) << "at " << x << ", " << y;
            }
        }
    }
}

// The way the editor met it: a path whose rows hold exactly as many edges as the table makes room
// for, filled through a clip that is a rectangle list. A path of n rectangles gets room for
// 4 * sqrt (13 n) edges a row: 104 for 52 separate bars, which have 104 edges a row.
TEST (FrameworkDrawing, APathThroughARectangleListClipFillsItsFullLastRow)
{
    constexpr int numBars = 52, width = 2 * numBars + 4, height = 3;
    const juce::Rectangle<int> hole{10, 1, 40, 2};

    juce::Path bars;

    for (int i = 0; i < numBars; ++i)
        bars.addRectangle ((float) (2 * i + 1), 0.0f, 1.0f, (float) height);

    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.excludeClipRegion (hole);
        g.setColour (juce::Colours::white);
        g.fillPath (bars);
    }

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool onBar = x % 2 == 1 && x < 2 * numBars;
            const bool kept = onBar && !hole.contains (x, y);
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), kept ? 255 : 0) << "at " << x << ", " << y;
        }
    }
}
