#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/OpaqueTextEditor.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

namespace
{
using namespace tessaly::test;

std::unique_ptr<CustomInputDialog> showIn(juce::Component* parent, const juce::String& initial = "My profile",
                                          std::function<void(bool, juce::String)> callback = {})
{
    return CustomInputDialog::show(parent, "Rename profile", "Enter a new name", initial, std::move(callback), "Save",
                                   "Cancel", "Profile name");
}

TEST_F(DialogTest, InputDialogSizesItselfAndLaysOutItsFieldAndButtons)
{
    const struct
    {
        int parentW, parentH;
        juce::Rectangle<int> bounds, field, cancel, confirm;
    } cases[] = {
        {1000, 800, {275, 290, 450, 220}, {37, 82, 376, 34}, {115, 164, 100, 36}, {235, 164, 100, 36}},
        {250, 150, {-15, -15, 280, 180}, {23, 82, 234, 34}, {44, 124, 90, 36}, {146, 124, 90, 36}}, // overhangs
        {332, 400, {16, 90, 300, 220}, {25, 82, 250, 34}, {54, 164, 90, 36}, {156, 164, 90, 36}},   // compact
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.parentW) + "x" + juce::String(c.parentH));
        auto parent = parentOfSize(c.parentW, c.parentH);
        auto dialog = showIn(parent.get());
        EXPECT_EQ(dialog->getBounds(), c.bounds);
        EXPECT_EQ(dialog->getTextEditor().getBounds(), c.field);
        EXPECT_EQ(dialog->getCancelButton().getBounds(), c.cancel);
        EXPECT_EQ(dialog->getConfirmButton().getBounds(), c.confirm);
    }
}

TEST_F(DialogTest, InputAnswersCarryTheTrimmedText)
{
    auto parent = parentOfSize(600, 400);
    std::vector<std::pair<bool, juce::String>> answers;
    const auto record = [&](bool ok, juce::String text) { answers.emplace_back(ok, text); };

    auto dialog = showIn(parent.get(), {}, record);
    dialog->getTextEditor().setText("  Evening  ");
    dialog->getTextEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(parent->getNumChildComponents(), 0);
    EXPECT_EQ(answers[0], std::make_pair(true, juce::String("Evening")));

    dialog = showIn(parent.get(), "x", record);
    dialog->getTextEditor().setText(" typed ");
    dialog->getCancelButton().onClick();
    dialog->getConfirmButton().onClick(); // the second answer finds no callback
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    pumpFor(20);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::make_pair(false, juce::String("typed")));

    // Escape does nothing.
    dialog = showIn(parent.get(), "x", record);
    dialog->getTextEditor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    pumpFor(20);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(dialog->getParentComponent(), parent.get());

    EXPECT_EQ(showIn(nullptr, "x", record), nullptr);
    pumpFor(20);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(DialogTest, InputFieldIndentIsSetOnceByItsFirstOutline)
{
    auto parent = parentOfSize(600, 400);
    auto dialog = showIn(parent.get());
    auto& editor = dialog->getTextEditor();
    EXPECT_NE(editor.getLeftIndent(), 10);
    render(*dialog);
    EXPECT_EQ(editor.getLeftIndent(), 10);
    editor.setIndents(3, editor.getTopIndent());
    render(*dialog);
    EXPECT_EQ(editor.getLeftIndent(), 3);
}

TEST_F(DialogTest, InputFieldShowsItsHintOnlyWhileEmpty)
{
    auto parent = parentOfSize(600, 400);
    auto dialog = showIn(parent.get(), {});
    auto& editor = dialog->getTextEditor();
    EXPECT_EQ(editor.getHintText(), "Profile name");
    EXPECT_EQ(editor.getHintColour(), Theme::readableText(juce::Colour(0x66FFFFFFu)));
    EXPECT_EQ(editor.getTextToShowWhenEmpty(), "Profile name");

    editor.setText({});
    const auto withHint = render(editor);
    editor.setText(" ");
    const auto spaceOnly = render(editor);
    EXPECT_FALSE(sameImage(withHint, spaceOnly));
    auto other = showIn(parent.get(), {});
    other->getTextEditor().setHint({}, juce::Colours::white);
    EXPECT_TRUE(sameImage(spaceOnly, render(other->getTextEditor()))); // a space draws nothing visible
}

