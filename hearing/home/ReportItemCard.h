#pragma once
// One saved hearing test on the home list: its name, date and status, Resume or Results (and
// Extend for a complete test concluded halfway), an inline rename with Save and Cancel, and a
// delete that asks first; a test file that cannot be read shows its name, date and why, and no
// button. Resume and Extend show a progress line on the card and, once the owner
// reports the test ready, a Begin Test button. Every action leaves the card as a callback; the
// functions the card hands out hold a weak reference to it and do nothing once it is gone.
// Message thread only, except the rename answer, which may come from any thread through the
// completion the list builds (it posts to the card).

#include "common/LocaleListener.h"
#include "common/StoredFileTexts.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/dialogs/TYOpaqueTextEditor.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TYRoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>

class TargetRegistry;

class ReportItemCard : public TYRoundedPanelBase,
                       public Theme::ThemeRefreshable,
                       public juce::Button::Listener,
                       public LocaleListener
{
public:
    struct Props
    {
        int id = 0;
        juce::String name;
        juce::String creationDate; // ISO 8601; the card shows it as a date
        juce::String sortKey;      // the creation date as stored; lists sort by it, newest first
        bool completed = false;
        bool offline = false; // a local test file
        /** The test's hearing profile is kept on this computer (a local test's once its results
            were computed, a web-service test's synced copy): deleting the test removes it too. */
        bool profileKeptHere = false;
        bool imported = false; // a web-service test whose source is "imported"
        int currentStep = 0;   // 100 x frequencySelectionIndex + step code
        juce::String profileCsvFileName;
        bool hasDrive = false;
        double driveDb = 0.0;
        /** A local test file that cannot be read (held, or damaged): the card says so and why, and
            offers nothing (no resume, results, extend, rename nor delete), so nothing can write
            over, remove or rename it. */
        StoredFileTexts::Unreadable unreadable;
        /** A save of this test is kept on this computer, waiting to be sent to its account: the
            status says so. */
        bool waitingToBeSent = false;
        /** A save kept on this computer whose test is not listed otherwise (nobody signed in, or
            the account's list did not come): the text key that names it. The card is the kept
            save: its name, the time it was kept, that it waits to be sent, and no button. */
        juce::String keptSaveWhat;
        /** The test is being taken in another window (of this program or another instance sharing
            the home): the status says so, and its Resume says it cannot be taken here. */
        bool openElsewhere = false;
    };

    using ProgressFn = std::function<void(const juce::String&)>;
    using NotifyFn = std::function<void()>;

    static constexpr int baseHeight = 170;
    static constexpr int editingExtra = 20;
    static constexpr int progressExtra = 34;
    static constexpr int maxNameLength = 20;

    ReportItemCard();
    explicit ReportItemCard(const Props& props);
    ~ReportItemCard() override;

    // ---- callbacks, filled by the list ----------------------------------------------------
    std::function<void()> onDelete;
    std::function<void(juce::String newName)> onRename;
    std::function<void()> onHeightChanged;
    std::function<void(int testId, int stepCode, ProgressFn onProgress, NotifyFn onReady)> onInlineResume;
    std::function<void(int testId)> onBeginTest;
    std::function<void(int testId, juce::String name, juce::String profileCsvFileName)> onViewResults;
    std::function<void(int testId, int stepCode, ProgressFn onProgress, NotifyFn onReopened, NotifyFn onReady,
                       ProgressFn onError)>
        onInlineExtend;

    /** Stores the record and derives the texts, the status colour and the buttons from it. */
    void setProps(const Props& props);
    const Props& getProps() const noexcept { return props; }

    /** Extend is offered: complete, not local-only, and a step code ending in 04 or 06. */
    static bool offersExtend(const Props& props);
    /** The date shown for a creation text: in local time in the language's date order ("%d %b %Y"
        in English, "%d.%m.%Y" in German, ...) when it parses, else cut. */
    static juce::String dateText(const juce::String& createdAt);
    /** 1 to 20 characters, each a letter or digit of any script (by the Unicode classes, the
        same in every locale) or the space U+0020; the candidate is trimmed first by the caller. */
    static bool isValidName(const juce::String& candidate);
    /** The key of what the delete question says is removed, and from where: this computer for a
        local test file (with its hearing profile where it has one), the account for a web-service
        test (and this computer too where its hearing profile is kept here). */
    static const char* deleteMessageKey(const Props& props);

    /** The name of a kept save's card: a test's progress, or a finished test, not yet sent. */
    static juce::String keptSaveTitle(const Props& props);
    /** 170, +20 while editing, +34 while the progress row shows. */
    int getCardHeight() const noexcept;
    /** The size the text buttons of the card's action row are made at. */
    static constexpr float actionFontSize = 16.0f;
    /** The text buttons of its action row (resume, results, extend), shown or not. */
    std::vector<HorizontalButton*> actionButtons() const;
    bool isEditingName() const noexcept { return isEditing; }
    bool isShowingProgressRow() const noexcept { return isProgressRowShown; }
    /** Its delete box stands, waiting for the listener's answer. */
    bool isAskingToDelete() const noexcept
    {
        return confirmDialog != nullptr && confirmDialog->getParentComponent() != nullptr;
    }
    /** Where its boxes are shown: the window it stands in. */
    juce::Component* dialogParent();

    void exitEditMode();
    void handleSaveEdit();
    void showError(const juce::String& message);
    void startInlineResume();
    void startInlineExtend();
    /** The list's answer to onRename, on the message thread. */
    void applyRenameResult(bool ok);

    /** The card, its visible buttons and its open dialogs, under "tessaly.savedTest.<id>". */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void buttonClicked(juce::Button* button) override;

    juce::Label titleLabel;
    juce::Label dateLabel;
    juce::Label statusLabel;
    std::unique_ptr<HorizontalButton> resumeButton;
    std::unique_ptr<ToggleIconButtonComponent> renameButton;
    std::unique_ptr<ToggleIconButtonComponent> deleteButton;
    std::unique_ptr<HorizontalButton> resultsButton;
    std::unique_ptr<HorizontalButton> extendButton;
    TYOpaqueTextEditor nameEditor;
    TYRoundedPanelBase nameEditorPanel;
    HorizontalButton saveButton;
    HorizontalButton cancelButton;
    juce::Label progressLabel;
    HorizontalButton beginTestButton;
    std::unique_ptr<TYCustomConfirmDialog> confirmDialog;
    std::unique_ptr<TYCustomErrorDialog> errorDialog;

private:
    /** A card of a file that cannot be read, or of a kept save: it shows why, and no button. */
    bool offersNothing() const noexcept { return props.unreadable.is || props.keptSaveWhat.isNotEmpty(); }
    void applyButtonRules(bool enable);
    void heightMayHaveChanged();
    void relabel();
    void applyPlaceholder();
    juce::String statusText() const;
    ProgressFn progressFunction();
    NotifyFn readyFunction();

    Props props;
    bool isEditing = false;
    bool isProgressRowShown = false;
    bool relabelQueued = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ReportItemCard)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReportItemCard)
};
