/*
 * Implements the transcript items that are made of buttons: a choice, a single action, a preset
 * load and a vote. When an item changes, its component reads the fields, rebuilds option buttons
 * only if the option ids differ, then applies labels, style and marks. A click does not alter the
 * item here; it packs the answer into fields and hands them to reportAction. The marks shown later
 * come from the item's result, and isLive decides whether the buttons can still be pressed.
 */
#include "assistant/transcript/ButtonItemComponents.h"

#include "common/LocaleManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int buttonHeight = 28;
// One button height plus one gap: 28 + 8.
constexpr int rowStep = 36;
constexpr int buttonGap = 8;

// Gives an empty list both when the field is absent and when it holds another type, so callers
// need no check of their own.
juce::StringArray listField(const OnyrChat::ChatFields& fields, const char* key)
{
    if (const auto* value = fields.find(key))
        if (const auto* list = std::get_if<juce::StringArray>(value))
            return *list;
    return {};
}

void styleButton(juce::TextButton& button, const ChatTranscriptStyle& style)
{
    button.setLookAndFeel(style.buttonLookAndFeel);
    button.setColour(juce::TextButton::buttonColourId, style.buttonColour);
    button.setColour(juce::TextButton::buttonOnColourId, style.buttonOnColour);
    button.setColour(juce::TextButton::textColourOffId, style.buttonTextColour);
    button.setColour(juce::TextButton::textColourOnId, style.buttonTextColour);
}

void setTextIfDifferent(juce::TextButton& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText(text);
        button.repaint();
    }
}

/** The label of option i: its localised key, else its label (even an empty one), else its id. */
juce::String optionLabel(const ChatItemComponent& component, int i)
{
    const auto keys = listField(component.item.fields, "option_label_keys");
    if (i < keys.size() && keys[i].isNotEmpty())
        return component.localise(keys[i]);
    const auto labels = listField(component.item.fields, "option_labels");
    if (i < labels.size())
        return labels[i];
    // The label lists may be shorter than the id list, so each one is checked before use. The id
    // is the last resort.
    return listField(component.item.fields, "option_ids")[i];
}

/** Places the buttons left to right, 8 apart, wrapping to rows 36 px lower; returns the last
    row's y and the x after the last button. */
std::pair<int, int> layoutRow(const std::vector<std::unique_ptr<juce::TextButton>>& buttons, int width)
{
    // A button wider than the row is cut to the row's width, and it is never narrower than 1 px
    // even before the component has a size.
    const int cap = std::max(width, 1);
    int x = 0, y = 0;
    bool rowStart = true;
    for (auto& button : buttons)
    {
        const int w = std::min(buttonWidthFor(button->getButtonText()), cap);
        // The first button never wraps, so no empty row can arise above it. With three 80 px
        // buttons in a width of 200, the first two stand at 0 and 88; the third would end at 256,
        // so it goes to x 0, y 36, and the result is {36, 88}.
        if (!rowStart && x + w > width)
        {
            x = 0;
            y += rowStep;
        }
        button->setBounds(x, y, w, buttonHeight);
        x += w + buttonGap;
        rowStart = false;
    }
    return {y, x};
}

// Detaches the buttons from the shared look, which they do not own, before they are destroyed.
void releaseLookAndFeel(const std::vector<std::unique_ptr<juce::TextButton>>& buttons)
{
    for (auto& button : buttons)
        button->setLookAndFeel(nullptr);
}
} // namespace

int buttonWidthFor(const juce::String& text)
{
    const int textWidth = (int) std::ceil(juce::Font(16.0f).getStringWidthFloat(text));
    // Adds 42 px around the text and keeps a minimum of 80: a 30 px text gives 80, a 50 px text
    // gives 92.
    return std::max(textWidth + 42, 80);
}

// --- ChoiceItemComponent ---

ChoiceItemComponent::~ChoiceItemComponent()
{
    releaseLookAndFeel(buttons);
}

