// The stepper's model, stepping, texts, input and lifecycle. Layout and painting are in
// MobileStepperComponentLayout.cpp, direct entry and the preset browser in
// MobileStepperComponentEntry.cpp.

#include "ui/widgets/MobileStepperComponent.h"

#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MessageThreadRelay.h"

#include "common/LocaleForms.h"
#include "common/LocaleNumbers.h"
#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/PresetStepperDataSource.h"
#include "ui/widgets/CssHex.h"
#include "ui/widgets/MobileStepperPreferences.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
// Floor for step and snap sizes. It keeps the divisor in snapToGrid above zero for parameter
// steps, and makes a stepSize of 0 still count as a tiny step.
constexpr float kMinimumStep = 0.000001f;

// Path data in the coordinates of makeIconSvg's 24 by 24 view box; a path drawn for another box
// would come out shifted or cut.
const char* const kChevronUpPath =
    "M11.29 8.71L6.7 13.3c-.39.39-.39 1.02 0 1.41.39.39 1.02.39 1.41 0L12 10.83l3.88 "
    "3.88c.39.39 1.02.39 1.41 0 .39-.39.39-1.02 0-1.41L12.7 8.71c-.38-.39-1.02-.39-1.41 0z";
const char* const kChevronDownPath = "M15.88 9.29L12 13.17 8.12 9.29c-.39-.39-1.02-.39-1.41 0-.39.39-.39 1.02 0 "
                                     "1.41l4.59 4.59c.39.39 1.02.39 1.41 0l4.59-4.59c.39-.39.39-1.02 0-1.41-.39-.38-"
                                     "1.03-.39-1.42 0z";
const char* const kChevronLeftPath = "M14.71 6.71c-.39-.39-1.02-.39-1.41 0L8.71 11.3c-.39.39-.39 1.02 0 1.41l4.59 "
                                     "4.59c.39.39 1.02.39 1.41 0 .39-.39.39-1.02 0-1.41L10.83 12l3.88-3.88c.39-.39.38-"
                                     "1.03 0-1.41z";
const char* const kChevronRightPath = "M9.29 6.71c-.39.39-.39 1.02 0 1.41L13.17 12l-3.88 3.88c-.39.39-.39 1.02 0 "
                                      "1.41.39.39 1.02.39 1.41 0l4.59-4.59c.39-.39.39-1.02 0-1.41L10.7 6.7c-.38-.38-"
                                      "1.02-.38-1.41.01z";
const char* const kListExpandPath = "M8,16v-3h3v-2h-3v-3l-4,4,4,4ZM16,8v3h-3v2h3v3l4-4-4-4ZM1,20h2V4H1v16Z";
const char* const kListCollapsePath = "M17,16v-3h3v-2h-3v-3l-4,4,4,4ZM7,8v3h-3v2h3v3l4-4-4-4ZM1,20h2V4H1v16Z";
// Kept apart because the expand and the collapse icon both add it as their second path.
const char* const kListEdgePath = "M21,20V4h2v16h-2Z";

std::unique_ptr<juce::Drawable> iconFromSvg(const juce::String& svg)
{
    if (auto xml = BoundedParse::parseXml(svg))
        return juce::Drawable::createFromSVG(*xml);
    // Text that does not parse gives a null icon instead of an error, so code that uses the icons
    // has to accept null.
    return nullptr;
}

/** Rounds to the nearest whole number of steps from `origin`, halves away from zero. */
float snapToGrid(float value, float origin, float step)
{
    // The step must not be zero. The result can pass the end of a range: from 0 in steps of 0.35,
    // the value 1 is 2.86 steps, rounds to 3 and gives 1.05. Callers therefore clamp after
    // snapping.
    return origin + (float) std::round((value - origin) / step) * step;
}

juce::String currentLocaleText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// ---- listeners -----------------------------------------------------------------------------------

void MobileStepperComponent::ParamListener::parameterChanged(ParamId, float)
{
    // The lambda copies the SafePointer, not the raw owner, because the stepper may be deleted
    // before the message runs; the pointer is then null. The new value is not passed on:
    // updateValueText reads the parameter again, so several queued posts all show the latest
    // value.
    juce::MessageManager::callAsync([stepper = owner->self] {
        if (stepper != nullptr)
            stepper->updateValueText();
    });
}

void MobileStepperComponent::DualToggleListener::parameterChanged(ParamId, float)
{
    // Guarded by the SafePointer like the post above, but only a repaint is asked for, as no text
    // is rebuilt for the two toggles.
    juce::MessageManager::callAsync([stepper = owner->self] {
        if (stepper != nullptr)
            stepper->repaint();
    });
}

// ---- construction ------------------------------------------------------------------------------------

