/*
 * Builds, places and draws the error card and answers its button. show creates the dialog, stores
 * the close function and presents it with a height that depends on how the title wraps; the caller
 * then owns it. Layout and painting work from the current width, which also picks the compact
 * fonts and insets. An answer goes through onClose, which hands the close function on once and
 * leaves deletion to the owner.
 */
#include "account/signin/CustomErrorDialog.h"
#include "ui/widgets/TextFit.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>

namespace DO = TemplateConstantsV2::DialogOverlay;

std::unique_ptr<CustomErrorDialog> CustomErrorDialog::show(juce::Component* parent, const juce::String& title,
                                                           const juce::String& message, std::function<void()> onClose)
{
    if (parent == nullptr)
        return {};
    auto dialog = std::make_unique<CustomErrorDialog>(title, message);
    dialog->closeFunction = std::move(onClose);
    DialogFrame::keepAtLeast(*dialog, 280, 180);
    // Taller by a line where the title takes two at the width it is shown at.
    DialogFrame::present(*parent, *dialog, defaultWidth, [box = dialog.get()](int shownWidth) {
        return defaultHeight + box->titleExtraHeight(shownWidth);
    });
    return dialog;
}

DialogPillButtonLookAndFeel& CustomErrorDialog::getDialogLookAndFeel()
{
    static DialogPillButtonLookAndFeel lookAndFeel;
    return lookAndFeel;
}

CustomErrorDialog::CustomErrorDialog(const juce::String& titleText, const juce::String& messageText)
    : title(titleText), message(messageText)
{
    DialogFrame::addAnswerButton(*this, okButton, LocaleManager::getInstance().getString("common_ok"),
                                 getDialogLookAndFeel(), [this] { onClose(); });
    refreshThemeColours();
    setSize(defaultWidth, defaultHeight);
}

CustomErrorDialog::~CustomErrorDialog()
{
    okButton.setLookAndFeel(nullptr);
}

void CustomErrorDialog::onClose()
{
    // Taken out first, so a second answer finds no function and the caller hears of the close
    // once. A moved-from std::function has an unspecified state, hence the explicit nullptr.
    auto function = std::move(closeFunction);
    closeFunction = nullptr;
    DialogFrame::finish(*this, [function = std::move(function)] {
        if (function)
            function();
    });
}

void CustomErrorDialog::resized()
{
    // An eighth of the width, at least 16 px: a dialog of 400 gets margins of 50 and a button of
    // 300.
    const int margin = std::max(16, getWidth() / 8);
    okButton.setBounds(margin, getHeight() - 60, std::max(getWidth() - 2 * margin, 0), 40);
}

void CustomErrorDialog::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight());

    const bool compact = isCompact();
    const int inset = compact ? 14 : 20;
    DialogFrame::paintTitle(g, title, compact ? 18.0f : 24.0f, {inset, inset, std::max(getWidth() - 2 * inset, 0), 40});

    const float x = compact ? 18.0f : 30.0f;
    const float baseline = (compact ? 50.0f : 70.0f) + (float) titleExtraHeight(getWidth());
    const auto colour = DialogContrast::getContrastTextColour(DO::BACKGROUND).withAlpha((juce::uint8) 0xCC);
    juce::AttributedString text;
    text.setWordWrap(juce::AttributedString::byWord);
    text.setJustification(juce::Justification::topLeft);
    const juce::Font font(compact ? 13.0f : 16.0f, juce::Font::plain);
    const float width = std::max((float) getWidth() - 2.0f * x, 0.0f);
    // Wrapping needs a positive width, so a dialog narrower than its two insets is laid out at 1
    // px.
    text.append(TextFit::withUnbreakableSpaces(message, font, std::max(width, 1.0f)), font, colour);
    juce::TextLayout layout;
    layout.createLayout(text, std::max(width, 1.0f));
    // The first line's baseline sits at `baseline`; nothing below limits the text but the edge.
    layout.draw(g, {x, baseline - font.getAscent(), width, layout.getHeight()});
}

// Takes the width as an argument because show asks for the width the dialog will be shown at. The
// inset and font size must match those in paint, or the message could run into a two-line title:
// at 400 px the title has 360, at 300 px it has 272.
int CustomErrorDialog::titleExtraHeight(int width) const
{
    const bool compact = width < compactBelowWidth;
    const int inset = compact ? 14 : 20;
    return DialogFrame::titleExtraHeight(title, compact ? 18.0f : 24.0f, std::max(width - 2 * inset, 0));
}

void CustomErrorDialog::refreshThemeColours()
{
    getDialogLookAndFeel().refreshThemeColours();
    DialogFrame::setButtonTextColour(okButton, DialogContrast::getContrastTextColour(DO::PILL_FILL));
    repaint();
}
