/*
 * Runs an overlay in which a listener chooses tone settings, an ear, a frequency and a level, then
 * asks for a sample to be played. The ear toggle and the processor's loaded samples decide the
 * frequency list; the list's selected text in turn gives the frequency for the information lines,
 * the ceiling of the level and the play callback. Choices of setting and ear go to the session,
 * and a new tone type or calibration also rebuilds the list. The list ignores selection changes
 * while the sheet is closed, so opening rebuilds it. A timer runs only between opening and
 * closing, to notice a changed host sample rate.
 */
#include "hearing/testscreen/ManualAuditionPanel.h"

#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/setupviews/LocaleRefresh.h"
#include "hearing/testscreen/ButtonCaption.h"
#include "hearing/testscreen/TestSheet.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "common/TextCase.h"

#include <set>

namespace
{
namespace Flow = TemplateConstantsV2::Onboarding::TYFlow;
using TestSheet::Setting;

// Looks the text up at each call, so a new caption comes in the current language. Captions already
// set keep their old words until relabel() sets them again.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::String withValue(const char* key, const juce::String& value)
{
    return text(key) + ": " + value;
}

/** A loaded stimulus in the listener's words: its frequency, its ear and what kind of tone it
    is, from the processor's name of it ("125Hz Right Pulsed"). */
juce::String sampleDescription(int frequencyHz, const juce::String& stimulusName)
{
    // Splits the name at spaces, so "125Hz Right Pulsed" gives "125Hz", "Right" and "Pulsed". The
    // kinds below are then matched as whole words.
    const auto words = juce::StringArray::fromTokens(stimulusName, " ", "");
    // The frequency comes from the argument and not from the name's first word. A name without the
    // word "Right" is described as the left ear.
    juce::StringArray parts{LocaleForms::withUnit((juce::int64) frequencyHz, LocaleForms::Unit::hertz),
                            text(words.contains("Right") ? "audition_ear_right" : "audition_ear_left")};
    const std::pair<const char*, const char*> kinds[] = {{"Baseline", "audition_sample_baseline"},
                                                         {"Pulsed", "audition_sample_pulsed"},
                                                         {"Enhanced", "audition_sample_enhanced"}};
    // Each kind found is added, in the order of the table and not of the name. A name with none of
    // these words is described by frequency and ear alone.
    for (const auto& [word, key] : kinds)
        if (words.contains(word))
            parts.add(text(key));
    return parts.joinIntoString(text("audition_sample_separator"));
}

/** The headphone as the listener named it; the service's name for one not listed is said in the
    listener's language. */
juce::String headphoneName(const juce::String& device)
{
    if (device.isEmpty())
        return text("audition_headphone_none");
    return device == "UNKNOWN UNKNOWN" ? text("unified_device_not_listed") : device;
}

/** The level typed into the editor: the number it starts with, 0 when none. */
float typedLevel(const juce::TextEditor& editor)
{
    // Text without a leading number, such as an empty editor or a lone "-", reads as 0, so callers
    // need no separate check for bad input.
    return editor.getText().getFloatValue();
}
} // namespace

// ---- Construction -----------------------------------------------------------------------------

