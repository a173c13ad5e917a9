#pragma once

#include "common/ParameterModel.h"
#include "ui/theme/ThemeFollowing.h"
#include "ui/widgets/LocaleFollowing.h"
// The corrective-EQ page: the final correction stage's power and title, a blurb, the response
// graph of the imported correction and the designed filter (or, until a design exists, its impulse
// response), a status line, IMPORT FILE and CLEAR, and the MIX and GAIN rows. Either the tree or
// the processor may be missing; the page then does less. The file chooser is asynchronous and its
// result handler can be called directly. Parameter and language callbacks may arrive on any
// thread; there the page only posts.

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include "common/ParameterModel.h"

#include <functional>
#include <memory>

class CustomErrorDialog;
class CustomNotificationDialog;
class FilterGraphPanel;
class HorizontalButton;
class MobileStepperComponent;
class PostDSPEQProcessor;
class TargetRegistry;
class ToggleIconButtonComponent;

class DspPagePostDSPEQ : public RoundedPanelBase, public Theme::ThemeRefreshable, public ParameterListener
{
public:
    static constexpr int kGraphCardHeight = 190;

    /** parameters: the parameter model (outliving the page), or null for a page bound to nothing. */
    DspPagePostDSPEQ(const ParameterModel* parameters, PostDSPEQProcessor* processor);
    ~DspPagePostDSPEQ() override;

    std::function<void()> onLayoutChanged;

    void configureRow(MobileStepperComponent& row, const juce::String& descriptionKey);
    void refreshEnabledState();
    void refreshStatus();
    void registerDemoTargets(TargetRegistry& registry);
    void updateCurvePreview();
    void openCorrectionFileChooser();
    /** What the chooser's result does with the chosen file (an empty file: cancelled). */
    void handleChosenFile(const juce::File& file);
    void clearCorrection();
    void showImportError(const juce::String& message);
    void showImportNotification(const juce::String& title, const juce::String& message);
    /** The GAIN row's text for its value v in 0..1 (gain 24 v - 12 dB). */
    static juce::String gainText(float v);
    /** The height the page needs at this width. */
    int preferredHeight(int width) const;

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void parameterChanged(ParamId id, float newValue) override;
    /** Relabels the view in the current language (on the message thread). */
    void localeChanged();

    juce::Rectangle<int> blurbArea, graphCardArea;
    juce::ColourGradient cardBorderGradient;
    juce::Rectangle<int> gradientRect, sectionLabelArea;
    juce::String blurbText, sectionLabelText;
    const ParameterModel* const parameters;
    /** The parameters hold the post-DSP tree. */
    const bool postEqBound;
    // The page's three parameters, each named here once: the power toggle, the MIX row and the
    // GAIN row stand for them (their demonstration targets take the rows from the controls).
    // Empty while the page is bound to nothing.
    const ParameterHandle& enabledParameter;
    const ParameterHandle& mixParameter;
    const ParameterHandle& gainParameter;
    PostDSPEQProcessor* const processor;
    juce::Label titleLabel, cardTitleLabel;
    juce::TextEditor statusLine, emptyGraphNote;
    std::unique_ptr<ToggleIconButtonComponent> powerToggle;
    std::unique_ptr<ParameterHandle::ButtonAttachment> powerAttachment;
    std::unique_ptr<HorizontalButton> importButton, clearButton;
    std::shared_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<MobileStepperComponent> mixRow, gainRow;
    std::unique_ptr<FilterGraphPanel> responseGraph;
    std::unique_ptr<CustomErrorDialog> errorDialog;
    std::unique_ptr<CustomNotificationDialog> notificationDialog;

private:
    void handleDescriptionToggled(MobileStepperComponent* row, bool opened);
    void setButtonText(HorizontalButton& button, const juce::String& text);
    ParameterListening listening; // "postdsp_enabled" and "postdsp_gain_db" while bound
    // Last but the leak detector, so that no theme or language change reaches the view once it
    // starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};
    LocaleFollowing localeFollowing{*this, [this] { localeChanged(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspPagePostDSPEQ)
};