juce::String MobileStepperComponent::makeIconSvg(std::initializer_list<const char*> pathData)
{
    // The transparent rectangle spans the whole view box, so each icon's drawing has the same
    // extent whatever its paths cover, and icons scale alike. Two paths give one rectangle and two
    // path elements.
    const auto source = TC::toCssHex(TC::Transport::ICON_SVG_SOURCE);
    juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                       "<rect x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\""
                       + source + "\" fill-opacity=\"0\"/>";
    for (const char* path : pathData)
        svg << "<path fill=\"" << source << "\" d=\"" << path << "\"/>";
    return svg + "</svg>";
}

// Starts in value mode with nothing bound, and with the label children added but hidden. The clock
// is set here, so press times can be read even if setClock is never called.
MobileStepperComponent::MobileStepperComponent()
    : clock([] { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); }), self(this)
{
    borderThickness = 1.4f;
    transparentBackground = false;
    useMobileBacking = true;
    repaint();

    // tintedIconCache is keyed by the raw pointers of these drawables. Whoever replaces an icon
    // later must clear the cache too, or it keeps entries for a deleted icon.
    chevronUpIcon = iconFromSvg(makeIconSvg({kChevronUpPath}));
    chevronDownIcon = iconFromSvg(makeIconSvg({kChevronDownPath}));
    chevronLeftIcon = iconFromSvg(makeIconSvg({kChevronLeftPath}));
    chevronRightIcon = iconFromSvg(makeIconSvg({kChevronRightPath}));
    listExpandIcon = iconFromSvg(makeIconSvg({kListExpandPath, kListEdgePath}));
    listCollapseIcon = iconFromSvg(makeIconSvg({kListCollapsePath, kListEdgePath}));

    valueLabel = std::make_unique<juce::Label>("StepperValueLabel", juce::String());
    valueLabel->setJustificationType(juce::Justification::centred);
    valueLabel->setFont(juce::Font(20.0f, juce::Font::bold));
    valueLabel->setEditable(false, false, false);
    // Presses must pass through the label to the stepper, whose mouseDown compares them with
    // valueBounds; otherwise a long press on the value would not be noticed.
    valueLabel->setInterceptsMouseClicks(false, false);
    valueLabel->setOpaque(false);
    valueLabel->setBorderSize(juce::BorderSize<int>(0));
    valueLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    valueLabel->setColour(juce::Label::backgroundColourId, TC::Button::TRANSPARENT_BG);
    valueLabel->setColour(juce::Label::outlineColourId, TC::Button::TRANSPARENT_BG);
    addChildComponent(*valueLabel);

    // The label gets a function, not a fixed colour, because nameLabelColour depends on listActive
    // and on the layout at the moment it is called.
    presetNameLabel.setThemeColour([this] { return nameLabelColour(); });
    addChildComponent(presetNameLabel);

    // Registering only brings later language changes, so localeChanged is called once by hand to
    // fill the texts. It comes last because it may touch the label and the layout.
    LocaleManager::getInstance().addLocaleListener(this);
    localeChanged();
}

MobileStepperComponent::~MobileStepperComponent()
{
    // Everything that can call back into the stepper is cut first: language, timer, then
    // parameters. The attachments go while their buttons still exist. Messages already posted by
    // the listeners are caught by their SafePointer.
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    valueListening.reset();
    dualListening.reset();
    dualAttachmentA.reset();
    dualAttachmentB.reset();
}

void MobileStepperComponent::setClock(Clock newClock)
{
    // An empty function is ignored and the old clock kept, since mouseDown and timerCallback call
    // the clock without testing it, and calling an empty std::function throws.
    if (newClock)
        clock = std::move(newClock);
}

// ---- binding -----------------------------------------------------------------------------------------

void MobileStepperComponent::attachToPresets(const ParameterModel& parameters)
{
    // The old parameter is dropped before the handle and the pointer are cleared, so its changes
    // no longer reach a stepper that now belongs to a list.
    valueListening.reset();
    boundParameter = {};
    boundParameter.mark(*this);
    parameter = nullptr;
    // Only the address is kept, so the model must outlive the stepper or its next binding.
    // stepList and reapplyCurrentEntry do nothing while this is null.
    presetModel = &parameters;
    manualValueMode = false;
    if (listMode)
        updateListText();
    else
        repaint();
}

void MobileStepperComponent::attachToParameter(const ParameterHandle& handle)
{
    // Stops hearing the old parameter before the pointer changes. Manual mode must be cleared as
    // well, because currentValue prefers the manual value to a bound parameter.
    valueListening.reset();
    boundParameter = handle;
    handle.mark(*this);
    parameter = handle.parameter();
    manualValueMode = false;
    // Listening starts before the first read, so a change that arrives in between is posted and
    // shown instead of being lost.
    valueListening = handle.listen(paramListener);
    updateValueText();
}

// ---- texts -------------------------------------------------------------------------------------------

