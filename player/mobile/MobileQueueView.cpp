/*
 * Shows the player's queue or its history as a tabbed list and turns clicks, drags, menu choices
 * and the clear button into calls on the player controller. The controller owns the tracks;
 * rebuildDisplayRows copies those of the active tab into rows, and the list model paints from that
 * copy. A change of tracks thus takes two steps in order: rebuild rows, then refresh to redraw.
 * Player notices and many of the public calls may arrive on another thread, so they first repost
 * themselves to the message thread and return. Callbacks that can outlive the view hold a
 * SafePointer and do nothing once it is gone.
 */
#include "player/mobile/MobileQueueView.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "player/library/AudioPlaylistComponent.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"

namespace
{
using Source = PlayerController::CommandSource;

// Looks the text up on each call, so text drawn while painting follows a language change after a
// plain repaint, while text stored in a widget has to be set again by localeChanged.
juce::String queueText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// False for an empty path, a deleted file and a folder alike. It asks the file system each time,
// so a row can change between playable and blank without any change to rows.
bool existsAsRegularFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::Colour primaryAt(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}
} // namespace

// Feeds the list box straight from the view's rows and activeTab and keeps no track data of its
// own. It holds a plain reference, so it must not be used after the view is gone.
class MobileQueueView::QueueListModel : public juce::ListBoxModel
{
public:
    explicit QueueListModel(MobileQueueView& v) : view(v) {}

    int getNumRows() override { return (int) view.rows.size(); }

    void paintListBoxItem(int row, juce::Graphics& g, int rw, int rh, bool selected) override
    {
        // The list box may ask to paint rows beyond the end of the data to fill its height, so the
        // index is checked before rows is read.
        if (row < 0 || row >= (int) view.rows.size())
            return;
        // A track whose file is missing keeps its row, and so its index, but the row is left
        // blank.
        const auto& entry = view.rows[(size_t) row];
        if (!existsAsRegularFile(entry.track.file))
            return;
        using namespace TemplateConstantsV2;
        const bool playing = view.isPlayingRow(row);
        // Playing wins over selected, and selected over the alternating stripes: even rows get
        // alpha 0x0d, odd rows the fainter 0x07.
        const auto shade = playing ? CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x2e)
                                   : primaryAt(selected ? 0x1f : (row % 2 == 1 ? 0x07 : 0x0d));
        g.fillAll(shade);
        if (playing)
        {
            g.setColour(Browser::POPUP_HIGHLIGHT);
            g.fillRect(0, 0, 3, rh);
        }
        int a = rw;
        // Only the queue can be reordered, so only its rows give up 24 px on the right for the
        // three grip lines. In a row 300 px wide the lines start at x 282 and are 12 px long,
        // which leaves 276 px for the text.
        if (view.activeTab == Tab::Queue)
        {
            const int m = std::min(rw, 24);
            g.setColour(primaryAt(0x6b));
            for (int y : {10, 16, 22})
                g.fillRect(rw - m + 6, y, std::max(m - 12, 0), 2);
            a = rw - m;
        }
        // Takes 8 px off each side, then gives the number up to 28 px and the title the rest. With
        // 276 px left, n is 260, the number covers x 8 to 36 and the title x 36 to 268. The clamps
        // keep widths from going negative in a very narrow row.
        const int n = std::max(a - 16, 0);
        const int c = std::min(n, 28);
        // The row number stays dimmer than the title, but no dimmer than reads on the row.
        g.setColour(Theme::readableOnFill(primaryAt(0x8c), shade));
        g.setFont(numberFont);
        g.drawText(entry.numberText, 8, 2, c, std::max(rh - 4, 0), juce::Justification::centred, true);
        g.setColour(Text::PRIMARY);
        g.setFont(titleFont);
        g.drawText(entry.track.title, c + 8, 2, n - c, std::max(rh - 4, 0), juce::Justification::centredLeft, true);
    }

    void listBoxItemClicked(int row, const juce::MouseEvent& e) override { view.rowClicked(row, e); }

    juce::var getDragSourceDescription(const juce::SparseSet<int>& selected) override
    {
        // An empty value tells the list box not to start a drag. Otherwise the description is
        // dragPrefix plus the row, which itemDropped parses back; multiple selection is off, so
        // the first selected row is the only one.
        if (view.activeTab != Tab::Queue || selected.isEmpty())
            return {};
        return juce::String(dragPrefix) + juce::String(selected[0]);
    }