ManualAuditionPanel::ManualAuditionPanel(TessalyProcessor* owner)
    : processor(owner), session(owner != nullptr ? HearingTestModel(*owner).session() : nullptr)
{
    // The backdrop button is fully transparent but still takes clicks; the dimming itself is drawn
    // by paint().
    backdropButton.setButtonText({});
    backdropButton.setAlpha(0.0f);
    backdropButton.onClick = [this] { dismiss(); };
    addAndMakeVisible(backdropButton);

    setupLabel(titleLabel, TextCase::toUpperCase(text("audition_panel_title")), 16.0f, juce::Font::bold);
    setupLabel(frequencyLabel, text("test_label_frequency_default"), 12.0f, 0);
    setupLabel(loadedSampleLabel, withValue("audition_loaded_sample", "---"), 12.0f, 0);
    setupLabel(sampleRateLabel, withValue("audition_file_sr", "--- | ") + withValue("audition_host_sr", "---"), 12.0f,
               0);
    setupLabel(headphoneLabel, withValue("audition_headphone", "---"), 12.0f, 0);

    // Holds pointers to the members, not the drop-downs themselves, because the loop below is what
    // creates them.
    const std::tuple<LabelComponent*, std::unique_ptr<RoundedDropDownContainer>*, Setting> rows[] = {
        {&toneTypeLabel, &toneTypeDropdown, Setting::toneType},
        {&calibrationLabel, &calibrationDropdown, Setting::calibration},
        {&speedLabel, &speedDropdown, Setting::speed},
        {&displayLabel, &displayDropdown, Setting::display}};
    for (const auto& [label, dropdown, setting] : rows)
    {
        setupLabel(*label, text(TestSheet::captionKey(setting)), 12.0f, 0);
        *dropdown = std::make_unique<RoundedDropDownContainer>();
        (*dropdown)->setItems(TestSheet::items(setting));
        (*dropdown)->addListener(this);
        // The items are filled in before the listener is added, so this first filling cannot reach
        // dropdownChanged and be written to the session as a choice.
        addAndMakeVisible(**dropdown);
    }

    setupLabel(targetDbLabel, text("audition_target_db") + ":", 12.0f, 0);

    setEarText();
    // The button flips its own state before onClick runs, so the handler passes on the new ear and
    // not the one just left.
    earToggle.setClickingTogglesState(true);
    earToggle.setFontSize(12.0f);
    earToggle.onClick = [this] { setEar(earToggle.getToggleState()); };
    addAndMakeVisible(earToggle);

    frequencyDropdown = std::make_unique<RoundedDropDownContainer>();
    frequencyDropdown->addListener(this);
    addAndMakeVisible(*frequencyDropdown);

    targetDbEditor.setMultiLine(false);
    targetDbEditor.setReturnKeyStartsNewLine(false);
    // Limits typing to five characters, which is just enough for "100.0". The characters allowed
    // can still form text that is no number or is out of range, so the level is limited again when
    // it is used.
    targetDbEditor.setInputRestrictions(5, "0123456789.-");
    targetDbEditor.setJustification(juce::Justification::centred);
    targetDbEditor.setText("60", false);
    addAndMakeVisible(targetDbEditor);

    for (auto* button : {&dbMinusButton, &dbPlusButton})
    {
        button->setClickingTogglesState(false);
        button->setFontSize(16.0f);
        addAndMakeVisible(*button);
    }
    dbMinusButton.onClick = [this] { adjustTargetDb(-1.0f); };
    dbPlusButton.onClick = [this] { adjustTargetDb(1.0f); };
    ButtonCaption::set(playButton, text("audition_play"));
    playButton.setClickingTogglesState(false);
    playButton.setFontSize(14.0f);
    playButton.onClick = [this] { requestPlay(); };
    addAndMakeVisible(playButton);

    dismissButton.setButtonText(text("account_overlay_dismiss_button"));
    dismissButton.setLookAndFeel(&dismissLookAndFeel);
    dismissButton.onClick = [this] { dismiss(); };
    addAndMakeVisible(dismissButton);

    // Needs the frequency drop-down and the ear toggle to exist, since it fills the one according
    // to the other. It also writes the information lines.
    updateFrequencyDropdown();
    if (session != nullptr)
        session->addSettingsListener(this);
    setInterceptsMouseClicks(true, true);
    setVisible(false);
    LocaleManager::getInstance().addLocaleListener(this);
    // Must come after all five drop-downs are created, because refreshThemeColours() uses them
    // without a null check.
    refreshThemeColours();
}

ManualAuditionPanel::~ManualAuditionPanel()
{
    // Both registrations made in the constructor are undone here, as the session and the locale
    // manager would otherwise keep a pointer to a destroyed panel.
    stopTimer();
    if (session != nullptr)
        session->removeSettingsListener(this);
    // The look-and-feel is declared after the button and so is destroyed before it. Without this
    // reset the button would still point to it during its own destruction.
    dismissButton.setLookAndFeel(nullptr);
    LocaleManager::getInstance().removeLocaleListener(this);
}

void ManualAuditionPanel::setupLabel(LabelComponent& label, const juce::String& labelText, float fontHeight,
                                     int styleFlags)
{
    addAndMakeVisible(label);
    label.setText(labelText);
    label.setJustification(juce::Justification::centredLeft);
    label.setUnderline(false);
    label.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    label.setFont(juce::Font(fontHeight, styleFlags));
}

// ---- Opening and closing ----------------------------------------------------------------------

