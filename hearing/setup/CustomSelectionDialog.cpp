/*
 * Shows a panel with a title, a message, a drop-down and two buttons, and hands the chosen index,
 * or -1 for cancel, to onSelectionResult. Both buttons end in onResult, which detaches the panel
 * and delivers the answer later from the message loop. The constructor builds the children before
 * it sets colours and size, because both steps work on them. paint and resized each ask isNarrow,
 * so text and controls switch to the tighter layout together.
 */
#include "hearing/setup/CustomSelectionDialog.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"

#include <algorithm>

CustomSelectionDialog::CustomSelectionDialog(const juce::String& titleText, const juce::String& messageText,
                                             const juce::StringArray& choices, int selectedIndex,
                                             const juce::String& okText, const juce::String& cancelText)
    : title(titleText), message(messageText)
{
    dropDown = std::make_unique<RoundedDropDownContainer>();
    dropDown->setItems(choices);
    // Out-of-range indices are pulled in: with three choices 7 becomes 2 and -1 becomes 0. The
    // inner max keeps the upper limit at 0 when the list is empty.
    dropDown->setSelectedItemIndex(juce::jlimit(0, std::max(0, choices.size() - 1), selectedIndex),
                                   juce::dontSendNotification);
    dropDown->syncComboThemeColours();
    dropDown->scheduleAsyncComboThemeSync();
    dropDown->setStyle(RoundedDropDownContainer::DarkPill);
    dropDown->setFontHeight(14.0f);
    dropDown->setPopupAttachedToParent(true);
    addAndMakeVisible(*dropDown);

    addAndMakeVisible(okButton);
    okButton.setButtonText(okText);
    okButton.onClick = [this] { onResult(dropDown->getComboBox().getSelectedItemIndex()); };
    okButton.setLookAndFeel(&getDialogLookAndFeel());

    addAndMakeVisible(cancelButton);
    cancelButton.setButtonText(cancelText);
    cancelButton.onClick = [this] { onResult(-1); };
    cancelButton.setLookAndFeel(&getDialogLookAndFeel());

    refreshThemeColours();
    // Comes last because it triggers resized, which places the children made above. Twelve choices
    // still give a height of 300, thirteen give 420.
    setSize(450, choices.size() > 12 ? 420 : 300);
}

CustomSelectionDialog::~CustomSelectionDialog()
{
    okButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
    onSelectionResult = nullptr;
}

// One instance, made on first use, serves the buttons of all these dialogs, so refreshing its
// colours from one dialog affects the others too.
DialogPillButtonLookAndFeel& CustomSelectionDialog::getDialogLookAndFeel()
{
    static DialogPillButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

// Moves the callback out and clears the member, so a second click finds nothing to call. The panel
// is only removed from its parent, not deleted; that stays with its owner.
void CustomSelectionDialog::onResult(int index)
{
    auto callback = std::move(onSelectionResult);
    onSelectionResult = nullptr;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    // Runs after the button's click handler has returned, so the callback may delete the dialog.
    // For that reason the lambda holds the callback and index but not this.
    juce::MessageManager::callAsync([callback = std::move(callback), index] {
        if (callback)
            callback(index);
    });
}

void CustomSelectionDialog::paint(juce::Graphics& g)
{
    namespace Overlay = TemplateConstantsV2::DialogOverlay;
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    // Inset by 1 px because the 2 px border is centred on this edge and would otherwise be half
    // clipped.
    const juce::Rectangle<float> body(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f));

    g.setColour(Overlay::BACKGROUND);
    g.fillRoundedRectangle(body, 12.0f);

    juce::ColourGradient border(Overlay::BORDER_1, 1.0f, 1.0f, Overlay::BORDER_3, w - 1.0f, h - 1.0f, false);
    border.addColour(0.5, Overlay::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(body, 12.0f, 2.0f);

    g.setGradientFill(juce::ColourGradient(Overlay::RADIAL_CENTER, w / 2.0f, h / 2.0f, Overlay::RADIAL_EDGE,
                                           w / 2.0f + 0.6f * h, h / 2.0f, true));
    g.fillRoundedRectangle({2.0f, 2.0f, std::max(w - 4.0f, 0.0f), std::max(h - 4.0f, 0.0f)}, 10.0f);

    const auto text = DialogContrast::getContrastTextColour(Overlay::BACKGROUND);
    const bool narrow = isNarrow();
    const int margin = narrow ? 14 : 20;
    g.setColour(text);
    g.setFont(juce::Font(narrow ? 18.0f : 24.0f, juce::Font::bold));
    g.drawText(title, margin, margin, std::max(getWidth() - 2 * margin, 0), 40, juce::Justification::centredTop, true);

    g.setColour(text.withAlpha((juce::uint8)0xCC));
    const juce::Font messageFont(narrow ? 13.0f : 16.0f);
    const int x = narrow ? 18 : 30;
    const int baseline = narrow ? 50 : 68;
    juce::GlyphArrangement glyphs;
    // The y value is the baseline of the first line, not its top. Longer messages wrap at the
    // width left between two equal side insets.
    glyphs.addJustifiedText(messageFont, message, (float)x, (float)baseline, (float)std::max(getWidth() - 2 * x, 0),
                            juce::Justification::left);
    glyphs.draw(g);
}

void CustomSelectionDialog::resized()
{
    const bool narrow = isNarrow();
    const int margin = std::max(16, getWidth() / 8);
    const int inner = std::max(getWidth() - 2 * margin, 0);
    if (dropDown != nullptr)
        dropDown->setBounds(margin, narrow ? 122 : 138, inner, 35);
    const int buttonWidth = narrow ? 90 : 100;
    // Centres the pair of buttons. In the wide layout a width of 450 gives margin 56 and inner
    // 338, so Cancel starts at 115 and OK at 235; together they span 115 to 335 around the middle,
    // 225.
    const int cancelX = margin + inner / 2 - (narrow ? 96 : 110);
    cancelButton.setBounds(cancelX, getHeight() - 60, buttonWidth, 40);
    okButton.setBounds(cancelX + (narrow ? 102 : 120), getHeight() - 60, buttonWidth, 40);
}

void CustomSelectionDialog::refreshThemeColours()
{
    getDialogLookAndFeel().refreshThemeColours();
    const auto buttonText = DialogContrast::getContrastTextColour(TemplateConstantsV2::DialogOverlay::PILL_FILL);
    for (auto* button : {&okButton, &cancelButton})
    {
        button->setColour(juce::TextButton::textColourOffId, buttonText);
        button->setColour(juce::TextButton::textColourOnId, buttonText);
    }
    if (dropDown != nullptr)
        dropDown->refreshThemeColours();
    repaint();
}
