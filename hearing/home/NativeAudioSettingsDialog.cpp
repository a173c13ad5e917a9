#include "hearing/home/NativeAudioSettingsDialog.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
const char* const contentId = "demo.nativeAudio.content";
const char* const selectorId = "demo.nativeAudio.deviceSelector";
const char* const muteId = "demo.nativeAudio.muteInput";
const char* const wrapperId = "demo.nativeAudio.wrapper";
const char* const viewportId = "demo.nativeAudio.viewport";

/** JUCE writes a few texts of its device panel in English, past TRANS: its advanced-settings
    button at each press, the sample rates ("44100 Hz") and the buffer sizes ("512 samples
    (11.6 ms)") at each device change.
    These are written in the language once more. */
void relabelPanel(juce::Component& panel)
{
    // A device with nothing open (no output, the input muted) runs at no rate: JUCE writes "0 Hz"
    // for it, where its buffer box it leaves empty. Neither shows a figure.
    for (auto* child : panel.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*>(child); box != nullptr && box->getText() == "0 Hz")
            box->setText({}, juce::dontSendNotification);
    auto& locale = LocaleManager::getInstance();
    if (locale.getCurrentLanguage() == "en")
        return;
    for (auto* child : panel.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
        {
            const auto text = button->getButtonText();
            const char* key = text == "Hide advanced settings..."   ? "juce_audio_hide_advanced"
                              : text == "Show advanced settings..." ? "juce_audio_advanced"
                                                                    : nullptr;
            if (key != nullptr)
                button->setButtonText(locale.getString(key));
        }
        if (auto* box = dynamic_cast<juce::ComboBox*>(child))
        {
            for (int i = 0; i < box->getNumItems(); ++i)
                if (const auto text = box->getItemText(i);
                    text.endsWith(" Hz") && text.dropLastCharacters(3).containsOnly("0123456789") && text.length() > 3)
                {
                    const bool selected = box->getSelectedItemIndex() == i;
                    box->changeItemText(box->getItemId(i),
                                        LocaleForms::withUnit(text.dropLastCharacters(3), LocaleForms::Unit::hertz));
                    if (selected)
                        box->setSelectedItemIndex(i, juce::dontSendNotification);
                }
                else if (text.contains(" samples (") && text.endsWith(" ms)")
                         && text.initialSectionContainingOnly("0123456789").isNotEmpty())
                {
                    const auto samples = text.upToFirstOccurrenceOf(" ", false, false);
                    // JUCE writes the duration with a point; the language's own decimal mark
                    // takes its place.
                    const auto written =
                        text.fromFirstOccurrenceOf("(", false, false).upToFirstOccurrenceOf(" ", false, false);
                    const int decimals =
                        written.containsChar('.') ? written.fromLastOccurrenceOf(".", false, false).length() : 0;
                    const auto ms = decimals > 0 ? LocaleNumbers::fixed(written.getDoubleValue(), decimals,
                                                                        locale.getCurrentLanguage())
                                                 : written;
                    const bool selected = box->getSelectedItemIndex() == i;
                    box->changeItemText(box->getItemId(i), locale.getString("juce_audio_buffer_samples")
                                                               .replace("{samples}", samples)
                                                               .replace("{ms}", ms));
                    if (selected)
                        box->setSelectedItemIndex(i, juce::dontSendNotification);
                }
        }
    }
}
} // namespace

void NativeAudioSettingsDialog::relabelJuceTexts(juce::AudioDeviceSelectorComponent& selector)
{
    // With nothing open (no output, the input muted) the rate and buffer boxes read what the next
    // open takes: a choice in them would open nothing and be dropped untold, so they take none.
    const auto* device = selector.deviceManager.getCurrentAudioDevice();
    const bool runs = device != nullptr
                      && (!device->getActiveOutputChannels().isZero() || !device->getActiveInputChannels().isZero());
    for (auto* panel : selector.getChildren())
    {
        relabelPanel(*panel);
        for (auto* child : panel->getChildren())
            if (auto* caption = dynamic_cast<juce::Label*>(child);
                caption != nullptr
                && (caption->getText() == TRANS("Sample rate:") || caption->getText() == TRANS("Audio buffer size:")))
                if (auto* box = dynamic_cast<juce::ComboBox*>(caption->getAttachedComponent()))
                    box->setEnabled(runs);
    }
}

void NativeAudioSettingsDialog::closeDeviceBeforeTypeChange(juce::AudioDeviceSelectorComponent& selector)
{
    const auto& types = selector.deviceManager.getAvailableDeviceTypes();
    for (auto* child : selector.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*>(child);
            box != nullptr && !types.isEmpty() && box->getItemText(0) == types[0]->getTypeName())
            box->onChange = [&manager = selector.deviceManager, box, change = box->onChange] {
                if (box->getText() != manager.getCurrentAudioDeviceType())
                    manager.closeAudioDevice();
                change();
            };
}