private:
    MobileQueueView& view;
    juce::Font numberFont{12.0f};
    juce::Font titleFont{14.0f};
};

MobileQueueView::MobileQueueView(AudioPlayerProcessor& p) : MobileQueueView(p, PlayerController::getInstance()) {}

MobileQueueView::MobileQueueView(AudioPlayerProcessor& p, PlayerController& c) : controller(c), player(p)
{
    cornerRadius = 15.0f;
    LocaleManager::getInstance().addLocaleListener(this);
    controller.addListener(this);
    borderThickness = 1.4f;
    useMobileBacking = true;

    // Fills rows before the list exists, so the list finds its data when it is created. refresh
    // cannot be used yet, because it dereferences list.
    rebuildDisplayRows();

    tabControl = std::make_unique<SegmentedTabControl>();
    tabControl->setTabs({queueText("mobilelibrary_landing_queue_button"), queueText("audiohistory_title")});
    // The tab is selected before onTabChanged is installed, so this initial choice does not run
    // setActiveTab on a half-built view.
    const int wanted = activeTab == Tab::History ? 1 : 0;
    if (tabControl->getSelectedIndex() != wanted)
        tabControl->setSelectedIndex(wanted);
    juce::Component::SafePointer<MobileQueueView> safe(this);
    tabControl->onTabChanged = [safe](int index) {
        if (auto* live = safe.getComponent())
            live->setActiveTab(index == 1 ? Tab::History : Tab::Queue);
    };
    addAndMakeVisible(*tabControl);

    model = std::make_unique<QueueListModel>(*this);
    list = std::make_unique<juce::ListBox>("Queue", model.get());
    list->setRowHeight(rowHeight);
    list->setColour(juce::ListBox::backgroundColourId, TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    list->setColour(juce::ListBox::outlineColourId, TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    list->setMultipleSelectionEnabled(false);
    MobileScrollBarStyle::applyToViewport(*list->getViewport());
    addAndMakeVisible(*list);

    clearButton = std::make_unique<HorizontalButton>(queueText("mobilequeue_clear"));
    clearButton->setFontSize(12.0f);
    clearButton->onClick = [safe] {
        if (auto* live = safe.getComponent())
            live->clearActiveTab();
    };
    clearButton->setTooltip(queueText("tooltip_mobilequeue_clear"));
    addAndMakeVisible(*clearButton);

    // Runs last because it touches the tabs and the clear button; it also fits the button's label
    // and tooltip to the active tab.
    localeChanged();
}

MobileQueueView::~MobileQueueView()
{
    // Unregisters from both sources of notices first, so that none reaches a view whose parts are
    // being taken down.
    controller.removeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    clearButton->onClick = nullptr;
    tabControl->onTabChanged = nullptr;
    onTrackRemoved = nullptr;
    onTrackMoved = nullptr;
    // The list box holds only a raw pointer to the model, so it is detached here and the two can
    // then be destroyed in either order.
    list->setModel(nullptr);
}

// ---- rows ----------------------------------------------------------------------------------------

void MobileQueueView::rebuildDisplayRows()
{
    // Works on a local copy of the controller's list. Row numbers shown to the user start at 1,
    // while indices passed to the controller start at 0.
    const auto source = activeTab == Tab::History ? controller.getHistory() : controller.getQueue();
    rows.clear();
    rows.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        rows.push_back({source[i], juce::String((int) i + 1)});
}

// In the history the track id decides, so a track played several times is highlighted in each of
// its rows. In the queue the position decides, so of two copies of one track only the current one
// is marked.
bool MobileQueueView::isPlayingRow(int row) const
{
    if (row < 0 || row >= (int) rows.size())
        return false;
    if (activeTab == Tab::History)
        return rows[(size_t) row].track.id == controller.getCurrentTrack().id;
    return row == controller.getCurrentIndex();
}

// Redraws what rows already holds and does not re-read the controller. updateContent picks up a
// changed row count, the list repaint covers rows that changed while the count stayed the same,
// and the last repaint redraws the empty text and the drop marker.
void MobileQueueView::refresh()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileQueueView& v) { v.refresh(); }, false))
        return;
    list->updateContent();
    list->repaint();
    repaint();
}