void ManualAuditionPanel::show()
{
    isOpen = true;
    if (session != nullptr)
    {
        // The array is indexed by the number of each setting, so settingDropdowns() must keep the
        // order of the Setting values. Otherwise a control would show the value of another
        // setting.
        const auto dropdowns = settingDropdowns();
        for (const auto setting : TestSheet::allSettings)
        {
            auto* dropdown = dropdowns[static_cast<size_t>(setting)];
            // Sent without notification, since dropdownChanged would otherwise hand the value
            // straight back to the session as a new choice.
            dropdown->setSelectedItemIndex(session->setting(setting), juce::dontSendNotification);
            dropdown->syncComboThemeColours();
        }
        // The ear must be in place before the frequency list is rebuilt below, because the list
        // holds only frequencies loaded for the ear that the toggle shows.
        earToggle.setToggleState(session->auditionEar(), juce::dontSendNotification);
        setEarText();
    }
    lastHostSampleRate = 0.0;
    // Selection changes that arrived while the sheet was closed were dropped by
    // frequencySelectionChanged(), so the list is brought up to date here.
    updateFrequencyDropdown();
    updateInfoLabels();
    refreshThemeColours();
    if (getParentComponent() != nullptr)
    {
        setAlwaysOnTop(true);
        setVisible(true);
        toFront(true);
        // Comes after setVisible(true), because a component that is not showing cannot take the
        // keyboard focus.
        grabKeyboardFocus();
    }
    startTimer(500);
    repaint();
}

void ManualAuditionPanel::dismiss()
{
    stopTimer();
    // Cleared before onClosed runs, so a callback that asks isShown() already gets false.
    isOpen = false;
    if (getParentComponent() != nullptr)
    {
        setVisible(false);
        setAlwaysOnTop(false);
    }
    if (onClosed)
        onClosed();
}

// ---- The ear and the frequency list -----------------------------------------------------------

juce::String ManualAuditionPanel::earWord() const
{
    // These words are matched against the sampler's display names and are never shown, so they
    // stay in English whatever the listener's language; setEarText() supplies the visible caption.
    return earToggle.getToggleState() ? "Right" : "Left";
}

void ManualAuditionPanel::setEarText()
{
    ButtonCaption::set(earToggle, text(earToggle.getToggleState() ? "audition_ear_right" : "audition_ear_left"));
}

void ManualAuditionPanel::setEar(bool right)
{
    // The demo target calls this without a click, so the toggle is set here too. The caption, the
    // session and the list then all follow the same ear.
    earToggle.setToggleState(right, juce::dontSendNotification);
    setEarText();
    if (session != nullptr)
        session->chooseAuditionEar(right);
    updateFrequencyDropdown();
    updateInfoLabels();
}

void ManualAuditionPanel::updateFrequencyDropdown()
{
    if (frequencyDropdown == nullptr || processor == nullptr)
        return;
    const auto ear = earWord();
    // The set sorts the frequencies and drops duplicates: samples at 1000, 125 and 1000 Hz for the
    // chosen ear give the two items 125 and 1000.
    std::set<int> frequencies;
    // Reads the atomic count once, so the loop keeps one fixed bound even if the count changes
    // meanwhile.
    const int count = processor->loadedSampleCount.load();
    for (int sample = 0; sample < count; ++sample)
    {
        const int hz = processor->sampler.getSampleFrequency(sample);
        // Samples with a frequency of 0 or less are left out, which leaves 0 free to mean that
        // nothing is selected.
        if (hz > 0 && processor->sampler.getSampleDisplayName(sample).contains(ear))
            frequencies.insert(hz);
    }
    juce::StringArray items;
    for (const int hz : frequencies)
        items.add(LocaleForms::withUnit((juce::int64) hz, LocaleForms::Unit::hertz));
    frequencyDropdown->setItems(items); // selects the first item silently
    if (!items.isEmpty())
        frequencyDropdown->syncComboThemeColours();
    // The rebuild may have changed the selected frequency without any notification, so the
    // information lines are refreshed explicitly.
    updateInfoLabels();
}

int ManualAuditionPanel::getSelectedFrequency() const
{
    if (frequencyDropdown == nullptr)
        return 0;
    // The item's text is the only place where the frequency is kept. numberOf() has to read back
    // what withUnit() wrote in updateFrequencyDropdown(), so the two must agree on the format.
    return LocaleForms::numberOf(frequencyDropdown->getComboBox().getText()).getIntValue();
}

