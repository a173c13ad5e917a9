// The stepper's direct entry (a double-click opens an in-place editor for a value or a list
// position) and its preset browser (curated or all presets, the MODERN/CLASSICAL pill).

#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MobileStepperComponent.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
/** Reads the number at the start of the text (leading blanks, an optional sign, then digits with
    an optional fraction when `allowFraction`). False when the text does not start with one: the
    entry is then cancelled rather than read as 0. */
bool readLeadingNumber(const juce::String& text, bool allowFraction, double& value)
{
    // Only the start of the text counts: "12 dB" reads as 12, and "1e3" reads as 1 because the
    // scan stops at the letter.
    const auto trimmed = text.trimStart();
    int i = 0;
    const int n = trimmed.length();
    if (i < n && (trimmed[i] == '+' || trimmed[i] == '-'))
        ++i;
    const int digitsStart = i;
    while (i < n && juce::CharacterFunctions::isDigit(trimmed[i]))
        ++i;
    // Counting digits apart from the sign makes a lone "-" fail. With fractions allowed, ".5"
    // passes on its one fraction digit and "5." on its whole digit.
    int digits = i - digitsStart;
    if (allowFraction && i < n && trimmed[i] == '.')
    {
        const int fractionStart = ++i;
        while (i < n && juce::CharacterFunctions::isDigit(trimmed[i]))
            ++i;
        digits += i - fractionStart;
    }
    if (digits == 0)
        return false;
    value = trimmed.substring(0, i).getDoubleValue();
    return true;
}
} // namespace

// ---- direct entry --------------------------------------------------------------------------------

void MobileStepperComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (listMode)
    {
        // An empty list has no position to edit, so a double-click there opens nothing.
        if (directEntryEnabled && !listEntries.empty() && valueBounds.contains(p))
        {
            const int entryCount = (int) listEntries.size();
            // Positions are shown counting from 1 while listIndex counts from 0; commitListEditor
            // converts back.
            openDirectEditor("ListIndexEditor", juce::String(listIndex + 1), juce::Font(14.0f, juce::Font::bold));
            // The callback tests its own copy of self before use, since it may run after the
            // stepper has gone. The entry count is the one at opening time, so the commit checks
            // the index against the list again.
            directEditor->onReturnKey = [stepper = self, editor = directEditor.get(), entryCount] {
                if (stepper != nullptr)
                    stepper->commitListEditor(editor->getText(), entryCount);
            };
            // Losing focus commits just as Return does; Escape is the way to leave without
            // applying the text.
            directEditor->onFocusLost = directEditor->onReturnKey;
            directEditor->onEscapeKey = [stepper = self, editor = directEditor.get()] {
                if (stepper != nullptr)
                    stepper->closeDirectEditor(editor, false);
            };
        }
        else if (labelBounds.contains(p))
        {
            reapplyCurrentEntry();
        }
        return;
    }

    // Direct entry here is for a plain value with a parameter. Two quick clicks on a step button
    // also arrive as a double-click, so button areas and steps in progress are ruled out.
    if (toggleMode || segmentMode || dualToggleMode || manualValueMode || parameter == nullptr || showsSubLabel
        || minusPressed || plusPressed || repeatDirection != 0 || minusBounds.contains(p) || plusBounds.contains(p))
        return;
    if (!valueBounds.expanded(10.0f, 6.0f).contains(p))
        return;

    // A bipolar value is edited as -100 to 100 around the middle: a normalised 0.75 gives (0.75 -
    // 0.5) * 200 = 50. commitValueEditor applies the inverse.
    const juce::String text = bipolar ? juce::String((int) std::round((parameter->getValue() - 0.5f) * 200.0f))
                                      : LocaleNumbers::shown(currentValue(), decimalPlaces);
    // The editor is not opaque, so the label has to go or its text could show through.
    if (valueLabel != nullptr)
        valueLabel->setVisible(false);
    openDirectEditor("StepperDirectEditor", text, juce::Font(20.0f, juce::Font::bold));
    directEditor->onReturnKey = [stepper = self, editor = directEditor.get()] {
        if (stepper != nullptr)
            stepper->commitValueEditor(editor->getText());
    };
    directEditor->onFocusLost = directEditor->onReturnKey;
    directEditor->onEscapeKey = [stepper = self, editor = directEditor.get()] {
        if (stepper != nullptr)
            stepper->closeDirectEditor(editor, true);
    };
}

