// The profile form: its height, the age rule, restoring and saving, the reference-level dialog,
// the regular and compact layouts, the animation, the language refresh of each form and the
// readable match rows.

#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "hearing/setupviews/ProfileForm.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "net/AppState.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"
#include "tests/support/RestingBeatCheck.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/ThemeContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace setupviewtest;
using R = juce::Rectangle<int>;

// Drives a real ProfileForm against a real processor: tests put values into the processor's state
// tree, make a form that reads them while it is constructed, then call its handlers and look at
// its members, layout and the tree again. State therefore has to be written before the form is
// made. The fixture owns the processor and the host, and the forms are locals of each test, so a
// form is gone before the things it refers to. Timer ticks and button clicks are called by hand;
// where a result may arrive through the message queue, the test pumps messages until it is there.
class ProfileFormTest : public ::testing::Test
{
protected:
    TessalyProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getTree();
    juce::ValueTree& state = tree.state;
    CompactHost host{false};

    // The caller owns the form; the host just shows it, and a JUCE component takes itself out of
    // its parent when destroyed. The host is the regular one, so a test of the compact layout has
    // to bring its own.
    std::unique_ptr<ProfileForm> makeForm()
    {
        auto form = std::make_unique<ProfileForm>(HearingTestModel(processor));
        host.addAndMakeVisible(*form);
        form->setBounds(0, 0, 616, 900);
        return form;
    }

    // The form publishes its wanted height as a component property instead of resizing itself. A
    // missing property would read as 0 here.
    static int preferred(const ProfileForm& form) { return (int) form.getProperties()["preferredHeight"]; }
};

TEST_F(ProfileFormTest, PreferredHeightCountsTheShownParts)
{
    auto form = makeForm();
    EXPECT_EQ(preferred(*form), 640);
    struct Case
    {
        bool anonymous, expanded, own;
        int matches;
        int expected;
    };
    // Own headphones add 50 and the expanded options 92, and the two add up: 640 + 50 + 92 = 782.
    // Anonymous mode takes 100 off, but there the expanded options add 78, not 92: 540 + 78 = 618.
    // Five matches add 363.
    const Case cases[] = {{false, false, false, 0, 640},      {false, false, true, 0, 690},
                          {false, true, false, 0, 732},       {false, true, true, 0, 782},
                          {true, false, false, 0, 540},       {true, true, false, 0, 618},
                          {false, false, false, 5, 640 + 363}};
    for (const auto& c : cases)
    {
        form->anonymousMode = c.anonymous;
        form->hardwiredExpanded = c.expanded;
        form->myHeadphonesVisible = c.own;
        // Cleared first, since the buttons of the previous case would count towards this one's
        // height.
        form->matchButtons.clear();
        for (int i = 0; i < c.matches; ++i)
            form->matchButtons.add(new HorizontalButton("match"));
        form->deviceMatchesVisible = c.matches > 0;
        // Setting the flags does not update the height; this call reads them and writes the
        // property.
        form->updatePreferredHeight();
        EXPECT_EQ(preferred(*form), c.expected);
    }
}

TEST_F(ProfileFormTest, TheAgeRuleNormalisesWhatTheFieldHolds)
{
    auto form = makeForm();
    // The leading integer is taken and held within 18 to 99. Blank text and "x4" have no leading
    // number and end at 18, while " 42y" keeps its 42 because spaces before it and letters after
    // it are ignored.
    const std::pair<const char*, int> cases[] = {{"", 18},   {"  ", 18},  {"7", 18},  {"18", 18}, {"19", 19},
                                                 {"99", 99}, {"150", 99}, {"-5", 18}, {"x4", 18}, {" 42y", 42}};
    for (const auto& [typed, age] : cases)
    {
        SCOPED_TRACE(typed);
        EXPECT_EQ(ProfileForm::ageFromText(typed), age);
        form->ageEditor.setText(typed, juce::dontSendNotification);
        // The text was set without a notification, so the handler for the return key is what
        // rewrites it.
        form->ageEditor.onReturnKey();
        EXPECT_EQ(form->ageEditor.getText(), juce::String(age));
    }
    // Leaving the field has to apply the same rule, or an age typed without pressing return would
    // stay as it is.
    form->ageEditor.setText("5", juce::dontSendNotification);
    form->ageEditor.onFocusLost();
    EXPECT_EQ(form->ageEditor.getText(), "18");
}