void NativeAudioSettingsDialog::askForTheDeviceTheListShowed(juce::AudioDeviceSelectorComponent& selector)
{
    auto& manager = selector.deviceManager;
    for (auto* panel : selector.getChildren())
        for (auto* child : panel->getChildren())
        {
            auto* caption = dynamic_cast<juce::Label*>(child);
            auto* box = caption != nullptr ? dynamic_cast<juce::ComboBox*>(caption->getAttachedComponent()) : nullptr;
            const bool input = caption != nullptr && caption->getText() == TRANS("Input:");
            if (box == nullptr || (!input && caption->getText() != TRANS("Output:")))
                continue;
            // The one taken is asked for by the name the list showed. JUCE's panel fills the box again
            // when the server's list changes, while an open list keeps showing the old one, and the
            // box takes the item's number in the new list: one that left is no item of it (the panel
            // would read "<< none >>"), one whose place another took would be read as that other, and
            // one whose number the box shows already sends no change at all. A refusal is told as the
            // panel tells one.
            const auto askFor = [input, &manager](juce::ComboBox& shown, const juce::String& taken) {
                // One away for the moment (a headset reconnecting) is awaited as one that leaves
                // while named: it plays once it is back, told as lost meanwhile (an input told as
                // not there, muted, shown). Where its type awaits none an output is not asked for
                // (the manager would close the one that plays before refusing it): the box shows
                // again the one that plays on.
                const auto listed = manager.getCurrentDeviceTypeObject()->getDeviceNames(input);
                const auto& awaits = StandaloneAudioAccess::awaitDevice();
                if (!listed.contains(taken) && !(awaits && awaits(manager, taken, input)) && !input)
                {
                    const int index = listed.indexOf(manager.getAudioDeviceSetup().outputDeviceName);
                    return shown.setSelectedId(index < 0 ? -1 : index + 1, juce::dontSendNotification);
                }
                auto setup = manager.getAudioDeviceSetup();
                (input ? setup.inputDeviceName : setup.outputDeviceName) = taken;
                (input ? setup.useDefaultInputChannels : setup.useDefaultOutputChannels) = true;
                if (const auto error = manager.setAudioDeviceSetup(setup, true); error.isNotEmpty())
                    juce::AlertWindow::showMessageBoxAsync(
                        juce::MessageBoxIconType::WarningIcon,
                        LocaleManager::getInstance().getString("juce_audio_open_error"), error);
                else
                    shown.setText(taken, juce::dontSendNotification);
            };
            // An open list is a copy of the box's items as they were: each tells its own name once
            // taken (after the box took its number), and where no change of the box follows, it is
            // asked for then.
            const juce::Component::SafePointer<juce::ComboBox> safe(box);
            for (juce::PopupMenu::MenuItemIterator it(*box->getRootMenu()); it.next();)
                if (auto& item = it.getItem(); item.itemID > 0)
                    item.action = [safe, askFor, name = item.text] {
                        if (safe == nullptr)
                            return;
                        safe->getProperties().set("taken", name);
                        juce::MessageManager::callAsync([safe, askFor] {
                            const auto taken = safe != nullptr ? safe->getProperties()["taken"].toString() : "";
                            if (taken.isEmpty())
                                return;
                            safe->getProperties().remove("taken");
                            if (safe->getSelectedId() == 0 || safe->getText() != taken)
                                askFor(*safe, taken);
                        });
                    };
            if (box->getProperties().contains("asksByName"))
                continue;
            box->getProperties().set("asksByName", true);
            box->onChange = [box, askFor, change = box->onChange] {
                const auto taken = box->getProperties()["taken"].toString();
                box->getProperties().remove("taken");
                if (taken.isEmpty() || (box->getSelectedId() != 0 && box->getText() == taken))
                    return change();
                askFor(*box, taken);
            };
        }
}

void NativeAudioSettingsDialog::showAwaitedDevices(juce::AudioDeviceSelectorComponent& selector)
{
    auto& manager = selector.deviceManager;
    auto* type = manager.getCurrentDeviceTypeObject();
    if (type == nullptr || manager.getCurrentAudioDevice() != nullptr)
        return;
    // JUCE's panel fills a device list with the type's names, ids from 1, and "<< none >>" last;
    // the output's list comes first, the input's is the one whose caption reads as JUCE writes it.
    const auto listsNames = [](juce::ComboBox& box, const juce::StringArray& names) {
        if (box.getNumItems() != names.size() + 1)
            return false;
        for (int i = 0; i < names.size(); ++i)
            if (box.getItemId(i) != i + 1 || box.getItemText(i) != names[i])
                return false;
        return true;
    };
    for (const bool asInput : {false, true})
    {
        if (asInput && !type->hasSeparateInputsAndOutputs())
            continue; // one list for both
        const int index = type->getIndexOfDevice(nullptr, asInput);
        const auto names = type->getDeviceNames(asInput);
        if (index < 0 || index >= names.size())
            continue;
        for (auto* panel : selector.getChildren())
            for (auto* child : panel->getChildren())
            {
                auto* caption = dynamic_cast<juce::Label*>(child);
                auto* box =
                    caption != nullptr ? dynamic_cast<juce::ComboBox*>(caption->getAttachedComponent()) : nullptr;
                if (box == nullptr || !listsNames(*box, names) || (caption->getText() == TRANS("Input:")) != asInput)
                    continue;
                if (box->getSelectedId() != index + 1)
                    box->setSelectedId(index + 1, juce::dontSendNotification);
            }
    }
}

