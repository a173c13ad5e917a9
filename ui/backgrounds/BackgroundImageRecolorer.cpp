/*
 * Finds two representative colours in an image and moves its pixels from them towards two target
 * colours. sampleAnchors builds a hue histogram weighted by chroma and returns a dark and a light
 * anchor; recolor takes those anchors and blends two hue shifts and saturation ratios for each
 * pixel. Hues lie on a circle from 0 to 1, so differences are wrapped before they are averaged or
 * compared. Nothing is kept between calls, and the input image is not altered.
 */
#include "ui/backgrounds/BackgroundImageRecolorer.h"

#include <array>
#include <cmath>

namespace BackgroundImageRecolorer
{
namespace
{
// Each bin covers 10 degrees of hue.
constexpr int numBins = 36;
constexpr float darkLightSplit = 0.35f;

// The sums are weighted by chroma, so dividing one by weight gives a mean in which vivid pixels
// count most.
struct Bin
{
    double weight = 0.0, hueSum = 0.0, saturationSum = 0.0, brightnessSum = 0.0;
    int samples = 0;
};

/** Brings a hue difference into [-0.5, 0.5]. */
double wrapOffset(double d) noexcept
{
    // One correction is enough, because two hues in [0, 1) differ by less than 1: 0.98 - 0.02 =
    // 0.96 becomes -0.04.
    if (d > 0.5)
        return d - 1.0;
    if (d < -0.5)
        return d + 1.0;
    return d;
}

/** Brings a hue into [0, 1). */
double wrapHue(double h) noexcept
{
    while (h < 0.0)
        h += 1.0;
    while (h >= 1.0)
        h -= 1.0;
    return h;
}

/** One sampled pixel: its hue, saturation, brightness and weight (its chroma). */
struct Sample
{
    float hue, saturation, brightness, weight;
};

/** False when the pixel does not count: black, or a chroma below 0.04. */
bool readSample(juce::Colour c, Sample& out) noexcept
{
    const int hi = std::max({c.getRed(), c.getGreen(), c.getBlue()});
    const int lo = std::min({c.getRed(), c.getGreen(), c.getBlue()});
    if (hi == 0)
        return false;
    out.saturation = (float) (hi - lo) / (float) hi;
    out.brightness = (float) hi / 255.0f;
    // The product equals (hi - lo) / 255, so the limit below asks for a spread of at least 11
    // between the strongest and weakest channel.
    out.weight = out.saturation * out.brightness;
    if (out.weight < 0.04f)
        return false;
    out.hue = c.getHue();
    return true;
}

// Steps by four in both directions, so a 100 x 60 image gives 25 x 15 = 375 reads. Repeated calls
// visit the same pixels, which the second pass of sampleAnchors relies on.
template <typename Visit>
void forEverySixteenthPixel(const juce::Image& image, Visit&& visit)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; y += 4)
        for (int x = 0; x < pixels.width; x += 4)
        {
            Sample sample{};
            if (readSample(pixels.getPixelColour(x, y), sample))
                visit(sample);
        }
}

Anchor makeAnchor(double weight, double hue, double saturation, double brightness)
{
    Anchor a;
    // The mean may lie just outside the circle, since it was built from a centre plus an offset:
    // -0.01 becomes 0.99.
    a.hue = (float) wrapHue(hue);
    a.saturation = juce::jlimit(0.0f, 1.0f, (float) saturation);
    a.brightness = juce::jlimit(0.0f, 1.0f, (float) brightness);
    a.colour = juce::Colour(a.hue, a.saturation, a.brightness, (juce::uint8) 0xff);
    a.weight = (float) weight;
    return a;
}