TEST_F(ProfileFormTest, RestoresTheAccountProfileAndTheDeviceFields)
{
    struct Case
    {
        const char* profile;
        juce::var level;
        const char* interfaceText;
        const char* age;
        int genderItem;
        int expectedLevel;
        bool expanded;
    };
    // Levels are held within 80 to 120, with 112 when none is stored: 130 gives 120 and 60 gives
    // 80. Genders match in either case, and an unknown or missing one selects item 0. A stored age
    // of 120 falls back to 18, whereas typing 150 gives 99. The hardwired options open when the
    // level is not 112 or an interface text is stored.
    const Case cases[] = {
        {R"({"full_name":"Ada","email":"ada@example.org","age":44,"gender":"Female"})", 130, nullptr, "44", 2, 120,
         true},
        {R"({"age":17,"gender":"do not want to specify"})", 112, nullptr, "18", 0, 112, false},
        {R"({"age":120,"gender":"NON-BINARY"})", juce::var(), "Focusrite", "18", 3, 112, true},
        {"not json", 60, nullptr, "18", 0, 80, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.profile);
        state.getOrCreateChildWithName("Transient", nullptr).setProperty("profile_json", c.profile, nullptr);
        // The cases share one state tree, so a level or interface left by the case before would
        // otherwise open the options in this one.
        state.removeProperty("setup_one_khz_db_volume", nullptr);
        state.removeProperty("setup_interface_or_amp", nullptr);
        if (!c.level.isVoid())
            state.setProperty("setup_one_khz_db_volume", c.level, nullptr);
        if (c.interfaceText != nullptr)
            state.setProperty("setup_interface_or_amp", c.interfaceText, nullptr);
        // Made after the properties are in place, as the form reads them in its constructor.
        auto form = makeForm();
        EXPECT_EQ(form->ageEditor.getText(), c.age);
        EXPECT_EQ(form->genderDropDown.getComboBox().getSelectedItemIndex(), c.genderItem);
        EXPECT_EQ(form->referenceLevelDb, c.expectedLevel);
        EXPECT_EQ(form->hardwiredExpanded, c.expanded);
        EXPECT_EQ(form->interfaceEditor.isVisible(), c.expanded);
        EXPECT_EQ(form->hardwiredOptionsButton.isVisible(), !c.expanded);
    }
    EXPECT_EQ(makeForm()->nameEditor.getText(), ""); // "not json" left the name alone
}