// ---- caption column ---------------------------------------------------------------------------

namespace
{
bool isCaption(juce::Component& component)
{
    auto* label = dynamic_cast<juce::Label*>(&component);
    return label != nullptr && label->isVisible() && label->getAttachedComponent() != nullptr
           && label->isAttachedOnLeft();
}

/** The narrowest width at which the caption shows its text whole at its size, on one line, or on
    two where its control (a channel list) is tall enough for them. */
int widthToShowWhole(juce::Label& caption)
{
    auto& look = caption.getLookAndFeel();
    const auto font = look.getLabelFont(caption);
    const auto border = look.getLabelBorderSize(caption);
    const auto text = caption.getText();
    const int oneLine = (int) std::ceil(font.getStringWidthFloat(text)) + 1;
    auto* control = caption.getAttachedComponent();
    const float twoLines = 2.0f * font.getHeight();
    if (dynamic_cast<juce::ListBox*>(control) == nullptr
        || (float) (control->getHeight() - border.getTopAndBottom()) < twoLines)
        return oneLine + border.getLeftAndRight();
    const auto fitsAt = [&](int width) { return !TextFit::layout(text, font, (float) width, twoLines, 2).shrunk; };
    int low = 1, high = oneLine; // fitsAt(high) holds
    while (low < high)
    {
        const int middle = (low + high) / 2;
        if (fitsAt(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return high + border.getLeftAndRight();
}

/** The width a drop-down of the column needs to show its choice beside its arrow (a device
    change lays the panel out again); 0 for any other control. */
int widthOfContent(juce::Component& control)
{
    if (auto* box = dynamic_cast<juce::ComboBox*>(&control))
        return (int) std::ceil(box->getLookAndFeel().getComboBoxFont(*box).getStringWidthFloat(box->getText()))
               + box->getHeight() + 12;
    return 0;
}

/** The lines a drop-down's choice may take: a device's own name as long as the desktop gives
    it ("Playback/recording through the PulseAudio sound server") reads whole on three. */
constexpr int longestChoiceLines = 3;

/** The height at which the drop-down shows its choice whole at its size, on the lines it needs
    (up to longestChoiceLines), with the room above and below its text that a row of the standard
    height leaves; the standard height when one line holds it. */
int heightToShowWhole(juce::ComboBox& box, int standard)
{
    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if ((label = dynamic_cast<juce::Label*>(child)) != nullptr)
            break;
    if (label == nullptr || box.getText().isEmpty())
        return standard;
    auto& look = label->getLookAndFeel();
    const auto font = look.getLabelFont(*label);
    const auto border = look.getLabelBorderSize(*label);
    // The framework gives the choice the box but for its arrow and a pixel at each edge.
    const float width = (float) (label->getWidth() - border.getLeftAndRight());
    const int around = std::max(0, standard - (int) std::ceil(font.getHeight()));
    for (int lines = 1; lines <= longestChoiceLines; ++lines)
        if (!TextFit::layout(box.getText(), font, width, font.getHeight() * (float) lines, lines).shrunk
            || lines == longestChoiceLines)
            return lines == 1 ? standard : (int) std::ceil(font.getHeight() * (float) lines) + around;
    return standard;
}
} // namespace

NativeAudioSettingsDialog::CaptionColumn::CaptionColumn(juce::AudioDeviceSelectorComponent& selectorToFollow)
    : selector(&selectorToFollow), standardItemHeight(selectorToFollow.getItemHeight())
{
    listen();
    fit();
}

NativeAudioSettingsDialog::CaptionColumn::~CaptionColumn()
{
    cancelPendingUpdate();
    for (auto& component : listened)
        if (component != nullptr)
            component->removeComponentListener(this);
}

void NativeAudioSettingsDialog::CaptionColumn::listen()
{
    for (auto& component : listened)
        if (component != nullptr)
            component->removeComponentListener(this);
    listened.clear();
    if (selector == nullptr)
        return;
    const auto follow = [this](juce::Component* component) {
        component->addComponentListener(this);
        listened.add(component);
    };
    follow(selector.getComponent());
    for (auto* panel : selector->getChildren())
    {
        follow(panel);
        for (auto* child : panel->getChildren())
            follow(child);
    }
}

void NativeAudioSettingsDialog::CaptionColumn::fit()
{
    if (selector == nullptr || fitting)
        return;
    fitColumns();
    // The rows once JUCE has laid the panel out whole (it moves its controls one by one).
    triggerAsyncUpdate();
}

void NativeAudioSettingsDialog::CaptionColumn::fitColumns()
{
    const juce::ScopedValueSetter<bool> guard(fitting, true);
    for (auto* panel : selector->getChildren())
        if (dynamic_cast<juce::ComboBox*>(panel) == nullptr) // the device type's drop-down
            fitPanel(*panel);
}

void NativeAudioSettingsDialog::CaptionColumn::handleAsyncUpdate()
{
    if (selector == nullptr || fitting)
        return;
    // The panels were rebuilt since: their column is set for what they hold now.
    if (std::exchange(childrenChanged, false))
        fitColumns();
    int tallest = standardItemHeight;
    {
        const juce::ScopedValueSetter<bool> guard(fitting, true);
        for (auto* panel : selector->getChildren())
            if (dynamic_cast<juce::ComboBox*>(panel) == nullptr)
            {
                tallest = std::max(tallest, fitRows(*panel));
                fitPanel(*panel); // the captions beside the rows where they now stand
            }
    }
    // JUCE sets every row at the selector's item height and the panel's height to its rows: rows
    // laid out taller here need a panel that tall, which it makes at the tallest row's height (the
    // rows are laid out again at their own heights, the rest left free at the panel's foot).
    if (tallest != selector->getItemHeight())
        selector->setItemHeight(tallest);
}

int NativeAudioSettingsDialog::CaptionColumn::fitRows(juce::Component& panel)
{
    const int itemHeight = selector != nullptr ? selector->getItemHeight() : standardItemHeight;
    const int standard = standardItemHeight;
    std::vector<juce::Component*> controls;
    for (auto* child : panel.getChildren())
        if (child->isVisible() && !isCaption(*child))
            controls.push_back(child);
    // Laid out so already (this runs again on every move it makes): nothing to do.
    auto& ours = placed[&panel];
    if (!controls.empty() && std::all_of(controls.begin(), controls.end(), [&ours](juce::Component* c) {
            // The column moves the controls sideways; their rows are what this lays out.
            const auto found = ours.bounds.find(c);
            return found != ours.bounds.end() && found->second.getY() == c->getY()
                   && found->second.getHeight() == c->getHeight();
        }))
        return ours.tallest;
    // The rows as JUCE laid them out: the controls side by side (a drop-down and its test button).
    std::vector<std::vector<juce::Component*>> rows;
    std::stable_sort(controls.begin(), controls.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
    int rowBottom = 0;
    for (auto* control : controls)
    {
        if (rows.empty() || control->getY() >= rowBottom)
            rows.push_back({control});
        else
            rows.back().push_back(control);
        rowBottom = std::max(rows.back().size() == 1 ? 0 : rowBottom, control->getBottom());
    }
    // Each at the standard height JUCE would give it (or its own, for a list), a drop-down as
    // tall as its choice needs; the gaps between them as JUCE leaves them at the standard height.
    const auto scaled = [&](int gap) { return itemHeight > 0 ? (gap * standard + itemHeight / 2) / itemHeight : gap; };
    // Sideways first: JUCE fits a button's width to its text at the row's height (a test button
    // at the right of its row, the level meter beside the input as wide as it); at the standard
    // height it is narrower, and the drop-down beside it keeps its gap to it.
    std::map<int, int> buttonWidths; // as JUCE made them, as the standard height makes them
    for (auto& row : rows)
    {
        std::stable_sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
        for (size_t i = 0; i < row.size(); ++i)
            if (auto* button = dynamic_cast<juce::TextButton*>(row[i]);
                button != nullptr && itemHeight != standard && button->getHeight() == itemHeight)
            {
                const int width = button->getBestWidthForHeight(standard);
                buttonWidths[button->getWidth()] = width;
                const auto bounds = button->getBounds();
                button->setBounds(i == 0 ? bounds.withWidth(width) : bounds.withLeft(bounds.getRight() - width));
            }
    }
    for (auto& row : rows)
        for (size_t i = row.size(); --i > 0;)
        {
            auto* control = row[i];
            if (const auto width = buttonWidths.find(control->getWidth());
                dynamic_cast<juce::Button*>(control) == nullptr && width != buttonWidths.end())
                control->setBounds(control->getBounds().withLeft(control->getRight() - width->second));
        }
    for (auto& row : rows)
        if (row.size() > 1)
        {
            // The first control reaches as far as JUCE left it from the next one.
            auto* first = row.front();
            auto* next = row[1];
            const int gap = standard / 4;
            if (first->getRight() + gap < next->getX())
                first->setBounds(first->getBounds().withRight(next->getX() - gap));
        }
    int previousOldBottom = 0, previousNewBottom = 0, tallest = standard;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows[r];
        const int oldTop = row.front()->getY();
        int oldBottom = oldTop;
        std::vector<int> heights;
        int rowHeight = 0;
        for (auto* control : row)
        {
            oldBottom = std::max(oldBottom, control->getBottom());
            int height = control->getHeight() == itemHeight ? standard : control->getHeight();
            if (auto* box = dynamic_cast<juce::ComboBox*>(control))
            {
                height = heightToShowWhole(*box, standard);
                tallest = std::max(tallest, height);
            }
            heights.push_back(height);
            rowHeight = std::max(rowHeight, height);
        }
        const int top = r == 0 ? oldTop : previousNewBottom + scaled(oldTop - previousOldBottom);
        for (size_t i = 0; i < row.size(); ++i)
        {
            const auto wanted = row[i]->getBounds().withY(top + (rowHeight - heights[i]) / 2).withHeight(heights[i]);
            if (row[i]->getBounds() != wanted)
                row[i]->setBounds(wanted);
        }
        previousOldBottom = oldBottom;
        previousNewBottom = top + rowHeight;
    }
    ours.bounds.clear();
    for (auto* control : controls)
        ours.bounds[control] = control->getBounds();
    ours.tallest = tallest;
    // At an item height of the tallest row's, JUCE's panel has the room for every row at its own
    // height, whatever the height it is laid out at now.
    return tallest;
}

void NativeAudioSettingsDialog::CaptionColumn::fitPanel(juce::Component& panel)
{
    const int width = panel.getWidth();
    if (width <= 0)
        return;
    // Where JUCE's layout puts the controls' left edge and their right one.
    const int first = panel.proportionOfWidth(0.35f);
    const int right = first + panel.proportionOfWidth(0.6f);
    const auto last = columns.find(&panel);
    const int previous = last != columns.end() ? last->second : first;
    // The controls that start at the column (not those beside another in its row: the test
    // button, the level meter).
    std::vector<juce::Component*> controls;
    for (auto* child : panel.getChildren())
        if (!isCaption(*child) && child->isVisible() && (child->getX() == first || child->getX() == previous))
            controls.push_back(child);
    // As wide as the widest caption needs, but no wider than half the panel, nor than leaves each
    // control what its own texts need.
    int needed = first, widest = std::max(first, width / 2);
    for (auto* child : panel.getChildren())
        if (isCaption(*child))
            needed = std::max(needed, widthToShowWhole(static_cast<juce::Label&>(*child)));
    for (auto* control : controls)
        if (const int content = widthOfContent(*control); content > 0)
            widest = std::min(widest, control->getRight() - content);
    const int column = std::clamp(needed, first, std::max(first, widest));
    columns[&panel] = column;

    for (auto* child : controls)
    {
        const auto bounds = child->getBounds();
        if (bounds.getX() == column)
            continue;
        // A button keeps the width that fits its text as far as the controls' right edge allows;
        // a drop-down or list keeps its right edge.
        const int newRight = dynamic_cast<juce::Button*>(child) != nullptr ? std::min(right, column + bounds.getWidth())
                                                                           : bounds.getRight();
        child->setBounds(bounds.withLeft(column).withRight(std::max(column, newRight)));
    }
    // A channel list's caption (which JUCE gives one row's height beside the list's middle) takes
    // the list's height, and the column's width. A drop-down's caption that does not read whole
    // at its size in its row's height (a language's longer words, on two lines) takes, beside its
    // row, half the gap to the controls above and below it.
    for (auto* child : panel.getChildren())
    {
        if (!isCaption(*child))
            continue;
        auto& caption = static_cast<juce::Label&>(*child);
        auto* control = caption.getAttachedComponent();
        if (control == nullptr || control->getParentComponent() != &panel)
            continue;
        juce::Rectangle<int> wanted(0, control->getY(), control->getX(), control->getHeight());
        if (dynamic_cast<juce::ListBox*>(control) == nullptr)
        {
            auto& look = caption.getLookAndFeel();
            const auto border = look.getLabelBorderSize(caption);
            if (!TextFit::layout(caption.getText(), look.getLabelFont(caption),
                                 (float) (control->getX() - border.getLeftAndRight()),
                                 (float) (control->getHeight() - border.getTopAndBottom()),
                                 std::numeric_limits<int>::max())
                     .shrunk)
                continue;
            int above = control->getY(), below = std::max(0, panel.getHeight() - control->getBottom());
            for (auto* other : panel.getChildren())
            {
                if (other == control || isCaption(*other) || !other->isVisible())
                    continue;
                if (other->getBottom() <= control->getY())
                    above = std::min(above, control->getY() - other->getBottom());
                else if (other->getY() >= control->getBottom())
                    below = std::min(below, other->getY() - control->getBottom());
            }
            wanted = wanted.expanded(0, std::min(above, below) / 2);
        }
        if (child->getBounds() != wanted)
            child->setBounds(wanted);
    }
}

void NativeAudioSettingsDialog::CaptionColumn::componentMovedOrResized(juce::Component&, bool, bool)
{
    fit();
}

void NativeAudioSettingsDialog::CaptionColumn::componentChildrenChanged(juce::Component&)
{
    if (fitting)
        return;
    // A child comes or goes while JUCE rebuilds a panel (a device gone, a rate or a channel
    // changed): the one that tells may be in the middle of its own destruction (a drop-down
    // deletes its text before it leaves the panel, a list its viewport), and so may its siblings.
    // Only the new children are followed now (their moves lay the column out as JUCE lays the
    // panel out); nothing is read or moved: the column follows once the rebuild is whole, on the
    // next message.
    listen();
    childrenChanged = true;
    triggerAsyncUpdate();
}

void NativeAudioSettingsDialog::CaptionColumn::componentBeingDeleted(juce::Component& component)
{
    columns.erase(&component);
    placed.erase(&component);
    listened.removeFirstMatchingValue(&component);
}

// ---- content and wrapper --------------------------------------------------------------------

NativeAudioSettingsDialog::AudioSettingsContent::AudioSettingsContent(
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector, bool muted)
    : deviceSelector(std::move(selector))
{
    setComponentID(contentId);
    deviceSelector->setComponentID(selectorId);
    addAndMakeVisible(*deviceSelector);
    closeDeviceBeforeTypeChange(*deviceSelector);
    askForTheDeviceTheListShowed(*deviceSelector);

    muteInputToggle.setButtonText(LocaleManager::getInstance().getString("mute_audio_input"));
    muteInputToggle.setComponentID(muteId);
    muteInputToggle.setToggleState(muted, juce::dontSendNotification);
    muteInputToggle.onClick = [this] {
        if (auto* access = StandaloneAudioAccess::current())
        {
            access->setMuteInput(muteInputToggle.getToggleState());
            // What holds then: an input that did not open is muted again.
            muteInputToggle.setToggleState(access->isInputMuted(), juce::dontSendNotification);
        }
    };
    addAndMakeVisible(muteInputToggle);
    deviceSelector->addComponentListener(this);
    deviceSelector->deviceManager.addChangeListener(this);
    listenToPanels();
    captionColumn = std::make_unique<CaptionColumn>(*deviceSelector);
    // Opened while no device is open (the output lost): the lists show the one awaited from the
    // start, as they do after a change.
    showAwaitedDevices(*deviceSelector);
}

void NativeAudioSettingsDialog::AudioSettingsContent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<AudioSettingsContent>(this)] {
        if (safe == nullptr)
            return;
        NativeAudioSettingsDialog::relabelJuceTexts(*safe->deviceSelector);
        NativeAudioSettingsDialog::showAwaitedDevices(*safe->deviceSelector);
        NativeAudioSettingsDialog::askForTheDeviceTheListShowed(*safe->deviceSelector);
        // An input the change asked for that did not open is muted again by then: the switch
        // shows what holds.
        if (auto* access = StandaloneAudioAccess::current())
            safe->muteInputToggle.setToggleState(access->isInputMuted(), juce::dontSendNotification);
    });
}

