/*
 * Blurs an image in place, and makes small blurred snapshots of a component. The blur runs along
 * the rows and then along the columns, with a sliding window whose cost per pixel doesn't grow
 * with the radius. apply limits the radius and picks the channel count, blurImage arranges the two
 * passes, and blurLines does the arithmetic for both. createDownsampledBlur shrinks first and
 * blurs afterwards, so it has fewer pixels to work on.
 */
#include "ui/widgets/StackBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace StackBlur
{
namespace
{
// The standard tables of Stack Blur: for radius r the stack's weights add up to (r + 1)², and
// stackBlurMul[r] / 2^stackBlurShr[r] is 1 / (r + 1)² rounded up, with the multiplier between
// 257 and 512.
const std::uint16_t stackBlurMul[255] = {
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
    285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259,
};
const std::uint8_t stackBlurShr[255] = {
    9,  11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17, 17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18,
    18, 18, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
};

/** One pass over `lines` lines of `length` pixels of `Channels` bytes: a pixel of line l at
    position i starts at base + l * lineStep + i * pixelStep; each channel is blurred on its own. */
template <int Channels>
void blurLines(std::uint8_t* base, int lines, int length, std::ptrdiff_t lineStep, std::ptrdiff_t pixelStep, int radius,
               std::vector<std::uint8_t>& stackStorage)
{
    // The window holds the centre pixel and radius pixels on each side. For radius 2 that is 5
    // entries with weights 1, 2, 3, 2, 1, which add up to 9. The radius also indexes both tables,
    // so it must stay between 0 and 254.
    const int div = 2 * radius + 1;
    const std::uint64_t mulSum = stackBlurMul[radius];
    const unsigned shrSum = stackBlurShr[radius];
    const int last = length - 1;
    stackStorage.resize((size_t) (div * Channels));
    std::uint8_t* const stack = stackStorage.data();

    for (int line = 0; line < lines; ++line)
    {
        std::uint8_t* const start = base + (std::ptrdiff_t) line * lineStep;
        std::uint32_t sum[Channels] = {}, sumIn[Channels] = {}, sumOut[Channels] = {};

        const std::uint8_t* src = start;
        // The window starts centred on the first pixel. The places before the line begins are
        // filled with copies of that pixel, with weights rising from 1 to radius + 1.
        for (int i = 0; i <= radius; ++i)
            for (int c = 0; c < Channels; ++c)
            {
                stack[i * Channels + c] = src[c];
                sum[c] += (std::uint32_t) src[c] * (std::uint32_t)(i + 1);
                sumOut[c] += src[c];
            }
        for (int i = 1; i <= radius; ++i)
        {
            // On a line shorter than the radius, src stays on the last pixel, which then fills the
            // remaining places.
            if (i <= last)
                src += pixelStep;
            for (int c = 0; c < Channels; ++c)
            {
                stack[(i + radius) * Channels + c] = src[c];
                sum[c] += (std::uint32_t) src[c] * (std::uint32_t)(radius + 1 - i);
                sumIn[c] += src[c];
            }
        }

        // The stack is a ring and sp is the slot of its centre. sumOut covers the centre and the
        // entries before it, sumIn the entries after it.
        int sp = radius;
        int xp = std::min(radius, last);
        src = start + (std::ptrdiff_t) xp * pixelStep;
        std::uint8_t* dst = start;
        for (int x = 0; x < length; ++x)
        {
            // The oldest entry lies radius slots before the centre, wrapped round the ring: with
            // radius 2 and sp at 2, 2 + 5 - 2 = 5 becomes slot 0.
            int stackStart = sp + div - radius;
            if (stackStart >= div)
                stackStart -= div;
            std::uint8_t* const leaving = stack + stackStart * Channels;
            if (xp < last)
            {
                src += pixelStep;
                ++xp;
            }
            if (++sp >= div)
                sp = 0;
            const std::uint8_t* const middle = stack + sp * Channels;

            for (int c = 0; c < Channels; ++c)
            {
                // A flat area keeps its value: with radius 2 and every pixel 255, sum is 2295, and
                // 2295 * 456 >> 12 gives 255. Writing in place works because src runs ahead of dst
                // and the stack holds the original values that are still needed.
                dst[c] = (std::uint8_t)(((std::uint64_t) sum[c] * mulSum) >> shrSum);
                // Moving one pixel on takes one weight from the centre and everything before it,
                // and adds one to everything after it. The order matters: sumOut must still
                // contain the leaving entry here, and sumIn must have the new pixel before it is
                // added to sum.
                sum[c] -= sumOut[c];
                sumOut[c] -= leaving[c];
                leaving[c] = src[c];
                sumIn[c] += src[c];
                sum[c] += sumIn[c];
                // The new centre has now reached its full weight, so it moves from the rising sum
                // to the falling one.
                sumOut[c] += middle[c];
                sumIn[c] -= middle[c];
            }
            dst += pixelStep;
        }
    }
}

template <int Channels>
void blurImage(const juce::Image::BitmapData& data, int radius)
{
    std::vector<std::uint8_t> stack;
    blurLines<Channels>(data.data, data.height, data.width, data.lineStride, data.pixelStride, radius, stack);

    // Columns go down in groups of eight neighbours, each group one wide "pixel", so that every
    // row read is a run of adjacent bytes; the channels stay independent, so this is the same
    // blur column by column.
    constexpr int group = 8;
    const int groups = data.width / group;
    // The steps trade places for the columns: moving along a line now means going down one row.
    // The grouping relies on a pixel taking exactly Channels bytes, so that eight neighbours have
    // no padding between them.
    blurLines<Channels * group>(data.data, groups, data.height, (std::ptrdiff_t) group * data.pixelStride,
                                data.lineStride, radius, stack);
    // Handles the columns left over: a width of 21 makes two groups and leaves 5 here. An image
    // narrower than 8 has no groups and is done entirely by this call.
    blurLines<Channels>(data.data + (std::ptrdiff_t) groups * group * data.pixelStride, data.width - groups * group,
                        data.height, data.pixelStride, data.lineStride, radius, stack);
}
} // namespace

void apply(juce::Image& image, int radius)
{
    if (!image.isValid() || image.getWidth() < 1 || image.getHeight() < 1)
        return;
    // A radius outside the range, negative ones included, becomes maxRadius and so gives the
    // strongest blur.
    if (radius < 0 || radius > maxRadius - 1)
        radius = maxRadius;
    if (radius == 0)
        return;

    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    switch (data.pixelStride)
    {
        case 1: blurImage<1>(data, radius); break;
        case 3: blurImage<3>(data, radius); break;
        default: blurImage<4>(data, radius); break;
    }
}

juce::Image createDownsampledBlur(juce::Component* source, juce::Rectangle<int> area, int radius, float scale)
{
    if (source == nullptr || area.isEmpty() || scale <= 0.0f)
        return {};
    // The image covers only the part of the area inside the component, so a caller that draws it
    // back must place it over that part. An area that would round to less than one pixel either
    // way gives a null image.
    const auto clipped = area.getIntersection(source->getLocalBounds());
    if (clipped.isEmpty() || juce::roundToInt((float) clipped.getWidth() * scale) < 1
        || juce::roundToInt((float) clipped.getHeight() * scale) < 1)
        return {};

    auto snapshot = source->createComponentSnapshot(clipped, true, scale);
    if (!snapshot.isValid())
        return {};
    // The radius shrinks with the picture to keep the same visual strength: 20 at scale 0.25
    // becomes 5. The minimum of 1 keeps a small radius from rounding to 0, which would mean no
    // blur.
    apply(snapshot, std::max(juce::roundToInt((float) radius * scale), 1));
    return snapshot;
}
} // namespace StackBlur
