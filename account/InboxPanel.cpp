// The inbox panel's frame: construction, the first view, the List view with its rows, the tabs,
// the common layout, painting, colours and closing. Detail, Composer and Tips have files of their
// own.

#include "account/InboxPanel.h"
#include "common/LocaleDates.h"

#include "common/LocaleManager.h"
#include "common/Plurals.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "common/TextCase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
namespace DO = TemplateConstantsV2::DialogOverlay;

// A dismissed message is not active even if it was never read. The Messages tab count, the dot in
// a row and the choice of the first view all rest on this test.
bool isActive(const Inbox::Message& message)
{
    return !message.read && !message.dismissed;
}

void setLabelFont(juce::Label& label, float height, int styleFlags = juce::Font::plain)
{
    label.setFont(juce::Font(height, styleFlags));
    label.setJustificationType(juce::Justification::topLeft);
}

/** The lines the label's text takes at the given width. */
int linesAt(const juce::Label& label, int width)
{
    // The label's border takes part of the width, so only the rest can hold text. With none left
    // the result is the largest int, so such a width never seems to need fewer lines than a usable
    // one.
    const int textWidth = width - label.getBorderSize().getLeftAndRight();
    if (textWidth <= 0)
        return std::numeric_limits<int>::max();
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(label.getFont(), label.getText(), 0.0f, 0.0f, (float) textWidth,
                            juce::Justification::topLeft);
    // Glyphs of one line share a baseline, so a line is counted when the baseline drops by more
    // than half a pixel. Baselines of 0, 0, 17, 17 give 2; the start value of -1 lets the first
    // line at 0 through.
    int lines = 0;
    float lastBaseline = -1.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const float baseline = glyphs.getGlyph(i).getBaselineY();
        if (baseline > lastBaseline + 0.5f)
        {
            ++lines;
            lastBaseline = baseline;
        }
    }
    return lines;
}
} // namespace

DialogPillButtonLookAndFeel& InboxPanel::lookAndFeel()
{
    // Built on first use and kept until the program ends, because the buttons of several panels
    // may point at it and a panel must not take it along when it goes.
    static DialogPillButtonLookAndFeel shared;
    return shared;
}

// ---- construction ----------------------------------------------------------------------------

