// How the test driver reads a component: where it shows and what texts it shows. A file of their
// own, so that the plug-in bundle, which reads its editors the same way, links these alone and not
// the driver with the standalone's window, holder and sound server devices behind it.

#include "app/standalone/StandaloneTestDriver.h"

#include "account/signin/CustomErrorDialog.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/widgets/LabelComponent.h"
#include "ui/widgets/StyledText.h"

#include <typeinfo>

juce::Rectangle<int> StandaloneTestDriver::shownAreaOf(const juce::Component& component)
{
    if (!component.isShowing())
        return {};
    auto area = component.getScreenBounds();
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        area = area.getIntersection(parent->getScreenBounds());
    return area;
}

StandaloneTestDriver::DialogBox StandaloneTestDriver::dialogBoxOf(juce::Component& c)
{
    if (auto* dialog = dynamic_cast<CustomNotificationDialog*>(&c))
        return {&c, dialog->getTitle(), dialog->getMessage(), &dialog->getOkButton()};
    if (auto* error = dynamic_cast<TYCustomErrorDialog*>(&c))
        return {&c, error->getTitle(), error->getMessage(), &error->getCloseButton()};
    if (auto* signInError = dynamic_cast<CustomErrorDialog*>(&c))
        return {&c, signInError->getTitle(), signInError->getMessage(), nullptr};
    if (auto* confirm = dynamic_cast<TYCustomConfirmDialog*>(&c))
        return {&c, confirm->getTitle(), confirm->getMessage(), nullptr};
    if (auto* question = dynamic_cast<CustomConfirmDialog*>(&c))
        return {&c, question->getTitleText(), question->getMessageText(), nullptr};
    if (auto* notice = dynamic_cast<CustomNoticeDialog*>(&c))
        return {&c, notice->getTitleText(), notice->getMessageText(), nullptr};
    return {};
}

juce::StringArray StandaloneTestDriver::textsOf(juce::Component& component)
{
    juce::StringArray texts;
    if (auto* button = dynamic_cast<juce::Button*>(&component))
        texts.add(button->getButtonText());
    if (auto* label = dynamic_cast<juce::Label*>(&component))
        texts.add(label->getText());
    if (auto* editor = dynamic_cast<juce::TextEditor*>(&component))
        texts.add(editor->isEmpty() ? editor->getTextToShowWhenEmpty() : editor->getText());
    if (auto* combo = dynamic_cast<juce::ComboBox*>(&component))
        texts.add(combo->getText());
    if (auto* tooltip = dynamic_cast<juce::SettableTooltipClient*>(&component))
        texts.add(tooltip->getTooltip());
    // What a component tells assistive technology, the kit's painted texts and the dialogs that
    // draw their own title and message.
    texts.addArray({component.getTitle(), component.getDescription()});
    if (auto* label = dynamic_cast<LabelComponent*>(&component))
        texts.add(label->getText());
    if (auto* styled = dynamic_cast<StyledText*>(&component))
        texts.add(styled->getText());
    if (const auto dialog = dialogBoxOf(component); dialog.component != nullptr)
        texts.addArray({dialog.title, dialog.message});
    if (dynamic_cast<juce::TopLevelWindow*>(&component) != nullptr)
        texts.add(component.getName()); // a window's title
    // An item of a menu the framework lays out (the Options menu, a drop-down's list) tells its
    // text only to assistive technology.
    if (const juce::String type(typeid(component).name()); type.contains("PopupMenu") && type.contains("ItemComponent"))
        if (auto* handler = component.getAccessibilityHandler())
            texts.add(handler->getTitle());
    texts.removeEmptyStrings();
    return texts;
}
