/*
 * Asks for a preset's name, type and description and hands the answers to a save callback, or
 * reports a cancel. One table, kTypeList, feeds the type list, the captions and the preset type
 * that is saved. Choosing a type runs typeChanged, which enables Save and shows or hides the
 * limiter rows; resized then lays out what is visible. Both answers close through
 * DialogFrame::finish, which is given the callback together with copies of the values. Theme and
 * language changes restyle or relabel the existing widgets instead of building them again.
 */
#include "presets/browser/CustomPresetSaveDialog.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "presets/browser/PresetDialogSurface.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>
#include <array>

namespace TC = TemplateConstantsV2;
namespace DO = TemplateConstantsV2::DialogOverlay;

namespace
{
// Three kinds of row: no text is a separator, a text without a preset type is a section title, and
// a text with one is a type that can be saved. The order is that of the drop-down, and
// headerRedirect relies on each title standing before its types. Ids follow no order, but those of
// rows with text must be unique and not 0, which a juce::ComboBox keeps for "nothing selected".
// The array size must grow with the table.
constexpr std::array<CustomPresetSaveDialog::TypeEntry, 55> kTypeList{{
    {119, "--- META ---", nullptr},
    {0, nullptr, nullptr},
    {120, "META PRESET", "META_PRESET"},
    {0, nullptr, nullptr},
    {100, "--- FULL PRESET ---", nullptr},
    {0, nullptr, nullptr},
    {101, "FULL PRESET", "QUOZ_FULL_PRESET"},
    {0, nullptr, nullptr},
    {110, "--- MACRO ---", nullptr},
    {0, nullptr, nullptr},
    {111, "MACRO PRESET", "MACRO_PRESET"},
    {0, nullptr, nullptr},
    {14, "--- EQ ---", nullptr},
    {0, nullptr, nullptr},
    {15, "EQ FULL STATE", "EQ_FULL"},
    {16, "BASE", "HC_BASE"},
    {17, "PROFILE", "PROFILE"},
    {18, "MBE_REFERENCE", "MBE_REF"},
    {19, "MBE_PROFILE_BLEND", "MBE_HTB"},
    {26, "MBE_MID_SIDES", "MBE_MS"},
    {20, "MBE_MS_MIDDLE", "MBE_MSM"},
    {21, "MBE_MS_SIDES", "MBE_MSS"},
    {22, "MBE_LR_COMBINED", "MBE_LRP"},
    {23, "MBE_LEFT_GAIN", "MBE_LRL"},
    {24, "MBE_RIGHT_GAIN", "MBE_LRR"},
    {25, "MBE_CORRECTION", "MBE_CR"},
    {0, nullptr, nullptr},
    {1, "--- LIMITER ---", nullptr},
    {0, nullptr, nullptr},
    {2, "LIMITER FULL STATE", "FULL_STATE"},
    {4, "ONYR_PASS1", "ONYR_PASS1"},
    {5, "SIMPLE", "SIMPLE"},
    {6, "STANDARD", "STANDARD"},
    {7, "ENHANCED", "ENHANCED"},
    {8, "GLOBAL", "GLOBAL_COLUMN"},
    {9, "MULTIBAND", "MULTIBAND_COLUMN"},
    {10, "SOFT_LEGACY", "SOFT_LEGACY"},
    {28, "SOFT_MVP2", "SOFT_MVP2"},
    {11, "HARD_SAFETY", "SAFETY_COLUMN"},
    {12, "METER_CONTAINER", "METER_CONTAINER"},
    {13, "DRIVE X THRESHOLD", "DRIVE_REDUCTION"},
    {27, "ADAPTIVE INPUT", "ADAPT_IN"},
    {0, nullptr, nullptr},
    {130, "--- CROSSFEED ---", nullptr},
    {0, nullptr, nullptr},
    {131, "CROSSFEED PRESET", "CROSSFEED"},
    {0, nullptr, nullptr},
    {140, "--- POSTDSPEQ ---", nullptr},
    {0, nullptr, nullptr},
    {141, "POSTDSPEQ PRESET", "POSTDSPEQ"},
    {0, nullptr, nullptr},
    {150, "--- GRAPHS ---", nullptr},
    {0, nullptr, nullptr},
    {151, "GRAPHS FULL PANEL", "GRAPHS_FULL"},
    {152, "GRAPHS SPLIT PANEL", "GRAPHS_SPLIT"},
}};

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** Takes a band of `height` from the top of `area`, or what is left when less. */
juce::Rectangle<int> band(juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop(height);
}
} // namespace