void MobileStepperComponent::setLabel(const juce::String& text)
{
    if (text == labelText)
        return;
    // In list mode this text lasts only until the next updateListText, which writes the entry's
    // name over it.
    labelText = text;
    if (rowLayout)
        resized();
    else
        syncPresetNameLabel();
    repaint();
}

void MobileStepperComponent::refreshSecondaryTextOneLine()
{
    // The sub-label wins over the secondary value while showsSubLabel is set. Line breaks become
    // two spaces, so "A\nB" turns into "A  B" and fits on one line.
    secondaryTextOneLine = (showsSubLabel ? subLabelText : secondaryValueText).replace("\n", "  ");
}

void MobileStepperComponent::setSecondaryValueText(const juce::String& text)
{
    if (text == secondaryValueText)
        return;
    secondaryValueText = text;
    refreshSecondaryTextOneLine();
    // While the sub-label is shown the one-line text does not come from this value, so the row
    // needs no new layout.
    if (rowLayout && !showsSubLabel)
        resized();
    repaint();
}

void MobileStepperComponent::refreshPositionDisplayText()
{
    // A hint replaces the position text completely; without one the row shows valueText, such as
    // "3 / 12". Call this after either of the two has changed.
    positionDisplayText = presetRowHint.isNotEmpty() ? presetRowHint : valueText;
}

void MobileStepperComponent::setPresetRowHint(const juce::String& hint)
{
    if (hint == presetRowHint)
        return;
    presetRowHint = hint;
    refreshPositionDisplayText();
    repaint();
}

// ---- configuration -----------------------------------------------------------------------------------

void MobileStepperComponent::setRowLayout(bool enabled)
{
    rowLayout = enabled;
    // Only the row form has the chevron, so a description left open could not be closed from a
    // tile. onExpandedChanged is not called for this change.
    if (!enabled)
        expanded = false;
    applyValueLabelStyle();
    resized();
    repaint();
}

void MobileStepperComponent::setRowButtonSize(float size)
{
    if (juce::approximatelyEqual(size, rowButtonSize))
        return;
    rowButtonSize = size;
    // A tile only stores the size; it takes effect when setRowLayout lays the stepper out as a
    // row.
    if (rowLayout)
    {
        resized();
        repaint();
    }
}

void MobileStepperComponent::setRowDescription(const juce::String& description)
{
    rowDescription = description;
    // The cache is keyed by width alone and would go on returning the old text for the same width.
    // A new layout is needed only while the description is open.
    descriptionLayoutValid = false;
    if (expanded)
        resized();
    repaint();
}

void MobileStepperComponent::setListMode(bool enabled)
{
    // Sets the presentation only: the list texts appear with the next setListIndex, updateListText
    // or binding. segmentMode and dualToggleMode are left as they are, and mouseDown tests both
    // before the list.
    listMode = enabled;
    toggleMode = false;
    resized();
    repaint();
}

void MobileStepperComponent::setListIndex(int index)
{
    // With 12 entries, 0 to 11 are accepted. The current index also returns here, so setting it
    // again does not turn a dimmed list active. Nothing is loaded and no callback runs; the owner
    // only tells the stepper which entry is in use.
    if (index == listIndex || index < 0 || index >= (int) listEntries.size())
        return;
    listIndex = index;
    syncBrowserAllIndex();
    listActive = true;
    updateListText();
}

void MobileStepperComponent::setDirectEntryEnabled(bool enabled)
{
    directEntryEnabled = enabled;
    // An open editor is closed without committing its text, and the layout is redone without it.
    if (!enabled && directEditor != nullptr)
    {
        removeChildComponent(directEditor.get());
        directEditor.reset();
        resized();
        repaint();
    }
}

void MobileStepperComponent::setDualToggleParameters(const ParameterHandle& a, const ParameterHandle& b)
{
    dualToggleMode = true;
    toggleMode = listMode = segmentMode = false;

    // The attachments refer to the old buttons, which makeButton is about to replace, so on a
    // second call they have to go first.
    dualListening.reset();
    dualAttachmentA.reset();
    dualAttachmentB.reset();

    dualHandleA = a;
    dualHandleB = b;
    dualParameterA = a.parameter();
    dualParameterB = b.parameter();

    const auto makeButton = [this](std::unique_ptr<juce::ToggleButton>& button, const char* name) {
        button = std::make_unique<juce::ToggleButton>(name);
        // The button is transparent and lets clicks through: it is there for the attachment to
        // hold on to, while mouseDown flips the parameters itself.
        button->setAlpha(0.0f);
        button->setInterceptsMouseClicks(false, false);
        addChildComponent(*button);
    };
    makeButton(dualToggleButtonA, "DualToggleA");
    makeButton(dualToggleButtonB, "DualToggleB");

    dualAttachmentA = a.attach(*dualToggleButtonA);
    dualAttachmentB = b.attach(*dualToggleButtonB);
    // Both subscriptions live in one object, so a single reset drops the two together.
    dualListening = a.listen(dualToggleListener);
    dualListening.add(b.listen(dualToggleListener));
    resized();
    repaint();
}

