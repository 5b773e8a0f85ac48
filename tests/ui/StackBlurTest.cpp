/*
 * Tests detail::stackBlur on ARGB, RGB and single-channel images by reading and writing raw bytes
 * through BitmapData helpers. A uniform image must stay exactly uniform at every tested radius,
 * including at its edges. A single bright pixel must spread exactly the radius in each direction
 * and stay mirror- and transpose-symmetric. A radius beyond detail::maxStackBlurRadius must act as
 * that maximum, and a negative radius must change nothing.
 */
#include "ui/StackBlur.h"

#include <gtest/gtest.h>

namespace
{
    // Every channel of every pixel, as bytes.
    std::vector<juce::uint8> bytesOf (const juce::Image& image)
    {
        // Includes every channel of every pixel by walking pixelStride bytes, so the check works
        // for all three formats.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        std::vector<juce::uint8> bytes;

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                for (int c = 0; c < pixels.pixelStride; ++c)
                    bytes.push_back (pixels.getPixelPointer (x, y)[c]);

        return bytes;
    }

    void setAllBytes (juce::Image& image, juce::uint8 value)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < pixels.height; ++y)
            std::fill_n (pixels.getLinePointer (y), (size_t) (pixels.width * pixels.pixelStride), value);
    }

    juce::uint8 byteAt (const juce::Image& image, int x, int y)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Reads only the first channel of the pixel.
        return pixels.getPixelPointer (x, y)[0];
    }
}

TEST (StackBlur, UniformImagesStayUniformUpToTheEdges)
{
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel})
    {
        for (const int radius : {1, 2, 30, 254})
        {
            // Odd sizes of 37 by 23, with radii up to 254 that exceed both sides, exercise the
            // clamping at the edges.
            juce::Image image (format, 37, 23, false);
            setAllBytes (image, 200);
            detail::stackBlur (image, radius);

            for (const auto b : bytesOf (image))
                ASSERT_EQ (b, 200) << "format " << (int) format << " radius " << radius;
        }
    }
}

TEST (StackBlur, AnImpulseSpreadsExactlyTheRadiusAndSymmetrically)
{
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel})
    {
        for (const int radius : {2, 3})
        {
            // The size is odd with mid at its centre, so the mirror position 2 * mid - x always
            // lies inside the image; with radius 2 the size is 13 and mid is 6.
            const int size = 2 * radius + 9, mid = size / 2;
            juce::Image image (format, size, size, true);
            {
                const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
                // Sets every channel of the centre pixel to 255, so all formats start from the
                // same impulse.
                std::fill_n (pixels.getPixelPointer (mid, mid), (size_t) pixels.pixelStride, (juce::uint8) 255);
            }

            detail::stackBlur (image, radius);

            for (int y = 0; y < size; ++y)
            {
                for (int x = 0; x < size; ++x)
                {
                    const auto v = byteAt (image, x, y);
                    EXPECT_EQ (v, byteAt (image, 2 * mid - x, y)) << x << ", " << y;
                    // Comparing with the transposed pixel checks that the horizontal and vertical
                    // passes spread equally.
                    EXPECT_EQ (v, byteAt (image, y, x)) << x << ", " << y;

                    if (std::abs (x - mid) > radius || std::abs (y - mid) > radius)
                    {
                        EXPECT_EQ (v, 0) << "beyond the radius at " << x << ", " << y;
                    }
                }
            }

            EXPECT_GT (byteAt (image, mid + radius, mid), 0) << "reaches the radius";
            EXPECT_GT (byteAt (image, mid, mid), byteAt (image, mid + 1, mid)) << "peaks in the middle";
        }
    }
}

TEST (StackBlur, RadiusIsClampedToTheTables)
{
    // The images are 700 wide, so the large radii tested here fit around the central pixel at 350.
    juce::Image a (juce::Image::SingleChannel, 700, 3, true), b (juce::Image::SingleChannel, 700, 3, true);
    a.setPixelAt (350, 1, juce::Colours::white);
    b.setPixelAt (350, 1, juce::Colours::white);

    // A radius of 300 must give the same bytes as detail::maxStackBlurRadius.
    detail::stackBlur (a, 300);
    detail::stackBlur (b, detail::maxStackBlurRadius);
    EXPECT_EQ (bytesOf (a), bytesOf (b));

    // Keeps a copy so the negative radius can be shown to leave every byte unchanged.
    auto untouched = a.createCopy();
    detail::stackBlur (a, -5);
    EXPECT_EQ (bytesOf (a), bytesOf (untouched));
}
