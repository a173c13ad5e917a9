/*
 * Paints the chat's custom looks into images and checks single pixels or compares whole images, so
 * no stored picture is needed. A look is called directly or through a component that borrows it,
 * while the tests vary the state it reads: toggled, enabled, highlighted or focused. The field's
 * test also needs a desktop window, because keyboard focus goes only to a component on screen.
 */
#include "assistant/panel/ChatContextMenuLookAndFeel.h"
#include "assistant/panel/ChatPillButtonLookAndFeel.h"
#include "assistant/panel/RoundedRectTextEditorLookAndFeel.h"
#include "common/TemplateConstantsV2.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

namespace
{
// The button keeps a plain pointer to the look, so it is taken off again after the snapshot and
// the same button can be painted with either look in turn.
juce::Image paintButton(juce::TextButton& button, juce::LookAndFeel& look)
{
    button.setLookAndFeel(&look);
    auto image = render(button);
    button.setLookAndFeel(nullptr);
    return image;
}
} // namespace

TEST(ChatPillLook, OffItIsTheDialogPillAndOnItFillsTheInnerPill)
{
    DialogPillButtonLookAndFeel dialogLook;
    ChatPillButtonLookAndFeel chatLook;
    juce::TextButton button("Warmer");
    button.setSize(120, 28);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0x80ff4081u));

    struct Case
    {
        const char* name;
        bool on;
        bool enabled;
    };
    // While off, the on-colour set above must leave no trace: the two looks have to give identical
    // images, enabled or not.
    for (const auto c : {Case{"off", false, true}, Case{"off, disabled", false, false}})
    {
        SCOPED_TRACE(c.name);
        button.setToggleState(c.on, juce::dontSendNotification);
        button.setEnabled(c.enabled);
        EXPECT_TRUE(sameImage(paintButton(button, chatLook), paintButton(button, dialogLook)));
    }

    // On: the inner pill in the on-colour over the dialog pill; 0.6 of its alpha when disabled.
    juce::Component parent;
    parent.addChildComponent(button);
    const juce::Colour onColour(0xffff4081u);
    button.setColour(juce::TextButton::buttonOnColourId, onColour);
    // Without a caption the centre pixel (60, 14) of the 120 x 28 button shows the fill and not a
    // letter.
    button.setButtonText({});
    button.setToggleState(true, juce::dontSendNotification);
    button.setEnabled(true);
    const auto lit = paintButton(button, chatLook);
    EXPECT_EQ(lit.getPixelAt(60, 14), onColour);

    parent.setEnabled(false); // a disabled parent counts
    const auto dimmed = paintButton(button, chatLook);
    const auto under = paintButton(button, dialogLook).getPixelAt(60, 14);
    // 153 / 255 is the 0.6: a channel at 20 underneath and 64 in the on-colour ends near 20 + 0.6
    // * 44 = 46. The tolerance of 2 takes up rounding in the blending.
    const auto expected = under.interpolatedWith(onColour.withAlpha((juce::uint8) 255), 153.0f / 255.0f);
    const auto got = dimmed.getPixelAt(60, 14);
    EXPECT_NEAR(got.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(got.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(got.getBlue(), expected.getBlue(), 2);
}

TEST(ChatMenuLook, InactiveItemsAreHalfBrightAndNeverHighlighted)
{
    ChatContextMenuLookAndFeel look;
    EXPECT_EQ(look.findColour(juce::PopupMenu::backgroundColourId),
              TC::CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0xeb));
    const auto highlight = look.findColour(juce::PopupMenu::highlightedBackgroundColourId);

    struct Case
    {
        const char* name;
        bool active;
        bool highlighted;
        bool highlightDrawn;
    };
    for (const auto c : {Case{"active, highlighted", true, true, true},
                         Case{"inactive, highlighted", false, true, false}, Case{"active", true, false, false}})
    {
        SCOPED_TRACE(c.name);
        const auto image = paintInto(120, 32, [&](juce::Graphics& g) {
            look.drawPopupMenuItem(g, {0, 0, 120, 32}, false, c.active, c.highlighted, false, false, "Copy", {},
                                   nullptr, nullptr);
        });
        EXPECT_EQ(image.getPixelAt(100, 4) == highlight, c.highlightDrawn);
        EXPECT_TRUE(image.getPixelAt(2, 16).isTransparent()); // left of the highlight inset

        // The text: its brightest pixel carries the item's alpha.
        int alpha = 0;
        // Glyph edges are antialiased and fainter, so the maximum is taken; 128 is half of 255
        // rounded up. Over a drawn highlight the text blends with it and its own alpha cannot be
        // read, so that case is left out below.
        for (int y = 0; y < 32; ++y)
            for (int x = 12; x < 60; ++x)
                if (image.getPixelAt(x, y) != highlight)
                    alpha = std::max(alpha, (int) image.getPixelAt(x, y).getAlpha());
        if (!c.highlightDrawn)
        {
            EXPECT_EQ(alpha, c.active ? 255 : 128);
        }
    }

    // A separator draws nothing at all, even when passed as active and highlighted.
    const auto separator = paintInto(120, 10, [&](juce::Graphics& g) {
        look.drawPopupMenuItem(g, {0, 0, 120, 10}, true, true, true, false, false, {}, {}, nullptr, nullptr);
    });
    EXPECT_TRUE(sameImage(separator, juce::Image(juce::Image::ARGB, 120, 10, true)));
}

TEST(RoundedFieldLook, TheRimThickensOnlyWhileFocusedAndEditable)
{
    RoundedRectTextEditorLookAndFeel look;
    DesktopWindow window(300, 100);
    juce::TextEditor editor;
    editor.setBounds(10, 10, 200, 40);
    window.root.addAndMakeVisible(editor);

    struct Case
    {
        const char* name;
        bool focused;
        bool readOnly;
        bool enabled;
        float thickness;
    };
    const std::vector<Case> cases{
        {"focused and editable", true, false, true, 1.5f},
        {"not focused", false, false, true, 1.0f},
        {"focused but read-only", true, true, true, 1.0f},
        {"disabled", true, false, false, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // JUCE gives no keyboard focus to a disabled component, so the editor is enabled while
        // focus is asked for and the case's own state follows just before the measurement.
        editor.setEnabled(true);
        editor.setReadOnly(c.readOnly);
        if (c.focused)
        {
            // Asked for until it comes: another window of the display may hold the system's keyboard.
            ASSERT_TRUE(awaitKeyboardFocus(editor, [&] { editor.grabKeyboardFocus(); }));
        }
        else
            editor.giveAwayKeyboardFocus();
        editor.setEnabled(c.enabled);
        EXPECT_FLOAT_EQ(RoundedRectTextEditorLookAndFeel::outlineThickness(editor), c.thickness);
    }

    // The rim is drawn inside the field: a 1.5 px rim reaches one pixel further in than 1.0.
    const auto rim = [&] {
        return paintInto(200, 40, [&](juce::Graphics& g) { look.drawTextEditorOutline(g, 200, 40, editor); });
    };
    editor.setEnabled(true);
    editor.setReadOnly(false);
    editor.giveAwayKeyboardFocus();
    const auto thin = rim();
    ASSERT_TRUE(awaitKeyboardFocus(editor, [&] { editor.grabKeyboardFocus(); }));
    const auto thick = rim();
    // Row 1 spans 1 to 2 px from the top edge: a 1.0 rim stops at its start, a 1.5 rim covers half
    // of it.
    EXPECT_GT(thick.getPixelAt(100, 1).getAlpha(), thin.getPixelAt(100, 1).getAlpha());
}