void MobileStepperComponent::setDualToggleLabels(const juce::String& labelA, const juce::String& labelB)
{
    dualLabelA = labelA;
    dualLabelB = labelB;
    descriptionLayoutValid = false;
    if (rowLayout)
        resized();
    repaint();
}

// ---- value -------------------------------------------------------------------------------------------

void MobileStepperComponent::setManualRange(float min, float max, float interval)
{
    // Stores the range without touching manualValue; the next setManualValue or step snaps and
    // clamps to it. Set the range before the value, and keep min no greater than max, as
    // juce::jlimit requires.
    manualValueMode = true;
    manualMin = min;
    manualMax = max;
    manualInterval = interval;
}

void MobileStepperComponent::setCustomRange(float start, float end)
{
    // Narrows parameter steps only; manual values ignore it. stepValue intersects it with the
    // parameter's range, so 2 to 20 on a parameter of 0 to 10 allows 2 to 10. A value already
    // outside stays until the next step pulls it in.
    customRangeStart = start;
    customRangeEnd = end;
    useCustomRange = true;
    updateValueText();
}

void MobileStepperComponent::setManualValue(float value, juce::NotificationType)
{
    manualValueMode = true;
    // Snapping comes before the clamp because rounding can pass the maximum. The notification
    // argument is unused.
    if (manualInterval > 0.0f)
        value = snapToGrid(value, manualMin, manualInterval);
    manualValue = juce::jlimit(manualMin, manualMax, value);
    updateValueText();
}

float MobileStepperComponent::getEffectiveBaseStepSize() const
{
    // The preference is read at each call, so a change applies from the next step, even during a
    // hold. A preference of 4 gives the factor 1, so a stepSize of 0.05 stays 0.05; 0.2 would give
    // 0.05, which is raised to 0.1 and makes the step 0.005.
    const double preference = MobileStepperPreferences::getStepSizePercent();
    return std::max(std::abs(stepSize), kMinimumStep) * (float) std::max(preference * 0.25, 0.1);
}

float MobileStepperComponent::currentValue() const
{
    // The manual value wins even if a parameter is bound. A parameter stores 0 to 1 and is
    // converted to real units here; with neither, the result is 0.
    if (manualValueMode)
        return manualValue;
    return parameter != nullptr ? parameter->convertFrom0to1(parameter->getValue()) : 0.0f;
}

// Shared by clicks and auto-repeat. Toggle mode ignores the direction and both step sizes; the
// other paths move, snap and clamp, then refresh the text. Only the manual paths call
// onManualValueChanged.
void MobileStepperComponent::stepValue(int direction, float step, float snapStep)
{
    if (toggleMode)
    {
        if (manualValueMode)
        {
            // Jumps to the opposite end of the range. The threshold is fixed at 0.5, so the two
            // ends need to lie on either side of it, as in the default range of 0 to 1.
            float target = manualValue < 0.5f ? manualMax : manualMin;
            if (manualInterval > 0.0f)
                target = snapToGrid(target, manualMin, manualInterval);
            manualValue = juce::jlimit(manualMin, manualMax, target);
            updateValueText();
            if (onManualValueChanged)
                onManualValueChanged(manualValue);
        }
        else if (parameter != nullptr)
        {
            flipBoolean(parameter);
            updateValueText();
        }
        return;
    }

    if (manualValueMode)
    {
        // Two grids apply in turn, the caller's snapStep and then manualInterval, which has the
        // last word. With an interval of 0.5, a step of 0.2 from 1.0 reaches 1.2 and snaps back to
        // 1.0, so a step must be at least about half the interval to move the value.
        float target = manualValue + (float) direction * std::max(std::abs(step), kMinimumStep);
        if (std::abs(snapStep) > 0.0f)
            target = snapToGrid(target, manualMin, std::abs(snapStep));
        target = juce::jlimit(manualMin, manualMax, target);
        if (manualInterval > 0.0f)
            target = juce::jlimit(manualMin, manualMax, snapToGrid(target, manualMin, manualInterval));
        manualValue = target;
        updateValueText();
        if (onManualValueChanged)
            onManualValueChanged(manualValue);
        return;
    }

    if (parameter == nullptr)
        return;

    const float v = currentValue();
    const auto& range = parameter->getNormalisableRange();
    const float s = range.start, e = range.end;
    float lo = s, hi = e;
    // The custom range can only shrink the parameter's own range, not extend it.
    if (useCustomRange)
    {
        lo = std::max(s, customRangeStart);
        hi = std::min(e, customRangeEnd);
    }
    float t = juce::jlimit(lo, hi, v + (float) direction * std::max(std::abs(step), kMinimumStep));
    const float q = std::max(std::abs(snapStep), kMinimumStep);

    if (bipolar)
    {
        // Makes the middle of the range a stop: a step that would cross it, or that ends within
        // half a snap step of it, lands on it. In a range of 0 to 1 with steps of 0.05, 0.48 would
        // go to 0.53 but stops at 0.5. A larger repeat step cannot jump over it either.
        const float c = s + (e - s) * 0.5f;
        if ((v < c && t > c) || (v > c && t < c) || std::abs(t - c) <= q * 0.5f)
            t = c;
    }
    // The grid starts at the parameter's range start, not at the custom limit, so the reachable
    // values stay the same when a custom range is set. The second clamp catches rounding past a
    // limit.
    t = juce::jlimit(lo, hi, snapToGrid(t, s, q));
    parameter->setValueNotifyingHost(parameter->convertTo0to1(t));
    // Shows the new value at once; the listener's posted update comes later and only repeats it.
    updateValueText();
}

