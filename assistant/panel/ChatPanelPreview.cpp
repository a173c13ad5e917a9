#include "assistant/panel/ChatPanelPreview.h"
#include "common/LocaleManager.h"

#include "assistant/panel/AIChatPanel.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogPreviews.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RowSize.h"

#include <array>
#include <memory>
#include <vector>

namespace ChatPanelPreview
{
namespace
{
/** The panel over the theme's background, with the header controls it may show. */
class Preview : public juce::Component
{
public:
    explicit Preview(bool compact)
    {
        addAndMakeVisible(panel);
        if (compact)
        {
            // The assistant's mode buttons, as the phone-style layout puts them in the header.
            static const char* const keys[] = {"ai_mode_auto", "ai_mode_preset", "ai_mode_help", "ai_mode_learn"};
            for (size_t i = 0; i < controls.size(); ++i)
            {
                controls[i] = std::make_unique<HorizontalButton>(LocaleManager::getInstance().getString(keys[i]));
                controls[i]->setFontSize(12.0f);
            }
            controls[0]->setSelected(true);
            panel.setTitleVisible(false);
            panel.setCompactLayout(true);
            panel.setStatusText(LocaleManager::getInstance().getString("ai_panel_status_ready"));
            panel.setHeaderControls(controls[0].get(), controls[1].get(), controls[2].get(), controls[3].get(), 64);
        }
        setSize(compact ? compactWidth : width, height);
    }

    ~Preview() override { panel.setHeaderControls(nullptr, nullptr, nullptr, nullptr, 100); }

    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG); }
    void resized() override
    {
        panel.setBounds(getLocalBounds());
        fitModeButtons();
    }

    /** The mode buttons keep one size: where one word needs a smaller one in its pill, the row
        takes it together, rather than that one standing smaller than its neighbours. */
    void fitModeButtons()
    {
        if (controls[0] == nullptr)
            return;
        std::vector<HorizontalButton*> row;
        for (auto& control : controls)
            row.push_back(control.get());
        RowSize::shareButtons(12.0f, row);
    }

    std::array<std::unique_ptr<HorizontalButton>, 4> controls;
    AIChatPanel panel;
};

/** A line of the demo conversation in the language the texts are shown in. */
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

OnyrChat::ChatItem item(const juce::String& id, const juce::String& type)
{
    OnyrChat::ChatItem chat;
    chat.id = id;
    chat.type = type;
    return chat;
}

OnyrChat::ChatItem line(const juce::String& id, const juce::String& text, const juce::String& sender)
{
    auto chat = item(id, "text");
    chat.fields.set("text", text);
    if (sender.isNotEmpty())
        chat.fields.set("sender", sender);
    return chat;
}
} // namespace

std::unique_ptr<juce::Component> create()
{
    return std::make_unique<Preview>(false);
}

std::unique_ptr<juce::Component> createCompact()
{
    return std::make_unique<Preview>(true);
}

void fillDemo(juce::Component& view)
{
    auto* preview = dynamic_cast<Preview*>(&view);
    if (preview == nullptr)
        return;
    auto& panel = preview->panel;
    auto& queue = panel.getQueue();

    queue.enqueueShow(line("welcome", text("chatpreview_welcome"), "system"));
    queue.enqueueShow(line("ask", text("chatpreview_ask"), "user"));
    queue.enqueueShow(line("answer", text("chatpreview_answer"), {}));

    auto working = item("working", "generating");
    working.fields.put("lines", juce::StringArray{text("chatpreview_reading"), text("chatpreview_shaping")});
    working.awaitsResolve = true;
    queue.enqueueShow(working);

    auto choice = item("choice", "choice");
    choice.fields.put("option_ids", juce::StringArray{"warm", "bright", "neutral"});
    choice.fields.put("option_labels", juce::StringArray{text("chatpreview_warmer"), text("chatpreview_brighter"),
                                                         text("chatpreview_neutral")});
    choice.awaitsResolve = true;
    queue.enqueueShow(choice);

    auto vote = item("vote", "vote");
    vote.fields.put("option_ids", juce::StringArray{"a", "b"});
    vote.fields.put("option_labels", juce::StringArray{text("chatpreview_version_a"), text("chatpreview_version_b")});
    vote.awaitsResolve = true;
    queue.enqueueShow(vote);

    auto action = item("action", "action_button");
    action.fields.set("label", text("chatpreview_keep"));
    action.fields.set("action", "keep");
    action.awaitsResolve = true;
    queue.enqueueShow(action);

    auto load = item("load", "preset_load_button");
    load.fields.set("label", text("chatpreview_load"));
    load.fields.set("version_id", "v2");
    load.fields.set("description", text("chatpreview_load_tip"));
    load.fields.put("same_row", true);
    load.fields.put("selected", true);
    load.awaitsResolve = true;
    queue.enqueueShow(load);

    // Off-screen the transcript plays every line at once, one tick at a time, on a clock that
    // moves a tenth of a second a tick: the scroll that follows the lines ends where it would on
    // screen, whenever the picture is drawn, and no tick is left for the real timer.
    auto& transcript = panel.getTranscript();
    auto demoMs = std::make_shared<double>(0.0);
    transcript.setClock([demoMs] { return *demoMs; });
    const auto settle = [&] {
        for (int i = 0; i < 400 && (!queue.pending.empty() || transcript.isTimerRunning()); ++i)
        {
            *demoMs += 100.0;
            transcript.timerCallback();
        }
    };
    settle();

    OnyrChat::ChatFields answer;
    answer.set("choice", "bright");
    queue.resolve("choice", answer);
    settle();
    transcript.stopTimer();
    panel.setLastGenerationId("demo-generation");
}

std::unique_ptr<juce::Component> createNotificationDialog()
{
    return DialogPreviews::createDialogPreview(
        CustomNotificationDialog::defaultWidth, CustomNotificationDialog::defaultHeight, [](juce::Component* parent) {
            auto& locale = LocaleManager::getInstance();
            return CustomNotificationDialog::show(parent, locale.getString("aichat_report_success_title"),
                                                  locale.getString("aichat_report_success_message"), {});
        });
}
} // namespace ChatPanelPreview
