#pragma once
// The profile step of the setup view: name, e-mail, age and gender of the listener, the status line
// and the button that creates the hearing test. The setup's data side reads the fields when it
// creates the test and when the setup is submitted, and reports a created test here.
//
// This holds the fields and the readers the data side relies on; the device fields, the own
// headphones, layout, texts, theme and animation follow with the setup views.

#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProfileForm : public juce::Component
{
public:
    /** parameters may be null. */
    explicit ProfileForm(juce::AudioProcessorValueTreeState* parameters);
    ~ProfileForm() override;

    /** The age rule: the age field trimmed; empty gives 18; otherwise its leading integer (leading
        white space, an optional sign, digits; 0 when the text does not start with one), limited to
        18 to 99. */
    int getAgeValue() const;

    /** The gender of the chosen item: 1 "male", 2 "female", 3 "non-binary", 4 "other"; the
        placeholder item 0, no choice or any other item give the empty text. */
    juce::String getGenderText() const;

    /** The age rule applied to a text (see getAgeValue). */
    static int ageFromText(const juce::String& text);

    /** The profile as the form holds it: name and e-mail trimmed, the age rule's age, the gender. */
    struct Values
    {
        juce::String fullName;
        juce::String email;
        int age = 18;
        juce::String gender;
    };
    Values getValues() const;

    /** The test exists: the status line shows "profile_form_status_success" in the success colour,
        the busy animation stops and the create button is hidden. */
    void setTestCreationStatus(bool created);

    void resized() override;

    juce::AudioProcessorValueTreeState* const parameters;

    juce::TextEditor nameEditor;
    juce::TextEditor emailEditor;
    juce::TextEditor ageEditor;
    /** Items in gender order, ids 1 to 5 for the items 0 to 4. */
    juce::ComboBox genderDropDown;
    /** The create-test button (Continue in the quick flow); its click is installed by the owner. */
    std::unique_ptr<HorizontalButton> continueButton;
    LabelComponent quickStatusLabel;

    /** The 1 kHz reference level in dB. */
    int referenceLevelDb = 112;
    bool testCreated = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProfileForm)
};