AudioPlaylistComponent* MobileQueueView::getPlaylistComponent() const noexcept
{
    return playlistComponent.getComponent();
}

void MobileQueueView::setPlaylistComponent(AudioPlaylistComponent* component)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // Carried as a SafePointer, so a component deleted before the message runs arrives as null
        // instead of dangling.
        juce::Component::SafePointer<AudioPlaylistComponent> weakComponent(component);
        MessageThreadRelay::postToMessageThread(
            *this, [weakComponent](MobileQueueView& v) { v.setPlaylistComponent(weakComponent.getComponent()); },
            false);
        return;
    }
    playlistComponent = component;
    refresh();
}

// ---- layout and painting -----------------------------------------------------------------------------

void MobileQueueView::resized()
{
    const int width = getWidth();
    int w = std::max(width - 30, 0);
    int h = std::max(getHeight() - 30, 0);
    int y = 15;
    if (tabControl != nullptr)
    {
        const int t = std::min(h, 34);
        tabControl->setBounds(15, 15, w, t);
        const int g = std::min(h - t, 8);
        y = 15 + t + g;
        h = h - t - g;
    }
    if (clearButton != nullptr)
    {
        const int b = std::min(h, 44);
        clearButton->setBounds(23, y + (h - b) + 4, std::max(width - 46, 0), std::max(b - 8, 0));
        h -= b;
    }
    if (list != nullptr)
        list->setBounds(15, y, w, h - std::min(h, 4));
}

void MobileQueueView::paintContent(juce::Graphics& g)
{
    if (rows.empty())
    {
        g.setColour(primaryAt(0x66));
        g.setFont(emptyFont);
        g.drawFittedText(queueText(activeTab == Tab::History ? "mobilehistory_empty" : "mobilequeue_empty"),
                         getLocalBounds(), juce::Justification::centred, 3);
    }
    if (dragActive && dropInsertionIndex >= 0 && list != nullptr)
    {
        const auto lb = list->getBounds().toFloat();
        const float lx = lb.getX(), lw = lb.getWidth();
        // The marker lies on the boundary above the row with this index: index 3 with rows 40 px
        // high gives 120 px below the top of the list.
        const float y = lb.getY() + (float) (dropInsertionIndex * list->getRowHeight());
        const auto colour = TemplateConstantsV2::MobileUI::PINK_GRAD_1;
        g.setColour(colour);
        g.fillRect(lx + 4.0f, y - 2.0f, lw - 8.0f, 4.0f);
        g.setColour(colour.withAlpha((juce::uint8) 0x4c));
        g.fillRect(lx + 4.0f, y - 6.0f, lw - 8.0f, 12.0f);
        g.setColour(colour);
        juce::Path arrows;
        arrows.addTriangle(lx + 4.0f, y, lx + 14.0f, y - 6.0f, lx + 14.0f, y + 6.0f);
        arrows.addTriangle(lx + lw - 4.0f, y, lx + lw - 14.0f, y - 6.0f, lx + lw - 14.0f, y + 6.0f);
        g.fillPath(arrows);
    }
}

// ---- drag and drop ------------------------------------------------------------------------------------

int MobileQueueView::insertionIndexFor(juce::Point<int> position) const
{
    if (list == nullptr)
        return 0;
    // Positions above the list count as index 0. With rows 40 px high, y 60 is exactly half way
    // down row 1 and still gives 1, while y 70 is past the middle and gives 2. The result is
    // capped at the row count, which means after the last row.
    const int y = position.y - list->getY();
    if (y < 0)
        return 0;
    const int rh = list->getRowHeight();
    const int q = y / rh;
    const int s = y % rh;
    return std::min(s > rh / 2 ? q + 1 : q, (int) rows.size());
}

bool MobileQueueView::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString().startsWith(dragPrefix);
}

void MobileQueueView::itemDragEnter(const SourceDetails& details)
{
    if (!details.description.toString().startsWith(dragPrefix))
        return;
    dragActive = true;
    dropInsertionIndex = insertionIndexFor(details.localPosition);
    repaint();
}