int ManualAuditionPanel::firstSampleFor(int frequencyHz) const
{
    // Uses the same ear test as updateFrequencyDropdown(), so a listed frequency finds its sample
    // as long as the loaded samples stay the same. The processor is used unchecked: a caller must
    // have ruled out null, as updateInfoLabels() does.
    const auto ear = earWord();
    const int count = processor->loadedSampleCount.load();
    for (int sample = 0; sample < count; ++sample)
        if (processor->sampler.getSampleFrequency(sample) == frequencyHz
            && processor->sampler.getSampleDisplayName(sample).contains(ear))
            return sample;
    return -1;
}

// ---- Settings ---------------------------------------------------------------------------------

void ManualAuditionPanel::dropdownChanged(RoundedDropDownContainer* dropdown, int index)
{
    // The frequency is not a setting of the session. Choosing one only changes the information
    // lines, and PLAY reads it from the drop-down later.
    if (dropdown == frequencyDropdown.get())
    {
        if (index >= 0)
            updateInfoLabels();
        return;
    }
    if (session == nullptr)
        return;
    const auto setting = TestSheet::settingOf(dropdown, settingDropdowns());
    if (!setting.has_value())
        return;
    // The index is held to the setting's range, so -1, a combo box's value for no selection, is
    // stored as 0.
    session->chooseSetting(*setting, juce::jlimit(0, lastIndexOf(*setting), index));
    // Only these two settings lead to a rebuilt frequency list. The session follows the new
    // setting first, and the list is then read from the samples loaded at that point.
    if (*setting == Setting::toneType || *setting == Setting::calibration)
    {
        session->followSettingsWithFrequencySelection();
        updateFrequencyDropdown();
    }
}

TestSheet::SettingDropDowns ManualAuditionPanel::settingDropdowns() const
{
    // The order is that of the Setting values. show() indexes this array by setting, and
    // dropdownChanged() uses it to find the setting for a drop-down.
    return {toneTypeDropdown.get(), calibrationDropdown.get(), speedDropdown.get(), displayDropdown.get()};
}

void ManualAuditionPanel::frequencySelectionChanged()
{
    // This may run on any thread, so it touches no component and reads only the atomic flag before
    // posting the rebuild.
    if (!isOpen.load())
        return;
    // The panel may be destroyed before the posted call runs; the weak reference then yields null
    // and the call does nothing.
    juce::WeakReference<ManualAuditionPanel> weak(this);
    juce::MessageManager::callAsync([weak] {
        // Closed in the meantime: the next show() rebuilds the list anyway.
        if (auto* panel = weak.get(); panel != nullptr && panel->getParentComponent() != nullptr && panel->isOpen)
            panel->updateFrequencyDropdown();
    });
}

// ---- The level and PLAY -----------------------------------------------------------------------

float ManualAuditionPanel::maximumLevelFor(int frequencyHz) const
{
    // An empty list gives frequency 0, which has no maximum of its own, so the general ceiling of
    // 100 applies.
    if (frequencyHz <= 0 || session == nullptr)
        return 100.0f;
    return session->installedMaximumOutput(frequencyHz).value_or(100.0f);
}

void ManualAuditionPanel::adjustTargetDb(float step)
{
    const float stepped = typedLevel(targetDbEditor) + step;
    // With a maximum of 85, a step up from 84.5 makes 85.5 and is held to 85.0; a step down from
    // 0.5 makes -0.5 and becomes 0.0.
    const float level = stepped < 0.0f ? 0.0f : std::min(stepped, maximumLevelFor(getSelectedFrequency()));
    targetDbEditor.setText(juce::String(level, 1), false);
}

void ManualAuditionPanel::requestPlay()
{
    const int frequency = getSelectedFrequency();
    // The typed level is held to what the frequency can play, as the steps are, and shown so.
    const float level = juce::jlimit(0.0f, maximumLevelFor(frequency), typedLevel(targetDbEditor));
    // The editor is rewritten only if the limit changed the number. "120" with a maximum of 100
    // becomes "100.0", while "60" stays as typed.
    if (level != typedLevel(targetDbEditor))
        targetDbEditor.setText(juce::String(level, 1), false);
    // The ear is passed as 1 for right and 0 for left, and the two flags are true when the second
    // item of their drop-down is selected. The call is made even if the list is empty, with
    // frequency 0.
    if (onPlayRequested)
        onPlayRequested(frequency, earToggle.getToggleState() ? 1 : 0,
                        toneTypeDropdown->getComboBox().getSelectedItemIndex() == 1,
                        calibrationDropdown->getComboBox().getSelectedItemIndex() == 1, level);
}

