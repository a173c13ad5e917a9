#pragma once
// The assistant overlay in a plain 1000 by 700 host on a desktop window, over the real processor,
// talking to the local server as a signed-in listener, with HOME in a temporary folder and both
// of the overlay's clocks stopped until the test moves them.

#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "net/AppState.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/assistant/panel/PanelTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test
{
inline const std::string hearingTestsPath = "/api/v1/hearing-test/test/";
inline const std::string routePath = "/api/v1/ai/chat/route/";
inline const std::string helpPath = "/api/v1/ai/chat/help/";
inline const std::string tutorialPath = "/api/v1/ai/tutorials/generate/";
inline const std::string adjustFromTestPath = "/api/v1/presets/ai-adjust-from-test-stream";
inline const std::string adjustFromProfilePath = "/api/v1/presets/ai-adjust-from-average-profile-stream";

class OverlayFixture : public ::testing::Test
{
protected:
    OverlayFixture() : window(1000, 700)
    {
        useEnglish();
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        home.set("XDG_CACHE_HOME", home.home.getChildFile(".cache").getFullPathName().toStdString());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        manager.addRef();
        server.on("GET", hearingTestsPath, HttpReply::json(200, "[]"));

        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        overlay = std::make_unique<AIOverlayPanel>(processor->models().view());
        overlay->setClocks([this] { return nowMs; }, [this] { return (double) nowMs; });
        overlay->hostState = true;
        overlay->processor = processor.get();
        window.root.addAndMakeVisible(host);
        host.setBounds(0, 0, 1000, 700);
        host.addChildComponent(*overlay);
    }

    ~OverlayFixture() override
    {
        overlay.reset();
        processor.reset();
        manager.release(); // stops and waits for every request of the test
        TempSession::setToken({});
        pumpFor(10);
    }

    /** Opens the overlay and lets the slide finish on the test clock. */
    void openFully()
    {
        overlay->show();
        nowMs += 400;
        overlay->timerCallback();
    }

    /** Every line of the chat, shown or still waiting in the queue, as "sender: text" (texts
        with a locale key in the current language), "button: label" for action buttons and
        "working: line | line" for the working item. */
    juce::StringArray lines() const
    {
        juce::StringArray out;
        auto& queue = overlay->getChatPanel()->getQueue();
        auto describe = [&out](const OnyrChat::ChatItem& item) {
            if (item.type == "text")
            {
                const auto key = item.fields.text("locale_key");
                const auto text =
                    key.isNotEmpty() ? LocaleManager::getInstance().getString(key) : item.fields.text("text");
                out.add(item.fields.text("sender") + ": " + text);
            }
            else if (item.type == "action_button")
            {
                out.add("button: " + item.fields.text("label"));
            }
            else if (item.type == "generating")
            {
                juce::StringArray texts;
                if (auto* value = item.fields.find("lines"))
                    if (auto* list = std::get_if<juce::StringArray>(value))
                        texts = *list;
                out.add("working: " + texts.joinIntoString(" | "));
            }
        };
        for (const auto& item : queue.shownItems)
            describe(item);
        for (const auto& entry : queue.pending)
            if (entry.kind == OnyrChat::ChatQueue::Entry::Kind::show)
                describe(entry.item);
        return out;
    }

    /** The last line that starts with the prefix (empty when none). */
    juce::String lastLine(const juce::String& prefix) const
    {
        const auto all = lines();
        for (int i = all.size(); --i >= 0;)
            if (all[i].startsWith(prefix))
                return all[i];
        return {};
    }

    static juce::String tr(const juce::String& key) { return LocaleManager::getInstance().getString(key); }

    /** Sends a line as the listener would. */
    void submit(const juce::String& text)
    {
        auto* panel = overlay->getChatPanel();
        panel->getInputEditor().setText(text, false);
        panel->handleSubmit();
    }

    /** Pumps until the overlay is no longer busy. */
    bool waitIdle(int timeoutMs = 5000)
    {
        return pumpUntil([this] { return !overlay->isBusy(); }, timeoutMs);
    }

    DesktopWindow window;
    TempHome home;
    LocalHttpServer server;
    TaskManager& manager = TaskManager::getInstance();
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::Component host;
    std::unique_ptr<AIOverlayPanel> overlay;
    juce::int64 nowMs = 1'000'000;
};
} // namespace tessaly::test
