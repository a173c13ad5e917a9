/*
 * Fills the plots on the sound cards, each from a live source or from a placeholder. Hearing and
 * headphone curves come through a CurveSource, which is queried and reduced on each update, while
 * the crossfeed curve is calculated from parameter values. An empty frequency list is the common
 * sign for "nothing to show" and leads to the placeholder. The on/off flags passed in change only
 * the summary texts, not the curves. Nothing is cached here, so a plot stays as it is until the
 * next call.
 */
#include "player/home/PlayerHomePreviews.h"

#include "common/LocaleManager.h"
#include "common/ParameterModel.h"
#include "params/ParamIds.h"
#include "player/home/PlayerHomeHeights.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/PostDSPEQProcessor.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "common/LocaleForms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <sstream>

namespace PlayerHomePreviews
{
namespace
{
// Point count of the placeholder curves; real curves do not use it.
constexpr int gridPoints = 24;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The keys are translated here, but the values must arrive as finished display text.
DemoFrequencyResponseCard::SummaryItems rows(const char* key1, const juce::String& value1, const char* key2,
                                             const juce::String& value2)
{
    return {{text(key1), value1}, {text(key2), value2}};
}

struct Curves
{
    std::vector<float> frequencies, left, right;
};

/** The source's curves reduced for a plot; empty when the source has none. */
Curves reducedCurves(const CurveSource& source)
{
    Curves raw;
    // Each query is tested before the call because calling an empty std::function throws.
    bool ok = source.designed != nullptr && source.designed(raw.frequencies, raw.left, raw.right);
    // The fallback runs when the first query is absent or returns false. It gets the same vectors,
    // with whatever the first query left in them.
    if (!ok && source.fallback != nullptr)
        ok = source.fallback(raw.frequencies, raw.left, raw.right);
    // Stays empty if both queries failed, which is what the callers test for.
    Curves reduced;
    if (ok)
        PlayerHomeHeights::downsampleResponse(raw.frequencies, raw.left, raw.right, reduced.frequencies, reduced.left,
                                              reduced.right);
    return reduced;
}

// Returns nullopt for an absent parameter, so that a stored 0 is kept and not replaced by a
// default.
std::optional<float> rawValue(const ParameterModel& parameters, ParamId id)
{
    if (parameters.holds(id))
        return parameters.value(id);
    return std::nullopt;
}
} // namespace

// The lambdas hold the bare processor pointer, so the source must not be used after the processor
// is gone. A null processor gives a source with no queries, which ends in the placeholder.
CurveSource sourceOf(ConvolutionProcessor* processor)
{
    if (processor == nullptr)
        return {};
    return {[processor](auto& f, auto& l, auto& r) { return processor->getFilterResponse(f, l, r); },
            [processor](auto& f, auto& l, auto& r) { return processor->getTargetResponse(f, l, r); }, nullptr};
}

// Unlike the hearing source, this one also supplies a name, read when the summary is built and not
// when the source is made.
CurveSource sourceOf(PostDSPEQProcessor* processor)
{
    if (processor == nullptr)
        return {};
    return {[processor](auto& f, auto& l, auto& r) { return processor->getFilterResponses(f, l, r); },
            [processor](auto& f, auto& l, auto& r) { return processor->getPreparedCorrectionCurves(f, l, r); },
            [processor] { return processor->getLoadedFileName(); }};
}

void makeLogFrequencyGrid(std::vector<float>& out, int count)
{
    out.clear();
    // A negative count becomes 0, since its cast to size_t would ask reserve for a huge size.
    count = std::max(count, 0);
    out.reserve((size_t) count);
    // With 24 points there are 23 steps, so the last exponent is 1.30103 + 3, about 20 kHz. A
    // count of 1 still divides by 1 and yields 20 Hz alone.
    const float steps = (float) std::max(count - 1, 1);
    for (int i = 0; i < count; ++i)
        out.push_back(std::pow(10.0f, 1.30103f + 3.0f * (float) i / steps));
}

void makeFallbackResponse(std::vector<float>& frequencies, std::vector<float>& left, std::vector<float>& right,
                          float phase)
{
    makeLogFrequencyGrid(frequencies, gridPoints);
    left.clear();
    right.clear();
    const auto n = frequencies.size();
    left.reserve(n);
    right.reserve(n);
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    const float last = (float) (std::max<size_t>(n, 2) - 1);
    for (size_t i = 0; i < n; ++i)
    {
        // Runs from 0 at the first point to 1 at the last, so the shapes are spread evenly over
        // the logarithmic axis.
        const float t = (float) i / last;
        left.push_back(1.6f * std::sin(twoPi * 1.15f * (t + phase)) - 0.8f * std::cos(twoPi * 0.45f * t));
        right.push_back(1.4f * std::sin(twoPi * 1.05f * (t + 0.06f + phase)) - 0.6f * std::cos(twoPi * 0.5f * t));
    }
}

CrossfeedResponseModel::Parameters crossfeedParameters(const ParameterModel& parameters)
{
    CrossfeedResponseModel::Parameters p;
    p.sampleRate = 48000.0;
    p.cutoffHz = rawValue(parameters, Param::cf_cutoff).value_or(700.0f);
    p.highShelfHz = rawValue(parameters, Param::cf_highshelf).value_or(950.0f);
    p.feedbackDb = rawValue(parameters, Param::cf_feedback_param_db).value_or(6.0f);
    p.boostDb = rawValue(parameters, Param::cf_boost_db).value_or(2.0f);
    // Switches are stored as floats, and anything above 0.5 counts as on. This one and approach
    // default to on, legacyWarping to off.
    p.enableFc = rawValue(parameters, Param::cf_enable_fc).value_or(1.0f) > 0.5f;
    p.approach = rawValue(parameters, Param::cf_approach).value_or(1.0f) > 0.5f;
    p.legacyWarping = rawValue(parameters, Param::cf_legacyWarping).value_or(0.0f) > 0.5f;
    // Rounded before the cast, which alone would cut 1.9999 down to 1.
    p.targetSampleRate = (int) std::round(rawValue(parameters, Param::cf_targetSampleRate).value_or(1.0f));
    return p;
}

juce::String cutoffText(double cutoffHz)
{
    // Six digits also hide single-precision noise: 700.1f widens to about 700.09998 but prints as
    // 700.1.
    std::ostringstream stream; // the default formatting: general notation, six significant digits
    stream << cutoffHz;
    return LocaleForms::withUnit(juce::String(stream.str()), LocaleForms::Unit::hertz);
}

void applyHearingFallback(DemoFrequencyResponseCard* plot)
{
    if (plot == nullptr)
        return;
    std::vector<float> f, l, r;
    makeFallbackResponse(f, l, r, 0.0f);
    plot->setEmbeddedSummary(text("dsppage_home_sound_map"), text("dsppage_home_preview_pending"),
                             rows("dsppage_home_meta_source", text("dsppage_home_current_profile"),
                                  "dsppage_home_meta_next", text("dsppage_home_filter_bridge")));
    plot->setResponseData(f, l, r);
}

// The result depends on the source alone: a curve that was found gives true even when plot is
// null.
bool updateHearing(DemoFrequencyResponseCard* plot, const CurveSource& source, bool correctionOn, bool keepShownCurve)
{
    auto curves = reducedCurves(source);
    if (curves.frequencies.empty())
    {
        // With keepShownCurve set, the summary stays untouched as well, so curve and texts still
        // belong together.
        if (!keepShownCurve)
            applyHearingFallback(plot);
        return false;
    }
    if (plot != nullptr)
    {
        plot->setEmbeddedSummary(
            text("dsppage_home_response_current"), text("dsppage_home_loaded"),
            rows("dsppage_home_meta_source", text("dsppage_home_active_profile"), "dsppage_home_meta_mode",
                 text(correctionOn ? "dsppage_home_profile_eq_on" : "dsppage_home_profile_eq_off")));
        plot->setResponseData(curves.frequencies, curves.left, curves.right);
    }
    return true;
}

void applyCrossfeedFallback(DemoFrequencyResponseCard* plot)
{
    if (plot == nullptr)
        return;
    std::vector<float> f, l, r;
    // The phase of 0.12 sets this curve apart from the hearing placeholder, which uses 0.
    makeFallbackResponse(f, l, r, 0.12f);
    plot->setEmbeddedSummary(text("dsppage_home_crossfeed_response"), text("dsppage_home_preview"),
                             rows("dsppage_home_meta_curve", text("dsppage_home_combined"), "dsppage_home_meta_next",
                                  text("dsppage_home_open_crossfeed")));
    // Crossfeed shows a single curve, so r is dropped and the right channel is empty, as in
    // updateCrossfeed.
    plot->setResponseData(f, l, {});
}

void updateCrossfeed(DemoFrequencyResponseCard* plot, const ParameterModel* parameters, bool crossfeedOn)
{
    // The null test guards the tree lookup. The fallback does its own check for a null plot.
    if (parameters == nullptr || !parameters->hasTree(ONYR_TREE_CROSSFEED))
    {
        applyCrossfeedFallback(plot);
        return;
    }
    const auto model = crossfeedParameters(*parameters);
    const auto responses = CrossfeedResponseModel::calculateResponses(model);
    if (responses.frequencies.empty())
    {
        applyCrossfeedFallback(plot);
        return;
    }
    if (plot == nullptr)
        return;
    // The cutoff row uses the same parameter set as the curve, so text and plot agree even when
    // the default of 700 applies.
    plot->setEmbeddedSummary(text("dsppage_home_crossfeed_response"),
                             text(crossfeedOn ? "dsppage_home_crossfeed_on" : "dsppage_home_crossfeed_ready"),
                             rows("dsppage_home_meta_curve", text("dsppage_home_combined"), "dsppage_home_meta_cutoff",
                                  cutoffText(model.cutoffHz)));
    plot->setResponseData(responses.frequencies, responses.combinedDb, {});
}

void applyHeadphoneFallback(DemoFrequencyResponseCard* plot)
{
    if (plot == nullptr)
        return;
    std::vector<float> f;
    makeLogFrequencyGrid(f, gridPoints);
    // A level line at 0 dB for both channels, so that no correction is suggested while no profile
    // is loaded.
    const std::vector<float> flat(f.size(), 0.0f);
    plot->setEmbeddedSummary(text("dsppage_home_card_headphone_title"), text("dsppage_home_no_profile_loaded"),
                             rows("dsppage_home_meta_source", text("dsppage_home_postdsp_eq"), "dsppage_home_meta_next",
                                  text("dsppage_home_select_profile")));
    plot->setResponseData(f, flat, flat);
}

void updateHeadphone(DemoFrequencyResponseCard* plot, const CurveSource& source, bool headphoneOn)
{
    auto curves = reducedCurves(source);
    if (curves.frequencies.empty())
    {
        applyHeadphoneFallback(plot);
        return;
    }
    if (plot == nullptr)
        return;
    // The name function is optional, and both a missing one and an empty result end in the generic
    // "loaded profile" text.
    auto name = source.name != nullptr ? source.name() : juce::String();
    if (name.isEmpty())
        name = text("dsppage_home_loaded_profile");
    plot->setEmbeddedSummary(text("dsppage_home_card_headphone_title"),
                             text(headphoneOn ? "dsppage_home_correction_on" : "dsppage_home_correction_ready"),
                             rows("dsppage_home_meta_source", name, "dsppage_home_meta_mode",
                                  text(headphoneOn ? "dsppage_home_postdsp_eq_on" : "dsppage_home_postdsp_eq_off")));
    plot->setResponseData(curves.frequencies, curves.left, curves.right);
}
} // namespace PlayerHomePreviews