void NativeAudioSettingsDialog::AudioSettingsContent::listenToPanels()
{
    for (auto* panel : deviceSelector->getChildren())
    {
        panel->removeComponentListener(this);
        panel->addComponentListener(this);
    }
}

void NativeAudioSettingsDialog::AudioSettingsContent::componentChildrenChanged(juce::Component& component)
{
    if (&component == deviceSelector.get())
        listenToPanels();
}

NativeAudioSettingsDialog::AudioSettingsContent::~AudioSettingsContent()
{
    muteInputToggle.onClick = nullptr;
    deviceSelector->deviceManager.removeChangeListener(this);
    for (auto* panel : deviceSelector->getChildren())
        panel->removeComponentListener(this);
    deviceSelector->removeComponentListener(this);
    captionColumn.reset();
    deviceSelector.reset();
}

void NativeAudioSettingsDialog::AudioSettingsContent::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop(juce::jmin(30, area.getHeight()));
    muteInputToggle.setBounds(top.getX() + 5, top.getY(), juce::jmax(0, top.getWidth() - 10), top.getHeight());
    area.removeFromTop(juce::jmin(10, area.getHeight()));
    // JUCE sets the selector's height to its rows: the content may end above that height where
    // the rows' foot is free, and never cuts the selector shorter than JUCE made it.
    deviceSelector->setBounds(area.withHeight(juce::jmax(area.getHeight(), deviceSelector->getHeight())));
}

