#pragma once
// The Sound home page (page 3 of the Sound page host): a vertical scroll of section cards, the
// assistant prompt strip, optionally the essentials panel, an inbox card at the top, the
// signal-path card, the response card, the module rows, the LEARN card and a standing inbox card.
// It stacks them, hides all but the strip while collapsed (the player is expanded) and forwards
// their actions to four callbacks. The strip and the essentials panel belong to the host.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ConvolutionProcessor;
class ParameterModel;
class MobileDspInboxPanel;
class MobileDspIntroPanel;
class MobileDspLearnPanel;
class MobileDspModulesPanel;
class MobileDspResponsePanel;
class MobileDspTopPanel;
class TargetRegistry;
class VerticalOnlyViewport;
namespace Inbox
{
class Registry;
}

class DspPageHome : public juce::Component
{
public:
    DspPageHome();
    ~DspPageHome() override;

    std::function<void(int)> onOpenModuleSheet;
    std::function<void()> onOpenHearingEssentials;
    std::function<void()> onOpenLearn;
    std::function<void()> onOpenInbox;

    void setTopPanel(MobileDspTopPanel* panel);
    /** The essentials panel shown on the page, or null when the host takes it back. */
    void setMainPanel(juce::Component* panel);
    juce::Component* getMainPanel() const { return mainPanel.getComponent(); }
    /** The section cards over the parameter model and the correction processor (both outlive
        the page). */
    void attachSectionPanels(const ParameterModel& parameters, ConvolutionProcessor* correction);
    void attachInbox(Inbox::Registry* registry);
    void setCollapsed(bool shouldBeCollapsed);
    bool isCollapsed() const noexcept { return collapsed; }
    void registerDemoTargets(TargetRegistry& registry);

    juce::Viewport& getViewport();
    juce::Component& getContent() noexcept { return content; }
    MobileDspIntroPanel* getIntro() const noexcept { return intro.get(); }
    MobileDspResponsePanel* getResponse() const noexcept { return response.get(); }
    MobileDspModulesPanel* getModules() const noexcept { return modules.get(); }
    MobileDspLearnPanel* getLearn() const noexcept { return learn.get(); }
    MobileDspInboxPanel* getTopInbox() const noexcept { return topInbox.get(); }
    MobileDspInboxPanel* getStandingInbox() const noexcept { return standingInbox.get(); }

    void resized() override;

private:
    void applyVisibility();

    bool collapsed = false;
    juce::Component::SafePointer<juce::Component> topPanel;
    juce::Component::SafePointer<juce::Component> mainPanel;
    std::unique_ptr<VerticalOnlyViewport> viewport;
    juce::Component content;
    std::unique_ptr<MobileDspIntroPanel> intro;
    std::unique_ptr<MobileDspResponsePanel> response;
    std::unique_ptr<MobileDspModulesPanel> modules;
    std::unique_ptr<MobileDspLearnPanel> learn;
    std::unique_ptr<MobileDspInboxPanel> topInbox;
    std::unique_ptr<MobileDspInboxPanel> standingInbox;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DspPageHome)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DspPageHome)
};
