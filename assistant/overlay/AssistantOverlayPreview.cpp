#include "assistant/overlay/AssistantOverlayPreview.h"

#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace AssistantOverlayPreview
{
namespace
{
/** The overlay opened over the backdrop, on a clock that moves only when the preview says so. */
class Preview : public PreviewBackdrop
{
public:
    Preview(ViewModels models, bool embedded)
        : PreviewBackdrop(width, height), overlay(place(std::make_unique<AIOverlayPanel>(models)))
    {
        overlay.setClocks([this] { return nowMs; }, [this] { return (double) nowMs; });
        overlay.getChatPanel()->getTranscript().setClock([this] { return (double) nowMs; });
        overlay.hostState = true;
        overlay.topInset = 0;
        overlay.panelWidth = width;
        overlay.embedded = embedded;
        overlay.setFrostedBackgroundDisabled(embedded);
        if (embedded)
        {
            // As the phone-style layout shows it: the mode buttons in the chat panel's header.
            auto* panel = overlay.getChatPanel();
            panel->setCompactLayout(true);
            panel->setHeaderControls(
                &overlay.getModeButton(AIPanelMode::autoRoute), &overlay.getModeButton(AIPanelMode::adjust),
                &overlay.getModeButton(AIPanelMode::help), &overlay.getModeButton(AIPanelMode::learn), 80);
        }
        overlay.show();
        advance(400);
        if (!embedded)
            overlay.timerCallback(); // the end of the slide
    }

    /** Moves the clocks on and lets the transcript reveal what is due, tick by tick. */
    void advance(juce::int64 ms)
    {
        auto& transcript = overlay.getChatPanel()->getTranscript();
        for (juce::int64 done = 0; done < ms; done += 33)
        {
            nowMs += 33;
            transcript.timerCallback();
        }
    }

    ~Preview() override
    {
        if (overlay.embedded)
            overlay.getChatPanel()->setHeaderControls(nullptr, nullptr, nullptr, nullptr, 100);
    }

    juce::int64 nowMs = 1'000'000;
    AIOverlayPanel& overlay;
};
} // namespace

std::unique_ptr<juce::Component> create(ViewModels models, bool embedded)
{
    return std::make_unique<Preview>(models, embedded);
}

void fillDemo(juce::Component& view)
{
    auto* preview = dynamic_cast<Preview*>(&view);
    if (preview == nullptr)
        return;
    auto& overlay = preview->overlay;
    auto& session = *overlay.getChatSession();
    auto tr = [](const char* key) { return LocaleManager::getInstance().getString(key); };

    overlay.chatSayUser("Show me the EQ, then make vocals clearer");
    overlay.chatSaySystem(tr("ai_panel_routed_tutorial"), "ai_panel_routed_tutorial");
    overlay.chatSayAi(juce::String("**") + tr("ai_panel_tutorial_started_prefix") + "EQ: the basics**", {});
    session.deferredLines.push_back({0.0, {}, {{tr("ai_panel_play_tutorial"), "play_tutorial:demo:EQ: the basics"}}});
    overlay.chatClockTick(0.1);
    overlay.chatSaySystem(tr("ai_panel_routed_adjust_fine"), "ai_panel_routed_adjust_fine");
    preview->advance(3000);

    // An adjustment that has been running for 25 seconds, without sending anything.
    session.showWorking();
    overlay.startHoldingBubbles();
    overlay.chatClockTick(24.0);
    overlay.getChatClock()->stopTimer();
    overlay.getChatPanel()->setInputEnabled(false);
    overlay.startStatusAnimation("ai_panel_status_processing");
    preview->advance(15000);
    overlay.statusAnimationTick();
    overlay.stopStatusAnimation();

    // The view starts at the tutorial's button; the working line still shows its two bubbles.
    auto& scroll = overlay.getChatPanel()->getTranscript().getScrollArea();
    const int bottom = scroll.getViewedComponent()->getHeight() - scroll.getViewHeight();
    scroll.setViewPosition(0, std::max(0, bottom - (overlay.embedded ? 0 : 16)));
}
} // namespace AssistantOverlayPreview
