/*
 * Opens three dialogs under the default theme, switches to the light one and checks that
 * refreshThemeColours() recolours their buttons, the text field and the shared look. The dialogs
 * must exist before the switch: built after it, they could have the new colours from the start and
 * the refresh would prove nothing.
 */
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/theme/FactoryThemes.h"

namespace
{
using namespace tessaly::test;
namespace DO = TemplateConstantsV2::DialogOverlay;

TEST_F(DialogTest, OpenDialogsTakeTheNewContrastColoursOnAThemeRefresh)
{
    auto parent = parentOfSize(800, 600);
    auto confirm = CustomConfirmDialog::show(parent.get(), "Delete?", {}, {}, "Delete", "Cancel");
    auto notice = CustomNoticeDialog::show(parent.get(), "Saved", {}, {});
    auto input = CustomInputDialog::show(parent.get(), "Name", {}, {}, {}, "OK", "Cancel", {});
    const auto darkText = confirm->getConfirmButton().findColour(juce::TextButton::textColourOffId);
    // White before and near-black after: with both pinned, a text colour left over from the
    // opening cannot pass the checks below.
    ASSERT_EQ(darkText, juce::Colour(0xFFFFFFFFu));

    Theme::FactoryThemes::applyLightPreview();
    const auto pillText = DialogContrast::getContrastTextColour(DO::PILL_FILL);
    ASSERT_EQ(pillText, juce::Colour(0xFF060010u)); // the light theme's pills are light
    confirm->refreshThemeColours();
    notice->refreshThemeColours();
    input->refreshThemeColours();

    EXPECT_EQ(confirm->getCancelButton().findColour(juce::TextButton::textColourOnId), pillText);
    EXPECT_EQ(notice->getOkButton().findColour(juce::TextButton::textColourOffId), pillText);
    EXPECT_EQ(input->getConfirmButton().findColour(juce::TextButton::textColourOffId), pillText);
    auto& editor = input->getTextEditor();
    EXPECT_EQ(editor.getPaintTextColour(), pillText);
    EXPECT_EQ(editor.findColour(juce::CaretComponent::caretColourId), pillText);
    // The outline is the text colour at about 70 % opacity (0xB2 is 178 of 255), and about 95 %
    // (0xF2 is 242) with the focus, so both have to follow the new text colour.
    EXPECT_EQ(editor.findColour(juce::TextEditor::outlineColourId), pillText.withAlpha((juce::uint8) 0xB2));
    EXPECT_EQ(editor.findColour(juce::TextEditor::focusedOutlineColourId), pillText.withAlpha((juce::uint8) 0xF2));
    EXPECT_EQ(editor.findColour(juce::TextEditor::backgroundColourId), DO::PILL_FIELD_BG.withAlpha((juce::uint8) 0xCC));
    // The shared pill look of the confirm dialogs follows as well.
    EXPECT_EQ(CustomConfirmDialog::getDialogLookAndFeel().findColour(juce::TextButton::textColourOffId), pillText);
}
} // namespace