// ---- Information lines ------------------------------------------------------------------------

void ManualAuditionPanel::updateInfoLabels()
{
    if (processor == nullptr)
        return;
    // Keeps the rate these lines are written with, which timerCallback() compares with the current
    // one to decide whether they are out of date.
    lastHostSampleRate = processor->hostSampleRate.load();
    const int frequency = getSelectedFrequency();
    frequencyLabel.setText(frequency < 1 ? text("test_label_frequency_default")
                                         : text("test_label_frequency_hz").replace("{freq}", juce::String(frequency)));

    juce::String sampleText = "---", fileRate = "---";
    // With no frequency selected the search is skipped, and both the sample and its file rate keep
    // the dashes.
    if (const int sample = frequency >= 1 ? firstSampleFor(frequency) : -1; sample >= 0)
    {
        const auto snapshot = processor->sampler.getSampleDataSnapshot(sample);
        // The snapshot can be null although a sample number was found. The sample is then called
        // unknown and the file rate stays as dashes.
        sampleText =
            snapshot != nullptr ? sampleDescription(frequency, snapshot->displayName) : text("audition_sample_unknown");
        if (snapshot != nullptr && snapshot->sourceSampleRate > 0.0)
            fileRate = LocaleForms::withUnit((juce::int64) snapshot->sourceSampleRate, LocaleForms::Unit::hertz);
    }
    loadedSampleLabel.setText(withValue("audition_loaded_sample", sampleText));
    sampleRateLabel.setText(withValue("audition_file_sr", fileRate) + " | "
                            + withValue("audition_host_sr", LocaleForms::withUnit((juce::int64) lastHostSampleRate,
                                                                                  LocaleForms::Unit::hertz)));
    const auto device = session != nullptr ? session->chosenDeviceName() : juce::String();
    headphoneLabel.setText(withValue("audition_headphone", headphoneName(device)));
}

void ManualAuditionPanel::timerCallback()
{
    // The tolerance of 1 Hz ignores tiny differences: a move from 44100 to 48000 rewrites the
    // lines, one from 44100 to 44100.5 does not.
    if (isOpen.load() && processor != nullptr && std::abs(processor->hostSampleRate.load() - lastHostSampleRate) > 1.0)
        updateInfoLabels();
}

// ---- Layout and painting ----------------------------------------------------------------------

void ManualAuditionPanel::resized()
{
    const int W = TestSheet::widthFor(getWidth());
    panelWidth = W;
    const int C = W - 32;
    // Starts at the panel's right edge, so only clicks beside the panel close it and clicks on the
    // panel do not.
    backdropButton.setBounds(W, 0, getWidth() - W, getHeight());
    dismissButton.setBounds(W - 40, 10, 30, 30);
    titleLabel.setBounds(16, 16, C, 24);
    const std::pair<LabelComponent*, RoundedDropDownContainer*> rows[] = {
        {&toneTypeLabel, toneTypeDropdown.get()},
        {&calibrationLabel, calibrationDropdown.get()},
        {&speedLabel, speedDropdown.get()},
        {&displayLabel, displayDropdown.get()}};
    // Each row takes 60 pixels: a 20 pixel label, a gap of 4, a 28 pixel drop-down and 8 to spare.
    // The rows start at 48, 108, 168 and 228, so the last ends at 280, above the information lines
    // at 296.
    int y = 48;
    for (const auto& [label, dropdown] : rows)
    {
        label->setBounds(16, y, C, 20);
        dropdown->setBounds(16, y + 24, C, 28);
        y += 60;
    }
    y = 296;
    for (auto* line : {&frequencyLabel, &loadedSampleLabel, &sampleRateLabel, &headphoneLabel})
    {
        line->setBounds(16, y, C, 18);
        y += 24;
    }
    earToggle.setBounds(16, 402, C / 3, 28);
    // The width makes the right edge fall at W - 16, in line with the other rows. For W = 300, C
    // is 268 and C / 3 is 89: the list starts at 113, is 171 wide and ends at 284.
    frequencyDropdown->setBounds(C / 3 + 24, 402, W - 40 - C / 3, 28);
    targetDbLabel.setBounds(16, 446, 70, 30);
    dbMinusButton.setBounds(90, 445, 24, 24);
    targetDbEditor.setBounds(118, 446, W - 174, 30);
    dbPlusButton.setBounds(W - 52, 445, 24, 24);
    playButton.setBounds(16, 496, C, 40);
}