/** The anchor of bin b and its two neighbours, hues taken as offsets from the bin's centre. */
Anchor anchorOfBin(const std::array<Bin, numBins>& bins, int b)
{
    const double centre = (b + 0.5) / numBins;
    double weight = 0.0, hueSum = 0.0, saturationSum = 0.0, brightnessSum = 0.0;
    for (int i : {b - 1, b, b + 1})
    {
        // Bin 0 has bin 35 as its left neighbour: (-1 + 36) % 36 = 35.
        const auto& bin = bins[(size_t) ((i + numBins) % numBins)];
        // An empty bin has weight 0, and its mean hue below would be 0 / 0.
        if (bin.samples == 0)
            continue;
        weight += bin.weight;
        hueSum += bin.weight * (centre + wrapOffset(bin.hueSum / bin.weight - centre));
        saturationSum += bin.saturationSum;
        brightnessSum += bin.brightnessSum;
    }
    if (weight <= 0.0)
        return {};
    return makeAnchor(weight, hueSum / weight, saturationSum / weight, brightnessSum / weight);
}

int circularDistance(int a, int b) noexcept
{
    // The shorter way round: bins 1 and 35 are 34 apart by index but 2 on the circle.
    const int d = std::abs(a - b);
    return std::min(d, numBins - d);
}
} // namespace

SampledAnchors sampleAnchors(const juce::Image& image)
{
    if (!image.isValid())
        return {};

    std::array<Bin, numBins> bins{};
    forEverySixteenthPixel(image, [&](const Sample& s) {
        // Hue 0.99 gives 35.64 and so bin 35; the min keeps a hue that reaches 1.0 from indexing
        // past the end.
        auto& bin = bins[(size_t) std::min((int) (numBins * s.hue), numBins - 1)];
        bin.weight += s.weight;
        bin.hueSum += (double) s.weight * s.hue;
        bin.saturationSum += (double) s.weight * s.saturation;
        bin.brightnessSum += (double) s.weight * s.brightness;
        ++bin.samples;
    });

    // The heaviest bin; on a tie the lower index stays, as the comparison is strict.
    int first = -1;
    for (int i = 0; i < numBins; ++i)
        if (bins[(size_t) i].weight > 0.0 && (first < 0 || bins[(size_t) i].weight > bins[(size_t) first].weight))
            first = i;
    // No sample had enough colour, as in a grey image.
    if (first < 0)
        return {};

    // The distance of three keeps the two groups of three bins apart: bin 10 uses 9 to 11, and the
    // nearest candidate, 13, uses 12 to 14. Without it the second anchor could be a shade of the
    // first.
    int second = -1;
    for (int i = 0; i < numBins; ++i)
        if (circularDistance(i, first) >= 3 && bins[(size_t) i].weight > 0.0
            && (second < 0 || bins[(size_t) i].weight > bins[(size_t) second].weight))
            second = i;

    SampledAnchors result;
    if (second >= 0)
    {
        const Anchor a = anchorOfBin(bins, first), b = anchorOfBin(bins, second);
        // Dark and light are relative here, decided by comparing the two anchors and not by
        // darkLightSplit.
        const bool firstIsDark = a.brightness <= b.brightness;
        result.dark = firstIsDark ? a : b;
        result.light = firstIsDark ? b : a;
        return result;
    }

    // One dominant hue: split its samples into a dark and a light anchor. Hues are averaged as
    // offsets from the bin's centre, so a red bin whose samples straddle hue 0 keeps its hue.
    const double centre = (first + 0.5) / numBins;
    Bin dark, light;
    forEverySixteenthPixel(image, [&](const Sample& s) {
        const double offset = wrapOffset(s.hue - centre);
        // Takes samples up to 36 degrees either side of the centre, much wider than the bin
        // itself.
        if (std::abs(offset) > 0.1)
            return;
        auto& side = s.brightness < darkLightSplit ? dark : light;
        side.weight += s.weight;
        side.hueSum += (double) s.weight * (centre + offset);
        side.saturationSum += (double) s.weight * s.saturation;
        side.brightnessSum += (double) s.weight * s.brightness;
    });
    // A side that received no samples keeps its default anchor.
    for (auto [side, anchor] : {std::pair{&dark, &result.dark}, std::pair{&light, &result.light}})
        if (side->weight > 0.0)
            *anchor = makeAnchor(side->weight, side->hueSum / side->weight, side->saturationSum / side->weight,
                                 side->brightnessSum / side->weight);
    return result;
}

