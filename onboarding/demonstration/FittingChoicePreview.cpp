/*
 * Fills one sample round and shows it in two item components of different widths, so both layouts
 * draw from identical data. The constructor prepares the transcript with its localiser and style,
 * hands each component its item, and sets the size last. That size change runs resized, which asks
 * the filled components how tall they want to be.
 */
#include "onboarding/demonstration/FittingChoicePreview.h"

#include "assistant/transcript/ChatTranscriptView.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "onboarding/demonstration/FittingChoice.h"
#include "ui/theme/ThemeManager.h"

namespace
{
OnyrChat::ChatItem previewRound()
{
    OnyrChat::ChatItem item;
    item.id = "round";
    item.type = "fitting_choice";
    item.state = OnyrChat::ItemState::revealing;
    // The option arrays run in parallel: index 1 across them gives id "b", label "2", the bright
    // name and description, and the character "bright". An entry added to one must be added to all
    // five.
    item.fields.put("option_ids", juce::StringArray{"a", "b", "c"});
    item.fields.put("option_labels", juce::StringArray{"1", "2", "3"});
    // The service sends the options in the listener's language.
    const auto say = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    item.fields.put("option_names", juce::StringArray{say("fitting_preview_warm"), say("fitting_preview_bright"),
                                                      say("fitting_preview_balanced")});
    item.fields.put("option_descriptions", juce::StringArray{say("fitting_preview_warm_description"),
                                                             say("fitting_preview_bright_description"),
                                                             say("fitting_preview_balanced_description")});
    item.fields.put("option_characters", juce::StringArray{"warm", "bright", "balanced"});
    item.fields.set("title_key", "fitting_step_2_caps");
    item.fields.set("hint_key", "fitting_hint_next");
    item.fields.set("submit_label_key", "fitting_vote_submit");
    item.fields.set("carried_id", "a");
    item.fields.set("selected_id", "a");
    // With "a" carried and selected and only "a" and "b" heard, "c" stays unheard, so the cards
    // don't all show the same status.
    item.fields.put("heard_ids", juce::StringArray{"a", "b"});
    item.fields.put("can_choose", true);
    item.fields.put("step", std::int64_t{2});
    item.fields.put("steps", std::int64_t{3});
    return item;
}

class Preview : public juce::Component
{
public:
    Preview()
    {
        transcript.setLocaliser([](const juce::String& key) { return LocaleManager::getInstance().getString(key); });
        ChatTranscriptStyle style;
        style.textColour = TemplateConstantsV2::Text::PRIMARY;
        style.aiBubbleColour = TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x1C);
        transcript.setStyle(style);
        for (auto* item : {&wide, &narrow})
        {
            item->transcript = &transcript;
            item->item = previewRound();
            // itemChanged comes after the transcript pointer and the item are set, as both belong
            // to what the component reads.
            item->itemChanged();
            addAndMakeVisible(*item);
        }
        setSize(FittingChoicePreview::width, FittingChoicePreview::height);
    }

    void paint(juce::Graphics& g) override { g.fillAll(Theme::ThemeManager::getInstance().getPalette().darkBgRaised); }

    void resized() override
    {
        wide.setBounds(16, 16, 584, wide.getPreferredHeight(584));
        // The wide item ends at 16 + 584 = 600, a 16 px gap puts this one at 616, and it ends at
        // 1000, leaving 16 of the 1016 px width.
        narrow.setBounds(616, 16, 384, narrow.getPreferredHeight(384));
    }

private:
    // Declared before the items, so it is destroyed after them and their raw transcript pointers
    // stay valid for as long as they live.
    ChatTranscriptView transcript;
    FittingChoiceItemComponent wide, narrow;
};
} // namespace

std::unique_ptr<juce::Component> FittingChoicePreview::create()
{
    return std::make_unique<Preview>();
}