void ChoiceItemComponent::itemChanged()
{
    const auto ids = listField(item.fields, "option_ids");
    // Buttons and ids share their index, so both are replaced together. With unchanged ids the
    // existing buttons are kept.
    if (ids != optionIds)
    {
        optionIds = ids;
        releaseLookAndFeel(buttons);
        buttons.clear();
        for (const auto& id : optionIds)
        {
            auto button = std::make_unique<juce::TextButton>();
            // The id is captured by value, so the handler does not depend on the list it came
            // from.
            button->onClick = [this, id] {
                OnyrChat::ChatFields result;
                result.set("choice", id);
                reportAction(result);
            };
            addAndMakeVisible(*button);
            buttons.push_back(std::move(button));
        }
    }
    // Must follow the rebuild, since new buttons have neither text nor look until this call.
    styleChanged();
    const auto chosen = item.result.text("choice");
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setEnabled(true);
        // Marks the option named in the result. The mark stays visible after the item stops being
        // live and its buttons are disabled.
        buttons[i]->setToggleState(optionIds[(int) i] == chosen, juce::dontSendNotification);
        buttons[i]->setEnabled(isLive());
    }
}

void ChoiceItemComponent::styleChanged()
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        setTextIfDifferent(*buttons[i], optionLabel(*this, (int) i));
        styleButton(*buttons[i], getStyle());
    }
    // New labels change the button widths, so the row is laid out again even if the component
    // keeps its size.
    layoutRow(buttons, getWidth());
}

void ChoiceItemComponent::resized()
{
    layoutRow(buttons, getWidth());
}

int ChoiceItemComponent::getPreferredHeight(int width)
{
    if (buttons.empty())
        return 0;
    // Measuring really places the buttons for the given width. Two rows give 36 + 28 = 64.
    return layoutRow(buttons, width).first + buttonHeight;
}

// --- ActionButtonItemComponent ---

ActionButtonItemComponent::ActionButtonItemComponent()
{
    button.onClick = [this] { clicked(); };
    addAndMakeVisible(button);
}

ActionButtonItemComponent::~ActionButtonItemComponent()
{
    button.setLookAndFeel(nullptr);
}

void ActionButtonItemComponent::styleChanged()
{
    setTextIfDifferent(button, resolveText("label", "label_key"));
    styleButton(button, getStyle());
}

void ActionButtonItemComponent::itemChanged()
{
    button.setEnabled(isLive());
    // The qualified name runs this class's version even when the object is of a derived class.
    ActionButtonItemComponent::styleChanged();
}

void ActionButtonItemComponent::resized()
{
    button.setBounds(0, 0, getWidth(), buttonHeight);
}

int ActionButtonItemComponent::getPreferredHeight(int)
{
    // The 28 px button plus 12 px of space below it.
    return 40;
}

int ActionButtonItemComponent::getPreferredWidth(int maximumWidth)
{
    return std::min(buttonWidthFor(button.getButtonText()), maximumWidth);
}

void ActionButtonItemComponent::clicked()
{
    OnyrChat::ChatFields result;
    result.set("action", item.fields.text("action"));
    reportAction(result);
}

// --- PresetLoadButtonItemComponent ---

void PresetLoadButtonItemComponent::styleChanged()
{
    ActionButtonItemComponent::styleChanged();
    button.setTooltip(item.fields.text("description"));
}

void PresetLoadButtonItemComponent::itemChanged()
{
    // Does not go through the base class's itemChanged, so the enabled state is set here as well.
    styleChanged();
    bool selected = false;
    // A missing field, or one that is not a bool, counts as not selected.
    if (const auto* value = item.fields.find("selected"))
        if (const auto* flag = std::get_if<bool>(value))
            selected = *flag;
    button.setToggleState(selected, juce::dontSendNotification);
    button.setEnabled(isLive());
}