std::span<const CustomPresetSaveDialog::TypeEntry> CustomPresetSaveDialog::typeEntries()
{
    return kTypeList;
}

// Maps a table text to its caption in the current language; the text itself remains the key for
// the other lookups. A missing or empty translation, or a text not in the table, gives the text
// back unchanged.
juce::String CustomPresetSaveDialog::shownTextFor(const juce::String& itemText)
{
    const auto caption = [](const juce::String& key) {
        return LocaleManager::getInstance().findString(key).value_or(juce::String());
    };
    for (const auto& entry : kTypeList)
    {
        if (entry.text == nullptr || itemText != entry.text)
            continue;
        if (entry.presetType != nullptr)
        {
            // The key comes from the preset type, not the text: "EQ FULL STATE" has the type
            // EQ_FULL and looks up "presetdialog_type_eq_full".
            const auto shown = caption("presetdialog_type_" + juce::String(entry.presetType).toLowerCase());
            return shown.isNotEmpty() ? shown : itemText;
        }
        // A section title, "--- NAME ---".
        const auto name = itemText.trimCharactersAtStart("- ").trimCharactersAtEnd("- ");
        // "--- FULL PRESET ---" is trimmed to "FULL PRESET" and looks up
        // "presetdialog_section_full_preset"; the dashes are put back around the translation.
        const auto shown = caption("presetdialog_section_" + name.toLowerCase().replaceCharacter(' ', '_'));
        return shown.isNotEmpty() ? "--- " + shown + " ---" : itemText;
    }
    return itemText;
}

// Expects the table text, not a translated caption: "BASE" gives "HC_BASE". Section titles and
// unknown texts come back as they are.
juce::String CustomPresetSaveDialog::presetTypeForText(const juce::String& itemText)
{
    for (const auto& entry : kTypeList)
        if (entry.presetType != nullptr && itemText == entry.text)
            return entry.presetType;
    return itemText;
}

// Gives the id of the first type after a section title, stepping over the separator between them:
// 14 (EQ) leads to 15, 119 (META) to 120. For a type or an unknown id the answer is 0. The text
// check keeps separators, which share id 0, from counting as titles. A title without types of its
// own would lead into the next section.
int CustomPresetSaveDialog::headerRedirect(int itemId)
{
    for (size_t i = 0; i < kTypeList.size(); ++i)
        if (kTypeList[i].id == itemId && kTypeList[i].presetType == nullptr && kTypeList[i].text != nullptr)
            for (size_t j = i + 1; j < kTypeList.size(); ++j)
                if (kTypeList[j].presetType != nullptr)
                    return kTypeList[j].id;
    return 0;
}

// typeChanged passes the text of the list here, not the preset type. That works because these four
// rows have the same word for both; a new text for one of them in kTypeList would keep its limiter
// rows hidden.
bool CustomPresetSaveDialog::isLimiterSourceType(const juce::String& presetType)
{
    return presetType == "ONYR_PASS1" || presetType == "SIMPLE" || presetType == "STANDARD" || presetType == "ENHANCED";
}