InboxPanel::InboxPanel(Inbox::Registry& registryIn, Host hostIn) : registry(registryIn), host(std::move(hostIn))
{
    callAfterDelay = [](int delayMs, std::function<void()> job) {
        juce::Timer::callAfterDelay(delayMs, std::move(job));
    };

    setLabelFont(titleLabel, 20.0f, juce::Font::bold);
    setLabelFont(detailTitleLabel, 16.0f, juce::Font::bold);
    setLabelFont(signatureLabel, 14.0f, juce::Font::italic);
    for (auto* label : {&metaLabel, &statusLabel, &diagnosticsPreviewLabel, &emptyLabel, &signInLabel})
        setLabelFont(*label, 14.0f);
    // The labels are added without being made visible; setVisibleFor decides later what each view
    // shows. The other children below are added the same way.
    for (auto* label : {&titleLabel, &detailTitleLabel, &signatureLabel, &metaLabel, &statusLabel,
                        &diagnosticsPreviewLabel, &emptyLabel, &signInLabel})
        addChildComponent(*label);

    for (auto* button : textButtons())
    {
        button->setLookAndFeel(&lookAndFeel());
        addChildComponent(*button);
    }
    closeButton.onClick = [this] { close(); };
    backButton.onClick = [this] { showList(); };
    refreshButton.onClick = [this] { registry.refresh(true); };
    signInButton.onClick = [this] {
        if (host.signIn)
            host.signIn();
    };
    composeButton.onClick = [this] { showComposer({}); };
    replyButton.onClick = [this] { showComposer(selectedId); };
    dismissButton.onClick = [this] {
        // The id is used before showList clears it.
        registry.dismiss(selectedId);
        showList();
    };
    messageActionButton.onClick = [this] { performMessageAction(); };
    sendButton.onClick = [this] { send(); };
    cancelButton.onClick = [this] {
        // An id still selected leads back to that message. showList clears the id, so a composer
        // started from the list returns to the list.
        if (selectedId.isNotEmpty())
            showDetail(selectedId, true);
        else
            showList();
    };

    for (auto* viewport : {&listViewport, &tipsViewport})
    {
        viewport->setScrollBarsShown(true, false);
        addChildComponent(*viewport);
    }
    // The false keeps ownership here: both contents are members, and a viewport that owned them
    // would delete them a second time.
    listViewport.setViewedComponent(&listContent, false);
    tipsViewport.setViewedComponent(&tipsContent, false);

    bodyEditor.setMultiLine(true, true);
    bodyEditor.setReadOnly(true);
    bodyEditor.setScrollbarsShown(true);
    bodyEditor.setCaretVisible(false);
    bodyEditor.setFont(juce::Font(15.0f));
    addChildComponent(bodyEditor);

    composerEditor.setMultiLine(true, true);
    composerEditor.setReturnKeyStartsNewLine(true);
    composerEditor.setScrollbarsShown(true);
    composerEditor.setFont(juce::Font(15.0f));
    composerEditor.setInputRestrictions(1000, {});
    composerEditor.onTextChange = [this] {
        // Blank text does not count as a message, and typing during a send must not switch the
        // button back on.
        sendButton.setEnabled(composerEditor.getText().trim().isNotEmpty() && !sending);
    };
    addChildComponent(composerEditor);

    includeDiagnosticsToggle.onClick = [this] { updateDiagnosticsPreview(); };
    addChildComponent(includeDiagnosticsToggle);

    tabs.setFontHeight(12.0f);
    tabs.onSelectionChanged = [this](int index) {
        // The index follows the order of tabTexts: messages first, tips second.
        if (index == 1)
            showTips();
        else
            showList();
    };
    addChildComponent(tabs);

    // The tips read in another window or by the other deliverable count here too.
    if (!registry.tips.empty())
    {
        // The insert stands left of the || so that it runs for each id even once added is true.
        // Listeners are told only if an id was new, and this panel is not among them yet, so it is
        // not called back before it has a view.
        bool added = false;
        for (const auto& id : ProTips::loadRead())
            added = registry.readTips.insert(id).second || added;
        if (added)
            registry.notify();
    }

    listenerId = registry.addListener([weak = juce::WeakReference<InboxPanel>(this)] {
        if (auto* panel = weak.get())
            panel->onRegistryChanged();
    });

    refreshThemeColours();

    // Without messages the tips come first, if there are any. An active message brings up the
    // list. Otherwise an unread tip wins, and so do messages that are all dismissed, as their list
    // would be empty. Two read messages and one unread tip open Tips; with that tip read too, they
    // open the list.
    const auto& messages = registry.displayMessages;
    const auto anyActive = std::any_of(messages.begin(), messages.end(), isActive);
    const auto anyTipUnread = std::any_of(registry.tips.begin(), registry.tips.end(), [this](const ProTips::Tip& tip) {
        return registry.readTips.count(tip.id) == 0;
    });
    const auto allDismissed =
        std::all_of(messages.begin(), messages.end(), [](const Inbox::Message& message) { return message.dismissed; });
    if (messages.empty())
        registry.tips.empty() ? showList() : showTips();
    else if (registry.tips.empty() || anyActive)
        showList();
    else if (anyTipUnread || allDismissed)
        showTips();
    else
        showList();

    // Refreshing comes last, when the listener is registered and a view is up, so that a change it
    // brings can reach this panel through onRegistryChanged.
    registry.refresh(false);
}

InboxPanel::~InboxPanel()
{
    // The listener goes first, so that no registry change reaches a panel half taken down. Rows
    // and cards are deleted while the content components that hold them as children still exist.
    registry.removeListener(listenerId);
    for (auto* button : textButtons())
        button->setLookAndFeel(nullptr);
    if (headerIcon != nullptr)
        headerIcon->onClick = nullptr;
    rows.clear();
    tipCards.clear();
}

juce::String InboxPanel::localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::String InboxPanel::joinWithDot(const juce::String& line, const juce::String& more)
{
    // The separator has bytes outside ASCII, which juce::String does not accept from a plain char
    // literal, hence fromUTF8.
    return line.isEmpty() ? more : line + juce::String::fromUTF8("  \xc2\xb7  ") + more;
}