void MobileQueueView::itemDragMove(const SourceDetails& details)
{
    dropInsertionIndex = insertionIndexFor(details.localPosition);
    repaint();
}

void MobileQueueView::itemDragExit(const SourceDetails&)
{
    dragActive = false;
    dropInsertionIndex = -1;
    repaint();
}

void MobileQueueView::itemDropped(const SourceDetails& details)
{
    const auto description = details.description.toString();
    if (activeTab == Tab::Queue && description.startsWith(dragPrefix))
    {
        // Reads the source row from the text behind the prefix, as getDragSourceDescription wrote
        // it. The range check below is needed because the queue may have become shorter during the
        // drag.
        const int from = description.substring(juce::String(dragPrefix).length()).getIntValue();
        const int to = insertionIndexFor(details.localPosition);
        if (from >= 0 && from < (int) rows.size() && from != to)
        {
            controller.moveTrack(from, to);
            if (onTrackMoved)
                onTrackMoved(from, to);
            refresh();
        }
    }
    // Cleared for refused drops too, otherwise the marker would stay on screen.
    dragActive = false;
    dropInsertionIndex = -1;
    repaint();
}

// ---- edits ----------------------------------------------------------------------------------------------

void MobileQueueView::clearActiveTab()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileQueueView& v) { v.clearActiveTab(); }, false))
        return;
    if (activeTab == Tab::History)
        controller.clearHistory();
    else
        controller.clearQueue();
    // Reloads rows directly, so the emptied list shows without waiting for a notice from the
    // controller.
    rebuildDisplayRows();
    refresh();
}

void MobileQueueView::removeTrack(int index)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [index](MobileQueueView& v) { v.removeTrack(index); }, false))
        return;
    controller.removeFromQueue(index);
    // The host is told after the controller has changed, and the index is the position the track
    // had before its removal.
    if (onTrackRemoved)
        onTrackRemoved(index);
    refresh();
}

void MobileQueueView::moveToTop(int row)
{
    // Row 0 is already at the top, and a negative row means no track.
    if (row <= 0)
        return;
    controller.moveTrack(row, 0);
    if (onTrackMoved)
        onTrackMoved(row, 0);
    refresh();
}

void MobileQueueView::setActiveTab(Tab tab)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [tab](MobileQueueView& v) { v.setActiveTab(tab); }, false))
        return;
    // The old tab is kept before setSelectedIndex, whose handler can call back into this method.
    // That inner call finds the tab unchanged and skips the reload, so the reload below happens
    // once, in the outer call.
    const auto old = activeTab;
    activeTab = tab;
    if (tabControl != nullptr)
    {
        const int index = tab == Tab::History ? 1 : 0;
        if (index < tabControl->getTabNames().size() && index != tabControl->getSelectedIndex())
        {
            tabControl->setSelectedIndex(index); // calls the change handler, which finds the tab set
            tabControl->repaint();
        }
    }
    if (tab != old)
    {
        updateClearButtonForTab();
        rebuildDisplayRows();
        refresh();
    }
}

// ---- texts ------------------------------------------------------------------------------------------------

void MobileQueueView::updateClearButtonForTab()
{
    if (clearButton == nullptr)
        return;
    const bool history = activeTab == Tab::History;
    const auto label = queueText(history ? "mobilehistory_clear" : "mobilequeue_clear");
    clearButton->setTooltip(queueText(history ? "tooltip_mobilehistory_clear" : "tooltip_mobilequeue_clear"));
    if (clearButton->getButtonText() != label)
    {
        clearButton->setButtonText(label);
        clearButton->repaint();
    }
}

void MobileQueueView::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileQueueView& v) { v.localeChanged(); }, false))
        return;
    // The flag is static and therefore shared by all instances of this view, not kept for each
    // one.
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] {
        if (tabControl != nullptr)
        {
            tabControl->setTabs({queueText("mobilelibrary_landing_queue_button"), queueText("audiohistory_title")});
            tabControl->updateTabBounds();
            tabControl->repaint();
        }
        updateClearButtonForTab();
        repaint();
    });
}

// ---- player notices -----------------------------------------------------------------------------------------