CustomPresetSaveDialog::CustomPresetSaveDialog(const juce::String& title) : dialogTitle(title)
{
    LocaleManager::getInstance().addLocaleListener(this);

    DialogFrame::addAnswerButton(*this, saveButton, text("presetdialog_save_button"), pillLookAndFeel,
                                 [this] { onSave(); });
    DialogFrame::addAnswerButton(*this, cancelButton, text("presetdialog_cancel_button"), pillLookAndFeel,
                                 [this] { onCancel(); });

    addAndMakeVisible(nameEditor);
    nameEditor.setFont(juce::Font(16.0f, juce::Font::plain));
    nameEditor.setText(text("presetdialog_default_preset_name"), false);
    styleEditor(nameEditor, TC::Text::PRIMARY);

    addAndMakeVisible(typeCombo);
    typeCombo.setLookAndFeel(&typeDropdownLookAndFeel);
    for (const auto& entry : kTypeList)
    {
        if (entry.text == nullptr)
            typeCombo.addSeparator();
        else
            typeCombo.addItem(entry.text, entry.id);
    }

    // Added without being shown: the limiter rows appear only once typeChanged meets a type that
    // needs them.
    addChildComponent(limiterSourceLabel);
    limiterSourceLabel.setText(text("presetdialog_source_column"), juce::dontSendNotification);
    limiterSourceLabel.setFont(juce::Font(14.0f, juce::Font::bold));
    limiterSourceLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);

    addChildComponent(limiterColumnToggle);
    limiterColumnToggle.setButtonText(text("presetdialog_limiter1"));
    limiterColumnToggle.setColour(juce::ToggleButton::textColourId, TC::Text::PRIMARY);
    limiterColumnToggle.setColour(juce::ToggleButton::tickColourId, DO::FIELD_OUTLINE);
    limiterColumnToggle.setColour(juce::ToggleButton::tickDisabledColourId,
                                  TC::CorePalette::NEAR_BLACK.brighter(0.15f));
    limiterColumnToggle.setToggleState(true, juce::dontSendNotification);
    limiterColumnToggle.onClick = [this] { limiterToggleClicked(); };

    typeCombo.onChange = [this] { typeChanged(); };
    // Nothing is selected yet; typeChanged enables the button with the first real type.
    saveButton.setEnabled(false);

    addAndMakeVisible(descriptionEditor);
    descriptionEditor.setFont(juce::Font(14.0f, juce::Font::plain));
    descriptionEditor.setMultiLine(true, true);
    descriptionEditor.setReturnKeyStartsNewLine(true);
    styleEditor(descriptionEditor, TC::Text::PRIMARY);

    const std::array<std::pair<juce::Label*, const char*>, 3> captions{
        {{&nameLabel, "presetdialog_name_label"},
         {&typeLabel, "presetdialog_type_label"},
         {&descriptionLabel, "presetdialog_description_label"}}};
    for (const auto& [label, key] : captions)
    {
        addAndMakeVisible(*label);
        label->setText(text(key), juce::dontSendNotification);
        label->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
        label->setFont(juce::Font(14.0f, juce::Font::bold));
    }

    // Replaces the provisional colours set above and fills in the hints. The size comes last
    // because setting it runs resized, which places all the widgets.
    refreshThemeColours();
    setSize(defaultWidth, defaultHeight);
}

CustomPresetSaveDialog::~CustomPresetSaveDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // The look-and-feel objects are members of this dialog, so the widgets must let go of them
    // before the members are destroyed.
    saveButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
    typeCombo.setLookAndFeel(nullptr);
    saveCallback = nullptr;
    cancelCallback = nullptr;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
}

void CustomPresetSaveDialog::styleEditor(juce::TextEditor& editor, juce::Colour textColour)
{
    editor.setColour(juce::TextEditor::backgroundColourId, DO::FIELD_BG);
    editor.setColour(juce::TextEditor::textColourId, textColour);
    editor.setColour(juce::TextEditor::outlineColourId, DO::FIELD_OUTLINE);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, DO::FIELD_FOCUSED);
}

// The editor takes hint text and colour in one call, so a change of theme and a change of language
// both come through here.
void CustomPresetSaveDialog::applyHints()
{
    nameEditor.setTextToShowWhenEmpty(text("presetdialog_enter_preset_name"), PresetDialogSurface::hintColour());
    descriptionEditor.setTextToShowWhenEmpty(text("presetdialog_enter_description"), PresetDialogSurface::hintColour());
}

void CustomPresetSaveDialog::typeChanged()
{
    const auto chosen = typeCombo.getText();
    if (PresetTypeDropdownLookAndFeel::isSectionHeader(chosen))
    {
        // The redirected selection comes back here as an ordinary type.
        if (const int first = headerRedirect(typeCombo.getSelectedId()); first != 0)
            typeCombo.setSelectedId(first, juce::sendNotificationAsync);
        return;
    }
    saveButton.setEnabled(chosen.isNotEmpty());
    const bool limiterRows = isLimiterSourceType(chosen);
    limiterSourceLabel.setVisible(limiterRows);
    limiterColumnToggle.setVisible(limiterRows);
    // Changing visibility moves nothing by itself; the fields below must close or open the gap.
    resized();
}

