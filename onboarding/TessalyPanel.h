#pragma once
// The rounded panel that hosts the hearing-test editor inside onboarding (the setup, test and
// results phases). It owns one TessalyEditor in embedded mode, keeps it sized to the panel, and
// relays four of its notifications (setup started, test started, results shown, continue with
// the chosen test) to the onboarding editor; the last one carries the test id read from the
// hearing-test processor. Without a hearing-test processor the panel stays empty. Message thread.

#include "hearing/editor/TessalyEditor.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>

class ProcessorModels;
class TessalyProcessor;
class TargetRegistry;

class TessalyPanel : public RoundedPanelBase
{
public:
    explicit TessalyPanel(ProcessorModels& models);
    ~TessalyPanel() override;

    std::function<void()> onSetupStarted;
    std::function<void()> onTestStarted;
    std::function<void()> onResultsShown;
    /** The editor is back on its home page (from the setup, the test or the results). */
    std::function<void()> onReturnedHome;
    std::function<void(int)> onContinueWithTest;

    void resized() override;
    void parentHierarchyChanged() override;
    void registerDemoTargets(TargetRegistry& registry);

    TessalyEditor* getEditor() const noexcept { return editor.get(); }

    /** Calls onContinueWithTest with the id of the editor's test to continue with
        (HearingTestStore::continuingTestId; 0 without an editor), when it is set (the id is not
        read otherwise). */
    void relayContinueWithTest();

    /** Connects the editor's notifications that it has to the panel's relays, and puts it in its
        embedded mode where it has one. A template, so that each hook joins as the editor gains it. */
    template <typename Editor>
    static void connectRelays(Editor& target, TessalyPanel& panel)
    {
        const auto relay =
            [safe = juce::Component::SafePointer<TessalyPanel>(&panel)](std::function<void()> TessalyPanel::*hook) {
                return [safe, hook] {
                    if (auto* p = safe.getComponent(); p != nullptr && (p->*hook))
                        (p->*hook)();
                };
            };
        const auto continueRelay = [safe = juce::Component::SafePointer<TessalyPanel>(&panel)] {
            if (auto* p = safe.getComponent())
                p->relayContinueWithTest();
        };
        if constexpr (requires { target.embeddedInOnboarding = true; })
            target.embeddedInOnboarding = true;
        if constexpr (requires { target.onSetupStarted = std::function<void()>(); })
            target.onSetupStarted = relay(&TessalyPanel::onSetupStarted);
        if constexpr (requires { target.onTestStarted = std::function<void()>(); })
            target.onTestStarted = relay(&TessalyPanel::onTestStarted);
        if constexpr (requires { target.onResultsShown = std::function<void()>(); })
            target.onResultsShown = relay(&TessalyPanel::onResultsShown);
        if constexpr (requires { target.onReturnedHome = std::function<void()>(); })
            target.onReturnedHome = relay(&TessalyPanel::onReturnedHome);
        if constexpr (requires { target.onContinueWithTest = std::function<void()>(); })
            target.onContinueWithTest = continueRelay;
    }

    bool isTransparent() const noexcept { return transparentBackground; }
    bool hasBacking() const noexcept { return useMobileBacking; }

private:
    void updateLayoutFlags();

    ProcessorModels& models;
    std::unique_ptr<TessalyEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyPanel)
};