void NativeAudioSettingsDialog::AudioSettingsContent::componentMovedOrResized(juce::Component& component, bool,
                                                                              bool wasResized)
{
    if (&component != deviceSelector.get())
    {
        relabelPanel(component);
        if (wasResized && !relayingOut)
        {
            const juce::ScopedValueSetter<bool> guard(relayingOut, true);
            deviceSelector->resized();
        }
        return;
    }
    // JUCE's selector sets its height to its rows on every layout; the content follows, never
    // below its standard height. Laid out again, the selector keeps the same height, so this ends.
    // Rows laid out below JUCE's item height leave the panel's foot free: the content ends a row
    // below the lowest control, as JUCE ends it.
    if (!wasResized || minimumHeight <= 0)
        return;
    int lowest = 0;
    for (auto* part : deviceSelector->getChildren())
        if (part->isVisible())
        {
            int end = part->getNumChildComponents() > 0 ? part->getY() : part->getBottom();
            for (auto* control : part->getChildren())
                if (control->isVisible())
                    end = std::max(end, part->getY() + control->getBottom());
            lowest = std::max(lowest, end);
        }
    // JUCE ends the selector a gap and a row below its last part.
    const int standard =
        captionColumn != nullptr ? captionColumn->standardRowHeight() : deviceSelector->getItemHeight();
    const int rowsEnd = lowest > 0 ? std::min(deviceSelector->getHeight(), lowest + standard + standard / 4)
                                   : deviceSelector->getHeight();
    const int wanted = juce::jmax(minimumHeight, deviceSelector->getY() + rowsEnd);
    if (wanted != getHeight())
        setSize(getWidth(), wanted);
}