// Opens an editor over valueBounds and gives it focus. The caller attaches the callbacks
// afterwards, through directEditor, which is set on return.
void MobileStepperComponent::openDirectEditor(const juce::String& name, const juce::String& text,
                                              const juce::Font& font)
{
    // An editor that is still open is dropped with its text uncommitted. Detaching it first means
    // a late commit finds no parent and stops.
    if (directEditor != nullptr)
    {
        removeChildComponent(directEditor.get());
        directEditor.reset();
    }
    auto editor = std::make_unique<juce::TextEditor>(name);
    editor->setColour(juce::TextEditor::backgroundColourId, TC::Slider::EDITOR_BACKGROUND);
    editor->setColour(juce::TextEditor::textColourId, TC::Slider::EDITOR_TEXT);
    editor->setColour(juce::TextEditor::outlineColourId, TC::Slider::EDITOR_OUTLINE);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, TC::Slider::EDITOR_OUTLINE);
    editor->setJustification(juce::Justification::centred);
    editor->setMultiLine(false);
    editor->setReturnKeyStartsNewLine(false);
    editor->setSelectAllWhenFocused(true);
    editor->setOpaque(false);
    editor->setFont(font);
    editor->setText(text, false);

    const auto area = valueBounds.toNearestInt();
    // The height stays within 30 to 40 and is centred on the value area: an 18 high area gets a 30
    // high editor starting 6 above it.
    const int height = juce::jlimit(30, 40, area.getHeight());
    editor->setBounds(area.getX(), area.getY() + (area.getHeight() - height) / 2, area.getWidth(), height);

    directEditor = std::move(editor);
    addAndMakeVisible(*directEditor);
    directEditor->toFront(false);
    directEditor->grabKeyboardFocus();
}

void MobileStepperComponent::commitListEditor(const juce::String& text, int entryCount)
{
    // Return closes the editor, and the focus loss that follows calls this again. The missing
    // parent marks the editor as already closed, so one entry is not applied twice.
    auto* editor = directEditor.get();
    if (editor == nullptr || editor->getParentComponent() != this)
        return;

    double typed = 0.0;
    if (readLeadingNumber(text, false, typed))
    {
        // Clamping comes before the cast because converting a double outside the int range is
        // undefined.
        const int v = (int) std::clamp(typed, -1.0e9, 1.0e9);
        // Out-of-range positions go to the nearest end: with 12 entries, 0 gives index 0 and 99
        // gives index 11.
        const int index = v < 1 ? 0 : std::min(v, entryCount) - 1;
        if (index >= 0 && index < (int) listEntries.size())
        {
            listIndex = index;
            // browserAllIndex is derived from listIndex, so it has to be renewed after each move.
            syncBrowserAllIndex();
            listActive = true;
            updateListText();
            if (presetModel != nullptr)
            {
                const bool loaded = softLoadCurrentEntry();
                updateListText();
                // The listener may destroy the stepper. This local copy can still be tested
                // afterwards, when touching a member would not be valid.
                const auto stepper = self;
                if (loaded && onListIndexChanged)
                    onListIndexChanged(listIndex, listEntries[(size_t) listIndex]);
                if (stepper == nullptr)
                    return;
            }
        }
    }
    // Text without a leading number ends up here too, closing the editor with the selection
    // unchanged.
    closeDirectEditor(editor, false);
}