juce::Array<juce::TextButton*> InboxPanel::textButtons()
{
    // This one list drives the pill look, the text colours and the reset of the look in the
    // destructor. A new text button has to be added here to get all three.
    return {&closeButton,   &backButton, &messageActionButton, &replyButton,  &dismissButton,
            &composeButton, &sendButton, &cancelButton,        &signInButton, &refreshButton};
}

juce::String InboxPanel::headerTitle(const juce::String& key) const
{
    const auto title = LocaleManager::getInstance().getString(key);
    return compact ? TextCase::toUpperCase(title) : title;
}

void InboxPanel::onRegistryChanged()
{
    // Tip cards are updated in place, so an expanded card stays expanded. The detail is shown
    // again without marking the message read, and the composer is left alone so that a change in
    // the registry does not disturb what is being typed. The tab counts are renewed in each case.
    switch (view)
    {
        case View::Tips:
            for (auto& card : tipCards)
            {
                const auto unread = registry.readTips.count(card->id) == 0;
                if (card->unread != unread)
                {
                    card->unread = unread;
                    card->repaint();
                }
            }
            break;
        case View::Detail: showDetail(selectedId, false); break;
        case View::List: rebuildList(); break;
        case View::Composer: break;
    }
    updateTabs();
}

// ---- the List view ---------------------------------------------------------------------------

void InboxPanel::showList()
{
    selectedId = {};
    titleLabel.setText(headerTitle("inbox_title"), juce::dontSendNotification);
    closeButton.setButtonText(localised("inbox_action_close"));
    refreshButton.setButtonText(localised("inbox_action_refresh"));
    composeButton.setButtonText(localised("inbox_action_compose"));
    statusLabel.setText({}, juce::dontSendNotification);
    // This must run before setVisibleFor, which reads the emptyWanted and signInWanted set here.
    // The layout done inside still uses the previous view; setVisibleFor lays out again for the
    // list.
    rebuildList();
    setVisibleFor(View::List);
    updateTabs();
}

void InboxPanel::rebuildList()
{
    // The list is rebuilt whole rather than compared with the messages. Each row leaves its parent
    // before it is deleted.
    for (auto& row : rows)
        listContent.removeChildComponent(row.get());
    rows.clear();

    const auto primary = primaryTextColour();
    for (const auto& message : registry.displayMessages)
    {
        // Dismissed messages stay in the registry but get no row, so three dismissed messages and
        // nothing else still count as an empty list below.
        if (message.dismissed)
            continue;
        auto row = std::make_unique<Row>(message);
        row->onClick = [weak = juce::WeakReference<InboxPanel>(this)](const juce::String& slug) {
            if (auto* panel = weak.get())
                panel->showDetail(slug, true);
        };
        row->primaryTextColour = primary;
        // 0xBF is 191 of 255, about 75 % opaque, the same secondary tone that refreshThemeColours
        // gives to existing rows.
        row->secondaryTextColour = primary.withAlpha((juce::uint8) 0xBF);
        listContent.addAndMakeVisible(*row);
        rows.push_back(std::move(row));
    }

    // With no isSignedIn callback set, the listener counts as signed out: the prompt appears and
    // composing is disabled.
    const bool signedIn = registry.config.isSignedIn && registry.config.isSignedIn();
    signInWanted = !signedIn;
    signInLabel.setText(localised("inbox_signed_out"), juce::dontSendNotification);
    signInButton.setButtonText(localised("inbox_action_sign_in"));
    emptyWanted = rows.empty();
    emptyLabel.setText(localised(signedIn ? "inbox_empty" : "inbox_empty_signed_out"), juce::dontSendNotification);
    // On the way in from another view, view is not List yet and these stay hidden until
    // setVisibleFor. When the registry changes with the list already open, this is where they
    // appear or go.
    for (auto* child : std::initializer_list<juce::Component*>{&signInLabel, &signInButton})
        child->setVisible(view == View::List && signInWanted);
    emptyLabel.setVisible(view == View::List && emptyWanted);

    composeButton.setEnabled(signedIn);
    composeButton.setTooltip(signedIn ? juce::String() : localised("inbox_signed_out"));

    // A running fetch hides the error of an earlier one, and an error hides the time of the last
    // fetch. With no fetch, no error and lastFetchMs at 0 the status stays empty.
    juce::String status;
    if (registry.fetchInFlight)
        status = localised("inbox_status_checking");
    else if (registry.lastError.isNotEmpty())
        status = localised("inbox_status_offline");
    else if (registry.lastFetchMs >= 1)
        status =
            localised("inbox_status_updated").replace("{time}", juce::Time(registry.lastFetchMs).formatted("%H:%M"));
    statusLabel.setText(status, juce::dontSendNotification);

    // New rows have no bounds until resized() stacks them, and the sign-in prompt or the empty
    // text may have moved the list's top edge.
    resized();
}

