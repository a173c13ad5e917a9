/*
 * Gives the listener's form its starting values and turns the raw fields into the profile that
 * getValues returns. Nothing is cached: each read takes the text and the chosen item as they stand
 * and puts the age through ageFromText. setTestCreationStatus is a one-way step that marks the
 * test as created and takes the button away.
 */
#include "hearing/setup/ProfileForm.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

namespace
{
// Keys and values share one index, which is also the drop-down's item index; a change of order in
// one table must be made in the other.
const char* const genderKeys[] = {"profile_form_gender_prefer_not", "profile_form_gender_male",
                                  "profile_form_gender_female", "profile_form_gender_nonbinary",
                                  "profile_form_gender_other"};
const char* const genderValues[] = {"", "male", "female", "non-binary", "other"};
}

ProfileForm::ProfileForm(juce::AudioProcessorValueTreeState* tree) : parameters(tree)
{
    auto& locale = LocaleManager::getInstance();

    for (auto* editor : {&nameEditor, &emailEditor, &ageEditor})
        addAndMakeVisible(*editor);
    nameEditor.setReadOnly(true);
    emailEditor.setReadOnly(true);
    ageEditor.setInputRestrictions(2, "0123456789");
    ageEditor.setText("18", juce::dontSendNotification);

    // Ids start at 1 because a ComboBox keeps 0 for "nothing selected".
    for (int item = 0; item < 5; ++item)
        genderDropDown.addItem(locale.getString(genderKeys[item]), item + 1);
    genderDropDown.setSelectedItemIndex(0, juce::dontSendNotification);
    addAndMakeVisible(genderDropDown);

    const auto createText = locale.getString("profile_form_create_button");
    continueButton = std::make_unique<HorizontalButton>(createText);
    continueButton->setStateTexts(createText, createText);
    continueButton->setClickingTogglesState(false);
    addAndMakeVisible(*continueButton);

    quickStatusLabel.setText(locale.getString("profile_form_status_submit"));
    addAndMakeVisible(quickStatusLabel);
}

ProfileForm::~ProfileForm() = default;

int ProfileForm::ageFromText(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return 18;
    auto p = trimmed.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    juce::int64 value = 0;
    // The bound of 1000 keeps a long run of digits from overflowing: "12345" stops at 1234 and is
    // then limited to 99, while "-5" gives -5 and "abc" gives 0, both raised to 18.
    while (juce::CharacterFunctions::isDigit(*p) && value < 1000)
        value = value * 10 + (*p++ - '0');
    if (negative)
        value = -value;
    return static_cast<int>(juce::jlimit<juce::int64>(18, 99, value));
}

int ProfileForm::getAgeValue() const
{
    return ageFromText(ageEditor.getText());
}

juce::String ProfileForm::getGenderText() const
{
    // The index is -1 when nothing is chosen, so the range check also guards the table access.
    const int item = genderDropDown.getSelectedItemIndex();
    return item >= 1 && item <= 4 ? juce::String(genderValues[item]) : juce::String();
}

ProfileForm::Values ProfileForm::getValues() const
{
    return {nameEditor.getText().trim(), emailEditor.getText().trim(), getAgeValue(), getGenderText()};
}

void ProfileForm::setTestCreationStatus(bool created)
{
    // Passing false changes nothing; it does not take a created test back.
    if (!created)
        return;
    if (quickStatusLabel.getParentComponent() != nullptr)
    {
        quickStatusLabel.setText(LocaleManager::getInstance().getString("profile_form_status_success"));
        quickStatusLabel.setTextColour(TemplateConstantsV2::Status::SUCCESS);
    }
    testCreated = true;
    if (continueButton != nullptr && continueButton->getParentComponent() != nullptr)
        continueButton->setVisible(false);
    resized();
    repaint();
}

void ProfileForm::resized()
{
    auto area = getLocalBounds().reduced(12);
    // The list type is spelled out because the fields are of two classes. Each row takes 36 plus a
    // gap of 8, so the four use 176 from the top.
    for (auto* row : std::initializer_list<juce::Component*>{&nameEditor, &emailEditor, &ageEditor, &genderDropDown})
    {
        row->setBounds(area.removeFromTop(36));
        area.removeFromTop(8);
    }
    quickStatusLabel.setBounds(area.removeFromTop(24));
    area.removeFromTop(8);
    if (continueButton != nullptr)
        continueButton->setBounds(area.removeFromTop(44).withSizeKeepingCentre(200, 44));
}
