#pragma once
// The inbox overlay: the listener reads the inbox's messages, browses the pro tips, acts on a
// message and writes to the maker. One component with four views over the processor's
// Inbox::Registry: List (Messages tab), Tips (Pro tips tab), Detail (one message) and Composer (a
// new message or a reply). It reaches the rest of the program only through its Host.
//
// InboxLauncher creates it over a view's window, sizes it and sets onClose. The panel does not
// listen for language changes: each view looks its texts up when it is shown or rebuilt. It
// follows the registry through a listener and the theme through refreshThemeColours. Message
// thread only; every posted or delayed callback holds a weak reference to the panel.
//
// The children are public, in the order they are built, so that owners' tests and tools can read
// what each view shows.

#include "services/inbox/InboxRegistry.h"
#include "ui/dialogs/SegmentedPillControl.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class DialogPillButtonLookAndFeel;

class InboxPanel : public juce::Component, public Theme::ThemeRefreshable
{
public:
    /** What the panel asks of the view that opened it; each callback may be empty. */
    struct Host
    {
        /** Open the migration dialog on that migration. */
        std::function<void(const juce::String& migrationId)> openMigration;
        /** Open another part of the program by panel name, such as "panel.learn". */
        std::function<void(const juce::String& panelName)> openPanel;
        /** Start the sign-in. */
        std::function<void()> signIn;
    };

    enum class View
    {
        List = 0,
        Detail = 1,
        Composer = 2,
        Tips = 3
    };

    /** One message of the list. */
    class Row : public juce::Component
    {
    public:
        explicit Row(Inbox::Message message);
        ~Row() override;

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;

        /** The second line: the local pending count or the date, then "Done" when acted on. */
        juce::String metaText() const;

        Inbox::Message message;
        std::function<void(const juce::String& slug)> onClick;
        juce::Colour primaryTextColour;
        juce::Colour secondaryTextColour;
        bool hovered = false;
    };

    /** One pro tip of the Tips view: a title row that expands to the body and, for a tip with an
        action, a button that opens the tip's panel. */
    class TipCard : public juce::Component
    {
    public:
        TipCard(juce::String id, juce::String title, juce::String body, juce::String actionLabel,
                juce::LookAndFeel& buttonLookAndFeel);
        ~TipCard() override;

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;
        void resized() override;

        /** The body styled for the card: plain 15, primaryColour at alpha 0xE0, top-left. */
        juce::AttributedString attributedBody() const;
        /** The body's laid-out height for a card of that width, rounded up, plus 2. */
        int bodyHeight(int width) const;
        /** The card's height for a width: 40 collapsed, else the body plus 90 (with action) or 50. */
        int heightForWidth(int width) const;

        const juce::String id;
        std::function<void(const juce::String&)> onToggle;
        std::function<void(const juce::String&)> onAction;
        juce::String title;
        juce::String body;
        juce::TextButton actionButton;
        juce::Colour primaryColour = juce::Colours::white;
        juce::Colour secondaryColour = juce::Colours::lightgrey;
        bool hasAction = false;
        bool unread = false;
        bool expanded = false;
    };

    InboxPanel(Inbox::Registry& registry, Host host);
    ~InboxPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    // ---- the views ----
    void showList();
    void showTips();
    /** Shows the message with that slug (marking it read first when asked); the list when the
        registry does not hold it. */
    void showDetail(const juce::String& slug, bool markRead);
    /** The composer, answering that slug; empty for a new message. */
    void showComposer(const juce::String& slugToAnswer);
    void setVisibleFor(View v);
    void rebuildList();
    /** The Messages and Tips tab texts, with the unread counts when there are any. */
    juce::StringArray tabTexts() const;
    void updateTabs();
    /** Leaves the parent and posts onClose; in the compact presentation asks onCloseRequested. */
    void close();

    // ---- the composer ----
    void send();
    void updateDiagnosticsPreview();

    /** The text that lists a migration's items by group, each group after a blank line. */
    static juce::String migrationItemList(const std::vector<Migration::Item>& items);
    /** A message body as the Detail view shows it: links reduced to their labels, "**" and "__"
        removed, trimmed. */
    static juce::String cleanBody(const juce::String& body);
    /** The pill look of the panel's buttons, one for the whole program. */
    static DialogPillButtonLookAndFeel& lookAndFeel();

    std::function<void()> onClose;
    std::function<void()> onCloseRequested;
    /** Runs a job once after a delay (the composer's return after a reply); tests may replace it. */
    std::function<void(int delayMs, std::function<void()> job)> callAfterDelay;

    Inbox::Registry& registry;
    Host host;
    int listenerId = -1;
    View view = View::List;
    juce::String selectedId;
    juce::String replyToId;
    bool sending = false;
    /** Embedded in another view: no frame, the theme's text colour, no Close button. */
    bool compact = false;
    int titleHeight = 24;

    juce::Label titleLabel, detailTitleLabel, signatureLabel, metaLabel, statusLabel, diagnosticsPreviewLabel,
        emptyLabel, signInLabel;
    juce::TextButton closeButton, backButton, messageActionButton, replyButton, dismissButton, composeButton,
        sendButton, cancelButton, signInButton, refreshButton;
    juce::Viewport listViewport;
    juce::Component listContent;
    std::vector<std::unique_ptr<Row>> rows;
    SegmentedPillControl tabs;
    juce::Viewport tipsViewport;
    juce::Component tipsContent;
    std::vector<std::unique_ptr<TipCard>> tipCards;
    /** Supplied by an embedding host (compact presentation); laid out in place of Close. */
    std::unique_ptr<juce::Button> headerIcon;
    juce::TextEditor bodyEditor;
    juce::TextEditor composerEditor;
    juce::ToggleButton includeDiagnosticsToggle;

private:
    /** The key's text in the current language. */
    static juce::String localised(const char* key);
    /** line + "  ·  " + more, or more alone when line is empty. */
    static juce::String joinWithDot(const juce::String& line, const juce::String& more);
    juce::Array<juce::TextButton*> textButtons();
    juce::Colour primaryTextColour() const;
    /** The header title of the view, upper-cased in the compact presentation. */
    juce::String headerTitle(const juce::String& key) const;
    void onRegistryChanged();
    void performMessageAction();
    void stackTipCards();
    void onTipToggled(const juce::String& id);
    void onTipAction(const juce::String& id);
    void layoutDetail(juce::Rectangle<int> footer, juce::Rectangle<int> body, int buttonLimit);
    void layoutComposer(juce::Rectangle<int> footer, juce::Rectangle<int> body, int buttonLimit);

    /** What rebuildList decided for the List view's empty text and sign-in prompt. */
    bool emptyWanted = false;
    bool signInWanted = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(InboxPanel)
    JUCE_DECLARE_NON_COPYABLE(InboxPanel)
};