void MobileQueueView::onQueueChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileQueueView& v) { v.onQueueChanged(); }, false))
        return;
    // Skipped while the history is showing, since rows then holds history entries. Nothing goes
    // stale, because setActiveTab reloads rows when the user switches back.
    if (activeTab != Tab::Queue)
        return;
    rebuildDisplayRows();
    refresh();
}

void MobileQueueView::onHistoryChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileQueueView& v) { v.onHistoryChanged(); }, false))
        return;
    if (activeTab != Tab::History)
        return;
    rebuildDisplayRows();
    refresh();
}

void MobileQueueView::onTrackChanged(int, const PlayerController::Track*)
{
    // No rebuild is needed: the tracks are the same, and the playing highlight is asked from the
    // controller at each paint.
    refresh(); // posts itself when called elsewhere
}

// ---- clicks and the menu ----------------------------------------------------------------------------------------

void MobileQueueView::rowClicked(int row, const juce::MouseEvent& e)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    const bool popup = e.mods.isPopupMenu();
    // A copy, not a reference: playNow may lead to a history notice, and rebuildDisplayRows would
    // then destroy the entry while it is in use.
    const auto track = rows[(size_t) row].track;
    if (activeTab == Tab::History)
    {
        // In the history a plain click plays the track and a popup click does nothing. In the
        // queue it is the reverse: only a popup click acts, by opening the menu.
        if (!popup && existsAsRegularFile(track.file))
            controller.playNow(track, Source::ui);
        return;
    }
    if (!popup || !existsAsRegularFile(track.file))
        return;
    const auto screen = e.getEventRelativeTo(this).getScreenPosition();
    showTrackContextMenu(row, screen);
}

void MobileQueueView::showTrackContextMenu(int row, juce::Point<int> screenPosition)
{
    if (row < 0 || row >= (int) rows.size() || !existsAsRegularFile(rows[(size_t) row].track.file))
        return;
    juce::PopupMenu menu;
    menu.addItem(menuMoveToTop, queueText("mobilequeue_move_to_top"), true, false);
    menu.addItem(menuRemove, queueText("mobilequeue_remove"), true, false);
    OnyrPopupMenuLookAndFeel::applyTo(menu);
    // The menu is asynchronous and the queue can change while it is open, so the track's id is
    // remembered along with its row.
    const auto trackId = rows[(size_t) row].track.id;
    juce::Component::SafePointer<MobileQueueView> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1})
                           .withParentComponent(getTopLevelComponent()),
                       [safe, trackId, row](int result) {
                           if (auto* live = safe.getComponent())
                               live->handleTrackMenuResult(trackId, row, result);
                       });
}

void MobileQueueView::handleTrackMenuResult(const juce::String& trackId, int rememberedRow, int result)
{
    // Also covers a menu dismissed without a choice, which reports 0.
    if (result != menuMoveToTop && result != menuRemove)
        return;
    // Searches the controller's current queue, not rows. The remembered row is tried first so that
    // the right copy of a repeated track is hit: with A, B, A and the menu on row 2, row 2 is
    // used, not row 0. Only if another track now stands there does the first row with the same id
    // count.
    const auto queue = controller.getQueue();
    int row = -1;
    if (rememberedRow >= 0 && rememberedRow < (int) queue.size() && queue[(size_t) rememberedRow].id == trackId)
        row = rememberedRow;
    else
        for (size_t i = 0; i < queue.size(); ++i)
            if (queue[i].id == trackId)
            {
                row = (int) i;
                break;
            }
    if (row < 0)
        return; // the track left the queue while the menu was open
    if (result == menuRemove)
        removeTrack(row);
    else
        moveToTop(row);
}

void MobileQueueView::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    registerPanel(registry, MobileDemoTargetIds::Panel::queue, this,
                  "Mobile queue view showing the current playback queue.");
    if (clearButton != nullptr)
    {
        juce::Component::SafePointer<MobileQueueView> safe(this);
        registerButton(
            registry, MobileDemoTargetIds::Button::queueClear, clearButton.get(),
            [safe] {
                // Goes through the button itself, so a demo click takes the same path as a user's
                // click and acts on the active tab.
                if (auto* live = safe.getComponent())
                    live->clearButton->triggerClick();
            },
            "Clear the mobile playback queue.");
    }
}