void MobileStepperComponent::commitValueEditor(const juce::String& text)
{
    auto* editor = directEditor.get();
    if (editor == nullptr || editor->getParentComponent() != this)
        return;

    double typed = 0.0;
    if (parameter != nullptr && readLeadingNumber(text, true, typed))
    {
        const auto x = (float) typed;
        float normalised;
        if (bipolar)
        {
            // Inverse of the text shown on opening: 50 gives 50 / 200 + 0.5 = 0.75, while 150
            // gives 1.25 and is limited to 1.
            normalised = juce::jlimit(0.0f, 1.0f, x / 200.0f + 0.5f);
        }
        else if (useCustomRange)
        {
            const auto& range = parameter->getNormalisableRange();
            // The typed value is held to the overlap of the parameter's range and the custom
            // range, so the two must overlap for the limits to be in order.
            const float lo = std::max(range.start, customRangeStart);
            const float hi = std::min(range.end, customRangeEnd);
            normalised = juce::jlimit(0.0f, 1.0f, parameter->convertTo0to1(juce::jlimit(lo, hi, x)));
        }
        else
        {
            normalised = juce::jlimit(0.0f, 1.0f, parameter->convertTo0to1(x));
        }
        parameter->setValueNotifyingHost(normalised);
    }
    closeDirectEditor(editor, true);
}

void MobileStepperComponent::closeDirectEditor(juce::TextEditor* editor, bool valueEditor)
{
    // Closing twice, or closing an editor that has since been replaced, does nothing.
    if (editor == nullptr || editor != directEditor.get() || editor->getParentComponent() != this)
        return;
    // Removing the editor takes its focus away, which calls its focus-lost commit: it finds the
    // editor without a parent and does nothing.
    removeChildComponent(editor);
    // The list editor did not hide the label, so it is brought back for the value editor alone,
    // and only where it has room.
    if (valueEditor && valueLabel != nullptr)
        valueLabel->setVisible(isValueMode() && !valueBounds.isEmpty());
    repaint();
    // Never deleted inside its own callback; the editor is followed only while the living stepper
    // still owns it.
    juce::MessageManager::callAsync([stepper = self, editor] {
        // The pointer comparison comes first because a replaced editor is already deleted. The
        // parent test spares a new editor that happens to have the same address.
        if (stepper != nullptr && stepper->directEditor.get() == editor && editor->getParentComponent() == nullptr)
            stepper->directEditor.reset();
    });
}

// ---- preset browser ------------------------------------------------------------------------------------

void MobileStepperComponent::syncBrowserAllIndex()
{
    if (!presetBrowserMode)
        return;
    // listIndex counts in the list on show, browserAllIndex in the full list. With curated indices
    // 0, 4, 9 and listIndex 1, the collapsed browser gives 4.
    if (presetBrowserExpanded)
        browserAllIndex = listEntries.empty() ? -1 : listIndex;
    else
        browserAllIndex =
            listIndex >= 0 && listIndex < (int) curatedIndices.size() ? curatedIndices[(size_t) listIndex] : -1;
}

// Replaces the whole preset list and picks a starting entry, without loading it or calling the
// listener.
void MobileStepperComponent::setPresetBrowserSource(const std::vector<PresetStepperEntry>& entries,
                                                    const std::vector<int>& curated)
{
    presetBrowserMode = true;
    listMode = true;
    toggleMode = segmentMode = dualToggleMode = false;
    presetBrowserEntries = entries;

    const int n = (int) entries.size();
    curatedIndices.clear();
    // Invalid indices are dropped here so that positions in curatedIndices match positions in the
    // collapsed list. With none left, every preset counts as curated.
    for (const int k : curated)
        if (k >= 0 && k < n)
            curatedIndices.push_back(k);
    if (curatedIndices.empty())
        for (int k = 0; k < n; ++k)
            curatedIndices.push_back(k);

    const size_t count = curatedIndices.size();
    // The start is the second curated preset if there is one, otherwise the first: indices 0, 4, 9
    // start at 4.
    browserAllIndex = count >= 2 ? curatedIndices[1] : (count == 1 ? curatedIndices[0] : 0);
    browserAllIndex = n > 0 ? juce::jlimit(0, n - 1, browserAllIndex) : 0;
    rebuildPresetBrowserEntries(browserAllIndex);
    listActive = true;
    resized();
}