juce::StringArray InboxPanel::tabTexts() const
{
    const auto unreadMessages =
        std::count_if(registry.displayMessages.begin(), registry.displayMessages.end(), isActive);
    const auto unreadTips = std::count_if(registry.tips.begin(), registry.tips.end(), [this](const ProTips::Tip& tip) {
        return registry.readTips.count(tip.id) == 0;
    });
    // A count of 0 takes the text without a number; a count of 3 takes the other key and puts 3 in
    // place of {count}.
    const auto label = [](const char* plain, const char* counted, long count) {
        return count == 0 ? localised(plain) : localised(counted).replace("{count}", juce::String(count));
    };
    return {label("inbox_tab_messages", "inbox_tab_messages_count", unreadMessages),
            label("inbox_tab_tips", "inbox_tab_tips_count", unreadTips)};
}

void InboxPanel::updateTabs()
{
    // Without tips there is nothing to switch to, and setVisibleFor keeps the tab bar hidden.
    if (registry.tips.empty())
        return;
    tabs.setSegments(tabTexts());
    tabs.setSelectedIndex(view == View::Tips ? 1 : 0);
}

void InboxPanel::setVisibleFor(View v)
{
    // The view is stored first because resized() at the end lays out by it.
    view = v;
    const bool list = v == View::List, detail = v == View::Detail, composer = v == View::Composer,
               tipsView = v == View::Tips;
    const bool signedIn = registry.config.isSignedIn && registry.config.isSignedIn();

    closeButton.setVisible(!compact);
    backButton.setVisible(detail || composer);
    tabs.setVisible((list || tipsView) && !registry.tips.empty());
    tipsViewport.setVisible(tipsView);
    refreshButton.setVisible(list && signedIn);
    listViewport.setVisible(list);
    composeButton.setVisible(list);
    emptyLabel.setVisible(list && emptyWanted);
    signInLabel.setVisible(list && signInWanted);
    signInButton.setVisible(list && signInWanted);
    for (auto* child :
         std::initializer_list<juce::Component*>{&detailTitleLabel, &bodyEditor, &replyButton, &dismissButton})
        child->setVisible(detail);
    // Signature and action button are shown by whether they have text, so a view must set or clear
    // those texts before it calls this method.
    signatureLabel.setVisible(detail && signatureLabel.getText().isNotEmpty());
    messageActionButton.setVisible(detail && messageActionButton.getButtonText().isNotEmpty());
    metaLabel.setVisible(detail || composer);
    for (auto* child : std::initializer_list<juce::Component*>{&composerEditor, &includeDiagnosticsToggle, &sendButton,
                                                               &cancelButton})
        child->setVisible(composer);
    diagnosticsPreviewLabel.setVisible(composer && includeDiagnosticsToggle.getToggleState());
    statusLabel.setVisible(!tipsView);
    titleLabel.setVisible(true);

    // Changing a child's visibility does not lay the panel out again, yet the header and the tab
    // row depend on it, so the layout is asked for here.
    resized();
    repaint();
}

void InboxPanel::close()
{
    // An embedded panel does not remove itself; the view around it decides what closing means.
    if (compact)
    {
        if (onCloseRequested)
            onCloseRequested();
        return;
    }
    // The panel disappears at once, but onClose is posted as a copy: its receiver may delete the
    // panel, which must not happen while the click on one of its buttons is still being handled.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    if (onClose)
        juce::MessageManager::callAsync(onClose);
}