void ManualAuditionPanel::paint(juce::Graphics& g)
{
    // Uses the panel width stored by resized(), so the painted sheet matches the place where the
    // controls were laid out.
    if (isOpen.load())
        TestSheet::paint(g, getWidth(), getHeight(), panelWidth, Flow::BACKDROP);
}

// ---- Theme and language -----------------------------------------------------------------------

void ManualAuditionPanel::refreshThemeColours()
{
    for (auto* label : {&titleLabel, &frequencyLabel, &loadedSampleLabel, &sampleRateLabel, &headphoneLabel,
                        &toneTypeLabel, &calibrationLabel, &speedLabel, &displayLabel, &targetDbLabel})
        label->setTextColour(TemplateConstantsV2::Text::PRIMARY);
    for (auto* dropdown : {toneTypeDropdown.get(), calibrationDropdown.get(), speedDropdown.get(),
                           displayDropdown.get(), frequencyDropdown.get()})
        dropdown->refreshThemeColours();
    for (auto* button : {&earToggle, &dbMinusButton, &dbPlusButton, &playButton})
        button->refreshThemeColours();
    dismissButton.setColour(juce::TextButton::textColourOffId, TemplateConstantsV2::Text::PRIMARY);
    dismissButton.setColour(juce::TextButton::textColourOnId, TemplateConstantsV2::Text::PRIMARY);
    targetDbEditor.setColour(juce::TextEditor::backgroundColourId, Flow::INPUT_BG);
    targetDbEditor.setColour(juce::TextEditor::textColourId, Flow::INPUT_TEXT);
    targetDbEditor.setColour(juce::TextEditor::outlineColourId, Flow::INPUT_OUTLINE);
    targetDbEditor.setColour(juce::TextEditor::focusedOutlineColourId, Flow::INPUT_OUTLINE_FOCUSED);
    // The text colour set above applies only to text entered from then on, so the number already
    // in the editor is recoloured separately.
    targetDbEditor.applyColourToAllText(Flow::INPUT_TEXT);
    repaint();
}

void ManualAuditionPanel::localeChanged()
{
    LocaleRefresh::post(*this, [](ManualAuditionPanel& panel) { panel.relabel(); });
}

void ManualAuditionPanel::relabel()
{
    titleLabel.setText(TextCase::toUpperCase(text("audition_panel_title")));
    setEarText();
    ButtonCaption::set(playButton, text("audition_play"));
    targetDbLabel.setText(text("audition_target_db") + ":");
    const std::tuple<LabelComponent*, RoundedDropDownContainer*, Setting> rows[] = {
        {&toneTypeLabel, toneTypeDropdown.get(), Setting::toneType},
        {&calibrationLabel, calibrationDropdown.get(), Setting::calibration},
        {&speedLabel, speedDropdown.get(), Setting::speed},
        {&displayLabel, displayDropdown.get(), Setting::display}};
    for (const auto& [label, dropdown, setting] : rows)
        TestSheet::relabel(*label, *dropdown, setting);
    // The information lines contain translated words around their values, so they are built anew
    // and not just given a new caption.
    updateInfoLabels();
    refreshThemeColours();
    repaint();
}

// ---- Demonstration targets --------------------------------------------------------------------

void ManualAuditionPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Test = OnboardingDemoTargetIds::Tessaly::Test;
    OnboardingDemoRegistration::registerPanel(registry, Test::manualAuditionPanel, this,
                                              "Manual audition overlay shown during the Tessaly hearing test.");
    TYDialogCard::registerClickTargets(
        registry, *this,
        {{&Test::manualAuditionBackdropDismiss, &backdropButton,
          "Dismiss the Tessaly manual audition overlay by clicking outside the panel."},
         {&Test::manualAuditionPlayBtn, &playButton, "Play the currently selected manual audition sample."},
         {&Test::manualAuditionDismissBtn, &dismissButton, "Close the manual audition overlay."}});

    // Each drop-down's index is held to its items: calibration is off or on, the frequency list to
    // its length (0 with fewer than two items).
    using Member = std::unique_ptr<RoundedDropDownContainer> ManualAuditionPanel::*;
    // Members are named by pointer-to-member, so one pair of lambdas serves all five drop-downs
    // and looks each one up on the live panel at every call.
    const std::tuple<const juce::String*, Member, const char*> dropdowns[] = {
        {&Test::manualAuditionToneType, &ManualAuditionPanel::toneTypeDropdown,
         "Tone type selector in the Tessaly manual audition overlay."},
        {&Test::manualAuditionCalibrationType, &ManualAuditionPanel::calibrationDropdown,
         "Calibration selector in the Tessaly manual audition overlay."},
        {&Test::manualAuditionSpeed, &ManualAuditionPanel::speedDropdown,
         "Speed selector in the Tessaly manual audition overlay."},
        {&Test::manualAuditionDisplay, &ManualAuditionPanel::displayDropdown,
         "Display selector in the Tessaly manual audition overlay."},
        {&Test::manualAuditionFrequency, &ManualAuditionPanel::frequencyDropdown,
         "Frequency selector in the Tessaly manual audition overlay."}};
    juce::WeakReference<ManualAuditionPanel> weak(this);
    for (const auto& [id, member, description] : dropdowns)
    {
        if ((this->*member) == nullptr)
            continue;
        // The lambdas outlive this loop, so they hold the weak reference and their own copy of the
        // member pointer. The explicit copy is needed because C++17 does not let a lambda capture
        // a structured binding directly.
        OnboardingDemoRegistration::registerGetSet(
            registry, *id, (this->*member).get(),
            [weak, member = member]() -> juce::var {
                auto* panel = weak.get();
                if (panel == nullptr || (panel->*member) == nullptr)
                    return 0;
                return (panel->*member)->getComboBox().getSelectedItemIndex();
            },
            [weak, member = member](const juce::var& value) {
                auto* panel = weak.get();
                if (panel == nullptr || (panel->*member) == nullptr)
                    return;
                auto& dropdown = *(panel->*member);
                auto& box = dropdown.getComboBox();
                // Out-of-range values are pulled in: -2 becomes 0, 5 for calibration becomes 1,
                // and 7 in a list of three items becomes 2.
                int index = std::max(0, (int) value);
                if (member == &ManualAuditionPanel::calibrationDropdown)
                    index = index > 0 ? 1 : 0;
                else
                    index = box.getNumItems() < 2 ? 0 : std::min(index, box.getNumItems() - 1);
                // The combo box selects by item id and not by position, hence the conversion. The
                // synchronous notification lets its listeners react before the setter returns. In
                // an empty list the id is 0, which selects nothing.
                box.setSelectedId(box.getItemId(index), juce::sendNotificationSync);
                dropdown.syncComboThemeColours();
                dropdown.scheduleAsyncComboThemeSync();
            },
            description, "comboBox");
    }

    OnboardingDemoRegistration::registerGetSet(
        registry, Test::manualAuditionEarToggle, &earToggle,
        [weak]() -> juce::var { return weak != nullptr && weak->earToggle.getToggleState(); },
        [weak](const juce::var& value) {
            // Goes through setEar() and not the toggle alone, so that the session, the caption and
            // the frequency list change with it.
            if (auto* panel = weak.get())
                panel->setEar((bool) value);
        },
        "Ear selection toggle in the Tessaly manual audition overlay.", "toggle");
    OnboardingDemoRegistration::registerGetSet(
        registry, Test::manualAuditionTargetDb, &targetDbEditor,
        [weak]() -> juce::var { return weak != nullptr ? weak->targetDbEditor.getText().getDoubleValue() : 0.0; },
        [weak](const juce::var& value) {
            // The value is written as given, without the frequency's limit. The step buttons and
            // requestPlay() apply that limit when they next read the editor.
            if (auto* panel = weak.get())
                panel->targetDbEditor.setText(juce::String((double) value), false);
        },
        "Target dB input in the Tessaly manual audition overlay.", "state");
    TYDialogCard::registerClickTargets(registry, *this,
                                       {{&Test::manualAuditionDbMinusBtn, &dbMinusButton,
                                         "Decrease the target dB in the Tessaly manual audition overlay."},
                                        {&Test::manualAuditionDbPlusBtn, &dbPlusButton,
                                         "Increase the target dB in the Tessaly manual audition overlay."}});
}
