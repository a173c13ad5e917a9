#pragma once
// The three response previews of the player home pages (hearing correction, crossfeed and headphone
// correction), shared by the desktop and the mobile page: each fills one sound card's embedded
// frequency-response plot with curves and a two-row summary, or with its placeholder when its
// source is missing or has nothing to show. Curves from the processors are reduced to at most 96
// points before they reach a plot; the crossfeed curve is computed from the crossfeed parameters.
//
// A null plot is skipped without a trace. Message thread (the processors copy their curves under
// their own locks).

#include "player/home/CrossfeedResponseModel.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class ConvolutionProcessor;
class ParameterModel;
class DemoFrequencyResponseCard;
class PostDSPEQProcessor;

namespace PlayerHomePreviews
{
/** Fills three curves (Hz, dB, dB); false when the source has none. */
using CurveQuery = std::function<bool(std::vector<float>&, std::vector<float>&, std::vector<float>&)>;

/** Where the hearing-correction or headphone curves come from: the designed filter's response,
    else the fallback query (the target response, the prepared correction curves). */
struct CurveSource
{
    CurveQuery designed;
    CurveQuery fallback;
    /** The headphone preview's source name (the loaded correction file); may be empty. */
    std::function<juce::String()> name;

    bool isSet() const noexcept { return designed != nullptr || fallback != nullptr; }
};

CurveSource sourceOf(ConvolutionProcessor* processor);
CurveSource sourceOf(PostDSPEQProcessor* processor);

/** count points in equal logarithmic steps from 20 Hz to 20 kHz (single precision). */
void makeLogFrequencyGrid(std::vector<float>& out, int count);
/** The placeholder curves over the 24-point grid: two gentle shapes within about 2.5 dB. */
void makeFallbackResponse(std::vector<float>& frequencies, std::vector<float>& left, std::vector<float>& right,
                          float phase);

/** The model's parameters from the crossfeed parameters' values, defaults for absent ones; the
    rate is always 48000 Hz. */
CrossfeedResponseModel::Parameters crossfeedParameters(const ParameterModel& parameters);
/** A cutoff as the summary row shows it: general notation, six significant digits, " Hz". */
juce::String cutoffText(double cutoffHz);

// ---- hearing correction ----
void applyHearingFallback(DemoFrequencyResponseCard* plot);
/** The source's curve with the "Current Response" summary; true when one was shown. Without a
    curve, the placeholder unless keepShownCurve (the plot then keeps what it shows). */
bool updateHearing(DemoFrequencyResponseCard* plot, const CurveSource& source, bool correctionOn, bool keepShownCurve);

// ---- crossfeed ----
void applyCrossfeedFallback(DemoFrequencyResponseCard* plot);
/** The model's combined curve for the crossfeed parameters (placeholder without a crossfeed tree). */
void updateCrossfeed(DemoFrequencyResponseCard* plot, const ParameterModel* parameters, bool crossfeedOn);

// ---- headphone correction ----
void applyHeadphoneFallback(DemoFrequencyResponseCard* plot);
void updateHeadphone(DemoFrequencyResponseCard* plot, const CurveSource& source, bool headphoneOn);
} // namespace PlayerHomePreviews