// Sets the caption from the toggle's state: on is limiter 1, off is limiter 2. localeChanged calls
// it too, to translate the caption without changing the state.
void CustomPresetSaveDialog::limiterToggleClicked()
{
    limiterColumnToggle.setButtonText(
        text(limiterColumnToggle.getToggleState() ? "presetdialog_limiter1" : "presetdialog_limiter2"));
}

void CustomPresetSaveDialog::onSave()
{
    const auto name = nameEditor.getText().trim();
    if (name.isEmpty())
    {
        // A name of blanks only counts as empty. The dialog stays open and the keyboard goes to
        // the field that needs an answer.
        blockBehind.moveKeyboardTo(&nameEditor);
        return;
    }
    const auto chosen = typeCombo.getText().trim();
    if (chosen.isEmpty())
        return;

    // The answers are copied into the lambda, so the callback does not depend on the widgets still
    // being there. The toggle's state is passed for every type, even while the toggle is hidden;
    // it is then true unless it was switched off earlier.
    DialogFrame::finish(*this, [callback = std::move(saveCallback), name, presetType = presetTypeForText(chosen),
                                description = descriptionEditor.getText(),
                                limiterStage1 = limiterColumnToggle.getToggleState()] {
        if (callback)
            callback(name, presetType, description, limiterStage1);
    });
    // A moved-from std::function is not certain to be empty; clearing it keeps a second save from
    // calling back again.
    saveCallback = nullptr;
}

void CustomPresetSaveDialog::onCancel()
{
    // Both callbacks are given up before the dialog finishes, so neither a second cancel nor a
    // late save can report anything.
    auto callback = std::move(cancelCallback);
    cancelCallback = nullptr;
    saveCallback = nullptr;
    DialogFrame::finish(*this, [callback = std::move(callback)] {
        if (callback)
            callback();
    });
}

void CustomPresetSaveDialog::setVisible(bool shouldBeVisible)
{
    juce::Component::setVisible(shouldBeVisible);
    if (!shouldBeVisible || getParentComponent() == nullptr)
        return;
    // The focus is taken in a later message, when the dialog may have been deleted, removed or
    // hidden again; hence the safe pointer and the checks. Selecting the whole text lets typing
    // replace the default name.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<CustomPresetSaveDialog>(this)] {
        auto* dialog = safe.getComponent();
        // Unless the listener has moved the keyboard already.
        if (dialog == nullptr || dialog->getParentComponent() == nullptr || !dialog->isVisible()
            || dialog->blockBehind.keyboardControl() != &dialog->nameEditor)
            return;
        dialog->nameEditor.grabKeyboardFocus();
        dialog->nameEditor.selectAll();
    });
}

void CustomPresetSaveDialog::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    PresetDialogSurface::paint(g, w, h, (int) ((float) h * 0.6f));
    PresetDialogSurface::paintTitle(g, dialogTitle, w);
}

// Cuts bands from the top of the area inside a 20 pixel margin. removeFromTop gives no more than
// what is left, so a low dialog squeezes the last bands instead of running past the edge.
void CustomPresetSaveDialog::resized()
{
    auto area = getLocalBounds().reduced(20);
    band(area, 40); // the title
    band(area, 10);

    nameLabel.setBounds(band(area, 20));
    band(area, 5);
    nameEditor.setBounds(band(area, 30));
    band(area, 15);

    typeLabel.setBounds(band(area, 20));
    band(area, 5);
    typeCombo.setBounds(band(area, 30));
    band(area, 15);

    // The rows take their 65 pixels only while shown, which is why typeChanged sets the visibility
    // before calling this.
    if (limiterSourceLabel.isVisible())
    {
        limiterSourceLabel.setBounds(band(area, 20));
        band(area, 5);
        limiterColumnToggle.setBounds(band(area, 25));
        band(area, 15);
    }

    descriptionLabel.setBounds(band(area, 20));
    band(area, 5);
    auto description = band(area, 60);

    const int left = area.getHeight();
    band(area, std::min(left, 20));
    juce::Rectangle<int> buttons = area;
    if (area.getHeight() < 40)
    {
        // Too little is left for 40 pixel buttons, so the description gives up height, down to 30.
        // With 50 left below it, the 60 become 60 + 50 - 20 - 40 = 50, followed by the gap of 20
        // and full buttons. With 20 left it stops at 30, and the buttons get 30.
        description.setHeight(std::max(30, description.getHeight() + left - std::min(left, 20) - 40));
        const int top = description.getBottom() + 20;
        const int bottom = getHeight() - 20;
        buttons = {area.getX(), top, area.getWidth(), std::max(0, bottom - top)};
    }
    descriptionEditor.setBounds(description);

    // Each button is 80 wide, or as wide as its text needs in a language that writes it longer.
    auto row = buttons.removeFromBottom(std::min(40, buttons.getHeight()));
    // The most one button may take so that both fit with the gap of 10. In a row of 400 this is
    // 195: a wanted width of 120 stays, 250 is cut to 195. The minimum of 80 holds even when half
    // the row is less.
    const int half = std::max(0, (row.getWidth() - 10) / 2);
    const auto widthOf = [&](juce::TextButton& button) {
        const int wanted = pillLookAndFeel.widthFor(button, row.getHeight(), 80);
        return wanted > 80 ? std::max(80, std::min(wanted, half)) : 80;
    };
    // Cut from the right, so Cancel ends up at the edge and Save to its left.
    cancelButton.setBounds(row.removeFromRight(std::min(widthOf(cancelButton), row.getWidth())));
    row.removeFromRight(10);
    saveButton.setBounds(row.removeFromRight(widthOf(saveButton)));
}

