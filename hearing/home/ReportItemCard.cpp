/*
 * Shows one saved record as a card and turns clicks on it into callbacks to its owner. setProps
 * stores the record and derives title, date, status and the offered buttons from it; resized then
 * places what the current mode needs. Two flags, isEditing and isProgressRowShown, change both the
 * layout and getCardHeight, so code that flips one ends in heightMayHaveChanged, which tells the
 * owner before laying out again. Answers that arrive later, from a rename, a resume, an extend or
 * a dialog, come back through applyRenameResult or through functions that hold a weak reference
 * and do nothing once the card is gone.
 */
#include "hearing/home/ReportItemCard.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <algorithm>
#include <cmath>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace
{
/** The C library's Unicode character classes, whatever locale the program runs under: letters of
    every script (Latin, Cyrillic, kana and kanji, Arabic, ...), their vowel signs, and digits.
    glibc carries the "C.UTF-8" locale built in; without it, ASCII only. */
bool isLetterOrDigit(juce::juce_wchar c)
{
    // Made once, on the first call, and kept for the life of the process. Passing it to iswalnum_l
    // leaves the program's own locale untouched.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t) nullptr);
    if (utf8 == (locale_t) nullptr)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return iswalnum_l((wint_t) c, utf8) != 0;
}

// A pencil and a trash can, each over a transparent disc of radius 20.5.
const char* const pencilSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"41\" height=\"42\" viewBox=\"0 0 41 42\">"
    "<circle cx=\"20.5\" cy=\"21\" r=\"20.5\" fill=\"none\"/>"
    "<path d=\"M12 26.5V30h3.5l10.3-10.3-3.5-3.5L12 26.5zm16.7-9.5a.93.93 0 0 0 0-1.3l-2.4-2.4a.93.93 0 0 "
    "0-1.3 0l-1.8 1.8 3.5 3.5 2-1.6z\" fill=\"#FFFFFF\"/></svg>";
const char* const trashSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"42\" height=\"42\" viewBox=\"0 0 42 42\">"
    "<circle cx=\"21\" cy=\"21\" r=\"20.5\" fill=\"none\"/>"
    "<path d=\"M15 29c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V17H15v12zm13-15h-3.5l-1-1h-5l-1 1H14v2h14v-2z\" "
    "fill=\"#FFFFFF\"/></svg>";

// Looks the key up at each call and keeps nothing, so calling it again after a language change
// gives the new words.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

std::unique_ptr<HorizontalButton> actionButton(const char* key)
{
    // A click is an action here, not a switch: with toggling off the button keeps no on or off
    // state between clicks.
    auto button = std::make_unique<HorizontalButton>(text(key));
    button->setFontSize(ReportItemCard::actionFontSize);
    button->setClickingTogglesState(false);
    return button;
}

std::unique_ptr<ToggleIconButtonComponent> iconButton(const char* svg)
{
    auto button = std::make_unique<ToggleIconButtonComponent>();
    button->setClickingTogglesState(false);
    button->setStyle(ToggleIconButtonComponent::AccentDisc);
    button->setIconFromSvg(svg);
    return button;
}

// Used by the constructor and again by relabel. Both state texts are written along with the button
// text, so no state keeps words of the former language.
void setupTextButton(HorizontalButton& button, const char* key)
{
    button.setButtonText(text(key));
    button.setStateTexts(text(key), text(key));
    button.setFontSize(16.0f);
    button.setClickingTogglesState(false);
}

/** Centres a fixed-size box in a strip; offsets halved toward zero. */
juce::Rectangle<int> centredIn(juce::Rectangle<int> strip, int w, int h)
{
    // The box keeps its size even when the strip is smaller. A 120 x 28 box in a strip 120 wide
    // and 34 high sits 3 px down; in a strip 100 wide it starts 10 px left of it.
    return {strip.getX() + (strip.getWidth() - w) / 2, strip.getY() + (strip.getHeight() - h) / 2, w, h};
}
} // namespace