void MobileStepperComponent::flipBoolean(juce::RangedAudioParameter* target)
{
    // Works on the normalised value, where 0.5 and above counts as on. A null target is ignored,
    // so callers need no test.
    if (target != nullptr)
        target->setValueNotifyingHost(target->getValue() >= 0.5f ? 0.0f : 1.0f);
}

juce::String MobileStepperComponent::formatValue(float value) const
{
    // The first rule that applies wins: the owner's formatter, the toggle words, the bipolar
    // percentage, then the number with its unit.
    if (valueFormatter)
        return valueFormatter(value);
    if (toggleMode)
        return value >= 0.5f ? onText : offText;
    if (bipolar)
    {
        // Expects a value from 0 to 1 with its centre at 0.5: 0.75 gives +50, 0.5 gives 0 and 0.25
        // gives -50. decimalPlaces and unitSuffix play no part, so a bipolar value in other units
        // needs a valueFormatter.
        const int d = (int) std::round((value - 0.5f) * 200.0f);
        return LocaleForms::percent(d > 0 ? "+" + juce::String(d) : juce::String(d));
    }
    auto text = LocaleNumbers::shown(value, decimalPlaces);
    if (unitSuffix == "%")
        return LocaleForms::percent(text);
    // A unit the language writes in its own letters ("дБ") is written as it writes it.
    for (const auto& [unit, name] :
         {std::pair{LocaleForms::Unit::decibel, "dB"}, std::pair{LocaleForms::Unit::hertz, "Hz"},
          std::pair{LocaleForms::Unit::kilohertz, "kHz"}})
        if (unitSuffix == name)
            return LocaleForms::withUnit(text, unit);
    if (unitSuffix.isNotEmpty())
        text << " " << unitSuffix;
    return text;
}

void MobileStepperComponent::updateValueText()
{
    // List mode comes first because its texts depend on the entry, not on a value, and it usually
    // has no parameter that would pass the next test.
    if (listMode)
    {
        updateListText();
        return;
    }
    // With nothing bound there is no value to show, so the previous text is kept.
    if (!manualValueMode && parameter == nullptr)
        return;
    const float value = currentValue();

    if (segmentMode)
    {
        // The value may lie between options, for example after automation, so the nearest one is
        // marked. The comparison is strict and a tie keeps the earlier option: with options 1, 2
        // and 4, the value 3 selects 2. With fewer than two options the index is 0.
        int nearest = 0;
        if (segmentOptions.size() >= 2)
            for (size_t i = 1; i < segmentOptions.size(); ++i)
                if (std::abs(segmentOptions[i].value - value)
                    < std::abs(segmentOptions[(size_t) nearest].value - value))
                    nearest = (int) i;
        selectedSegment = nearest;
        repaint();
        return;
    }

    valueText = formatValue(value);
    updateValueLabel();
    repaint();
}

void MobileStepperComponent::updateValueLabel()
{
    if (valueLabel == nullptr)
        return;
    valueLabel->setText(valueText, juce::dontSendNotification);
    auto colour = TC::Text::PRIMARY;
    if (bipolar && parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        const float s = range.start, e = range.end;
        // A range that spans zero is centred on zero, other ranges on their middle: -24 to 12
        // gives 0, and 0 to 1 gives 0.5. The tolerance is half a percent of the span and at least
        // 0.005, so -24 to 12 keeps the neutral colour within 0.18 of zero.
        const float centre = (e > 0.0f && s < 0.0f) ? 0.0f : s + (e - s) * 0.5f;
        const float tolerance = std::max((e - s) * 0.005f, 0.005f);
        const float v = currentValue();
        if (v < centre - tolerance)
            colour = TC::CorePalette::LEFT_CHANNEL;
        else if (v > centre + tolerance)
            colour = TC::CorePalette::ACCENT_PINK;
    }
    valueLabel->setColour(juce::Label::textColourId, Theme::readableText(colour));
}

