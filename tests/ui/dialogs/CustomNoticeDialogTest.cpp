/*
 * Notices with a single OK button are checked for layout, their one posted callback and
 * relabelling after a language change, and the pill look of their button is checked for its
 * painting, text fitting and colours. Pressing OK removes the notice immediately, while the
 * callback and any relabelling asked for from another thread wait for the message loop, so the
 * order of checks and pumping matters. The pill tests paint buttons straight into images and
 * compare pixels, or put the same text through the shared fitting rule. Colour overrides come
 * before the objects that use them.
 */
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/widgets/TextFit.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/PresetDialogPillButtonLookAndFeel.h"

#include <thread>

namespace
{
using namespace tessaly::test;
namespace DO = TemplateConstantsV2::DialogOverlay;

TEST_F(DialogTest, NoticeFitsItsParentWithOkCentredAtTheBottom)
{
    auto parent = parentOfSize(400, 240);
    auto notice = CustomNoticeDialog::show(parent.get(), "Preset saved", "Saved to your presets.", {});
    // The parent less 16 px on each side: 400 - 32 = 368 and 240 - 32 = 208. OK is 120 wide, so it
    // starts at (368 - 120) / 2 = 124, and 60 px above the bottom edge at 148.
    EXPECT_EQ(notice->getBounds(), juce::Rectangle<int>(16, 16, 368, 208));
    EXPECT_EQ(notice->getOkButton().getBounds(), juce::Rectangle<int>(124, 148, 120, 40));
    EXPECT_EQ(notice->getOkButton().getButtonText(), "OK");

    auto wide = parentOfSize(1200, 900);
    notice = CustomNoticeDialog::show(wide.get(), "Preset saved", {}, {});
    // With room to spare the notice takes 450 x 230 and is centred: (1200 - 450) / 2 = 375, (900 -
    // 230) / 2 = 335.
    EXPECT_EQ(notice->getBounds(), juce::Rectangle<int>(375, 335, 450, 230));
    EXPECT_EQ(notice->getOkButton().getX(), 165);
    EXPECT_EQ(parent->getNumChildComponents(), 0); // the first notice went with its pointer
}

TEST_F(DialogTest, NoticeOkPostsTheCallbackAfterLeavingItsParent)
{
    auto parent = parentOfSize(600, 400);
    int calls = 0;
    auto notice = CustomNoticeDialog::show(parent.get(), "Done", "Saved.", [&] { ++calls; });
    notice->getOkButton().onClick();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(notice->getParentComponent(), nullptr);
    // The first press has already used up the callback, so this one must not add a second call;
    // the extra pumping below would reveal it.
    notice->getOkButton().onClick();
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    pumpFor(20);
    EXPECT_EQ(calls, 1);

    auto silent = CustomNoticeDialog::show(parent.get(), "Done", {}, {});
    silent->getOkButton().onClick();
    pumpFor(20);
    EXPECT_EQ(parent->getNumChildComponents(), 0);

    EXPECT_EQ(CustomNoticeDialog::show(nullptr, "Done", {}, [&] { ++calls; }), nullptr);
    pumpFor(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(DialogTest, NoticeRelabelsOkOnTheMessageThreadAfterALanguageChangeElsewhere)
{
    auto parent = parentOfSize(600, 400);
    auto notice = CustomNoticeDialog::show(parent.get(), "Done", {}, {});
    // The label is "OK" in both languages used here, so a marker text is needed to see that the
    // relabelling took place.
    notice->getOkButton().setButtonText("stale");
    std::thread([&] { notice->localeChanged(); }).join();
    // The thread has ended but no message has run yet: an unchanged label shows that the button
    // was not touched from that thread.
    EXPECT_EQ(notice->getOkButton().getButtonText(), "stale");
    ASSERT_TRUE(pumpUntil([&] { return notice->getOkButton().getButtonText() == "OK"; }));

    // Destroyed before the posted call runs: nothing happens.
    std::thread([&] { notice->localeChanged(); }).join();
    // Frees the notice between the posting and the running of the call, which must then find no
    // dialog to relabel.
    notice.reset();
    pumpFor(20);

    // A real language switch reaches a live notice through the manager.
    notice = CustomNoticeDialog::show(parent.get(), "Done", {}, {});
    notice->getOkButton().setButtonText("stale");
    LocaleManager::getInstance().loadLocale("de");
    ASSERT_TRUE(pumpUntil([&] { return notice->getOkButton().getButtonText() == "OK"; }));
    // The locale is shared by the whole process, so it goes back to English, and the pump lets the
    // live notice handle that change before it is destroyed.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(10);
}

// A text button in the pill look, painted into an image.
juce::Image paintPill(juce::LookAndFeel& lookAndFeel, int width, const juce::String& text, bool enabled = true,
                      bool over = false, bool down = false)
{
    juce::TextButton button(text);
    button.setLookAndFeel(&lookAndFeel);
    button.setSize(width, 40);
    button.setEnabled(enabled);
    // Both drawing methods are called directly, so the hover and pressed states come from the
    // arguments and no mouse is involved.
    auto image = paintInto(width, 40, [&](juce::Graphics& g) {
        lookAndFeel.drawButtonBackground(g, button, juce::Colours::red, over, down);
        lookAndFeel.drawButtonText(g, button, over, down);
    });
    button.setLookAndFeel(nullptr);
    return image;
}

TEST_F(DialogTest, PillShowsTextOnlyWhenWiderThanFortyAndLooksTheSameInEveryState)
{
    // A dark fill gives white text, which the brightness checks at the end rely on.
    ColourOverride colours{{&DO::PILL_FILL, juce::Colour(0xFF202020u)}};
    PresetDialogPillButtonLookAndFeel pill;
    // At 40 px the text's side margins use up the whole width, so the pill looks as if it had no
    // label.
    EXPECT_TRUE(sameImage(paintPill(pill, 40, "OK"), paintPill(pill, 40, {})));
    EXPECT_FALSE(sameImage(paintPill(pill, 64, "OK"), paintPill(pill, 64, {})));
    // Wider than 40 but with a text area of one pixel: the text is cut by the fit rule, and said so.
    juce::StringArray cut;
    {
        const TextFit::CutWatcher watcher([&cut](const TextFit::Cut& c) { cut.add(c.text); });
        paintPill(pill, 41, "OK");
    }
    EXPECT_EQ(cut, juce::StringArray("OK"));
    const auto idle = paintPill(pill, 120, "OK");
    EXPECT_TRUE(sameImage(idle, paintPill(pill, 120, "OK", true, true, false)));
    EXPECT_TRUE(sameImage(idle, paintPill(pill, 120, "OK", true, false, true)));

    // Disabled: the same pill, the text at half its alpha.
    const auto disabled = paintPill(pill, 120, "OK", false);
    // Without text, enabled and disabled pills match, so the dimming measured below belongs to the
    // text alone.
    EXPECT_TRUE(sameImage(paintPill(pill, 120, {}), paintPill(pill, 120, {}, false)));
    // Scans only the inner part of the 120 x 40 pill, where the text lies, to keep its edges out
    // of the result.
    const auto brightest = [](const juce::Image& image) {
        float best = 0.0f;
        for (int y = 8; y < 32; ++y)
            for (int x = 20; x < 100; ++x)
                best = std::max(best, image.getPixelAt(x, y).getBrightness());
        return best;
    };
    EXPECT_GT(brightest(idle), 0.95f);
    // White at half alpha over 0x20 gives about (255 + 32) / 2 = 143, a brightness near 0.56.
    EXPECT_LT(brightest(disabled), 0.65f);
}

TEST_F(DialogTest, PillTextShrinksNoFurtherThanTheKitsFloorAndAPhraseWrapsAtItsOwnSize)
{
    PresetDialogPillButtonLookAndFeel pill;
    struct Case
    {
        const char* text;
        int width;
        // The two are independent: a text may shrink and fit whole, or shrink to the floor and
        // still be shortened.
        bool smaller, cut;
    };
    // The split literals keep the "be" of the word out of the hex escape, which would otherwise go
    // on reading hex digits.
    const Case cases[] = {
        {"OK", 100, false, false},
        {"\xc3\x9c"
         "bernehmen",
         114, true, false}, // German "Apply": shrunk, whole
        {"\xc3\x9c"
         "bernehmen",
         100, true, true}, // too wide for the narrow selection dialog even at the floor: shortened
        {"Abbrechen", 160, false, false},
        {"Get a new code", 130, false, false}, // a phrase wraps to its second line instead
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8(c.text);
        SCOPED_TRACE(text);
        juce::TextButton button(text);
        button.setSize(c.width, 40);
        const auto own = pill.getTextButtonFont(button, 40);
        EXPECT_EQ(pill.textFontOf(button).getHeight(), own.getHeight()); // no size of its own before the rule
        // The same box as the pill's text area: 20 px off each side, 32 px high and two lines at
        // most. A 114 px button leaves 74 px for the word, a 100 px one only 60.
        const auto placed = TextFit::layout(text, own, (float) (c.width - 40), 32.0f, 2);
        EXPECT_EQ(placed.font.getHeight() < own.getHeight(), c.smaller);
        // The small allowance covers floating-point rounding when the font is scaled right down to
        // the floor.
        EXPECT_GE(placed.font.getHeight(), TextFit::floorScale * own.getHeight() - 0.01f);
        EXPECT_EQ(placed.cut, c.cut);
    }
}

TEST_F(DialogTest, PillTextTakesTheContrastColourOfThePillFill)
{
    auto parent = parentOfSize(600, 400);
    // The last two pairs sit on either side of the switch: 0x8D still takes dark text and 0x8C
    // takes white.
    for (const auto& [fill, text] : {std::pair{0xFFE0E0E0u, 0xFF060010u}, std::pair{0xFF1A1A1Au, 0xFFFFFFFFu},
                                     std::pair{0xFF8D8D8Du, 0xFF060010u}, std::pair{0xFF8C8C8Cu, 0xFFFFFFFFu}})
    {
        ColourOverride colours{{&DO::PILL_FILL, juce::Colour(fill)}};
        PresetDialogPillButtonLookAndFeel pill;
        // Compared as hex text so that a failure prints readable colours.
        EXPECT_EQ(hex(pill.findColour(juce::TextButton::textColourOffId)), hex(juce::Colour(text)));
        EXPECT_EQ(pill.findColour(juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
        auto notice = CustomNoticeDialog::show(parent.get(), "Done", {}, {});
        EXPECT_EQ(hex(notice->getOkButton().findColour(juce::TextButton::textColourOnId)), hex(juce::Colour(text)));
    }
}
} // namespace