// Creates every child once; later changes of mode only show, hide, enable or move them. The button
// pointers are therefore set from here on, and the other methods use them without a null check.
ReportItemCard::ReportItemCard()
    : saveButton(text("report_card_save_button")), cancelButton(text("report_card_cancel_button")),
      beginTestButton(text("report_card_begin_test_button"))
{
    cornerRadius = 10.0f;
    borderThickness = 1.0f;

    titleLabel.setText(text("report_card_default_title"), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    dateLabel.setText(text("report_card_default_subtitle"), juce::dontSendNotification);
    dateLabel.setFont(juce::Font(14.0f));
    statusLabel.setText(text("report_card_default_status"), juce::dontSendNotification);
    statusLabel.setFont(juce::Font(14.0f));
    statusLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Onboarding::TEXT_PRIMARY_80);
    // JUCE labels have a border of their own; without it the text starts exactly at the bounds
    // that resized gives.
    for (auto* label : {&titleLabel, &dateLabel, &statusLabel, &progressLabel})
        label->setBorderSize({});

    resumeButton = actionButton("report_card_resume_button");
    resultsButton = actionButton("report_card_results_button");
    extendButton = actionButton("report_card_extend_button");
    // Holds until a record arrives: applyButtonRules then sets both the enabled state and the
    // opacity from its completed flag.
    resultsButton->setEnabled(false);
    resultsButton->setAlpha(0.5f);
    renameButton = iconButton(pencilSvg);
    deleteButton = iconButton(trashSvg);
    // The trash has no text: assistive technology (and a script) finds it by its title.
    deleteButton->setTitle(text("report_card_delete_title"));

    nameEditorPanel.cornerRadius = 14.0f;
    nameEditorPanel.borderThickness = 1.0f;
    nameEditorPanel.setVisible(false);

    nameEditor.setVisible(false);
    nameEditor.setFont(juce::Font(16.0f));
    // The text colour is given in two places: textColourId gets the transparent constant and
    // setPaintTextColour the readable one. refreshThemeColours rewrites only the second.
    nameEditor.setColour(juce::TextEditor::textColourId, TemplateConstantsV2::Button::TRANSPARENT_BG);
    nameEditor.setColour(juce::TextEditor::backgroundColourId, TemplateConstantsV2::Onboarding::TRANSPARENT_BG);
    nameEditor.setColour(juce::TextEditor::outlineColourId, TemplateConstantsV2::Onboarding::TRANSPARENT_BG);
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, TemplateConstantsV2::Onboarding::TRANSPARENT_BG);
    nameEditor.setColour(juce::CaretComponent::caretColourId, TemplateConstantsV2::Onboarding::TEXT_PRIMARY);
    nameEditor.setPaintTextColour(TemplateConstantsV2::Onboarding::TEXT_PRIMARY);
    nameEditor.setHint(text("report_card_name_placeholder"), TemplateConstantsV2::Onboarding::TEXT_PRIMARY_50);
    nameEditor.setTextToShowWhenEmpty(text("report_card_name_placeholder"),
                                      TemplateConstantsV2::Onboarding::TEXT_PRIMARY_50);
    // Return takes the same path as the Save button, and Escape the same as Cancel. Capturing this
    // is sound because the editor is a member and cannot outlive the card.
    nameEditor.onReturnKey = [this] { handleSaveEdit(); };
    nameEditor.onEscapeKey = [this] { exitEditMode(); };

    setupTextButton(saveButton, "report_card_save_button");
    setupTextButton(cancelButton, "report_card_cancel_button");
    setupTextButton(beginTestButton, "report_card_begin_test_button");
    for (auto* hidden : std::initializer_list<juce::Component*>{&saveButton, &cancelButton, &beginTestButton})
        hidden->setVisible(false);

    progressLabel.setVisible(false);
    progressLabel.setFont(juce::Font(14.0f));
    progressLabel.setJustificationType(juce::Justification::centredLeft);
    progressLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Onboarding::TEXT_LIGHTGREY);

    for (auto* child : std::initializer_list<juce::Component*>{
             &titleLabel, &dateLabel, &statusLabel, resumeButton.get(), renameButton.get(), deleteButton.get(),
             resultsButton.get(), extendButton.get()})
        addAndMakeVisible(*child);
    // Added without being shown: the first four belong to edit mode, the last two to the progress
    // row.
    for (auto* child : std::initializer_list<juce::Component*>{&nameEditorPanel, &nameEditor, &saveButton,
                                                               &cancelButton, &progressLabel, &beginTestButton})
        addChildComponent(*child);

    for (auto* button : std::initializer_list<juce::Button*>{resumeButton.get(), renameButton.get(), deleteButton.get(),
                                                             resultsButton.get(), extendButton.get(), &saveButton,
                                                             &cancelButton, &beginTestButton})
        button->addListener(this);
    LocaleManager::getInstance().addLocaleListener(this);
    // Comes last because it replaces the progress label, caret, editor text and placeholder
    // colours set above with those of the theme.
    refreshThemeColours();
}

ReportItemCard::ReportItemCard(const Props& record) : ReportItemCard()
{
    // The delegated constructor has finished by now, so the buttons that setProps dereferences
    // exist.
    setProps(record);
}