// The target is an index into the full list, whichever list is on show.
void MobileStepperComponent::rebuildPresetBrowserEntries(int target)
{
    if (!presetBrowserMode)
        return;

    const int n = (int) presetBrowserEntries.size();
    std::vector<PresetStepperEntry> entries;
    if (presetBrowserExpanded)
    {
        entries = presetBrowserEntries;
    }
    else
    {
        for (const int k : curatedIndices)
            if (k >= 0 && k < n)
                entries.push_back(presetBrowserEntries[(size_t) k]);
    }
    listEntries = std::move(entries);
    if (listEntries.empty())
        listIndex = -1;

    // The curated position nearest to the target in the full list's order (the first on a tie).
    const auto nearestCurated = [this, target] {
        if (curatedIndices.size() < 2)
            return 0;
        // For curated indices 0, 4, 9 a target of 6 has distances 6, 2 and 3, so position 1 wins.
        int best = 0;
        for (size_t i = 1; i < curatedIndices.size(); ++i)
            if (std::abs(curatedIndices[i] - target) < std::abs(curatedIndices[(size_t) best] - target))
                best = (int) i;
        return best;
    };

    int position;
    if (presetBrowserExpanded)
    {
        // A target outside the list selects the curated preset nearest to it.
        position = target >= 0 ? target : (curatedIndices.empty() ? 0 : curatedIndices[(size_t) nearestCurated()]);
    }
    else
    {
        const auto found = std::find(curatedIndices.begin(), curatedIndices.end(), target);
        position = found != curatedIndices.end() ? (int) (found - curatedIndices.begin()) : nearestCurated();
    }
    // A target beyond the end is limited to the last entry here.
    if (!listEntries.empty())
        listIndex = juce::jlimit(0, (int) listEntries.size() - 1, position);

    // The result may differ from the target; setPresetBrowserExpanded compares the two to see
    // whether the selection moved.
    syncBrowserAllIndex();
    updateListText();
}

void MobileStepperComponent::setPresetBrowserExpanded(bool shouldBeExpanded)
{
    if (!presetBrowserMode || shouldBeExpanded == presetBrowserExpanded)
        return;

    // This has to be read before the rebuild, which overwrites it.
    const int before = browserAllIndex;
    presetBrowserExpanded = shouldBeExpanded;
    rebuildPresetBrowserEntries(before);
    refreshPositionDisplayText();

    // The listener is told even when the preset stays the same, because its position in the
    // visible list may have changed. If a load is needed, its success decides instead.
    bool callBack = hasValidListIndex();
    if (browserAllIndex != before && presetModel != nullptr && hasValidListIndex())
    {
        // Collapsing moved the selection to the nearest curated preset: that one is loaded.
        callBack = softLoadCurrentEntry();
        syncPresetNameLabel();
    }
    if (callBack && onListIndexChanged)
        onListIndexChanged(listIndex, listEntries[(size_t) listIndex]);
    repaint();
}

void MobileStepperComponent::notifyCurrentPresetChanged()
{
    if (onListIndexChanged && hasValidListIndex())
        onListIndexChanged(listIndex, listEntries[(size_t) listIndex]);
}

void MobileStepperComponent::setModernSelected(bool selected)
{
    if (selected == modernSelected)
        return;
    modernSelected = selected;
    // The preset row sizes the pill to its text, so a new caption needs a new layout; elsewhere
    // repainting is enough.
    if (rowLayout && presetRowLayout)
        resized();
    repaint();
}

void MobileStepperComponent::setPresetRowLayout(bool enabled)
{
    if (enabled == presetRowLayout)
        return;
    presetRowLayout = enabled;
    // Turning the preset row on forces the row layout, but turning it off leaves the row layout
    // on.
    if (enabled)
        setRowLayout(true);
    else
        positionTextBounds = {};
    resized();
    repaint();
}
