/*
 * Shows a notice whose height grows with its message. show passes DialogFrame a height function,
 * which is asked again when the parent is resized; heightToShowWhole must therefore repeat the
 * arithmetic that resized() and messageArea() use to place things. OK goes through dismiss, which
 * takes the notice off its parent and then has onClose post the callback. Colours are read when
 * painting, and a language change relabels the button in a posted call.
 */
#include "ui/dialogs/CustomNotificationDialog.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const okKey = "customnotificationdialog_ok";
}

std::unique_ptr<CustomNotificationDialog>
CustomNotificationDialog::show(juce::Component* parent, const juce::String& title, const juce::String& message,
                               std::function<void()> callback, juce::LookAndFeel* lookAndFeel, int width, int height)
{
    if (parent == nullptr)
        return nullptr;
    auto dialog = std::make_unique<CustomNotificationDialog>(title, message, lookAndFeel);
    dialog->closeCallback = std::move(callback);
    // A message longer than the box holds at its own size makes the notice taller, about its
    // middle, as far as the parent has room; only then does the kit's fit rule shrink it. The
    // height is asked again at the width it is shown at, whenever its parent gets a size.
    DialogFrame::present(*parent, *dialog, width, [box = dialog.get(), height](int shownWidth) {
        return std::max(height, heightToShowWhole(box->title, box->message, shownWidth));
    });
    return dialog;
}

CustomNotificationDialog::CustomNotificationDialog(const juce::String& titleText, const juce::String& messageText,
                                                   juce::LookAndFeel*)
    : title(titleText), message(messageText), okButton(LocaleManager::getInstance().getString(okKey))
{
    addAndMakeVisible(okButton);
    okButton.onClick = [this] { dismiss(); };
    setSize(defaultWidth, defaultHeight);
    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
}

CustomNotificationDialog::~CustomNotificationDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void CustomNotificationDialog::onClose()
{
    // The member is emptied before anything is posted, so a second call does nothing. Calling this
    // directly leaves the notice on its parent; dismiss is what removes it.
    auto callback = std::move(closeCallback);
    closeCallback = nullptr;
    if (callback)
        juce::MessageManager::callAsync([callback = std::move(callback)] { callback(); });
}

void CustomNotificationDialog::dismiss()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    onClose();
}

void CustomNotificationDialog::setTexts(const juce::String& newTitle, const juce::String& newMessage)
{
    title = newTitle;
    message = newMessage;
    repaint();
}

int CustomNotificationDialog::heightToShowWhole(const juce::String& message, int width)
{
    // Measures with an empty title, so the result leaves no room for a second title line.
    return heightToShowWhole({}, message, width);
}

int CustomNotificationDialog::heightToShowWhole(const juce::String& title, const juce::String& message, int width)
{
    // The layout of resized() and messageArea() at that width: the message box runs from below the
    // title to 12 px above the OK button, which stands 50 px above the padded area's bottom.
    const bool compact = width < compactBelowWidth;
    const int m = compact ? 14 : 20;
    const int x = compact ? 18 : 30;
    const int y = (compact ? 54 : 68) + DialogFrame::titleExtraHeight(title, compact ? 17.0f : 22.0f, width - 2 * m);
    const int pad = std::max(width / 20, 12);
    const juce::Font font(compact ? 13.0f : 16.0f);
    // The height limit is so large that only the width and the line limit shape the text, giving
    // its height at full font size.
    const auto laid = TextFit::layout(message, font, (float) std::max(width - 2 * x, 60), 1.0e6f, maximumMessageLines);
    const int text = (int) std::ceil((float) laid.lines.size() * font.getHeight());
    // At 400 wide with a one-line title, y is 68 and pad 20, so the fixed part is 150. Three lines
    // of 16 px give 198, which fits the default 200; four give 214, and the notice grows.
    return y + text + 12 + 50 + pad;
}

juce::Rectangle<int> CustomNotificationDialog::titleArea() const
{
    const int m = isCompact() ? 14 : 20;
    return {m, m, getWidth() - 2 * m, 30};
}

int CustomNotificationDialog::titleExtraHeight() const
{
    return DialogFrame::titleExtraHeight(title, titleFontHeight(), titleArea().getWidth());
}

juce::Rectangle<int> CustomNotificationDialog::messageArea() const
{
    const int x = isCompact() ? 18 : 30;
    const int y = (isCompact() ? 54 : 68) + titleExtraHeight();
    // Reads the OK button's position, so it is right only after resized() has run. At 400 by 200
    // with a one-line title the button is at 130, leaving 130 - 12 - 68 = 50 px for the message;
    // the floor is 40.
    return {x, y, std::max(getWidth() - 2 * x, 60), std::max(40, okButton.getY() - 12 - y)};
}

void CustomNotificationDialog::paint(juce::Graphics& g)
{
    namespace DO = TemplateConstantsV2::DialogOverlay;
    DialogFrame::paintRoundedSurface(g, getWidth(), getHeight());

    // A title too wide for its line goes on a second one, the message below it.
    DialogFrame::paintTitle(g, title, titleFontHeight(), titleArea(), juce::Justification::centred);

    g.setColour(DialogContrast::getContrastTextColour(DO::BACKGROUND).withAlpha((juce::uint8) 0xD9));
    TextFit::draw(g, message, messageArea().toFloat(), juce::Font(messageFontHeight()), juce::Justification::topLeft,
                  maximumMessageLines, this);
}

void CustomNotificationDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    const int pad = std::max(w / 20, 12);
    // Up to 120 px wide, less in a narrow notice: at 150 the pad is 12 and the button gets 102.
    const int bw = std::min(120, w - 4 * pad);
    const int x = pad + std::max(w - 2 * pad, 0) / 2 - bw / 2;
    const int y = pad + std::max(h - 2 * pad, 0) - 50;
    okButton.setBounds(x, y, bw, 40);
}

void CustomNotificationDialog::refreshThemeColours()
{
    okButton.refreshThemeColours();
    okButton.repaint();
    repaint();
}

void CustomNotificationDialog::localeChanged()
{
    // Posted even when already on the message thread. The notice may be gone or answered before
    // this runs, hence the two checks; the label is looked up only then, in the language current
    // at that time.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<CustomNotificationDialog>(this)] {
        if (safe == nullptr || safe->getParentComponent() == nullptr)
            return;
        const auto text = LocaleManager::getInstance().getString(okKey);
        safe->okButton.setButtonText(text);
        safe->okButton.setStateTexts(text, text);
        safe->okButton.repaint();
        safe->repaint();
    });
}
