#pragma once

#include "common/ParameterModel.h"
// The crossfeed controls of the crossfeed page: a section label, the MIX row and a collapsible
// ADVANCED section with the FEEDBACK, BOOST, CUTOFF, FOCUS and WIDTH rows, each bound to its
// parameter of the crossfeed tree. The rows are greyed out while crossfeed is off, at most one
// row description is open, and every change of the needed height calls onLayoutChanged.
// Parameter and language callbacks may arrive on any thread; there the panel only posts.

#include "common/LocaleListener.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class MobileStepperComponent;
class MobileAccordionSection;
class TargetRegistry;

class MobileCrossfeedPanel : public RoundedPanelBase, public ParameterListener, public LocaleListener
{
public:
    /** parameters: the parameter model (outliving the panel), or null for a panel bound to nothing. */
    explicit MobileCrossfeedPanel(const ParameterModel* parameters);
    ~MobileCrossfeedPanel() override;

    std::function<void()> onLayoutChanged;

    void refreshLocalizedText();
    void syncStepperEnabledState(bool enabled);
    void configureRow(MobileStepperComponent& row);
    /** The height of the ADVANCED section's rows laid out at this width, with their gaps. */
    int advancedContentHeight(int width) const;
    /** The height the panel needs at this width. */
    int neededHeight(int width) const;
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void parameterChanged(ParamId id, float newValue) override;
    void localeChanged() override;

    const ParameterModel* const parameters;
    /** The parameters hold the crossfeed tree. */
    const bool crossfeedBound;
    std::unique_ptr<MobileStepperComponent> mixRow, focusRow, widthRow, boostRow, cutoffRow, feedbackRow;
    std::unique_ptr<MobileAccordionSection> advancedSection;
    juce::Rectangle<int> sectionLabelBounds;
    juce::String sectionLabelText;

    /** The five rows of the ADVANCED section in layout order. */
    std::array<MobileStepperComponent*, 5> advancedRows() const;

private:
    void handleDescriptionToggled(MobileStepperComponent* row, bool opened);
    void relayoutAndNotify();
    ParameterListening listening; // "cf_wetdry" and "cf_enabled" while bound
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileCrossfeedPanel)
};