// ---- list mode -----------------------------------------------------------------------------------------

void MobileStepperComponent::updateListText()
{
    // The position counts from 1, so index 2 of 12 entries reads "3 / 12". Without a valid index
    // the name becomes a dash and the position is empty.
    if (hasValidListIndex())
    {
        labelText = PresetStepperEntry::displayName(listEntries[(size_t) listIndex].name);
        valueText = juce::String(listIndex + 1) + " / " + juce::String((int) listEntries.size());
    }
    else
    {
        labelText = juce::String::fromUTF8("\xe2\x80\x94");
        valueText.clear();
    }
    // Must follow the change of valueText, from which the shown position is copied when there is
    // no hint.
    refreshPositionDisplayText();
    syncPresetNameLabel();
    repaint();
}

bool MobileStepperComponent::softLoadCurrentEntry()
{
    if (presetModel == nullptr || !hasValidListIndex())
        return false;
    // The loader reports failure as a text, so an empty result means that the entry is loaded.
    const auto error = PresetStepperDataSource::loadPresetSoft(listEntries[(size_t) listIndex].file, *presetModel);
    if (error.isEmpty())
        return true;
    // A preset that does not load is not the sound in use: the position may still move past it.
    listActive = false;
    return false;
}

void MobileStepperComponent::stepList(int direction)
{
    if (presetModel == nullptr || listEntries.empty())
        return;
    const int n = (int) listEntries.size();
    // Wraps at both ends: with 12 entries, back from 0 gives 11 and forward from 11 gives 0. The
    // extra + n keeps the index from going negative, as % in C++ takes the sign of its left side.
    // A direction of 0 counts as back.
    listIndex = direction <= 0 ? ((listIndex - 1 + n) % n + n) % n : (listIndex + 1) % n;
    // Set before the load, because a failed load clears it again; the other way round a broken
    // preset would look as if it were in use.
    listActive = true;
    syncBrowserAllIndex();
    const bool loaded = softLoadCurrentEntry();
    // Follows the load, so that the name label is updated with the final listActive. The owner is
    // told last, and only after a load that worked.
    updateListText();
    if (loaded && onListIndexChanged)
        onListIndexChanged(listIndex, listEntries[(size_t) listIndex]);
}

void MobileStepperComponent::reapplyCurrentEntry()
{
    if (!hasValidListIndex() || presetModel == nullptr)
        return;
    // Makes a dimmed entry active again unless its load fails. The index does not move, so name
    // and position stay, and only the label's state and the drawing are refreshed.
    listActive = true;
    syncBrowserAllIndex();
    const bool loaded = softLoadCurrentEntry();
    syncPresetNameLabel();
    repaint();
    if (loaded && onListIndexChanged)
        onListIndexChanged(listIndex, listEntries[(size_t) listIndex]);
}

// ---- input -------------------------------------------------------------------------------------------

void MobileStepperComponent::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (rowLayout)
    {
        // In a row the label belongs to the chevron's target, the same rule as in mouseDown. A
        // dual toggle is the exception and reacts on the chevron alone.
        const bool overChevron = chevronBounds.contains(p) || (!dualToggleMode && labelBounds.contains(p));
        if (overChevron != chevronHovered)
        {
            chevronHovered = overChevron;
            repaint();
        }
    }

    bool minus = false, plus = false, browser = false, pill = false;
    if (listMode)
    {
        minus = previousBounds.contains(p);
        plus = nextBounds.contains(p);
        if (presetBrowserMode)
        {
            browser = browserToggleBounds.contains(p);
            pill = modernPillBounds.contains(p);
        }
    }
    else if (!toggleMode && !(rowLayout && showsSubLabel))
    {
        minus = minusBounds.contains(p);
        plus = plusBounds.contains(p);
    }
    // Repaints only when a hover flag changes, not for every mouse movement.
    if (minus != minusHovered || plus != plusHovered || browser != browserToggleHovered || pill != modernPillHovered)
    {
        minusHovered = minus;
        plusHovered = plus;
        browserToggleHovered = browser;
        modernPillHovered = pill;
        repaint();
    }
}

void MobileStepperComponent::mouseExit(const juce::MouseEvent&)
{
    if (minusHovered || plusHovered || browserToggleHovered || modernPillHovered || chevronHovered)
    {
        minusHovered = plusHovered = browserToggleHovered = modernPillHovered = chevronHovered = false;
        repaint();
    }
}