namespace
{
class EscapeFromOwner : public juce::KeyListener
{
public:
    EscapeFromOwner(juce::Component& ownerWindow, juce::DialogWindow& dialogWindow)
        : owner(&ownerWindow), dialog(&dialogWindow)
    {
        ownerWindow.addKeyListener(this);
    }
    ~EscapeFromOwner() override
    {
        if (auto* window = owner.getComponent())
            window->removeKeyListener(this);
    }
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        auto* window = dialog.getComponent();
        if (key != juce::KeyPress(juce::KeyPress::escapeKey) || window == nullptr || !window->isShowing())
            return false;
        window->setVisible(false); // as its own close button does
        return true;
    }

private:
    juce::Component::SafePointer<juce::Component> owner;
    juce::Component::SafePointer<juce::DialogWindow> dialog;
};
} // namespace

NativeAudioSettingsDialog::BorderedContentWrapper::~BorderedContentWrapper()
{
    viewport.setViewedComponent(nullptr, false);
    content.reset();
    background.reset();
}

void NativeAudioSettingsDialog::BorderedContentWrapper::paint(juce::Graphics& g)
{
    if (background != nullptr)
        g.fillAll(TemplateConstantsV2::WindowContainer::OVERLAY_BG);
}

void NativeAudioSettingsDialog::BorderedContentWrapper::resized()
{
    if (background != nullptr)
        background->setBounds(getLocalBounds());
    viewport.setBounds(getLocalBounds().reduced(12));
}