ReportItemCard::~ReportItemCard()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    for (auto* button : std::initializer_list<juce::Button*>{resumeButton.get(), renameButton.get(), deleteButton.get(),
                                                             resultsButton.get(), extendButton.get(), &saveButton,
                                                             &cancelButton, &beginTestButton})
        button->removeListener(this);
    // The dialogs are let go in the body, while the card's other members still exist.
    confirmDialog.reset();
    errorDialog.reset();
}

// Looks at the last two decimal digits of the step. 104 and 206 qualify, leaving 4 and 6; 114
// leaves 14 and does not; -4 leaves -4 and does not.
bool ReportItemCard::offersExtend(const Props& p)
{
    const int tail = p.currentStep % 100; // the sign of the dividend: negative codes never qualify
    return p.completed && !p.offline && (tail == 4 || tail == 6);
}

// An unparsable text gives a time of 0 ms, so anything below 1 ms counts as failure and the text
// itself is cut instead. "abcT12" gives "abc"; without a T after the first character, the first
// ten characters are kept; a shorter text, an empty one included, is returned as it is.
juce::String ReportItemCard::dateText(const juce::String& createdAt)
{
    const auto time = juce::Time::fromISO8601(createdAt);
    if (time.toMilliseconds() >= 1)
    {
        // The language's own date order ("%d %b %Y" in English; the others are numeric, as the
        // month names of the C library are English).
        auto format = LocaleManager::getInstance().getString("report_card_date_format");
        // A format without a percent sign would print the same words for every record, so the
        // English order replaces it.
        if (!format.containsChar('%'))
            format = "%d %b %Y";
        return time.formatted(format);
    }
    const int t = createdAt.indexOfChar('T');
    if (t > 0)
        return createdAt.substring(0, t);
    if (createdAt.length() >= 10)
        return createdAt.substring(0, 10);
    return createdAt;
}

// Length is counted in characters, not bytes, and both 1 and maxNameLength are allowed. "Left ear
// 2" passes, "left-ear" does not. Spaces at the ends are not looked at here: handleSaveEdit trims
// the text first, which turns a name of spaces alone into an empty, refused one.
bool ReportItemCard::isValidName(const juce::String& candidate)
{
    const int length = candidate.length();
    if (length < 1 || length > maxNameLength)
        return false;
    // Letters and digits of any script and the plain space; control characters, other spaces and
    // line or paragraph separators, punctuation (underscores, hyphens) and symbols are refused.
    for (auto p = candidate.getCharPointer(); !p.isEmpty(); ++p)
        if (*p != ' ' && !isLetterOrDigit(*p))
            return false;
    return true;
}

// Two independent flags give four keys: offline picks the pair, profileKeptHere the text within
// it. It is asked at the moment of the click, so the question matches the record then held.
const char* ReportItemCard::deleteMessageKey(const Props& props)
{
    if (props.offline)
        return props.profileKeptHere ? "report_card_delete_message_local" : "report_card_delete_message_local_test";
    return props.profileKeptHere ? "report_card_delete_message_both" : "report_card_delete_message";
}

// The two extras are independent and add up. The value is computed from the flags at each call, so
// the owner has to ask again whenever onHeightChanged fires.
int ReportItemCard::getCardHeight() const noexcept
{
    return baseHeight + (isEditing ? editingExtra : 0) + (isProgressRowShown ? progressExtra : 0);
}

// Tests for one exact value; any other gets the progress title. Callers check first that
// keptSaveWhat is not empty.
juce::String ReportItemCard::keptSaveTitle(const Props& props)
{
    return text(props.keptSaveWhat == "quit_finishing_test_results" ? "report_card_kept_results_title"
                                                                    : "report_card_kept_progress_title");
}

// The first case that applies wins: unreadable, then a kept save, then imported before completed
// before in progress. A record both imported and completed therefore reads as imported.
juce::String ReportItemCard::statusText() const
{
    if (props.unreadable.is)
        return StoredFileTexts::rowLine(props.unreadable);
    if (props.keptSaveWhat.isNotEmpty())
        return text("report_card_status_kept_save");
    const auto status = text(props.imported    ? "report_card_status_imported"
                             : props.completed ? "report_card_status_completed"
                                               : "report_card_status_in_progress");
    const auto shown =
        props.waitingToBeSent ? text("report_card_status_waiting_to_be_sent").replace("{status}", status) : status;
    // The sentences nest: a completed record that waits to be sent and is open elsewhere has its
    // status put into the waiting text, and that whole text into this one. A translation that
    // drops "{status}" loses the inner part.
    return props.openElsewhere ? text("report_card_status_open_elsewhere").replace("{status}", shown) : shown;
}