// ---- layout ----------------------------------------------------------------------------------

void InboxPanel::resized()
{
    // Each step below is capped by the space left, so a very small panel yields sizes of zero
    // rather than negative ones. At 560 x 480 with a frame, the content is 520 x 440 from (20,
    // 20), the header is 30 high and its buttons 26.
    const int W = getWidth(), H = getHeight();
    const int m = compact ? 12 : 20;
    const int headerLimit = compact ? 34 : 30;
    const int inset = compact ? 4 : 2;
    const int cw = std::max(W - 2 * m, 0), ch = std::max(H - 2 * m, 0);
    const int hh = std::min(ch, headerLimit);
    const int headerButtonHeight = std::max(hh - 2 * inset, 0);

    int slot = 0;
    if (compact && headerIcon != nullptr)
    {
        const int side = std::min(hh, 36);
        slot = std::min(cw, side);
        // In a slot narrower than the icon the offset (slot - side) / 2 is negative, which keeps
        // the icon centred on the slot.
        headerIcon->setBounds(m + cw - slot + (slot - side) / 2, m + (hh - side) / 2, side, side);
    }
    else
    {
        slot = std::min(cw, 110);
        closeButton.setBounds(m + cw - slot, m + inset, slot, headerButtonHeight);
    }

    // What lies left of Close, less a gap of 8, is shared by the title and one more button: 520 -
    // 110 - 8 = 402.
    int room = (cw - slot) - std::min(cw - slot, 8);
    juce::TextButton* second = nullptr;
    if (view == View::Detail || view == View::Composer)
        second = &backButton;
    else if (refreshButton.isVisible())
        second = &refreshButton;
    if (second != nullptr)
    {
        // 90 wide, or as wide as its text needs to read whole where the header has that room
        // beside the whole title: it grows to the left, away from the Close button.
        const int titleWidth = (int) std::ceil(titleLabel.getFont().getStringWidthFloat(titleLabel.getText()))
                               + titleLabel.getBorderSize().getLeftAndRight() + 1;
        // With 402 px of room, a title of 100 and a button that needs 130, the button gets 130 and
        // the title 272. A title of 300 leaves it 102. A title of 350 would leave 52, so the
        // minimum of 90 holds and the title is cut to 312.
        const int whole = std::min(lookAndFeel().widthToShowWhole(*second, headerButtonHeight), room - titleWidth);
        const int b = std::min(room, std::max(90, whole));
        second->setBounds(m + room - b, m + inset, b, headerButtonHeight);
        room -= b;
    }
    titleLabel.setBounds(m, m, room, hh);

    // y is the top of the space still free and e its height; they change together. In the 560 x
    // 480 panel they start at 58 and 402, and the tab row with its gap makes them 98 and 362.
    int y = m + hh + std::min(ch - hh, 8);
    int e = (ch - hh) - std::min(ch - hh, 8);
    if (tabs.isVisible())
    {
        const int t = std::min(e, 30);
        tabs.setBounds(m, y, cw, t);
        const int step = t + std::min(e - t, 10);
        y += step;
        e -= step;
    }

    // The tips have no footer or status, so the viewport takes all that is left and the cards are
    // stacked for its new size.
    if (view == View::Tips)
    {
        tipsViewport.setBounds(m, y, cw, e);
        stackTipCards();
        return;
    }

    // The footer is cut from the bottom: with y = 98 and e = 362 it starts at 428 and ends at 460,
    // the lower margin.
    const int f = std::min(e, 32);
    const juce::Rectangle<int> footer(m, y + (e - f), cw, f);
    int bodyHeight = e - f;
    if (compact)
    {
        juce::Rectangle<int> statusBox;
        // In the compact form the status gets a strip of its own above the footer, 40 high with a
        // gap of 6, so a body of 200 shrinks to 154. An empty status gives the space back, except
        // in the composer, where the body keeps its height whether or not there is a text.
        if (view == View::Composer || statusLabel.getText().isNotEmpty())
        {
            const int gap = std::min(bodyHeight, 6);
            const int s = std::min(bodyHeight - gap, 40);
            statusBox = {m, y + bodyHeight - gap - s, cw, s};
            bodyHeight -= gap + s;
        }
        statusLabel.setBounds(statusBox);
    }
    const juce::Rectangle<int> body(m, y, cw, bodyHeight - std::min(bodyHeight, 10));
    const int buttonLimit = compact ? 90 : 110;

    switch (view)
    {
        case View::List:
        {
            auto row = footer;
            composeButton.setBounds(row.removeFromRight(std::min(cw, 190)));
            // Status and compose button share the footer: of 520 px the button takes 190, and the
            // status 330 less a gap of 10.
            if (!compact)
                statusLabel.setBounds(row.withTrimmedRight(std::min(row.getWidth(), 10)));

            auto area = body;
            if (signInLabel.isVisible())
            {
                const auto prompt = area.removeFromTop(std::min(area.getHeight(), 40));
                // 110 wide, or as wide as its text needs to read whole where the row has that room:
                // it grows to the left, its right end kept, while the prompt beside it takes no more
                // lines than beside a button of 110.
                const int wanted = lookAndFeel().widthToShowWhole(signInButton, 32);
                // With cw = 520 and a button that wants 150, the prompt would shrink from 400 to
                // 360 px. The wider button is taken only if the prompt needs no more lines at 360
                // than at 400; otherwise it stays at 110.
                const bool room = wanted > 110 && wanted + 10 < cw
                                  && linesAt(signInLabel, cw - wanted - 10) <= linesAt(signInLabel, cw - 120);
                const int b = room ? wanted : 110;
                const int s = std::min(cw, b);
                signInButton.setBounds(m + cw - s - (b - s) / 2, prompt.getY() + (prompt.getHeight() - 32) / 2, b, 32);
                signInLabel.setBounds(prompt.withWidth(std::max(cw - s - 10, 0)));
                area.removeFromTop(std::min(area.getHeight(), 8));
            }
            if (emptyLabel.isVisible())
                emptyLabel.setBounds(area.removeFromTop(std::min(area.getHeight(), 40)));
            listViewport.setBounds(area);

            // The 10 px on the right keep the rows clear of the scroll bar.
            const int rowWidth = std::max(listViewport.getWidth() - 10, 0);
            int rowY = 0;
            for (auto& each : rows)
            {
                each->setBounds(0, rowY, rowWidth, 52);
                rowY += 52;
            }
            // The content keeps its position, so a rebuild does not throw the list back to the
            // top. It is at least as high as the viewport: 3 rows need 156 px, and in a viewport
            // of 300 it is 300 high, while 10 rows make it 520 and it scrolls.
            listContent.setBounds(listContent.getX(), listContent.getY(), rowWidth,
                                  std::max(listViewport.getHeight(), rowY));
            break;
        }
        case View::Detail: layoutDetail(footer, body, buttonLimit); break;
        case View::Composer: layoutComposer(footer, body, buttonLimit); break;
        case View::Tips: break;
    }
}