TEST_F(ProfileFormTest, TheAccountFieldsSayWhenNoAccountFillsThem)
{
    // They take no typing: without an account they are dimmed and say so; filled, they read as
    // the account's.
    for (const bool signedIn : {false, true})
    {
        SCOPED_TRACE(signedIn);
        // An empty profile string stands for having no account here; the form has to take it as
        // signed out and not as a broken profile.
        state.getOrCreateChildWithName("Transient", nullptr)
            .setProperty("profile_json", signedIn ? R"({"full_name":"Ada","email":"ada@example.org"})" : "", nullptr);
        auto form = makeForm();
        for (auto* editor : {&form->nameEditor, &form->emailEditor})
        {
            EXPECT_TRUE(editor->isReadOnly());
            // The normal arrow replaces the text cursor, which would promise that the field can be
            // typed in.
            EXPECT_EQ(editor->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
            if (signedIn)
                EXPECT_FLOAT_EQ(editor->getAlpha(), 1.0f);
            else // set back, as far as it still reads
                EXPECT_LT(editor->getAlpha(), 1.0f);
        }
        const auto& locale = LocaleManager::getInstance();
        // The fields are empty when signed out, so this placeholder is the text the user sees
        // there.
        EXPECT_EQ(form->nameEditor.getTextToShowWhenEmpty(),
                  locale.getString(signedIn ? "profile_form_placeholder_name" : "profile_form_not_signed_in"));
        EXPECT_EQ(form->emailEditor.getTextToShowWhenEmpty(),
                  locale.getString(signedIn ? "profile_form_placeholder_email" : "profile_form_not_signed_in"));
    }
}

TEST_F(ProfileFormTest, SavesTheSevenProperties)
{
    auto form = makeForm();
    // Names and headphones are trimmed on saving, and the age goes through the same rule as the
    // field, so 7 is saved as 18 even though neither return nor a focus change came first.
    form->nameEditor.setText("  Ada Lovelace ", juce::dontSendNotification);
    form->ageEditor.setText("7", juce::dontSendNotification);
    form->genderDropDown.setSelectedItemIndex(3, juce::dontSendNotification);
    form->headphoneEditor.setText(" HD 600 ", juce::dontSendNotification);
    form->saveToValueTreeState();
    EXPECT_EQ(state["userName"].toString(), "Ada Lovelace");
    EXPECT_EQ((int) state["userAge"], 18);
    // The saved gender is a fixed lower-case word, not the item's label, so it does not depend on
    // the interface language. Item 0 is saved as an empty string.
    EXPECT_EQ(state["userGender"].toString(), "non-binary");
    EXPECT_EQ(state["setup_headphone_or_earbud"].toString(), "HD 600");
    EXPECT_EQ((int) state["setup_one_khz_db_volume"], 112);
    form->genderDropDown.setSelectedItemIndex(0, juce::dontSendNotification);
    form->saveToValueTreeState();
    EXPECT_EQ(state["userGender"].toString(), "");

    ProfileForm detached(std::nullopt); // no test: defaults, and saving does nothing
    detached.saveToValueTreeState();
    EXPECT_EQ(detached.referenceLevelDb, 112);
}

TEST_F(ProfileFormTest, TheLevelDialogOpensOnTheLevelAndSavesAChoice)
{
    auto form = makeForm();
    EXPECT_EQ(form->adjustReferenceLevelButton.getButtonText(), "Adjust reference level (112 dB)");
    host.setSize(1000, 800);
    form->adjustReferenceLevelButton.onClick();
    auto* dialog = form->calibrationLevelDialog.get();
    ASSERT_NE(dialog, nullptr);
    // The dialog is a child of the host, not of the form, so it is centred in the whole window:
    // (1000 - 450) / 2 = 275 and (800 - 420) / 2 = 190.
    EXPECT_EQ(dialog->getParentComponent(), &host);
    EXPECT_EQ(dialog->getBounds(), R(275, 190, 450, 420));
    // The item has a non-breaking space between number and unit, so a plain "112 dB" would not
    // match; the button's text above does use a plain space.
    EXPECT_EQ(dialog->dropDown->getComboBox().getText(), juce::String::fromUTF8("112\u00a0dB"));
    form->adjustReferenceLevelButton.onClick(); // a second press opens nothing
    EXPECT_EQ(form->calibrationLevelDialog.get(), dialog);

    dialog->dropDown->setSelectedItemIndex(0, juce::dontSendNotification);
    dialog->okButton.onClick();
    // The dialog may still exist when its own click handler returns, so wait until the form has
    // let go of it before reading the result.
    tessaly::test::pumpUntil([&form] { return form->calibrationLevelDialog == nullptr; });
    EXPECT_EQ(form->referenceLevelDb, 80);
    EXPECT_EQ((int) state["setup_one_khz_db_volume"], 80);
    EXPECT_EQ(form->adjustReferenceLevelButton.getButtonText(), "Adjust reference level (80 dB)");

    // Removed so that a save on cancel would show: the property would come back.
    state.removeProperty("setup_one_khz_db_volume", nullptr);
    host.setSize(300, 300);
    form->showCalibrationLevelDialog();
    // In a host smaller than the dialog the width keeps 10 px free on each side, 300 - 2 * 10 =
    // 280, and the height is cut to the host's 300.
    EXPECT_EQ(form->calibrationLevelDialog->getBounds(), R(10, 0, 280, 300));
    form->calibrationLevelDialog->cancelButton.onClick();
    tessaly::test::pumpUntil([&form] { return form->calibrationLevelDialog == nullptr; });
    EXPECT_EQ(form->referenceLevelDb, 80);
    EXPECT_FALSE(state.hasProperty("setup_one_khz_db_volume")); // cancel saves nothing
}

TEST_F(ProfileFormTest, TheRegularLayoutAtWidth600)
{
    auto form = makeForm();
    // The difference between the form's width and the button's is what the margins take. Adding it
    // to 600 gives the wanted content width without repeating those margins: a button 590 wide
    // would make the form 626.
    form->setBounds(0, 0, 616 + 600 - form->hardwiredOptionsButton.getWidth(), 900); // a content area 600 wide
    ASSERT_EQ(form->hardwiredOptionsButton.getWidth(), 600);
    const int x = 8;
    const int top = form->nameLabel.getY();
    EXPECT_EQ(form->nameLabel.getBounds(), R(x, top, 120, 30));
    // A caption of 120 and a gap of 18 put the fields at 138, and 138 + 462 = 600 fills the row.
    // Rows are 30 high and 48 apart.
    EXPECT_EQ(form->nameEditor.getBounds(), R(x + 138, top, 462, 30));
    EXPECT_EQ(form->emailEditor.getY(), top + 48);
    EXPECT_EQ(form->ageEditor.getBounds(), R(x + 138, top + 96, 120, 30));
    EXPECT_EQ(form->genderLabel.getBounds(), R(x + 270, top + 96, 80, 30));
    // Age and gender share a row: the age field ends at 258, the gender caption runs from 270 to
    // 350, and the list from 368 to 600.
    EXPECT_EQ(form->genderDropDown.getBounds(), R(x + 368, top + 96, 232, 30));
    EXPECT_EQ(form->headphoneEditor.getBounds(), R(x + 138, top + 144, 462, 30));
    EXPECT_EQ(form->ownResponseHintLabel.getBounds(), R(x + 138, top + 180, 462, 34));
    EXPECT_EQ(form->addOwnMeasurementLink.getY(), top + 214);
    EXPECT_EQ(form->hardwiredOptionsButton.getBounds(), R(x, top + 248, 600, 26));
    // Centred at (600 - 200) / 2 = 200. The options button ends at 248 + 26 = 274, and Continue
    // follows 18 below it.
    EXPECT_EQ(form->continueButton->getBounds(), R(x + 200, top + 274 + 18, 200, 44));
    EXPECT_EQ(form->quickStatusLabel.getBounds(), R(x, top + 274 + 18 + 44 + 10, 600, 20));
    // The box round the device fields belongs to the compact layout; here it has to stay empty.
    EXPECT_TRUE(form->deviceSectionBounds.isEmpty());

    AppState::getInstance().setOffline(true); // anonymous: the name and e-mail rows go
    auto anonymous = makeForm();
    // The offline flag is shared by the whole process, so it is put back before the checks. The
    // form keeps the mode it took when it was made.
    AppState::getInstance().setOffline(false);
    EXPECT_TRUE(anonymous->anonymousMode);
    EXPECT_FALSE(anonymous->nameEditor.isVisible());
    EXPECT_EQ(anonymous->ageEditor.getY(), top);
}

TEST_F(ProfileFormTest, TheCompactLayoutStacksCaptionsAndUsesTheFixedColours)
{
    CompactHost compact(true);
    ProfileForm form{HearingTestModel(processor)};
    compact.addAndMakeVisible(form);
    form.setBounds(0, 0, 600, 900);
    EXPECT_EQ(form.nameLabel.getFont().getHeight(), 15.0f);
    const int w = form.nameEditor.getWidth();
    // Compact rows put the caption above its field with a gap of 4, and the fields share one left
    // edge and one width.
    EXPECT_EQ(form.nameEditor.getBounds(), R(18, form.nameLabel.getBottom() + 4, w, 34));
    EXPECT_EQ(form.nameLabel.getBounds(), R(18, form.nameLabel.getY(), w, 19));
    EXPECT_EQ(form.genderDropDown.getBounds(), R(18, form.genderLabel.getBottom() + 4, w, 34));
    EXPECT_TRUE(form.deviceSectionTitleLabel.isVisible());
    // The section box reaches 8 px beyond the fields on each side: 18 - 8 = 10, and the width
    // grows by 16.
    EXPECT_EQ(form.deviceSectionBounds.getX(), 10);
    EXPECT_EQ(form.deviceSectionBounds.getWidth(), w + 16);
    EXPECT_EQ(form.deviceSectionBounds.getY(), form.genderDropDown.getBottom() + 13);
    EXPECT_EQ(form.deviceSectionBounds.getBottom(), form.addOwnMeasurementLink.getBottom() + 12);
    // The colours come from the fixed default set, not from the theme's constants that the regular
    // layout's checks use.
    EXPECT_EQ(form.nameLabel.findColour(juce::Label::textColourId), TemplateConstantsV2Default::Text::PRIMARY);
    EXPECT_EQ(form.headphoneEditor.textColour, TemplateConstantsV2Default::Text::PRIMARY);
}

TEST_F(ProfileFormTest, TheTracerRunsTwoLapsAndTheTestStopsThePulse)
{
    auto form = makeForm();
    EXPECT_TRUE(form->isTimerRunning());
    int ticks = 0;
    // Ticks are called directly, so the animation runs without waiting for real time. The limit of
    // 1000 ends the loop if the tracer never completes its laps.
    while (form->tracerPasses < 2 && ticks < 1000)
    {
        form->timerCallback();
        ++ticks;
    }
    EXPECT_EQ(form->tracerPasses, 2);
    EXPECT_NEAR(ticks, 167, 1); // two laps of 1 / 0.012 ticks
    const float position = form->tracerPosition;
    // One tick more, not counted in ticks, shows that the tracer stands still after its second lap
    // while the pulse goes on.
    form->timerCallback();
    EXPECT_EQ(form->tracerPasses, 2);
    EXPECT_EQ(form->tracerPosition, position);
    EXPECT_NEAR(form->pulseAlpha, (1.0f - form->pulseFraction) * 0.6f, 1e-5f);

    // Continue glows for four pulses of 50 ticks, then the form rests.
    while (form->getTimerInterval() == ProfileForm::animationFrameMs && ticks < 1000)
    {
        form->timerCallback();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 201, 2);
    // At rest the timer is not stopped but slowed down, and its ticks must leave the pulse phase
    // alone.
    EXPECT_TRUE(tessaly::test::restsOnTheBeat(*form, ProfileForm::restingCheckMs)) << "looks on the resting beat";
    const float rested = form->pulsePhase;
    form->timerCallback();
    EXPECT_EQ(form->pulsePhase, rested);

    // A created test stops the timer altogether, in contrast to the resting state above.
    form->setTestCreationStatus(true);
    EXPECT_FALSE(form->isTimerRunning());
    EXPECT_FALSE(form->continueButton->isVisible());
    EXPECT_EQ(form->quickStatusLabel.getText(), "Test created, please proceed");
    EXPECT_EQ(form->quickStatusLabel.getTextColour(), TemplateConstantsV2::Status::SUCCESS);
}

TEST_F(ProfileFormTest, AnOwnHeadphoneSetsTheLevelFromItsRecord)
{
    auto form = makeForm();
    // The record's level is rounded, with a half going to the even number (100.5 gives 100), and
    // capped at 120. A level of 0 gives 120 and not the lower limit of 80.
    const std::pair<float, int> cases[] = {{100.6f, 101}, {130.0f, 120}, {0.0f, 120}, {100.5f, 100}};
    for (const auto& [volume, expected] : cases)
    {
        AutoEqService::DeviceIndexEntry entry;
        entry.fullName = "Own " + juce::String(volume);
        entry.uuid = "u";
        entry.defaultOneKhzDbVolume = volume;
        form->myHeadphoneEntries = {entry};
        form->rebuildMyHeadphonesItems();
        juce::String chosen;
        form->onDeviceMatchChosen = [&chosen](const ProfileForm::DeviceMatchCandidate& c) { chosen = c.fullName; };
        // Item 0 is the heading, so the first headphone is item 1. The selection is made silently
        // and onChange called by hand, so the handler runs once and at a known moment.
        form->myHeadphonesDropDown.setSelectedItemIndex(1, juce::dontSendNotification);
        form->myHeadphonesDropDown.getComboBox().onChange();
        EXPECT_EQ(form->referenceLevelDb, expected);
        EXPECT_EQ(chosen, entry.fullName);
        EXPECT_EQ(form->headphoneEditor.getText(), entry.fullName);
        EXPECT_TRUE(form->adjustReferenceLevelButton.getButtonText().contains(juce::String(expected)));
    }
    // Picking the heading must not count as a choice, so reaching this callback fails the test.
    form->onDeviceMatchChosen = [](const ProfileForm::DeviceMatchCandidate&) { FAIL() << "the heading chose"; };
    form->myHeadphonesDropDown.setSelectedItemIndex(0, juce::dontSendNotification);
    form->myHeadphonesDropDown.getComboBox().onChange();
}

TEST_F(ProfileFormTest, TypingInQuickModeShowsContinueAndHandsOverTheText)
{
    auto form = makeForm();
    form->quickMode = true;
    // Hidden first, so that its return can be put down to the typing.
    form->continueButton->setVisible(false);
    juce::String handed;
    form->onDeviceTextChanged = [&handed](const juce::String& t) { handed = t; };
    // This time the change is announced, since the form reacts to the editor's message. The
    // callback may come later than this line, hence the wait below.
    form->headphoneEditor.setText("  hd 6 ", true);
    tessaly::test::pumpUntil([&handed] { return handed.isNotEmpty(); });
    EXPECT_EQ(handed, "hd 6");
    EXPECT_TRUE(form->continueButton->isVisible());
    EXPECT_EQ(form->quickStatusLabel.getText(), "Select a match, or continue with a generic device.");

    state.setProperty("setup_headphone_or_earbud", "Restored", nullptr);
    // Never added to a host: restoring the text must not depend on the form being shown.
    ProfileForm restored{HearingTestModel(processor)};
    EXPECT_EQ(restored.headphoneEditor.getText(), "Restored");
}

TEST_F(ProfileFormTest, BothFormsOfTheSetupAreRelabelledAfterOneLanguageChange)
{
    // Two forms are alive at once, as one language change has to reach both and not be used up by
    // the first.
    auto slideForm = makeForm();
    auto quickForm = makeForm();
    // The mode decides the words on Continue and whether the status line carries the matching
    // text, so the refresh has to look at it and not reset both forms to the same labels.
    quickForm->quickMode = true;
    {
        ScopedLanguage german("de");
        for (auto* form : {slideForm.get(), quickForm.get()})
        {
            EXPECT_EQ(form->nameLabel.getText(), text("profile_form_label_name"));
            EXPECT_EQ(form->titleLabel.getText(), text("profile_form_header_title"));
            EXPECT_EQ(form->genderDropDown.getComboBox().getItemText(1), text("profile_form_gender_male"));
        }
        EXPECT_NE(slideForm->nameLabel.getText(), "Full name");
        EXPECT_EQ(slideForm->continueButton->getButtonText(), text("profile_form_create_button"));
        EXPECT_EQ(quickForm->continueButton->getButtonText(), text("profile_form_continue_button"));
        EXPECT_EQ(quickForm->quickStatusLabel.getText(), text("profile_form_device_match_status"));
    }
    EXPECT_EQ(slideForm->nameLabel.getText(), "Full name");
    EXPECT_EQ(quickForm->nameLabel.getText(), "Full name");
}
} // namespace