// Decides from the record alone which buttons are offered, with no regard to edit mode; a caller
// that is editing has to hide them again afterwards. Resume and Results exclude each other, and
// Extend appears only beside Results.
void ReportItemCard::applyButtonRules(bool enable)
{
    if (offersNothing())
    {
        for (auto* c : std::initializer_list<juce::Component*>{
                 resumeButton.get(), resultsButton.get(), extendButton.get(), renameButton.get(), deleteButton.get()})
        {
            c->setVisible(false);
            c->setEnabled(false);
        }
        titleLabel.setVisible(true);
        return;
    }
    const bool extend = offersExtend(props);
    resumeButton->setVisible(!props.completed);
    // With enable false, as when edit mode ends, the resume button keeps the enabled state it had.
    if (enable)
        resumeButton->setEnabled(!props.completed);
    resultsButton->setVisible(props.completed);
    resultsButton->setEnabled(props.completed);
    resultsButton->setAlpha(props.completed ? 1.0f : 0.8f);
    extendButton->setVisible(extend);
    extendButton->setEnabled(extend);
    if (extend)
        extendButton->setButtonText(text("report_card_extend_button"));
    renameButton->setVisible(true);
    deleteButton->setVisible(true);
    titleLabel.setVisible(true);
}

// The record is stored first because statusText, offersNothing and applyButtonRules all read the
// member, not the argument. Callbacks are not called from here, and the text being typed in the
// name editor is left alone.
void ReportItemCard::setProps(const Props& record)
{
    props = record;
    titleLabel.setText(props.keptSaveWhat.isNotEmpty() ? keptSaveTitle(props) : props.name, juce::dontSendNotification);
    dateLabel.setText(dateText(props.creationDate), juce::dontSendNotification);
    statusLabel.setText(statusText(), juce::dontSendNotification);
    // The status colours as far as they read on the card in the current theme.
    statusLabel.setColour(juce::Label::textColourId,
                          props.unreadable.is
                              ? TemplateConstantsV2::Text::SECONDARY
                              : Theme::readableText(props.completed
                                                        ? TemplateConstantsV2::Onboarding::TYFlow::STATUS_COMPLETE
                                                        : TemplateConstantsV2::Onboarding::TYFlow::STATUS_PENDING));
    // Why a file cannot be read, or that a kept save waits to be sent, takes a few lines where
    // the buttons would be.
    statusLabel.setJustificationType(offersNothing() ? juce::Justification::topLeft : juce::Justification::centredLeft);
    applyButtonRules(true);
    // applyButtonRules has just shown the title and buttons again. A record that arrives during a
    // rename would otherwise put them over the editor.
    if (isEditing)
        for (auto* c :
             std::initializer_list<juce::Component*>{&titleLabel, resumeButton.get(), renameButton.get(),
                                                     deleteButton.get(), resultsButton.get(), extendButton.get()})
            c->setVisible(false);
    resized();
    repaint();
}

// The owner hears first, so that it can give the card its new height. The layout then runs
// explicitly, since JUCE calls resized only when the size really changes and a mode may change
// what is shown at the same height.
void ReportItemCard::heightMayHaveChanged()
{
    if (onHeightChanged)
        onHeightChanged();
    resized();
    repaint();
}

// Ends a rename without touching the record: what was typed is dropped, and the next rename starts
// from props.name again.
void ReportItemCard::exitEditMode()
{
    isEditing = false;
    titleLabel.setVisible(true);
    renameButton->setVisible(true);
    deleteButton->setVisible(true);
    // Runs after the three lines above so that it has the last word: for a record that offers
    // nothing, rename and delete are hidden again.
    applyButtonRules(false);
    for (auto* c : std::initializer_list<juce::Component*>{&nameEditorPanel, &nameEditor, &saveButton, &cancelButton})
        c->setVisible(false);
    heightMayHaveChanged();
}

// Sends the trimmed name to the owner and stays in edit mode until applyRenameResult brings the
// answer. An invalid name stops here with an error and the typed text stays. The title is not
// changed here; a new name appears when setProps delivers it.
void ReportItemCard::handleSaveEdit()
{
    const auto candidate = nameEditor.getText().trim();
    if (!isValidName(candidate))
    {
        showError(text("report_card_error_invalid_name"));
        return;
    }
    // Blocks a second click on Save while the owner is at work, and its caption tells the user
    // why.
    saveButton.setEnabled(false);
    saveButton.setButtonText(text("report_card_saving_text"));
    if (onRename)
        onRename(candidate);
}

void ReportItemCard::applyRenameResult(bool ok)
{
    if (ok)
    {
        exitEditMode();
        return;
    }
    // The card stays in edit mode with the typed name, so the user can try again at once.
    saveButton.setEnabled(true);
    saveButton.setButtonText(text("report_card_save_button"));
    showError(text("report_card_error_save_failed"));
}