// ---- painting and colours --------------------------------------------------------------------

void InboxPanel::paint(juce::Graphics& g)
{
    // Embedded, the panel draws no background of its own and what lies behind it shows through.
    if (compact)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    // The border is 2 px wide and centred on this frame, so an inset of 1 keeps its outer half
    // inside the component. The glow drawn last starts at 2, where the border ends.
    const juce::Rectangle<float> frame(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f));

    g.setColour(DO::BACKGROUND);
    g.fillRoundedRectangle(frame, 12.0f);

    juce::ColourGradient border(DO::BORDER_1, 1.0f, 1.0f, DO::BORDER_3, frame.getWidth() + 1.0f,
                                frame.getHeight() + 1.0f, false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(frame, 12.0f, 2.0f);

    // For a radial gradient the second point sets the radius, here 0.6 of the height: 288 px in a
    // panel 480 high.
    g.setGradientFill(juce::ColourGradient(DO::RADIAL_CENTER, w / 2.0f, h / 2.0f, DO::RADIAL_EDGE, w / 2.0f + 0.6f * h,
                                           h / 2.0f, true));
    g.fillRoundedRectangle({2.0f, 2.0f, std::max(w - 4.0f, 0.0f), std::max(h - 4.0f, 0.0f)}, 10.0f);
}