void CustomPresetSaveDialog::refreshThemeColours()
{
    pillLookAndFeel.refreshThemeColours();
    const auto textColour = PresetDialogSurface::textColour();
    const auto buttonText = PresetDialogSurface::buttonTextColour();

    for (auto* label : {&nameLabel, &typeLabel, &descriptionLabel, &limiterSourceLabel})
        label->setColour(juce::Label::textColourId, textColour);
    for (auto* editor : {&nameEditor, &descriptionEditor})
    {
        styleEditor(*editor, textColour);
        // In a juce::TextEditor a new text colour applies only to text entered afterwards; this
        // recolours what is already there.
        editor->applyColourToAllText(textColour);
        editor->setColour(juce::CaretComponent::caretColourId, textColour);
    }
    applyHints();
    limiterColumnToggle.setColour(juce::ToggleButton::textColourId, textColour);
    limiterColumnToggle.setColour(juce::ToggleButton::tickColourId, DO::FIELD_OUTLINE);
    DialogFrame::setButtonTextColour(saveButton, buttonText);
    DialogFrame::setButtonTextColour(cancelButton, buttonText);

    // The combo box uses this look-and-feel, so the colours are set there, for the box and its
    // menu. That does not redraw the box, hence the repaint.
    typeDropdownLookAndFeel.setColour(juce::ComboBox::textColourId, textColour);
    typeDropdownLookAndFeel.setColour(juce::ComboBox::arrowColourId, textColour);
    typeDropdownLookAndFeel.setColour(juce::PopupMenu::textColourId, textColour);
    typeCombo.repaint();
    repaint();
}

void CustomPresetSaveDialog::localeChanged()
{
    // A true result means the call has been handed on to the message thread and runs again there;
    // the widgets must not be touched from another thread.
    if (repostToMessageThread(this, &CustomPresetSaveDialog::localeChanged))
        return;
    // Shared by all dialogs of this class: a call that arrives while one is being relabelled is
    // dropped. The guard resets the flag on leaving. It needs no lock, since only the message
    // thread gets this far.
    static bool relabelling = false;
    if (relabelling)
        return;
    const juce::ScopedValueSetter<bool> guard(relabelling, true);

    dialogTitle = text("presetdialog_save_title");
    saveButton.setButtonText(text("presetdialog_save_button"));
    cancelButton.setButtonText(text("presetdialog_cancel_button"));
    // The type list is not refilled: its items keep the table texts, which typeChanged and
    // presetTypeForText compare against. The name and description already typed stay too.
    nameLabel.setText(text("presetdialog_name_label"), juce::dontSendNotification);
    typeLabel.setText(text("presetdialog_type_label"), juce::dontSendNotification);
    limiterSourceLabel.setText(text("presetdialog_column_label"), juce::dontSendNotification);
    descriptionLabel.setText(text("presetdialog_description_label"), juce::dontSendNotification);
    applyHints();
    limiterToggleClicked();
    resized(); // the buttons follow their new texts
    repaint();
}
