#pragma once
// The migration dialog: one card per pending migration meant for the listener, with the items it
// lists (grouped, with check boxes), what blocks it, and its run buttons; below them the runs of
// this session and, on request, their log. Everything comes from the processor's registry; a
// click asks the registry to run, and the dialog rebuilds whenever the registry notifies.
//
// A creator adds it to its outermost component, keeps it in a unique_ptr and sets onClose to
// reset that pointer. The dialog sizes itself (520 wide) at every rebuild and centres itself in
// its parent; in a parent too short for it, the title, cards and results scroll above the log and
// the bottom row, which keep their full height. All of it runs on the message thread; a migration's sync-first step may answer
// from any thread, and only posts.

#include "processor/migration/MigrationRegistry.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DialogPillButtonLookAndFeel;

class MigrationDialog : public juce::Component, public Theme::ThemeRefreshable
{
public:
    static constexpr int dialogWidth = 520;
    static constexpr int maxListHeight = 240;
    static constexpr int logHeight = 150;

    enum class CopyMode
    {
        noCopy = 0,
        withCopy = 1
    };

    struct Choice
    {
        bool selected = false;
    };

    /** A group header or an item of a card's list. */
    struct Row
    {
        /** The group key of a header, the item id of an item. */
        std::string key;
        bool isHeader = false;
        bool disabled = false;
        bool hasDetail = false;
        bool offersCopy = false;
        juce::ToggleButton checkBox;
        juce::Label detailLabel;
    };

    /** One shown migration. Its labels, buttons and list are children of the dialog. */
    struct Card
    {
        std::string id;
        bool blocked = false;
        int descriptionHeight = 20;
        /** Height of the sign-in hint: its lines at its own size, at least one row of 20. */
        int hintHeight = 20;
        /** Height of the list area, at most maxListHeight; 0 without rows. */
        int listHeight = 0;
        /** The migration lists items, but none is left after the group filter. */
        bool nothingToDo = false;
        int dividerY = 0;
        const char* actionKey = nullptr;
        bool offersCopies = false;
        juce::Label titleLabel, descriptionLabel, statusLabel, hintLabel;
        juce::TextButton primaryButton, copyButton, preconditionButton;
        juce::Viewport listViewport;
        juce::Component rowsHolder;
        std::vector<std::unique_ptr<Row>> rows;
    };

    /** Empty filters show everything; onlyMigrationId limits the cards and run records to one
        migration, onlyGroupKey the listed items to one group. Builds and sizes the dialog. */
    MigrationDialog(Migration::Registry& registry, std::string onlyMigrationId = {}, std::string onlyGroupKey = {});
    ~MigrationDialog() override;

    /** Posted by close(); normally deletes the dialog. */
    std::function<void()> onClose;

    /** Builds every card, row and result line again from the registry and sizes the dialog. */
    void rebuild();
    /** Leaves the parent and posts onClose. */
    void close();
    /** A card's primary button (noCopy) or copy button (withCopy). */
    void runMigration(const std::string& id, CopyMode mode);
    /** Asks the registry, on a later message, to run the migration with that selection. */
    void deferredRun(const std::string& id, const Migration::Selection& selection);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    /** The pill look shared by every dialog's buttons. */
    static DialogPillButtonLookAndFeel& lookAndFeel();

    // What is shown, for the owner's tests and tools.
    const std::vector<std::unique_ptr<Card>>& getCards() const noexcept { return cards; }
    const juce::Label& getEmptyLabel() const noexcept { return emptyLabel; }
    const juce::Label& getCompletedLabel() const noexcept { return completedLabel; }
    const std::vector<std::unique_ptr<juce::Label>>& getResultLabels() const noexcept { return resultLabels; }
    const juce::TextEditor& getLogView() const noexcept { return logView; }
    juce::TextButton& getShowLogButton() noexcept { return showLogButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    /** The scrolling area of the title, the cards and the results (the parent of their pieces). */
    juce::Viewport& getBody() noexcept { return body; }

private:
    /** What scrolls: the painted title and separators, the cards' pieces and the results. */
    class BodyContent : public juce::Component
    {
    public:
        explicit BodyContent(MigrationDialog& owner) : dialog(owner) {}
        void paint(juce::Graphics& g) override;

    private:
        MigrationDialog& dialog;
    };

    void layoutBody(int width, int height);
    void buildCard(const Migration::PendingItem& entry, int& height);
    void buildRows(Card& card, std::vector<Migration::Item> items);
    void syncHeader(Card& card, const std::string& groupKey);
    void updateActionButton(Card& card);
    void tearDown(Card& card);
    void buildResults(int& height);
    void afterSync(const std::string& id, Migration::Selection selection, bool succeeded);
    /** After the sync, once the detection it asked for has arrived. */
    void afterSyncDetected(const std::string& id, Migration::Selection selection);
    void onItemClicked(Card& card, Row& row);
    void onHeaderClicked(Card& card, Row& header);
    Card* findCard(const std::string& id);

    std::map<std::string, std::map<std::string, Choice>> choices;
    std::map<std::string, std::string> itemGroups;
    Migration::Registry& registry;
    std::string onlyMigrationId;
    std::string onlyGroupKey;
    int listenerId = -1;
    bool logVisible = false;
    std::string syncFailedId;
    /** The registry's refusal of the last run asked for, per migration id, until the next click. */
    std::map<std::string, std::string> refusals;
    /** The height the title, cards and results take: what rebuild sized the dialog for. */
    int bodyHeight = 0;
    juce::Viewport body;
    BodyContent bodyContent{*this};
    std::vector<std::unique_ptr<Card>> cards;
    juce::Label emptyLabel;
    juce::Label completedLabel;
    std::vector<std::unique_ptr<juce::Label>> resultLabels;
    juce::TextEditor logView;
    juce::TextButton showLogButton;
    juce::TextButton closeButton;
    /** Nothing behind it can be pressed, by mouse or key, until it is closed; Tab goes round its
        check boxes and buttons from Close, Escape closes it. Declared last: it lets go first. */
    DialogFrame::BlockBehind blockBehind{*this, [this] { close(); }, &closeButton};

    JUCE_DECLARE_NON_COPYABLE(MigrationDialog)
};