namespace
{
TEST_F(ProfileFormTest, RowsSetBackBehindTheChoiceStillReadAndTheChosenRowDropsTheGreen)
{
    auto form = makeForm();
    juce::Array<ProfileForm::DeviceMatchCandidate> candidates;
    for (const auto* name : {"Sennheiser HD 600", "Sennheiser HD 650", "Sennheiser HD 560S"})
    {
        ProfileForm::DeviceMatchCandidate candidate;
        candidate.fullName = name;
        // The middle row is the one that is not calibrated, so it is never green, whatever is
        // chosen.
        candidate.isCalibrated = juce::String(name) != "Sennheiser HD 650";
        candidates.add(candidate);
    }
    form->showDeviceMatchCandidates("hd", candidates);
    ASSERT_EQ(form->matchButtons.size(), 3);
    form->matchButtons[0]->onClick();

    // The chosen calibrated row takes the button's own text on its pink fill; the other
    // calibrated row stays green.
    EXPECT_FALSE(form->matchButtons[0]->successText);
    EXPECT_FALSE(form->matchButtons[1]->successText);
    EXPECT_TRUE(form->matchButtons[2]->successText);
    EXPECT_EQ(form->matchButtons[0]->getAlpha(), 1.0f);
    // Made opaque so that the contrast is measured on a definite colour.
    const auto fill = TemplateConstantsV2::Button::DARK_FILL.withAlpha(1.0f);
    struct Row
    {
        const HorizontalButton* button;
        juce::Colour text;
    };
    for (const auto& row : {Row{form->matchButtons[1], TemplateConstantsV2::Button::TEXT_NORMAL},
                            Row{form->matchButtons[2], TemplateConstantsV2::Status::AUTH_OK},
                            Row{&form->notListedButton, TemplateConstantsV2::Button::TEXT_PINK}})
    {
        SCOPED_TRACE(row.button->getButtonText());
        const float alpha = row.button->getAlpha();
        // dimmedMatchAlpha is the floor; a row may be set back less than that where its text
        // colour needs it to stay readable.
        EXPECT_GE(alpha, ProfileForm::dimmedMatchAlpha);
        // The text is blended over the fill at the row's alpha before measuring, because the
        // blended colour is what the user reads; the pure text colour would give too high a ratio.
        EXPECT_GE(Theme::contrastRatio(fill.overlaidWith(row.text.withMultipliedAlpha(alpha)), fill), 4.5);
    }

    // Choosing "not listed" undims it and sets back the three rows; a row's green comes back.
    form->notListedButton.onClick();
    EXPECT_EQ(form->notListedButton.getAlpha(), 1.0f);
    EXPECT_TRUE(form->matchButtons[0]->successText);
}
} // namespace