// ---- opening and closing -----------------------------------------------------------------------

NativeAudioSettingsDialog::WindowPointer
NativeAudioSettingsDialog::show(juce::Component* parent, juce::AudioDeviceManager& deviceManager, WindowPointer& dialog,
                                std::unique_ptr<NativeAudioLookAndFeel>& lookAndFeel, const ParameterModel* parameters)
{
    if (auto* open = dialog.getComponent())
    {
        if (open->isShowing())
        {
            open->toFront(true);
            return dialog;
        }
        cleanup(dialog, lookAndFeel);
    }

    if (lookAndFeel == nullptr)
    {
        lookAndFeel = std::make_unique<NativeAudioLookAndFeel>();
        lookAndFeel->applyThemeColours();
    }
    auto* laf = lookAndFeel.get();

    auto wrapper = createContent(deviceManager, *laf, parameters);
    auto* wrapperRaw = wrapper.get();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = LocaleManager::getInstance().getString("audio_settings_title");
    options.dialogBackgroundColour = TemplateConstantsV2::DialogOverlay::BACKGROUND;
    options.content.setOwned(wrapper.release());
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    dialog = options.launchAsync();

    if (auto* window = dialog.getComponent())
    {
        if (parent != nullptr && parent->getTopLevelComponent() != nullptr)
            wrapperRaw->escapeFromOwner = std::make_unique<EscapeFromOwner>(*parent->getTopLevelComponent(), *window);
        window->setLookAndFeel(laf);
        window->setColour(juce::ResizableWindow::backgroundColourId, TemplateConstantsV2::DialogOverlay::BACKGROUND);
        window->setColour(juce::DocumentWindow::textColourId, TemplateConstantsV2::Text::PRIMARY);

        if (parent != nullptr)
        {
            if (parent->getParentComponent() != nullptr)
            {
                auto* top = parent;
                while (top->getParentComponent() != nullptr)
                    top = top->getParentComponent();
                window->centreAroundComponent(top, window->getWidth(), window->getHeight());
            }
            else if (parent->isOnDesktop())
            {
                window->centreAroundComponent(parent, window->getWidth(), window->getHeight());
            }
        }
    }
    return dialog;
}

std::unique_ptr<NativeAudioSettingsDialog::BorderedContentWrapper>
NativeAudioSettingsDialog::createContent(juce::AudioDeviceManager& deviceManager, juce::LookAndFeel& lookAndFeel,
                                         const ParameterModel* parameters)
{
    auto selector =
        std::make_unique<juce::AudioDeviceSelectorComponent>(deviceManager, 0, 2, 0, 2, false, false, false, true);
    selector->setSize(selectorWidth, selectorHeight);
    applyLookAndFeelRecursively(selector.get(), &lookAndFeel);

    auto* access = StandaloneAudioAccess::current();
    const bool muted = access != nullptr ? access->isInputMuted() : true;

    // JUCE's selector sets its own height to its rows on every layout (shorter without a device),
    // so the content keeps the standard size rather than reading the selector's height back.
    auto content = std::make_unique<AudioSettingsContent>(std::move(selector), muted);
    content->minimumHeight = selectorHeight + 40;
    content->setSize(selectorWidth, selectorHeight + 40);
    applyLookAndFeelRecursively(content.get(), &lookAndFeel);

    auto wrapper = std::make_unique<BorderedContentWrapper>();
    wrapper->setComponentID(wrapperId);
    if (parameters != nullptr)
    {
        wrapper->background = std::make_unique<DynamicBackgroundContainer>(*parameters, true);
        wrapper->addAndMakeVisible(*wrapper->background);
        wrapper->background->toBack();
    }
    wrapper->viewport.setComponentID(viewportId);
    const int contentWidth = content->getWidth();
    wrapper->content = std::move(content);
    wrapper->viewport.setViewedComponent(wrapper->content.get(), false);
    wrapper->viewport.setScrollBarsShown(true, false, false, false);
    wrapper->viewport.setScrollBarThickness(10);
    wrapper->addAndMakeVisible(wrapper->viewport);
    wrapper->setSize(contentWidth + 24, 464);
    wrapper->setLookAndFeel(&lookAndFeel);
    return wrapper;
}