juce::Image recolor(const juce::Image& image, const SampledAnchors& anchors, juce::Colour darkTarget,
                    juce::Colour lightTarget, float brightnessFactor)
{
    if (!image.isValid())
        return image;
    const Anchor& dark = anchors.dark;
    const Anchor& light = anchors.light;
    // Both anchors are needed, and their saturations are divisors below. The image returned here
    // shares its pixels with the input, whereas the normal result is a separate copy.
    if (dark.weight <= 0.0f || light.weight <= 0.0f || dark.saturation <= 0.01f || light.saturation <= 0.01f)
        return image;

    // Black has no hue or saturation of its own, so both count as 0. A black target thus gives
    // ratio 0 and drains the colour from pixels near its anchor.
    const auto hueOf = [](juce::Colour c) { return c.getBrightness() > 0.0f ? c.getHue() : 0.0f; };
    const auto saturationOf = [](juce::Colour c) { return c.getBrightness() > 0.0f ? c.getSaturation() : 0.0f; };
    // Takes the short way round: from anchor hue 0.95 to target 0.05 the shift is +0.10, not
    // -0.90.
    const float shiftDark = (float) wrapOffset(hueOf(darkTarget) - dark.hue);
    const float shiftLight = (float) wrapOffset(hueOf(lightTarget) - light.hue);
    const float ratioDark = saturationOf(darkTarget) / dark.saturation;
    const float ratioLight = saturationOf(lightTarget) / light.saturation;

    // juce::Image objects share their pixels when copied, so writing without createCopy would
    // change the caller's image.
    juce::Image result = image.createCopy();
    const juce::Image::BitmapData pixels(result, juce::Image::BitmapData::readWrite);
    const bool keepsAlpha = result.getFormat() == juce::Image::ARGB;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const juce::Colour c = pixels.getPixelColour(x, y);
            // Near-grey and near-black pixels, and hues far from both anchors, keep their hue and
            // saturation and only take the brightness factor.
            const auto brightnessOnly = [&] {
                if (brightnessFactor != 1.0f)
                    pixels.setPixelColour(x, y, c.withMultipliedBrightness(brightnessFactor));
            };
            const int hi = std::max({c.getRed(), c.getGreen(), c.getBlue()});
            const int lo = std::min({c.getRed(), c.getGreen(), c.getBlue()});
            const float s = hi > 0 ? (float) (hi - lo) / (float) hi : 0.0f;
            const float v = (float) hi / 255.0f;
            if (hi == 0 || s < 0.02f || v < 0.005f)
            {
                brightnessOnly();
                continue;
            }

            const float h = c.getHue();
            float dd = std::abs(h - dark.hue), dl = std::abs(h - light.hue);
            if (dd > 0.5f)
                dd = 1.0f - dd;
            if (dl > 0.5f)
                dl = 1.0f - dl;
            // Bell-shaped weights by hue distance: about 0.61 at a distance of 0.08 and 0.04 at
            // 0.2. The nearer anchor dominates, and hues in between change gradually, without a
            // hard border.
            const float wd = std::exp(-78.125f * dd * dd), wl = std::exp(-78.125f * dl * dl);
            const float total = wd + wl;
            // Reached only when the hue is more than about 0.42 of the circle from both anchors;
            // it also keeps the divisions below away from zero.
            if (total <= 0.000001f)
            {
                brightnessOnly();
                continue;
            }

            // Each anchor contributes its share of the total: with weights 0.6 and 0.2 and shifts
            // 0.10 and -0.05, the hue moves by 0.075 - 0.0125 = 0.0625.
            const float hue = (float) wrapHue(h + shiftDark * wd / total + shiftLight * wl / total);
            // A ratio above 1 can push the product past full saturation, hence the clamp.
            const float saturation = juce::jlimit(0.0f, 1.0f, s * (ratioDark * wd / total + ratioLight * wl / total));
            const float brightness = juce::jlimit(0.0f, 1.0f, v * brightnessFactor);
            pixels.setPixelColour(
                x, y, juce::Colour(hue, saturation, brightness, keepsAlpha ? c.getAlpha() : (juce::uint8) 0xff));
        }
    return result;
}
} // namespace BackgroundImageRecolorer