// A dialog placed in the outermost component can cover the window instead of being clipped to the
// card. A card without a parent is its own top level.
juce::Component* ReportItemCard::dialogParent()
{
    return getTopLevelComponent() != nullptr ? getTopLevelComponent() : this;
}

// At most one error is held: the former dialog is destroyed before the next one is made.
void ReportItemCard::showError(const juce::String& message)
{
    errorDialog.reset();
    errorDialog = TYCustomErrorDialog::show(dialogParent(), text("report_card_error_title"), message, {}, -1, -1);
    // Order and focus mean something only once the dialog sits in a parent; toFront(true) also
    // asks for the keyboard focus.
    if (errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
    {
        errorDialog->toFront(true);
        errorDialog->setAlwaysOnTop(true);
    }
}

// The returned function may be kept and called after the card is deleted; it then does nothing. It
// writes to components, so it belongs on the message thread.
ReportItemCard::ProgressFn ReportItemCard::progressFunction()
{
    juce::WeakReference<ReportItemCard> weak(this);
    return [weak](const juce::String& message) {
        if (auto* card = weak.get())
        {
            card->progressLabel.setText(message, juce::dontSendNotification);
            card->repaint();
        }
    };
}

// Shows the begin button in the progress row, which must already be open: resized places the
// button only while isProgressRowShown is set. The height does not change here, so the explicit
// layout in heightMayHaveChanged is what places it.
ReportItemCard::NotifyFn ReportItemCard::readyFunction()
{
    juce::WeakReference<ReportItemCard> weak(this);
    return [weak] {
        if (auto* card = weak.get())
        {
            card->beginTestButton.setVisible(true);
            card->heightMayHaveChanged();
        }
    };
}

// The row is set up completely before the owner is called. An owner that reports progress or
// readiness within the call would otherwise have its text overwritten and the begin button hidden
// again.
void ReportItemCard::startInlineResume()
{
    isProgressRowShown = true;
    progressLabel.setText(text("report_card_preparing_text"), juce::dontSendNotification);
    progressLabel.setVisible(true);
    beginTestButton.setVisible(false);
    heightMayHaveChanged();
    if (onInlineResume)
        onInlineResume(props.id, props.currentStep, progressFunction(), readyFunction());
}

// Runs in two stages: the owner reopens the completed test, then prepares it as for a resume.
// Unlike startInlineResume it needs its callback before it changes anything, so a card without one
// does not get stuck with disabled buttons.
void ReportItemCard::startInlineExtend()
{
    if (!offersExtend(props) || !onInlineExtend || !extendButton->isEnabled())
        return;
    // A disabled extend button also makes the check above refuse a second start. Results is held
    // back too, until the reopening succeeds or fails.
    extendButton->setEnabled(false);
    resultsButton->setEnabled(false);
    isProgressRowShown = true;
    progressLabel.setText(text("report_card_extend_reopening_text"), juce::dontSendNotification);
    progressLabel.setVisible(true);
    beginTestButton.setVisible(false);
    heightMayHaveChanged();

    juce::WeakReference<ReportItemCard> weak(this);
    // Turns the card into one in progress without waiting for a new record from the owner.
    // Clearing completed removes Results and Extend; Resume, which setProps then shows, is hidden
    // because the resume is already under way. What remains is rename, delete and the progress
    // row.
    NotifyFn reopened = [weak] {
        if (auto* card = weak.get())
        {
            auto record = card->props;
            record.completed = false;
            card->setProps(record);
            card->resumeButton->setVisible(false);
            card->heightMayHaveChanged();
        }
    };
    // Closes the progress row and sets the same record again, which makes applyButtonRules enable
    // the buttons disabled at the start. If the reopening had already succeeded, the stored record
    // is no longer completed, so Resume appears instead. An empty message gets the general text.
    ProgressFn failed = [weak](const juce::String& message) {
        if (auto* card = weak.get())
        {
            card->isProgressRowShown = false;
            card->progressLabel.setVisible(false);
            card->beginTestButton.setVisible(false);
            card->setProps(card->props);
            card->heightMayHaveChanged();
            card->showError(message.isNotEmpty() ? message : text("report_card_error_extend_failed"));
        }
    };
    // All four functions hold weak references, so the owner may keep them beyond the card's life.
    onInlineExtend(props.id, props.currentStep, progressFunction(), std::move(reopened), readyFunction(),
                   std::move(failed));
}

void ReportItemCard::buttonClicked(juce::Button* button)
{
    if (offersNothing())
        return; // nothing is offered for a file that cannot be read, nor for a kept save
    if (button == renameButton.get())
    {
        // The button is hidden during a rename, but a click triggered in code can still arrive; it
        // then acts as Cancel.
        if (isEditing)
        {
            exitEditMode();
            return;
        }
        isEditing = true;
        // Filled from the record rather than from the title label, and without a change
        // notification.
        nameEditor.setText(props.name, juce::dontSendNotification);
        for (auto* c :
             std::initializer_list<juce::Component*>{&titleLabel, resumeButton.get(), renameButton.get(),
                                                     deleteButton.get(), resultsButton.get(), extendButton.get()})
            c->setVisible(false);
        for (auto* c :
             std::initializer_list<juce::Component*>{&nameEditorPanel, &nameEditor, &saveButton, &cancelButton})
            c->setVisible(true);
        // JUCE expects a component to be showing when it takes the focus. Selecting all the text
        // lets the first key typed replace the old name.
        if (nameEditor.isShowing())
            nameEditor.grabKeyboardFocus();
        nameEditor.selectAll();
        heightMayHaveChanged();
    }
    else if (button == deleteButton.get())
    {
        confirmDialog.reset();
        juce::WeakReference<ReportItemCard> weak(this);
        // The answer may come after the card is gone, so the callback looks it up through the weak
        // reference and reads onDelete only then.
        confirmDialog = TYCustomConfirmDialog::show(
            dialogParent(), text("report_card_delete_title"), text(deleteMessageKey(props)),
            [weak](bool confirmed) {
                if (confirmed)
                    if (auto* card = weak.get(); card != nullptr && card->onDelete)
                        card->onDelete();
                // The dialog is released on a later message because this function is still running
                // inside it: destroying it here would destroy the callback under way. The card is
                // looked up afresh, as onDelete may have led to its deletion.
                juce::MessageManager::callAsync([weak] {
                    if (auto* card = weak.get())
                        card->confirmDialog.reset();
                });
            },
            text("report_card_delete_confirm"), text("report_card_delete_cancel"), -1, -1,
            DialogFrame::Confirming::destroysWhatIsStored);
    }
    else if (button == resumeButton.get())
    {
        startInlineResume();
    }
    else if (button == resultsButton.get())
    {
        if (onViewResults)
            onViewResults(props.id, props.name, props.profileCsvFileName);
    }
    else if (button == extendButton.get())
    {
        startInlineExtend();
    }
    else if (button == &saveButton)
    {
        handleSaveEdit();
    }
    else if (button == &cancelButton)
    {
        exitEditMode();
    }
    else if (button == &beginTestButton)
    {
        if (onBeginTest)
            onBeginTest(props.id);
    }
}

// The pointers stay owned by the card and are valid as long as it lives. Hidden buttons are
// included, so a caller that wants only the offered ones has to check visibility.
std::vector<HorizontalButton*> ReportItemCard::actionButtons() const
{
    return {resumeButton.get(), resultsButton.get(), extendButton.get()};
}

// Cuts the area from the top for the texts and from the bottom for the buttons. The normal layout
// adds up to 150 px: two margins of 12, title and date 44, gap 12, status 24, gap 12 and button
// row 34. The progress row takes 34 more.
void ReportItemCard::resized()
{
    auto area = getLocalBounds().reduced(12);
    area.setSize(juce::jmax(area.getWidth(), 0), juce::jmax(area.getHeight(), 0));

    auto top = area.removeFromTop(44);
    if (isEditing)
    {
        // The field takes 30 of the 44 px where the title takes 24, so the date gets 14 instead of
        // 20 and the status line below does not move.
        nameEditorPanel.setBounds(top.removeFromTop(30));
        nameEditor.setBounds(nameEditorPanel.getBounds().reduced(10, 4));
        dateLabel.setBounds(top);
    }
    else
    {
        titleLabel.setBounds(top.removeFromTop(24));
        dateLabel.setBounds(top);
    }
    area.removeFromTop(12);
    if (offersNothing())
    {
        // The status takes all that is left; the buttons need no place because applyButtonRules
        // has hidden them.
        statusLabel.setBounds(area);
        return;
    }
    statusLabel.setBounds(area.removeFromTop(24));
    area.removeFromTop(12);

    if (isEditing)
    {
        // Each 100 wide, or as wide as its text needs to keep off its rounded ends, growing to
        // the left where the row has room for both.
        auto row = area.removeFromBottom(34);
        const int cancelW = std::max(100, cancelButton.getWidthClearOfEnds(28));
        const int saveW = std::max(100, saveButton.getWidthClearOfEnds(28));
        // Both grow or neither does. With 120 for Cancel and 130 for Save, 255 px are needed: a
        // row of 260 gives each its own width, a row of 250 gives both 100.
        const bool grow = cancelW + 5 + saveW <= row.getWidth();
        cancelButton.setBounds(centredIn(row.removeFromRight(grow ? cancelW : 100), grow ? cancelW : 100, 28));
        row.removeFromRight(5);
        saveButton.setBounds(centredIn(row.removeFromRight(grow ? saveW : 100), grow ? saveW : 100, 28));
        return;
    }

    juce::Rectangle<int> progressRow;
    // Taken from the bottom before the button row, which puts the progress under the buttons.
    if (isProgressRowShown)
        progressRow = area.removeFromBottom(34);
    auto row = area.removeFromBottom(34);
    // Emptied first, since only visible buttons are placed below; a hidden one would otherwise
    // keep its old bounds.
    for (auto* b : std::initializer_list<juce::Component*>{resumeButton.get(), renameButton.get(), deleteButton.get(),
                                                           resultsButton.get(), extendButton.get()})
        b->setBounds({});

    if (deleteButton->isVisible())
        deleteButton->setBounds(centredIn(row.removeFromRight(30), 30, 30));
    if (renameButton->isVisible())
    {
        row.removeFromRight(5);
        renameButton->setBounds(centredIn(row.removeFromRight(30), 30, 30));
    }
    if (resumeButton->isVisible() || resultsButton->isVisible())
        row.removeFromRight(5);
    if (resumeButton->isVisible())
    {
        resumeButton->setBounds(centredIn(row.removeFromRight(120), 120, 28));
    }
    else
    {
        int b = 120;
        // Results and Extend share the rest equally, between 90 and 120 px each. A card 300 wide
        // leaves 206 after margins, delete, rename and gaps, so each gets 100; one 400 wide leaves
        // 306 and each gets the full 120.
        if (extendButton->isVisible())
            b = juce::jlimit(90, 120, (row.getWidth() - 5) / 2);
        if (resultsButton->isVisible())
            resultsButton->setBounds(centredIn(row.removeFromRight(b), b, 28));
        if (extendButton->isVisible())
        {
            row.removeFromRight(5);
            extendButton->setBounds(centredIn(row.removeFromRight(b), b, 28));
        }
    }

    if (isProgressRowShown)
    {
        if (beginTestButton.isVisible())
        {
            // 140 wide, or as wide as its text needs at its size to keep off its rounded ends
            // (a language's longer words) where the progress text leaves the room beside it.
            auto& look = progressLabel.getLookAndFeel();
            const int progressText =
                (int) std::ceil(look.getLabelFont(progressLabel).getStringWidthFloat(progressLabel.getText()))
                + look.getLabelBorderSize(progressLabel).getLeftAndRight();
            // In a row of 300 with a text of 120, 172 px remain: a button that needs 160 gets 160,
            // one that needs 200 gets 172. With less than 140 left it still gets 140, and the
            // inner max keeps the upper limit from falling below the lower one.
            const int room = progressRow.getWidth() - 8 - progressText;
            const int width = juce::jlimit(140, std::max(140, room), beginTestButton.getWidthClearOfEnds(28));
            beginTestButton.setBounds(centredIn(progressRow.removeFromRight(width), width, 28));
            progressRow.removeFromRight(8);
        }
        progressLabel.setBounds(progressRow);
    }
}

void ReportItemCard::applyPlaceholder()
{
    // The cast selects the 0 to 255 form of withAlpha: 0xBF is 191, about three quarters opaque.
    // The float form expects 0 to 1.
    const auto colour = TemplateConstantsV2::Text::SECONDARY.withAlpha(static_cast<juce::uint8>(0xBF));
    nameEditor.setHint(text("report_card_name_placeholder"), colour);
    nameEditor.setTextToShowWhenEmpty(text("report_card_name_placeholder"), colour);
}

// Writes the card's fixed texts again in the current language. The record's own name is left as it
// is; the title is rewritten only for a kept save, whose title is itself a translated text.
void ReportItemCard::relabel()
{
    deleteButton->setTitle(text("report_card_delete_title"));
    resumeButton->setButtonText(text("report_card_resume_button"));
    resultsButton->setButtonText(text("report_card_results_button"));
    extendButton->setButtonText(text("report_card_extend_button"));
    setupTextButton(saveButton, "report_card_save_button");
    setupTextButton(cancelButton, "report_card_cancel_button");
    setupTextButton(beginTestButton, "report_card_begin_test_button");
    applyPlaceholder();
    if (props.keptSaveWhat.isNotEmpty())
        titleLabel.setText(keptSaveTitle(props), juce::dontSendNotification);
    if (props.name.isNotEmpty() || props.keptSaveWhat.isNotEmpty())
        statusLabel.setText(statusText(), juce::dontSendNotification);
    refreshThemeColours();
    repaint();
}

// Several notifications before the next message lead to one relabelling. The card may be deleted
// in between, hence the weak reference.
void ReportItemCard::localeChanged()
{
    if (relabelQueued)
        return;
    relabelQueued = true;
    juce::WeakReference<ReportItemCard> weak(this);
    juce::MessageManager::callAsync([weak] {
        auto* card = weak.get();
        if (card == nullptr)
            return;
        // Cleared before the parent is checked, so a card that is in no parent now can still queue
        // a relabelling later.
        card->relabelQueued = false;
        if (card->getParentComponent() != nullptr)
            card->relabel();
    });
}

// setColour stores the colour's value, so a changed palette shows only after this has run again.
// The constructor and relabel use it as well.
void ReportItemCard::refreshThemeColours()
{
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    dateLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::SECONDARY);
    progressLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::SECONDARY);
    if (props.unreadable.is)
        statusLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::SECONDARY);
    nameEditor.setPaintTextColour(TemplateConstantsV2::Text::PRIMARY);
    nameEditor.setColour(juce::CaretComponent::caretColourId, TemplateConstantsV2::Text::PRIMARY);
    nameEditor.repaint();
    applyPlaceholder();
    repaint();
}

