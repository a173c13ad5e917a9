#pragma once
// The Sound home page's preview of the current hearing-correction response: a frequency-response
// card that plots both ears' correction curves with a short summary (designed or pending, hearing
// EQ on or off). It polls the correction processor twice a second while it is showing, dims the
// plot while the hearing EQ is off, and flips between its compact and expanded size on a click;
// the home page reads `isExpanded` to size it.

#include "common/LocaleListener.h"
#include "common/ParameterModel.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class ConvolutionProcessor;

class MobileDspResponsePanel : public RoundedPanelBase,
                               public Theme::ThemeRefreshable,
                               public juce::Timer,
                               public LocaleListener
{
public:
    /** The most points handed to the plot. */
    static constexpr int maxPoints = 96;
    static constexpr int pollIntervalMs = 500;

    /** Either may be null: the card then shows the pending summary. */
    /** parameters: the model whose hearing-correction switch dims the card (null: always dimmed). */
    MobileDspResponsePanel(ConvolutionProcessor* processor, const ParameterModel* parameters);
    ~MobileDspResponsePanel() override;

    std::function<void()> onExpandedChanged;

    void refreshResponse();
    /** What a poll does with the curves it read (resampled here) and the hearing EQ flag: flags,
        summary and opacity on a change, the plot when the curves changed. */
    void applyResponse(std::vector<float> f, std::vector<float> l, std::vector<float> r, bool eqOn);
    void refreshSummaryText();

    /** Keeps the first and last points and at most maxPoints in all, picked evenly; the three
        vectors are first cut to the shortest. */
    static void resample(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r);

    bool isExpanded() const noexcept { return expanded; }
    /** Flips the size and tells onExpandedChanged; an equal value does nothing. */
    void setExpanded(bool shouldBeExpanded);
    bool hasDesignedResponse() const noexcept { return hasResponse; }
    bool isProfileEqOn() const noexcept { return profileEqOn; }
    DemoFrequencyResponseCard& getResponseCard() noexcept { return *responseCard; }
    const std::vector<float>& getShownFrequencies() const noexcept { return frequencies; }

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void timerCallback() override;
    void localeChanged() override;
    void mouseUp(const juce::MouseEvent& event) override;
    void resized() override;

private:
    bool readProfileEqOn() const;
    void applyAlpha();

    ConvolutionProcessor* processor = nullptr;
    ParameterHandle correctionSwitch; // empty without a model that holds it
    std::unique_ptr<DemoFrequencyResponseCard> responseCard;
    std::vector<float> frequencies, leftValues, rightValues;
    bool hasResponse = false;
    bool profileEqOn = false;
    bool expanded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspResponsePanel)
};