namespace
{
TEST_F(ProfileFormTest, QuickContinueFollowsTheRowsUntilAMatchListOutgrowsTheForm)
{
    auto form = makeForm();
    form->quickMode = true;
    form->quickStatusLabel.setVisible(true);
    form->continueButton->setVisible(true);
    form->setBounds(0, 0, 760, 752); // the quick flow's panel in a window 800 high
    // Continue changes its parent between the content and the form, so its box is converted to the
    // form's coordinates, where it can be compared with the viewport in both cases.
    const auto shown = [&form] {
        return form->getLocalArea(form->continueButton.get(), form->continueButton->getLocalBounds());
    };
    const auto visibleRows = [&form] { return form->viewport->getBounds(); };

    // Without a list, Continue is one of the rows, right below them and in view.
    EXPECT_EQ(form->continueButton->getParentComponent(), form->contentComponent.get());
    EXPECT_TRUE(visibleRows().contains(shown()));

    juce::Array<ProfileForm::DeviceMatchCandidate> candidates;
    for (const auto* name : {"HD 650", "HD 600", "HD 560S", "HD 800 S", "HD 25"})
    {
        ProfileForm::DeviceMatchCandidate candidate;
        candidate.fullName = name;
        candidates.add(candidate);
    }
    form->showDeviceMatchCandidates("hd", candidates);
    form->setBounds(0, 0, 760, 752); // the flow keeps the panel at the window's height
    // Without this the checks below could pass simply because everything fits and nothing has to
    // scroll.
    ASSERT_GT(preferred(*form), 752);

    // The rows scroll; Continue and the status line stay whole below them.
    EXPECT_TRUE(form->getLocalBounds().contains(shown()));
    EXPECT_FALSE(shown().intersects(visibleRows()));
    EXPECT_TRUE(form->getLocalBounds().contains(form->quickStatusLabel.getBounds()));
    EXPECT_EQ(form->quickStatusLabel.getParentComponent(), form.get());

    form->hideDeviceMatches();
    // The form's size has not changed, and JUCE calls resized by itself just for a new size, so
    // the layout is run by hand.
    form->resized();
    EXPECT_EQ(form->continueButton->getParentComponent(), form->contentComponent.get());
    EXPECT_TRUE(visibleRows().contains(shown()));
}
} // namespace