// Registers what is visible at the moment of the call. Buttons that appear later, such as Save in
// edit mode or the begin button, need another call. The record's id is part of each name: id 7
// gives names ending in "savedTest.7.resumeBtn".
void ReportItemCard::registerDemoTargets(TargetRegistry& registry)
{
    if (offersNothing())
        return; // no test behind it to act on
    const juce::String prefix = "tessaly.savedTest." + juce::String(props.id);
    OnboardingDemoRegistration::registerPanel(registry, prefix + ".card", this,
                                              "Saved Tessaly hearing-test card in the tests list.");

    juce::WeakReference<ReportItemCard> weak(this);
    // The raw button pointer serves only during this call. The registered action may run much
    // later, so it uses find to get the button again from a card that still exists.
    struct Owned
    {
        const char* suffix;
        juce::Button* button;
        std::function<juce::Button*(ReportItemCard&)> find;
        const char* description;
    };
    const Owned owned[] = {
        {".resumeBtn", resumeButton.get(), [](ReportItemCard& c) -> juce::Button* { return c.resumeButton.get(); },
         "Resume an in-progress Tessaly hearing test."},
        {".editBtn", renameButton.get(), [](ReportItemCard& c) -> juce::Button* { return c.renameButton.get(); },
         "Rename a saved Tessaly hearing-test card."},
        {".deleteBtn", deleteButton.get(), [](ReportItemCard& c) -> juce::Button* { return c.deleteButton.get(); },
         "Delete a saved Tessaly hearing test."},
        {".resultsBtn", resultsButton.get(), [](ReportItemCard& c) -> juce::Button* { return c.resultsButton.get(); },
         "Open results for a completed Tessaly hearing test."},
        {".extendBtn", extendButton.get(), [](ReportItemCard& c) -> juce::Button* { return c.extendButton.get(); },
         "Reopen a halfway-concluded Tessaly hearing test and resume to add the remaining frequencies."},
        {".saveEditBtn", &saveButton, [](ReportItemCard& c) -> juce::Button* { return &c.saveButton; },
         "Save a renamed Tessaly hearing-test title."},
        {".cancelEditBtn", &cancelButton, [](ReportItemCard& c) -> juce::Button* { return &c.cancelButton; },
         "Cancel renaming a Tessaly hearing-test title."},
        {".beginTestBtn", &beginTestButton, [](ReportItemCard& c) -> juce::Button* { return &c.beginTestButton; },
         "Begin the resumed Tessaly hearing test from the saved-test card."},
    };
    for (const auto& entry : owned)
    {
        if (entry.button == nullptr || !entry.button->isVisible())
            continue;
        // Copied because the table is local to this call, while the action outlives it.
        auto find = entry.find;
        OnboardingDemoRegistration::registerButton(
            registry, prefix + entry.suffix, entry.button,
            [weak, find] {
                if (auto* card = weak.get())
                    if (auto* button = find(*card))
                        button->triggerClick();
            },
            entry.description);
    }

    // The dialogs are registered under the card's prefix too, so those of two cards with different
    // ids do not collide.
    if (confirmDialog != nullptr && confirmDialog->isVisible())
        confirmDialog->registerDemoTargets(
            registry, prefix + ".deleteConfirmDialog", prefix + ".deleteConfirmDialog.okBtn",
            prefix + ".deleteConfirmDialog.cancelBtn", "Delete confirmation dialog for a saved Tessaly hearing test.");
    if (errorDialog != nullptr && errorDialog->isVisible())
        errorDialog->registerDemoTargets(registry, prefix + ".errorDialog", prefix + ".errorDialog.closeBtn",
                                         "Validation error dialog for a saved Tessaly hearing-test card.");
}