TEST_F(DialogTest, InputDialogOnTheDesktopFocusesItsFieldWithTheTextSelected)
{
    DesktopWindow window(800, 600);
    auto dialog = showIn(&window.root, "Morning");
    auto& editor = dialog->getTextEditor();
    ASSERT_TRUE(awaitKeyboardFocus(editor)) << "the field never took the keyboard";
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 7));
    editor.insertTextAtCaret("N");
    EXPECT_EQ(editor.getText(), "N"); // typing replaces the initial text

    // The outline is 1.5 px in the focused colour while focused, 1 px in the outline colour after.
    const auto focused = render(editor);
    juce::Component::unfocusAllComponents();
    const auto unfocused = render(editor);
    EXPECT_FALSE(sameImage(focused, unfocused));
}

TEST(OpaqueTextEditor, APasswordCharacterMasksEveryCodePoint)
{
    OpaqueTextEditor masked({}, (juce::juce_wchar) '*');
    OpaqueTextEditor plain;
    OpaqueTextEditor clear;
    for (auto* editor : {&masked, &plain, &clear})
    {
        editor->setSize(200, 30);
        editor->setFont(juce::Font(16.0f));
    }
    EXPECT_EQ(masked.getPasswordCharacter(), (juce::juce_wchar) '*');
    const auto text = juce::String::fromUTF8("h\xc3\xa9llo"); // five characters, one of two bytes
    masked.setText(text);
    clear.setText(text);
    plain.setText("*****");
    const auto image = render(masked);
    EXPECT_TRUE(sameImage(image, render(plain)));
    EXPECT_FALSE(sameImage(image, render(clear)));

    // With the framework's painting the editor draws in the stored colour.
    clear.setPaintTextColour(juce::Colour(0xFF00FF00u));
    clear.setUseDefaultPainting(true);
    EXPECT_EQ(clear.findColour(juce::TextEditor::textColourId), juce::Colour(0xFF00FF00u));
}

TEST(OpaqueTextEditor, SelectedTextIsDrawnOnceByTheEditorItself)
{
    // The saved-test card's rename selects the whole name: the framework draws selected letters
    // in its highlighted colour, which would show a second copy of the name beside the editor's
    // own (at the framework's place, not the editor's). With the editor's own text made
    // invisible, nothing but the highlight may show, selected or not, and in a look-and-feel
    // that gives selected text a colour of its own.
    juce::LookAndFeel_V4 look;
    look.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    OpaqueTextEditor editor;
    editor.setLookAndFeel(&look);
    editor.setSize(240, 34);
    editor.setFont(juce::Font(16.0f));
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setPaintTextColour(juce::Colours::transparentBlack);
    editor.setText("Morning check", false);
    for (const bool selected : {false, true})
    {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        if (selected)
            editor.selectAll();
        const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), false, 1.0f);
        int inked = 0;
        for (int y = 2; y < 32; ++y)
            for (int x = 2; x < 238; ++x)
                inked += image.getPixelAt(x, y).getBrightness() > 0.3f ? 1 : 0;
        EXPECT_EQ(inked, 0) << "the framework's copy of the text shows";
    }
    // The framework's own painting keeps the look-and-feel's selected colour.
    editor.setUseDefaultPainting(true);
    EXPECT_EQ(editor.findColour(juce::TextEditor::highlightedTextColourId), juce::Colours::white);
    editor.setLookAndFeel(nullptr);
}
} // namespace

namespace
{
TEST(OpaqueTextEditor, AnEmptyBoxOfSeveralLinesWrapsItsHintInsteadOfCuttingIt)
{
    // The chat's box, drawn by the framework: a hint wider than the box goes on two lines, whole,
    // and the box still answers its hint as the framework's.
    OpaqueTextEditor editor("input");
    editor.setMultiLine(true, true);
    editor.setFont(juce::Font(14.0f));
    editor.setIndents(12, 8);
    editor.setJustification(juce::Justification::topLeft);
    editor.setUseDefaultPainting(true);
    const juce::String hint = "Offline: the assistant needs the Corvane web service.";
    editor.setHint(hint, juce::Colours::white);
    editor.setBounds(0, 0, 220, 60);
    int cuts = 0;
    TextFit::CutWatcher watcher([&](const TextFit::Cut&) { ++cuts; });
    const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), false, 1.0f);
    EXPECT_EQ(cuts, 0);
    EXPECT_EQ(editor.getTextToShowWhenEmpty(), hint);
    // Ink on the second line: the hint's end wrapped below its start.
    bool secondLineInked = false;
    for (int y = 28; y < 44 && !secondLineInked; ++y)
        for (int x = 12; x < 120 && !secondLineInked; ++x)
            secondLineInked = image.getPixelAt(x, y).getBrightness() > 0.5f;
    EXPECT_TRUE(secondLineInked);
}
} // namespace
