#pragma once
// The desktop controls of the two hearing-profile slots inside the convolution panel: hearing
// correction on or off, profile mode, blend, the browse button and the two sub-profile selectors.
// Browse opens the hearing-profile browser over the whole window: it slides in at the right edge
// of the top-level component above a transparent full-size layer that closes it when the user
// clicks anywhere outside it. The panel creates the browser on the first opening, keeps it
// (hidden and detached) between openings and destroys it with itself.

#include "common/ParameterHandle.h"
#include "ui/widgets/HorizontalButton.h"

#include <functional>
#include <memory>

class ConvolutionPanel;
class HearingProfileBrowserPanel;
class ProcessorModels;
class TargetRegistry;

class ProfileControlsPanel : public juce::Component
{
public:
    /** The transparent layer under the open browser; a click on it closes the browser. */
    class OverlayDismissLayer : public juce::Component
    {
    public:
        OverlayDismissLayer();
        std::function<void()> onDismiss;
        void mouseUp(const juce::MouseEvent& e) override;
    };

    /** Over the processor's models, which outlive the panel. */
    explicit ProfileControlsPanel(const ProcessorModels& models, ConvolutionPanel* owner = nullptr);
    ~ProfileControlsPanel() override;

    /** Optional hooks with which an owner takes over opening, closing and the open state. */
    std::function<void(int slot)> onOpenBrowserRequested;
    std::function<void()> onCloseBrowserRequested;
    std::function<bool()> isBrowserOpenQuery;

    void openProfileBrowserOverlay(int slot);
    void closeProfileBrowserOverlay();
    void registerDemoTargets(TargetRegistry& registry);

    /** True while the browser is shown or sliding in. */
    bool isBrowserShown() const;

    ConvolutionPanel* getConvolutionPanel() const noexcept { return convolutionPanel; }
    HearingProfileBrowserPanel* getBrowser() const;
    OverlayDismissLayer* getDismissLayer() const;

    // The controls, bound to their parameters of the hearing-correction tree.
    HorizontalButton hearingCorrectionToggle{""};
    HorizontalButton profileModeToggle{""};
    juce::Slider blendSlider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    HorizontalButton browseButton{""};
    juce::ComboBox subProfile0, subProfile1;

    void resized() override;

private:
    using ButtonAttachment = ParameterHandle::ButtonAttachment;
    using SliderAttachment = ParameterHandle::SliderAttachment;
    using ComboBoxAttachment = ParameterHandle::ComboBoxAttachment;

    const ProcessorModels& models;
    ConvolutionPanel* convolutionPanel = nullptr;

    // Owned here; safe pointers, so a browser or layer destroyed elsewhere is never touched.
    juce::Component::SafePointer<HearingProfileBrowserPanel> browser;
    juce::Component::SafePointer<OverlayDismissLayer> dismissLayer;

    std::unique_ptr<ButtonAttachment> hearingCorrectionAttachment, profileModeAttachment;
    std::unique_ptr<SliderAttachment> blendAttachment;
    std::unique_ptr<ComboBoxAttachment> subProfile0Attachment, subProfile1Attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProfileControlsPanel)
};