void MobileStepperComponent::startRepeat(int direction)
{
    // The caller has already made the first step. The timer waits 400 ms for the second;
    // timerCallback then sets its own shorter intervals.
    repeatDirection = direction;
    repeatCount = 0;
    startTimer(kFirstRepeatDelayMs);
}

void MobileStepperComponent::stopRepeat()
{
    stopTimer();
    repeatDirection = 0;
    repeatCount = 0;
    pressStartMs = 0;
    fastRepeat = false;
}

void MobileStepperComponent::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.position;

    // The order of the tests matters: the chevron comes before every mode, so a description can be
    // opened in a read-only row too.
    if (rowLayout && (chevronBounds.contains(p) || (!dualToggleMode && labelBounds.contains(p))))
    {
        expanded = !expanded;
        // Opening the description moves the layout, so a running repeat is ended. The owner hears
        // of it after the new layout is in place.
        stopTimer();
        repeatDirection = 0;
        minusPressed = plusPressed = false;
        resized();
        repaint();
        if (onExpandedChanged)
            onExpandedChanged(this, expanded);
        return;
    }
    if (rowLayout && showsSubLabel && !listMode)
        return;

    if (dualToggleMode)
    {
        if (dualToggleBoundsA.contains(p) || dualLabelBoundsA.contains(p))
            flipBoolean(dualParameterA);
        else if (dualToggleBoundsB.contains(p) || dualLabelBoundsB.contains(p))
            flipBoolean(dualParameterB);
        repaint();
        return;
    }

    if (toggleMode)
    {
        if (toggleBounds.contains(p) || labelBounds.contains(p))
        {
            // Direction 0 is enough here, since stepValue flips a toggle whatever the direction
            // and step.
            const float base = getEffectiveBaseStepSize();
            stepValue(0, base, base);
        }
        return;
    }

    if (segmentMode)
    {
        // A press counts only inside the circle, not in the corners of its square: a circle 40
        // wide reacts within 20 of its centre. Testing both sizes protects against options added
        // since the last layout.
        for (size_t i = 0; i < segmentBounds.size() && i < segmentOptions.size(); ++i)
        {
            const auto& circle = segmentBounds[i];
            if (circle.isEmpty() || circle.getCentre().getDistanceFrom(p) > circle.getWidth() * 0.5f)
                continue;
            selectedSegment = (int) i;
            // segmentOptions hold real units and the host takes 0 to 1, hence the conversion.
            // Without a parameter only the marked option changes.
            if (parameter != nullptr)
                parameter->setValueNotifyingHost(parameter->convertTo0to1(segmentOptions[i].value));
            repaint();
            return;
        }
        return;
    }

    if (listMode)
    {
        if (presetBrowserMode && browserToggleBounds.contains(p))
        {
            setPresetBrowserExpanded(!presetBrowserExpanded);
            return;
        }
        if (presetBrowserMode && modernPillBounds.contains(p))
        {
            modernSelected = !modernSelected;
            if (onModernToggled)
                onModernToggled(modernSelected);
            if (rowLayout && presetRowLayout)
                resized();
            repaint();
            return;
        }
        int direction = 0;
        if (previousBounds.contains(p))
        {
            listActive = true;
            minusPressed = true;
            direction = -1;
        }
        else if (nextBounds.contains(p))
        {
            listActive = true;
            plusPressed = true;
            direction = 1;
        }
        if (direction != 0)
        {
            // Steps at once on the press and then arms the repeat. pressStartMs is not set,
            // because the list's repeat does not use it.
            stepList(direction);
            startRepeat(direction);
            repaint();
            return;
        }
        if ((valueBounds.contains(p) || labelBounds.contains(p) || positionTextBounds.contains(p))
            && hasValidListIndex() && presetModel != nullptr)
        {
            reapplyCurrentEntry();
            return;
        }
    }

    // A step button acts on the press, not on release. Shift or the right button makes steps four
    // times as large, but the snap grid stays at the base step, so fast and slow steps land on the
    // same values.
    const int direction = minusBounds.contains(p) ? -1 : (plusBounds.contains(p) ? 1 : 0);
    if (direction != 0)
    {
        const bool fast = e.mods.isShiftDown() || e.mods.isRightButtonDown();
        const float base = getEffectiveBaseStepSize();
        (direction < 0 ? minusPressed : plusPressed) = true;
        stepValue(direction, base * (fast ? 4.0f : 1.0f), base);
        pressStartMs = clock();
        fastRepeat = fast;
        startRepeat(direction);
        repaint();
    }
    else if (valueBounds.contains(p))
    {
        // Only notes the start of the press; whether it was a long one is decided in mouseUp.
        valuePressed = true;
        valuePressStartMs = clock();
    }
}

void MobileStepperComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (repeatDirection != 0)
    {
        const auto& held =
            repeatDirection < 0 ? (listMode ? previousBounds : minusBounds) : (listMode ? nextBounds : plusBounds);
        // The pointer may leave the button by up to 8 pixels before the repeat stops. Coming back
        // does not resume it, since stopRepeat has cleared the direction.
        if (!held.expanded(kDragCancelMargin).contains(e.position))
        {
            (repeatDirection < 0 ? minusPressed : plusPressed) = false;
            stopRepeat();
            repaint();
        }
    }
    if (valuePressed && !valueBounds.expanded(kDragCancelMargin).contains(e.position))
        valuePressed = false;
}

void MobileStepperComponent::mouseUp(const juce::MouseEvent&)
{
    if (repeatDirection != 0 || isTimerRunning())
        stopRepeat();
    minusPressed = plusPressed = false;
    // Evaluated before valuePressed is cleared on the next line. A press at 1000 ms released at
    // 1500 ms counts as long. The owner is called last, after the press state has been reset.
    const bool longPress = valuePressed && clock() - valuePressStartMs >= kLongPressMs;
    valuePressed = false;
    repaint();
    if (longPress && onValueLongPress)
        onValueLongPress(this);
}

void MobileStepperComponent::timerCallback()
{
    // A tick without a held button steps nothing and ends the timer.
    if (repeatDirection == 0)
    {
        stopTimer();
        return;
    }
    if (listMode)
    {
        stepList(repeatDirection);
    }
    else
    {
        const float base = getEffectiveBaseStepSize();
        // From the tenth repeat on the factor stays at 3. A fast press uses 4 throughout, as the
        // table stays below that. A normal hold gets at least 2 after 1200 ms: a tick at about
        // 1420 ms has count 4, and its 1.25 is raised to 2.
        float m = kRepeatStepMultipliers[juce::jlimit(0, 9, repeatCount)];
        if (fastRepeat)
            m = std::max(m, 4.0f);
        else if (clock() - pressStartMs >= kFastAfterMs)
            m = std::max(m, 2.0f);
        stepValue(repeatDirection, base * m, base);
    }
    ++repeatCount;
    // The pause shrinks evenly by 140 ms in total. Values go from 280 to 140 ms over 14 repeats,
    // with 210 ms after the seventh; lists go from 200 to 60 ms over 8.
    const float t0 = listMode ? 200.0f : 280.0f;
    const float c = listMode ? 8.0f : 14.0f;
    const int interval = (int) (t0 - 140.0f * std::min((float) repeatCount / c, 1.0f));
    startTimer(std::max(interval, 1));
}

// ---- theme and language ------------------------------------------------------------------------------

void MobileStepperComponent::refreshThemeColours()
{
    if (valueLabel != nullptr)
    {
        valueLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
        valueLabel->setColour(juce::Label::backgroundColourId, TC::Button::TRANSPARENT_BG);
        valueLabel->setColour(juce::Label::outlineColourId, TC::Button::TRANSPARENT_BG);
    }
    // Has to follow the plain colours above, because it puts the bipolar side colour back on the
    // text.
    updateValueLabel();
    presetNameLabel.refreshThemeColours();
    // The laid-out description and the tinted icons were made with the old theme's colours, so
    // both are dropped and built again when next needed.
    descriptionLayoutValid = false;
    tintedIconCache.clear();
    repaint();
}

void MobileStepperComponent::localeChanged()
{
    // A call from another thread is posted to the message thread and returns here; the texts and
    // the layout below are touched only there.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileStepperComponent& view) { view.localeChanged(); }, false))
        return;
    onText = currentLocaleText("mobile_stepper_on");
    offText = currentLocaleText("mobile_stepper_off");
    modernText = currentLocaleText("mobile_stepper_modern");
    classicalText = currentLocaleText("mobile_stepper_classical");
    curatedText = currentLocaleText("mobile_stepper_list_curated");
    allText = currentLocaleText("mobile_stepper_list_all");
    refreshPositionDisplayText();
    if (rowLayout && presetRowLayout)
        resized();
    if (toggleMode)
    {
        // A toggle's value text is one of the words just reloaded, so it is written again. An
        // unbound toggle has no value to format and is only repainted.
        if (!manualValueMode && parameter == nullptr)
        {
            repaint();
            return;
        }
        valueText = formatValue(currentValue());
        updateValueLabel();
    }
    repaint();
}

juce::Colour MobileStepperComponent::nameLabelColour() const
{
    // An entry that is not in use is dimmed. The casts choose withAlpha's 0 to 255 form over its
    // 0.0 to 1.0 form; a plain int would be ambiguous between the two.
    if (rowLayout && presetRowLayout)
        return TC::Text::PRIMARY.withAlpha((juce::uint8)(listActive ? 0xF2 : 0x99));
    return listActive ? TC::Text::SECONDARY.withAlpha((juce::uint8) 0xFF) : TC::Text::SECONDARY.withAlpha(0.35f);
}