void PresetLoadButtonItemComponent::clicked()
{
    OnyrChat::ChatFields result;
    result.set("action", "load_preset");
    result.set("version_id", item.fields.text("version_id"));
    reportAction(result);
}

// --- VoteItemComponent ---

VoteItemComponent::VoteItemComponent()
{
    submitButton.setComponentID("vote_submit");
    submitButton.onClick = [this] {
        // Without a selection there is nothing to report. refreshMarks also keeps the button
        // disabled in that case.
        if (selectedId.isEmpty())
            return;
        OnyrChat::ChatFields result;
        result.set("action", "vote");
        result.set("choice", selectedId);
        reportAction(result);
    };
    addAndMakeVisible(submitButton);
}

VoteItemComponent::~VoteItemComponent()
{
    submitButton.setLookAndFeel(nullptr);
    releaseLookAndFeel(buttons);
}

void VoteItemComponent::itemChanged()
{
    const auto ids = listField(item.fields, "option_ids");
    if (ids != optionIds)
    {
        optionIds = ids;
        // The old selection may name an option that no longer exists, so a new list starts with
        // none.
        selectedId.clear();
        releaseLookAndFeel(buttons);
        buttons.clear();
        for (const auto& id : optionIds)
        {
            auto button = std::make_unique<juce::TextButton>();
            // Picking an option only moves the mark. Nothing is reported until the submit button
            // is pressed, so the pick can still be changed.
            button->onClick = [this, id] {
                selectedId = id;
                refreshMarks();
            };
            addAndMakeVisible(*button);
            buttons.push_back(std::move(button));
        }
    }
    styleChanged();
    refreshMarks();
}

void VoteItemComponent::styleChanged()
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        setTextIfDifferent(*buttons[i], optionLabel(*this, (int) i));
        styleButton(*buttons[i], getStyle());
    }
    auto submit = resolveText("submit_label", "submit_label_key");
    setTextIfDifferent(submitButton,
                       submit.isEmpty() ? LocaleManager::getInstance().getString("common_submit") : submit);
    styleButton(submitButton, getStyle());
    // Comes after the labels are set, because both the wrapping and the place of the submit button
    // depend on their widths.
    layoutButtons(getWidth());
}

void VoteItemComponent::layoutButtons(int width)
{
    const int w = std::min(buttonWidthFor(submitButton.getButtonText()), std::max(width, 1));
    if (buttons.empty())
    {
        submitButton.setBounds(0, 0, w, buttonHeight);
        return;
    }
    const auto [rowY, nextX] = layoutRow(buttons, width);
    // The submit button follows the last option if it fits, otherwise it starts a new row. With
    // two 80 px options and an 80 px submit button, a width of 300 puts it at x 176 in the same
    // row; a width of 200 puts it at x 0, y 36.
    if (nextX + w <= width)
        submitButton.setBounds(nextX, rowY, w, buttonHeight);
    else
        submitButton.setBounds(0, rowY + rowStep, w, buttonHeight);
}

int VoteItemComponent::getPreferredHeight(int width)
{
    if (buttons.empty())
        return 40;
    layoutButtons(width);
    // The submit button is always in the lowest row, so its y gives the height: 40 for one row, 76
    // for two.
    return submitButton.getY() + 40;
}

void VoteItemComponent::refreshMarks()
{
    const auto chosen = item.result.text("choice");
    // A choice in the item's result takes precedence over the local pick, so an answered vote
    // shows what was recorded.
    const auto marked = chosen.isNotEmpty() ? chosen : selectedId;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setEnabled(true);
        buttons[i]->setToggleState(optionIds[(int) i] == marked, juce::dontSendNotification);
        buttons[i]->setEnabled(isLive());
    }
    // Depends on the local pick alone, not on the mark taken from the result.
    submitButton.setEnabled(isLive() && selectedId.isNotEmpty());
}

void VoteItemComponent::resized()
{
    layoutButtons(getWidth());
}