juce::Colour InboxPanel::primaryTextColour() const
{
    return compact ? TemplateConstantsV2::Text::PRIMARY : DialogContrast::getContrastTextColour(DO::BACKGROUND);
}

void InboxPanel::refreshThemeColours()
{
    lookAndFeel().refreshThemeColours();

    const auto primary = primaryTextColour();
    const auto secondary = primary.withAlpha((juce::uint8) 0xBF);
    // The button texts are matched to the pill's fill, not to the dialog behind it, so they can
    // differ from the primary colour.
    const auto buttonText = DialogContrast::getContrastTextColour(DO::PILL_FILL);

    for (auto* button : textButtons())
    {
        button->setColour(juce::TextButton::textColourOffId, buttonText);
        button->setColour(juce::TextButton::textColourOnId, buttonText);
    }
    titleLabel.setColour(juce::Label::textColourId, primary);
    detailTitleLabel.setColour(juce::Label::textColourId, primary);
    for (auto* label : {&signatureLabel, &metaLabel, &statusLabel, &diagnosticsPreviewLabel, &emptyLabel})
        label->setColour(juce::Label::textColourId, secondary);
    signInLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Status::ATTENTION);

    includeDiagnosticsToggle.setColour(juce::ToggleButton::textColourId, primary);
    includeDiagnosticsToggle.setColour(juce::ToggleButton::tickColourId, primary);
    // The box itself, drawn in this colour whether ticked or not: white would vanish on a light dialog.
    includeDiagnosticsToggle.setColour(juce::ToggleButton::tickDisabledColourId, primary);

    // The editors sit in a faint well of the text colour: black over a dark dialog, and on a light
    // one the near-black text at a low alpha, where black at a quarter would be a flat grey box.
    const bool darkDialog = primary.getPerceivedBrightness() > 0.5f;
    const auto well =
        darkDialog ? juce::Colours::black.withAlpha((juce::uint8) 0x40) : primary.withAlpha((juce::uint8) 0x0D);
    for (auto* editor : {&bodyEditor, &composerEditor})
    {
        editor->setColour(juce::TextEditor::backgroundColourId, well);
        editor->setColour(juce::TextEditor::textColourId, primary);
        editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        editor->setColour(juce::TextEditor::focusedOutlineColourId,
                          TemplateConstantsV2::Status::ATTENTION.withAlpha((juce::uint8) 0x99));
        // A new textColourId applies to text inserted later; text already in the editor keeps its
        // old colour unless it is recoloured here.
        editor->applyColourToAllText(primary);
    }

    for (auto* viewport : {&listViewport, &tipsViewport})
    {
        auto& bar = viewport->getVerticalScrollBar();
        bar.setColour(juce::ScrollBar::thumbColourId, primary.withAlpha((juce::uint8) 0x40));
        bar.setColour(juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    }

    // Rows and cards paint from colours they hold as copies, so a theme change has to be written
    // into each of them.
    for (auto& row : rows)
    {
        row->primaryTextColour = primary;
        row->secondaryTextColour = secondary;
        row->repaint();
    }
    for (auto& card : tipCards)
    {
        card->primaryColour = primary;
        card->secondaryColour = secondary;
        card->actionButton.setColour(juce::TextButton::textColourOffId, buttonText);
        card->actionButton.setColour(juce::TextButton::textColourOnId, buttonText);
        card->repaint();
    }
    tabs.repaint();
    // The cast yields null both when there is no icon and when the icon does not follow the theme;
    // either way nothing is called.
    if (auto* themed = dynamic_cast<Theme::ThemeRefreshable*>(headerIcon.get()))
        themed->refreshThemeColours();
    repaint();
}

// ---- rows ------------------------------------------------------------------------------------

