/*
 * Fills a filter graph panel with computed curves and puts it on a backdrop, so that it can be
 * drawn with no measured data. Both create functions keep the panel reference that place returns
 * and hand it to fill, which sends one data set each for the target, filter and hearing-test
 * graphs.
 */
#include "hearing/graph/FilterGraphPreview.h"

#include "hearing/graph/FilterGraphChrome.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "processor/HearingProfileSlots.h"

#include <cmath>

namespace FilterGraphPreview
{
namespace
{
/** A correction that lifts the highs for a mild high-frequency loss, a little more on the left. */
void correctionCurve(std::vector<float>& f, std::vector<float>& left, std::vector<float>& right, float ripple)
{
    // The 256 points are evenly spaced in log frequency, from 20 Hz at i = 0 to 20 kHz at i = 255.
    for (int i = 0; i < 256; ++i)
    {
        const float hz = 20.0f * std::pow(1000.0f, static_cast<float>(i) / 255.0f);
        const float octave = std::log2(hz / 1000.0f);
        // An S-curve that nears 0 dB in the lows and 7.5 dB in the highs, passing 3.75 dB at 1.8
        // octaves above 1 kHz, about 3.5 kHz.
        const float lift = 7.5f / (1.0f + std::exp(-1.6f * (octave - 1.8f)));
        const float wobble = ripple * std::sin(octave * 5.0f);
        f.push_back(hz);
        left.push_back(lift + 0.8f + wobble - 1.2f / (1.0f + std::exp(2.0f * (octave + 3.0f))));
        right.push_back(lift * 0.8f + 0.4f - wobble);
    }
}

void fill(FilterGraphPanel& panel)
{
    std::vector<float> f, l, r;
    correctionCurve(f, l, r, 0.0f);
    panel.setGraphData(FilterGraphPanel::targetResponse, f, l, r, "Target Correction");
    // correctionCurve appends, so without clearing the second curve would follow the first in the
    // same vectors.
    f.clear();
    l.clear();
    r.clear();
    correctionCurve(f, l, r, 0.35f);
    panel.setGraphData(FilterGraphPanel::filterResponse, f, l, r, "Filter Response");

    const std::vector<float> tested{125,  250,  500,   1000,  2000,  4000,  6000,
                                    8000, 9000, 10000, 11200, 12500, 14000, 16000};
    std::vector<float> leftHl, rightHl;
    for (const float hz : tested)
    {
        const float octave = std::log2(hz / 1000.0f);
        // Clamping the octave keeps the loss flat up to 1 kHz: 18 dB left there, and 18 + 3 * 11 =
        // 51 dB at 8 kHz.
        leftHl.push_back(18.0f + std::max(0.0f, octave) * 11.0f);
        rightHl.push_back(14.0f + std::max(0.0f, octave) * 9.5f);
    }
    panel.setGraphData(FilterGraphPanel::hearingTest, tested, leftHl, rightHl, "Hearing Test");
}
} // namespace

std::unique_ptr<juce::Component> create(const ParameterModel& parameters, ConvolutionProcessor* processor, int view)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(600, 320);
    auto& panel = backdrop->place(std::make_unique<FilterGraphPanel>(&parameters, processor, false));
    fill(panel);
    panel.setCurrentView(view);
    return backdrop;
}

std::unique_ptr<juce::Component> createWithChrome(const ParameterModel& parameters)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 220);
    auto& panel = backdrop->place(std::make_unique<FilterGraphPanel>(&parameters, nullptr, true));
    fill(panel);
    panel.setInPlotChrome();
    panel.ensureInPlotChrome();
    panel.setShowSettingsButton(true);
    // The synchronous notification runs the gear's handlers before the component is returned.
    if (auto* chrome = panel.getChrome())
        chrome->gear.setToggleState(true, juce::sendNotificationSync);
    return backdrop;
}

void fillDemo(const ParameterModel& parameters)
{
    HearingProfileSlots slots(parameters, nullptr);
    slots.setName(0, "Home Test [id=anon-1].csv");
    slots.setName(1, "Gentle highs.csv");
}
} // namespace FilterGraphPreview