namespace
{
/** How far a point lies from the outline of a pill (ends of half its height) round the box. */
float distanceToPill(juce::Point<float> p, juce::Rectangle<float> box)
{
    // With r as half the shorter side, qx and qy measure how far the point lies beyond the pill's
    // straight core. For a box of 100 by 30, r is 15: the middle of the right end gives qx = 15
    // and qy = 0, so a distance of 0, while the box's corner gives hypot(15, 15) - 15, about 6.2.
    const float r = 0.5f * std::min(box.getWidth(), box.getHeight());
    const float qx = std::abs(p.x - box.getCentreX()) - (0.5f * box.getWidth() - r);
    const float qy = std::abs(p.y - box.getCentreY()) - (0.5f * box.getHeight() - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The absolute value makes points inside and outside the outline count alike.
    return std::abs(outside + std::min(std::max(qx, qy), 0.0f) - r);
}

// The tracer's dots run along the empty headphone field's own pill, all the way round: none stands
// beside it, off its rounded ends.
TEST_F(ProfileFormTest, TheTracerKeepsToTheHeadphoneFieldsRoundedOutline)
{
    auto form = makeForm();
    auto& content = *form->contentComponent;
    const auto field = form->headphoneEditor.getBounds().toFloat();
    const auto dot = TemplateConstantsV2::CorePalette::ACCENT_PINK_LIGHT;
    int seen = 0;
    // Some 25 positions cover the lap, both straight sides and both round ends; the position is
    // set directly, without timer ticks.
    for (float position = 0.0f; position < 1.0f; position += 0.04f)
    {
        form->tracerPosition = position;
        const auto image = tessaly::test::paintInto(content.getWidth(), content.getHeight(),
                                                    [&](juce::Graphics& g) { form->paintScaffoldContent(g); });
        // The search stays near the field, where the pink can be taken for the tracer's, and is
        // clipped to the image so that no pixel outside it is read.
        const auto around = field.expanded(12.0f).getIntersection(image.getBounds().toFloat()).toNearestInt();
        for (int y = around.getY(); y < around.getBottom(); ++y)
            for (int x = around.getX(); x < around.getRight(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                // Faint pixels at the edges and other colours are skipped, so the distance is
                // measured on the body of a dot.
                if (c.getAlpha() < 120 || std::abs(c.getRed() - dot.getRed()) > 40
                    || std::abs(c.getBlue() - dot.getBlue()) > 40)
                    continue;
                ++seen;
                const float d = distanceToPill({(float) x + 0.5f, (float) y + 0.5f}, field);
                // The limit is 4.9 px. The corner of a field 30 high lies about 6.2 px off its
                // pill, so dots following the square box would fail here.
                ASSERT_LE(d, 3.4f + 1.5f) << "a dot at " << x << "," << y << " at " << position;
            }
    }
    // If no dot were found, the loop would have checked nothing and still passed.
    EXPECT_GT(seen, 100);
}

// A hint that takes three lines in its language (German) gets them: it neither runs up into the
// headphone field nor under the link below, and the form counts the extra height.
TEST_F(ProfileFormTest, TheHeadphoneHintTakesTheLinesItsLanguageNeeds)
{
    auto& locale = LocaleManager::getInstance();
    for (const char* language : {"en", "de"})
    {
        SCOPED_TRACE(language);
        // Loaded before the form is made, so the hint is laid out with this language's text from
        // the start.
        locale.loadLocale(language);
        auto form = makeForm();
        form->setBounds(0, 0, 560, 900);
        form->resized();
        const auto& hint = form->ownResponseHintLabel;
        EXPECT_GE(hint.getY(), form->headphoneEditor.getBottom());
        EXPECT_GE(hint.getHeight(), hint.getPreferredHeightForWidth(hint.getWidth()));
        EXPECT_GE(form->addOwnMeasurementLink.getY(), hint.getBottom());
        // 34 is the hint's height in the regular layout and already part of the 640; only what
        // exceeds it is added. A hint 50 high would give 656.
        EXPECT_EQ(preferred(*form), 640 + std::max(0, hint.getHeight() - 34));
    }
    // The tables are shared by the whole executable, and later tests compare with English words.
    // The loop uses EXPECT checks, which do not leave the test early, so this line is reached even
    // after one fails.
    locale.loadLocale("en");
}
} // namespace