InboxPanel::Row::Row(Inbox::Message messageIn) : message(std::move(messageIn))
{
    setInterceptsMouseClicks(true, false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

InboxPanel::Row::~Row() = default;

void InboxPanel::Row::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void InboxPanel::Row::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void InboxPanel::Row::mouseUp(const juce::MouseEvent& event)
{
    // A press that turned into a drag is not a click and opens nothing.
    if (event.mouseWasDraggedSinceMouseDown() || !onClick)
        return;
    // The click may rebuild the list and so delete this row: nothing of it is used afterwards.
    const auto callback = onClick;
    const auto slug = message.slug;
    callback(slug);
}

juce::String InboxPanel::Row::metaText() const
{
    // Pending items take precedence over the date, and while there are any the done mark is held
    // back. A dated message that was acted on shows the date, the dot and the mark; without a date
    // the mark stands alone, as joinWithDot drops the separator.
    juce::String meta;
    if (message.origin == 1 || message.pendingCount > 0)
        meta = Plurals::format("inbox_row_local_count", message.pendingCount);
    else if (message.publishMs >= 1)
        meta = LocaleDates::shortDate(juce::Time(message.publishMs));

    if ((message.acted || message.migrationRuns > 0) && message.pendingCount == 0)
        meta = joinWithDot(meta, localised("inbox_row_done"));
    return meta;
}

void InboxPanel::Row::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto P = primaryTextColour, S = secondaryTextColour;
    const bool active = isActive(message);

    if (hovered)
    {
        g.setColour(P.withAlpha((juce::uint8) 0x0F));
        g.fillRoundedRectangle(2.0f, 2.0f, (float) std::max(w - 4, 0), (float) std::max(h - 4, 0), 6.0f);
    }
    // The separator is inset by 8 on both sides, so it is drawn only in a row wider than 16.
    if (w - 8 > 8)
    {
        g.setColour(P.withAlpha((juce::uint8) 0x1F));
        g.fillRect(8, h - 1, w - 16, 1);
    }

    // A row of 500 x 52 has an inner area of 480 x 40 from (10, 6). The dot's column takes 14 and
    // the gap 6, so the text starts at x = 30 and has 460 px.
    const int iw = std::max(w - 20, 0), ih = std::max(h - 12, 0);
    const int d = std::min(iw, 14);
    // The dot is 8 px wide and centred in its column and in the row. Without a dot the column
    // stays empty, so titles line up whether read or not.
    if (active)
    {
        g.setColour(message.priority == 1 ? TemplateConstantsV2::Status::ATTENTION : TemplateConstantsV2::Status::INFO);
        g.fillEllipse((float) ((d - 8) / 2 + 10), (float) ((ih - 8) / 2 + 6), 8.0f, 8.0f);
    }

    const int gap = std::min(iw - d, 6);
    const int tw = iw - d - gap;
    const int lh = std::min(ih, 20);
    const int textX = d + gap + 10;
    int titleWidth = tw;

    if (message.priority == 1)
    {
        const auto tag = localised("inbox_tag_important");
        const juce::Font tagFont(10.0f, juce::Font::bold);
        // The tag is as wide as its text plus 12, at the right end. In the 500 px row a text of 50
        // makes it 62, from x = 428, and the title is left 460 - 62 - 8 = 390. The second line
        // keeps the full 460.
        const int t = std::min(tw, (int) std::ceil(tagFont.getStringWidthFloat(tag)) + 12);
        g.setColour(TemplateConstantsV2::Status::ATTENTION.withAlpha((juce::uint8) 0x40));
        // The tag's box is 6 lower than the title line and starts 3 further down, which centres it
        // on that line.
        g.fillRoundedRectangle((float) (iw - t + 10), 9.0f, (float) std::max(t, 0), (float) std::max(lh - 6, 0), 4.0f);
        g.setColour(P);
        g.setFont(tagFont);
        g.drawText(tag, iw - t + 10, 6, t, lh, juce::Justification::centred, false);
        titleWidth = tw - t - std::min(tw - t, 8);
    }

    // Once read, a title drops to the secondary colour, so it recedes along with the missing dot.
    g.setColour(active ? P : S);
    g.setFont(juce::Font(15.0f, juce::Font::bold));
    g.drawText(message.title, textX, 6, titleWidth, lh, juce::Justification::centredLeft, true);

    g.setColour(S);
    g.setFont(juce::Font(14.0f));
    // The second line starts right under the title, at 26 in a row 52 high, and has the remaining
    // 20 px.
    g.drawText(metaText(), textX, lh + 6, tw, ih - lh, juce::Justification::topLeft, true);
}