void NativeAudioSettingsDialog::cleanup(WindowPointer& dialog, std::unique_ptr<NativeAudioLookAndFeel>& lookAndFeel)
{
    if (auto* component = dialog.getComponent())
    {
        juce::Component::SafePointer<juce::Component> guard(component);
        juce::PopupMenu::dismissAllActiveMenus();
        if (auto* window = dynamic_cast<juce::DialogWindow*>(guard.getComponent()))
        {
            applyLookAndFeelRecursively(window, nullptr);
            window->exitModalState(0);
        }
        delete guard.getComponent();
    }
    dialog = nullptr;
    if (lookAndFeel != nullptr)
        deleteLookAndFeelAfterModalCleanup(lookAndFeel);
}

void NativeAudioSettingsDialog::deleteLookAndFeelAfterModalCleanup(std::unique_ptr<NativeAudioLookAndFeel>& lookAndFeel)
{
    std::shared_ptr<NativeAudioLookAndFeel> keeper(lookAndFeel.release());
    juce::Timer::callAfterDelay(lookAndFeelDeleteDelayMs, [keeper] {});
}

// ---- searching and registering ------------------------------------------------------------------

juce::Component* NativeAudioSettingsDialog::findChildByComponentId(juce::Component* root, const juce::String& id)
{
    if (root == nullptr)
        return nullptr;
    if (root->getComponentID() == id)
        return root;
    for (auto* child : root->getChildren())
        if (auto* found = findChildByComponentId(child, id))
            return found;
    return nullptr;
}

void NativeAudioSettingsDialog::applyLookAndFeelRecursively(juce::Component* component, juce::LookAndFeel* lookAndFeel)
{
    if (component == nullptr)
        return;
    component->setLookAndFeel(lookAndFeel);
    const auto children = component->getChildren();
    for (auto* child : children)
        if (child != nullptr && child->getParentComponent() == component)
            applyLookAndFeelRecursively(child, lookAndFeel);
}

void NativeAudioSettingsDialog::registerSemanticTarget(TargetRegistry& registry, const juce::String& id,
                                                       juce::Component* component, const juce::String& description)
{
    if (id.isEmpty())
        return;
    RegisteredTarget target;
    target.component = component;
    target.type = "semantic";
    target.description = description;
    registry.registerTarget(id, std::move(target));
}

void NativeAudioSettingsDialog::registerDemoTargets(TargetRegistry& registry, juce::DialogWindow* dialog,
                                                    const DemoTargetIds& ids)
{
    if (dialog == nullptr)
        return;
    if (ids.dialog.isNotEmpty())
        LegacyDemoRegistration::registerPanel(registry, ids.dialog, dialog, {});
    if (auto* viewport = findChildByComponentId(dialog, viewportId); viewport != nullptr && ids.viewport.isNotEmpty())
        LegacyDemoRegistration::registerPanel(registry, ids.viewport, viewport, {});

    if (auto* selector = findChildByComponentId(dialog, selectorId))
    {
        if (ids.deviceSelector.isNotEmpty())
            LegacyDemoRegistration::registerPanel(registry, ids.deviceSelector, selector, {});
        registerSemanticTarget(registry, ids.outputDevice, selector,
                               "The output device chooser lives inside this native audio settings dialog. Open the "
                               "dialog and use it to choose where standalone audio is sent.");
        registerSemanticTarget(registry, ids.inputDevice, selector,
                               "The input device chooser lives inside this native audio settings dialog. Open the "
                               "dialog and use it to choose which live input feeds the standalone app.");
        registerSemanticTarget(registry, ids.sampleRate, selector,
                               "The sample-rate chooser lives inside this native audio settings dialog. Open the "
                               "dialog to adjust the standalone audio engine sample rate.");
        registerSemanticTarget(registry, ids.bufferSize, selector,
                               "The buffer-size chooser lives inside this native audio settings dialog. Open the "
                               "dialog to adjust latency and stability.");
    }

    auto* toggle = dynamic_cast<juce::ToggleButton*>(findChildByComponentId(dialog, muteId));
    if (toggle == nullptr || ids.muteInput.isEmpty())
        return;
    juce::Component::SafePointer<juce::ToggleButton> weak(toggle);
    RegisteredTarget target;
    target.component = toggle;
    target.type = "toggle";
    target.description = "Mute or unmute the live audio input while configuring standalone audio devices.";
    target.getter = [weak]() -> juce::var {
        if (auto* t = weak.getComponent())
            return t->getToggleState() ? 1.0 : 0.0;
        return {};
    };
    target.setter = [weak](const juce::var& value) {
        if (auto* t = weak.getComponent())
            if ((static_cast<double>(value) > 0.5) != t->getToggleState())
                t->triggerClick();
    };
    registry.registerTarget(ids.muteInput, std::move(target));
}
