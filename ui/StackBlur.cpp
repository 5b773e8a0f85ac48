/*
 * Blurs an image in place with a stack blur: each line is filtered by a triangular kernel of width
 * 2 * radius + 1, kept up to date by running sums as a ring of pixels slides along the line.
 * blurLines does one direction over a whole image, and blurImage runs it over the rows and then,
 * with the strides swapped, over the columns. stackBlur clamps the radius, opens the bitmap for
 * writing and picks the channel count from the pixel stride.
 */
#include "ui/StackBlur.h"

#include <cstdint>

namespace
{
    // The published tables: (sum * mul) >> shr divides a line sum by (radius + 1)^2.
    constexpr uint16_t stackBlurMul[detail::maxStackBlurRadius + 1] = {
        512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512, 454, 405, 364, 328, 298, 271,
        496, 456, 420, 388, 360, 335, 312, 292, 273, 512, 482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271,
        259, 496, 475, 456, 437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512, 497, 482,
        468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328, 320, 312, 305, 298, 291, 284, 278, 271,
        265, 259, 507, 496, 485, 475, 465, 456, 446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347,
        341, 335, 329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512, 505, 497, 489, 482,
        475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405, 399, 394, 389, 383, 378, 373, 368, 364, 359, 354,
        350, 345, 341, 337, 332, 328, 324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
        268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456, 451, 446, 442, 437, 433, 428,
        424, 420, 416, 412, 408, 404, 400, 396, 392, 388, 385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347,
        344, 341, 338, 335, 332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292, 289, 287,
        285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259};

    constexpr uint8_t stackBlurShr[detail::maxStackBlurRadius + 1] = {
        9,  11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 18, 18, 18, 18,
        18, 18, 18, 18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20,
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24};

    // Blurs lineCount lines of lineLength pixels each; a line starts lineStride bytes after the
    // previous one and its pixels lie pixelStride bytes apart, so rows and columns share the code.
    template <int channels>
    void blurLines (uint8_t* data, int lineCount, int lineLength, int lineStride, int pixelStride, int radius)
    {
        // div is the ring's size; the tables are indexed by radius, which stackBlur has already
        // clamped to 0..254.
        const int div = 2 * radius + 1;
        const uint64_t mulSum = stackBlurMul[radius];
        const int shrSum = stackBlurShr[radius];
        const int last = lineLength - 1;

        constexpr auto n = static_cast<size_t> (channels);
        // One ring of up to 509 pixels is reused by every line; it is sized for the largest
        // radius, so nothing is allocated.
        uint8_t stack[(2 * detail::maxStackBlurRadius + 1) * n];

        for (int line = 0; line < lineCount; ++line)
        {
            uint8_t* const lineStart = data + (ptrdiff_t) line * lineStride;
            // sum is the weighted window total; sumOut holds the pixels at and left of the centre,
            // whose weights drop by one each step, and sumIn the pixels right of it, whose weights
            // rise by one.
            uint64_t sum[n] = {}, sumIn[n] = {}, sumOut[n] = {};

            const uint8_t* src = lineStart;

            // The left half and the centre are all the first pixel, weighted 1 up to radius + 1.
            for (int i = 0; i <= radius; ++i)
            {
                uint8_t* slot = stack + i * channels;

                for (int c = 0; c < channels; ++c)
                {
                    slot[c] = src[c];
                    sum[c] += (uint64_t) src[c] * (uint64_t) (i + 1);
                    sumOut[c] += src[c];
                }
            }

            // The right half takes the next pixels with weights radius down to 1; once the line
            // runs out, src stays on its last pixel, so a line shorter than the radius repeats its
            // end.
            for (int i = 1; i <= radius; ++i)
            {
                if (i <= last)
                    src += pixelStride;

                uint8_t* slot = stack + (i + radius) * channels;

                for (int c = 0; c < channels; ++c)
                {
                    slot[c] = src[c];
                    sum[c] += (uint64_t) src[c] * (uint64_t) (radius + 1 - i);
                    sumIn[c] += src[c];
                }
            }

            int sp = radius;
            // xp is the index of the newest pixel in the window, capped at the line's end; sp is
            // the ring slot of the centre.
            int xp = radius < last ? radius : last;
            src = lineStart + (ptrdiff_t) xp * pixelStride;
            // Writing in place works because each output position lies behind xp, and the pixels
            // still needed on its left are copies held in the ring.
            uint8_t* dst = lineStart;

            for (int x = 0; x < lineLength; ++x)
            {
                // With radius 1 and a line p0, p1, the seeded ring p0, p0, p1 gives sum 3*p0 + p1
                // with weights 1 + 2 + 1 = 4 = (radius + 1)^2, so the first output is (3*p0 + p1)
                // / 4.
                for (int c = 0; c < channels; ++c)
                    dst[c] = (uint8_t) ((sum[c] * mulSum) >> shrSum);

                dst += pixelStride;

                // The slot radius + 1 past the centre in ring order holds the oldest pixel, which
                // leaves the window; with radius 1 and sp 1 that is (1 + 3 - 1) - 3 = 0.
                int stackStart = sp + div - radius;
                if (stackStart >= div)
                    stackStart -= div;

                uint8_t* slot = stack + stackStart * channels;

                // Past the line's end the newest pixel stays the last one, which replicates the
                // edge for the final radius outputs.
                if (xp < last)
                {
                    src += pixelStride;
                    ++xp;
                }

                // Every left weight drops by one (the oldest pixel, now at weight 0, leaves
                // sumOut), the new pixel joins with weight 1, and every right weight rises by one.
                for (int c = 0; c < channels; ++c)
                {
                    sum[c] -= sumOut[c];
                    sumOut[c] -= slot[c];
                    slot[c] = src[c];
                    sumIn[c] += src[c];
                    sum[c] += sumIn[c];
                }

                if (++sp >= div)
                    sp = 0;

                // The new centre moves from the right-hand sum to the left-hand sum, so the next
                // step lowers its weight.
                slot = stack + sp * channels;

                for (int c = 0; c < channels; ++c)
                {
                    sumOut[c] += slot[c];
                    sumIn[c] -= slot[c];
                }
            }
        }
    }

    template <int channels>
    void blurImage (juce::Image::BitmapData& pixels, int radius)
    {
        // Rows come first, then columns over the row-blurred result; swapping the two strides
        // turns a column into a line.
        blurLines<channels> (pixels.data, pixels.height, pixels.width, pixels.lineStride, pixels.pixelStride, radius);
        blurLines<channels> (pixels.data, pixels.width, pixels.height, pixels.pixelStride, pixels.lineStride, radius);
    }
}

namespace detail
{
    void stackBlur (juce::Image& image, int radius)
    {
        // Negative radii become 0 and return below; radii past 254 are blurred at 254.
        radius = juce::jlimit (0, maxStackBlurRadius, radius);

        if (! image.isValid() || radius == 0)
            return;

        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        // The stride doubles as the channel count, so every byte of a pixel, alpha included, is
        // blurred; any other stride trips an assertion in debug builds and leaves the image
        // unchanged.
        switch (pixels.pixelStride)
        {
            case 4:
                blurImage<4> (pixels, radius);
                break;
            case 3:
                blurImage<3> (pixels, radius);
                break;
            case 1:
                blurImage<1> (pixels, radius);
                break;
            default:
                jassertfalse;
                break;
        }
    }
}
