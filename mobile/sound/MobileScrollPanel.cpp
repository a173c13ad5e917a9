/*
 * Runs a carousel of pages and a single sheet that borrows one component at a time: a module page
 * taken off its card, the essentials panel, the library panel or a guest lent by the owner. An
 * opener first closes a sheet that is still showing, then records where the guest belongs in
 * sheetOriginCard and sheetPageIndex, and hands it to sheetHost. When the host lets go of it,
 * guestRemoved uses that record to put it back. The callbacks given to children hold weak
 * references, and the destructor disconnects them before it takes down the sheet and the carousel.
 */
#include "mobile/sound/MobileScrollPanel.h"
#include "mobile/sound/MobileSoundPageSlots.h"

#include "account/InboxLauncher.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "chrome/MobileDspTopPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/DspPageSearch.h"
#include "chrome/MobileCarouselPanel.h"
#include "chrome/MobileHeroPanel.h"
#include "mobile/library/LibraryPanel.h"
#include "mobile/sound/MobileCarouselPage_FilterGraph.h"
#include "mobile/sound/MobileDspFilterGraphPanel.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "mobile/sound/MobilePresetListView.h"
#include "mobile/sound/MobileProfilePopup.h"
#include "mobile/sound/MobileProfilesPage.h"
#include "processor/player/PlayerController.h"
#include "player/home/DspPagePlayerHome.h"
#include "player/mobile/MobileLibraryLandingPanel.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "processor/player/PlaylistManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
const char* const presetsPageId = "presets";
const char* const profilesPageId = "profiles";

// A static inside a function is built on first use, so setFactory works even when it is called
// while other static objects are being initialised.
MobileSoundPageSet::Factory& pageFactory()
{
    static MobileSoundPageSet::Factory factory;
    return factory;
}

/** The page set without the phone layout's module pages: the search page, the Sound home page with
    its prompt strip and sections, and one plain page for every other slot (player home, the module
    pages, the essentials panel), so the host can be built, drawn and tested on its own. */
class PlaceholderPageSet : public MobileSoundPageSlots
{
public:
    explicit PlaceholderPageSet(ONYRLimiterAudioProcessor& processor)
    {
        // Pages 1 and 6 are left out because MobileScrollPanel supplies them itself: the library
        // view, set later, and the filter graph page.
        for (int page : {0, 4, 5, 7, 8})
            pages[(size_t) page] = std::make_unique<juce::Component>("SoundPage" + juce::String(page));
        // The plain essentials panel is only lent to the sheet, never shown on the Sound home page.
        buildSearchAndSoundHome(processor);
        mainPanel = std::make_unique<juce::Component>("EssentialsPanel");
    }
};

// An empty path is refused before the disk is asked; a file that has been moved or deleted since
// it was listed fails the second test.
bool playable(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}
} // namespace

void MobileSoundPageSet::setFactory(Factory factory)
{
    pageFactory() = std::move(factory);
}

std::unique_ptr<MobileSoundPageSet> MobileSoundPageSet::create(ONYRLimiterAudioProcessor& processor)
{
    // Both a missing factory and a factory that returns null lead to the placeholder set, so
    // callers get a page set in each case.
    if (pageFactory())
        if (auto set = pageFactory()(processor))
            return set;
    return std::make_unique<PlaceholderPageSet>(processor);
}

// ---- Construction and destruction ------------------------------------------------------------------------

MobileScrollPanel::MobileScrollPanel(ONYRLimiterAudioProcessor& proc)
{
    LocaleManager::getInstance().addLocaleListener(this);
    // Shared by the callbacks below. They can be called by children or posted work at a time when
    // the panel is gone, so each resolves the reference first.
    juce::WeakReference<MobileScrollPanel> weak(this);

    carousel = std::make_unique<MobileCarouselPanel>();
    carousel->onPageChanged = [weak](int page) {
        if (auto* host = weak.get())
            host->pageChanged(page);
    };
    addAndMakeVisible(*carousel);

    heroPanel = std::make_unique<MobileHeroPanel>();
    heroPanel->setParameters(&proc.models().parameters);

    pages = MobileSoundPageSet::create(proc);
    pages->onListeningAction = [weak](int action, const juce::File& file) {
        if (auto* host = weak.get())
            host->handleListeningAction(action, file);
    };
    pages->onSearchHit = [weak](int action, const juce::File& file, const juce::String& playlistId, int playlistIndex) {
        if (auto* host = weak.get())
            host->handleSearchHit(action, file, playlistId, playlistIndex);
    };
    applyMainPanelSheetStrings();
    // Gives the essentials panel a hidden place under this component until a sheet borrows it.
    parkMainPanel();
    processor = &proc;
    // Null when page 0 is a plain component, as in the placeholder set; the inbox connection is
    // then skipped.
    if (auto* home = getPlayerHomePage())
    {
        home->attachProcessor(proc.models().view(), &proc);
        home->onOpenInbox = [weak] {
            if (auto* host = weak.get(); host != nullptr && host->processor != nullptr)
                InboxLauncher::open(host->processor->models().services, host, host->inboxPanel, host->migrationDialog,
                                    {});
        };
        home->syncTessalyCardState();
    }

    filterGraphPanel = std::make_unique<MobileDspFilterGraphPanel>(proc.models());
    filterGraphPage = std::make_unique<MobileCarouselPage_FilterGraph>();
    filterGraphPage->setGraphPanel(filterGraphPanel.get());

    for (int page = 0; page < pageCount; ++page)
    {
        auto* card = carousel->addCard();
        // Page 1 stays empty until setPlayerLibraryContentView supplies its view. Page 6 comes
        // from this class and the others from the page set.
        juce::Component* content = page == 6 ? filterGraphPage.get() : page == 1 ? nullptr : pages->getPage(page);
        if (content != nullptr)
            card->setContentComponent(content);
        // Pages 3, 4 and 6 get no insets from their cards; the others get 15 pixels at the sides.
        if (page != 3 && page != 4 && page != 6)
            card->setContentInsets(15, 15, 0);
    }
    carousel->goToPage(0, false);

    // The claimed processor is remembered so that the destructor can release this very claim and
    // leave a later claim by someone else alone.
    claimedPlayerProcessor = &proc.models().players.music();
    PlayerController::getInstance().claimAudioProcessor(claimedPlayerProcessor, claimedPlayerProcessor, false);

    heroPanel->onProfileSlotTapped = [weak](int slot) {
        if (auto* host = weak.get())
            host->showProfilePopupForSlot(slot);
    };

    sheetHost = std::make_unique<MobileDspSheetHost>();
    addChildComponent(*sheetHost);
    sheetHost->onGuestRemoved = [weak](juce::Component* component) {
        if (auto* host = weak.get())
            host->guestRemoved(component);
    };
    // Opening a module page or the essentials panel reported the sheet's page number to the owner.
    // Once the sheet is hidden, the carousel's own page is reported again.
    sheetHost->onHidden = [weak] {
        if (auto* host = weak.get(); host != nullptr && host->onPageChanged)
            host->onPageChanged(host->carousel != nullptr ? host->carousel->getCurrentPage() : 0);
    };

    pages->onLayoutChanged = [weak] {
        if (auto* host = weak.get())
            host->relayoutSheet();
    };
    pages->onPresetsRequested = [weak] {
        if (auto* host = weak.get())
            host->openLibrarySheet(presetsPageId, true);
    };

    createLibrarySheet(proc);
    addChildComponent(*librarySheet);
    carousel->setVisible(true);
}

// Builds the library panel with its presets and profiles pages. The panel takes ownership of both;
// the raw pointers kept here are shortcuts that the destructor clears before the panel goes.
void MobileScrollPanel::createLibrarySheet(ONYRLimiterAudioProcessor& proc)
{
    librarySheet = std::make_unique<LibraryPanel>(LibraryPanel::HostMode::sheet);
    librarySheet->setVisible(false);
    juce::WeakReference<MobileScrollPanel> weak(this);
    librarySheet->onCloseRequested = [weak] {
        if (auto* host = weak.get(); host != nullptr && host->sheetShows(host->librarySheet.get()))
            host->sheetHost->hide(true);
    };

    auto presets = std::make_unique<MobilePresetListView>(proc);
    // Taken before the unique_ptr is moved into the library panel below, after which the local
    // pointer is empty.
    presetListView = presets.get();
    juce::WeakReference<MobilePresetListView> weakList(presetListView);
    LibraryPanel::PageHooks presetHooks;
    presetHooks.onPageShown = [weakList] {
        auto* list = weakList.get();
        if (list == nullptr)
            return;
        // The category list is rebuilt before the last category is selected in it, and the engine
        // is made visible before its list is refreshed.
        list->rebuildMasters();
        list->selectMaster(list->readLastCategory(), false);
        list->getEngine().setVisible(true);
        list->getEngine().toFront(false);
        // The engine may already hold presets while no rows exist. The rows are then made from
        // those at once, ahead of the refresh requested next.
        if (!list->getEngine().allPresets.empty() && list->getRows().empty())
            list->handleEngineListChanged();
        list->getEngine().refreshPresetList();
    };
    // Leaves no half-finished state behind on a hidden page: a press in progress is cancelled, the
    // search is closed and the engine is hidden.
    presetHooks.onPageHidden = [weakList] {
        if (auto* list = weakList.get())
        {
            list->cancelPress();
            list->setSearchOpen(false);
            list->getEngine().setVisible(false);
        }
    };
    librarySheet->addPage(presetsPageId, "mobile_library_tab_presets", std::move(presets), std::move(presetHooks));

    {
        auto profiles = std::make_unique<MobileProfilesPage>(proc.models());
        profilesPage = profiles.get();
        juce::Component::SafePointer<MobileProfilesPage> weakPage(profilesPage);
        // Registers the chooser's targets again after each showForSlot. Nothing happens until
        // registerDemoTargets has stored a registry.
        profilesPage->onSlotShown = [weak, weakPage](int) {
            auto* host = weak.get();
            auto* page = weakPage.getComponent();
            if (host != nullptr && page != nullptr && host->targetRegistry != nullptr && page->getPopup() != nullptr)
                page->getPopup()->registerDemoTargets(*host->targetRegistry);
        };
        LibraryPanel::PageHooks profileHooks;
        // Opens the chooser for the slot the page already has. showProfilePopupForSlot depends on
        // this: it only selects the slot and then opens the sheet, and this hook does the showing.
        profileHooks.onPageShown = [weakPage] {
            if (auto* page = weakPage.getComponent())
                page->showForSlot(page->getCurrentSlot());
        };
        profileHooks.onPageHidden = [weakPage] {
            if (auto* page = weakPage.getComponent(); page != nullptr && page->getPopup() != nullptr)
                page->getPopup()->setVisible(false);
        };
        librarySheet->addPage(profilesPageId, "mobile_library_tab_profiles", std::move(profiles),
                              std::move(profileHooks));
    }
}

MobileScrollPanel::~MobileScrollPanel()
{
    // Releases the player only if it still uses the processor claimed in the constructor.
    if (claimedPlayerProcessor != nullptr)
        PlayerController::getInstance().clearAudioProcessorIfMatching(claimedPlayerProcessor);
    LocaleManager::getInstance().removeLocaleListener(this);
    if (sheetHost != nullptr)
    {
        // Disconnected before the sheet is hidden below, so that hiding does not report a page
        // change to an owner that is taking this panel down.
        sheetHost->onHidden = nullptr;
        sheetHost->onShown = nullptr;
        sheetHost->canStartDismissDrag = nullptr;
        // A guest lent by the owner must leave the sheet before the sheet is destroyed.
        // onGuestRemoved is still connected at this point, so guestRemoved can run the owner's
        // closing callback; it is cleared only afterwards.
        if (ownerGuest != nullptr && sheetHost->getGuest() == ownerGuest.getComponent()
            && (sheetHost->isSheetOpen() || sheetHost->getProgress() > 0.0f))
            sheetHost->hide(false);
        onOwnerGuestClosed = nullptr;
        ownerGuest = nullptr;
        sheetHost->onGuestRemoved = nullptr;
    }
    if (librarySheet != nullptr)
        librarySheet->onCloseRequested = nullptr;
    presetListView = nullptr;
    if (pages != nullptr)
    {
        pages->onLayoutChanged = nullptr;
        pages->onPresetsRequested = nullptr;
        pages->onListeningAction = nullptr;
        pages->onSearchHit = nullptr;
    }
    carousel->onPageChanged = nullptr;
    if (profilesPage != nullptr)
        profilesPage->onSlotShown = nullptr;
    // The page belongs to librarySheet, which is destroyed further down; clearing the pointer
    // first keeps anything from reaching it after that.
    profilesPage = nullptr;
    heroPanel->onProfileSlotTapped = nullptr;
    if (auto* home = getPlayerHomePage())
        home->onOpenInbox = nullptr;
    inboxPanel.reset();
    migrationDialog.reset();
    // The library view is not owned here and may live on, so its callback into this panel has to
    // be taken away.
    if (auto* screen = libraryContentView.getComponent())
        screen->onSubViewChanged = nullptr;
    onLibraryLandingVisibility = nullptr;
    // The sheet goes before the pages it may still hold, the cards before the pages they show.
    librarySheet.reset();
    sheetHost.reset();
    carousel.reset();
}

// ---- Layout and language ---------------------------------------------------------------------------------

void MobileScrollPanel::resized()
{
    carousel->setBounds(getLocalBounds());
    // The sheet has a frame of its own, which may lie in another parent, so it is computed
    // separately from the carousel's bounds.
    applySheetHostFrame();
    carousel->setVisible(true);
}

void MobileScrollPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileScrollPanel& host) { host.localeChanged(); }, false))
        return;
    // Reports the current page again although it has not changed, so the owner gets an occasion to
    // update texts that depend on the language. An open sheet's page goes before the carousel's.
    if (onPageChanged)
        onPageChanged(sheetHost != nullptr && sheetHost->isSheetOpen() ? sheetPageIndex
                      : carousel != nullptr                            ? carousel->getCurrentPage()
                                                                       : 0);
    applyMainPanelSheetStrings();
    repaint();
}

// Also called from the constructor, so the strings are present before the first sheet is opened.
// Without an essentials panel there is nothing to do.
void MobileScrollPanel::applyMainPanelSheetStrings()
{
    if (pages == nullptr || pages->getMainPanel() == nullptr)
        return;
    const auto& locale = LocaleManager::getInstance();
    pages->setMainPanelSheetStrings(locale.getString("mobile_module_hearing_essentials_title"),
                                    locale.getString("mobiledsp_blurb_hearing_essentials"));
}

// Page 3 has two titles: the essentials title while the essentials panel is the guest of an open
// sheet, otherwise the title of the page itself. Pages without an entry give an empty string.
juce::String MobileScrollPanel::getSoundPageTitle(int page) const
{
    const char* key = nullptr;
    switch (page)
    {
        case 3:
            key = sheetHost != nullptr && sheetHost->isSheetOpen() && pages->getMainPanel() != nullptr
                          && sheetHost->getGuest() == pages->getMainPanel()
                      ? "mobile_module_hearing_essentials_title"
                      : "mobiledsp_top_personalized";
            break;
        case 4: key = "mobile_module_advanced_hearing_title"; break;
        case 5: key = "mobileadaptdrive_title"; break;
        case 6: key = "controlpanel_freq_response"; break;
        case 7: key = "mobilecrossfeed_title"; break;
        case 8: key = "mobileheadphoneeq_title"; break;
        default: return {};
    }
    return LocaleManager::getInstance().getString(key);
}

DspPagePlayerHome* MobileScrollPanel::getPlayerHomePage() const
{
    // The cast fails, and the result is null, where the page set has put a plain component in this
    // place. Callers have to test for that.
    return pages != nullptr ? dynamic_cast<DspPagePlayerHome*>(pages->getPage(0)) : nullptr;
}

DspPageSearch* MobileScrollPanel::getSearchPage() const
{
    return pages != nullptr ? dynamic_cast<DspPageSearch*>(pages->getPage(2)) : nullptr;
}

DspPageHome* MobileScrollPanel::getSoundHomePage() const
{
    return pages != nullptr ? dynamic_cast<DspPageHome*>(pages->getPage(3)) : nullptr;
}

MobileDspTopPanel* MobileScrollPanel::getPromptStrip() const
{
    return pages != nullptr ? pages->getPromptStrip() : nullptr;
}

MobilePlayerContentView* MobileScrollPanel::getPlayerLibraryContentView() const
{
    return libraryContentView.getComponent();
}

juce::Component* MobileScrollPanel::getMainPanel() const
{
    return pages != nullptr ? pages->getMainPanel() : nullptr;
}

juce::Component* MobileScrollPanel::getPageComponent(int page) const
{
    // Accepts any number and answers null outside the carousel. A page that is lent to the sheet
    // is also missing here, since its card has been emptied.
    if (carousel == nullptr || page < 0 || page >= carousel->getNumCards())
        return nullptr;
    return carousel->getCard(page)->getContentComponent();
}

// ---- Callbacks ---------------------------------------------------------------------------------------------

void MobileScrollPanel::pageChanged(int page)
{
    // Pages 0 to 2 lie outside the Sound home page, so a sheet is dropped at once when the user
    // gets there. Moving to page 3 leaves it open.
    if (page <= 2 && sheetHost != nullptr && sheetHost->isSheetOpen())
        sheetHost->hide(false);
    if (onPageChanged)
        onPageChanged(page);
}

// Returns a component the sheet has let go of to the place it came from. The record in
// sheetOriginCard and sheetPageIndex is cleared afterwards, ready for the next opener.
void MobileScrollPanel::guestRemoved(juce::Component* component)
{
    if (component == nullptr)
        return;
    if (component == librarySheet.get())
    {
        // The panel is told that it is hidden, which ends its current page's activity, and becomes
        // a hidden child here again.
        librarySheet->hide();
        addChildComponent(*librarySheet);
    }
    else if (pages != nullptr && component == pages->getMainPanel())
        parkMainPanel();
    else if (ownerGuest != nullptr && component == ownerGuest.getComponent())
    {
        // The callback is moved out and all guest state is cleared before it is called. It may
        // therefore open another guest straight away.
        auto closed = std::move(onOwnerGuestClosed);
        onOwnerGuestClosed = nullptr;
        ownerGuest = nullptr;
        ownerGuestUsesTallFrame = false;
        sheetOriginCard = nullptr;
        sheetPageIndex = -1;
        if (closed)
            closed();
        // Returning here skips the common reset below, which would wipe the record of a sheet that
        // the callback has just opened.
        return;
    }
    else if (auto* card = sheetOriginCard.getComponent())
        card->setContentComponent(component);
    sheetOriginCard = nullptr;
    sheetPageIndex = -1;
}

// Asks the sheet to measure its guest again after the guest's content has changed height.
void MobileScrollPanel::relayoutSheet()
{
    if (sheetHost != nullptr && sheetHost->getGuest() != nullptr)
        sheetHost->guestHeightChanged();
}

// Prepares the panel, takes it as a child and hides it. Used at construction and each time the
// sheet gives the panel back.
void MobileScrollPanel::parkMainPanel()
{
    auto* panel = pages != nullptr ? pages->getMainPanel() : nullptr;
    if (panel == nullptr)
        return;
    pages->prepareMainPanelForSheet();
    addChildComponent(*panel);
    panel->setVisible(false);
}

// ---- Sheets ------------------------------------------------------------------------------------------------

bool MobileScrollPanel::sheetShows(const juce::Component* component) const
{
    // True only while the sheet counts as open. A guest in a sheet that is sliding away no longer
    // counts, unlike in isSheetShowing.
    return component != nullptr && sheetHost != nullptr && sheetHost->isSheetOpen()
           && sheetHost->getGuest() == component;
}

bool MobileScrollPanel::isSheetShowing() const
{
    // Wider than sheetShows: progress above zero keeps a sheet that is still moving out counted as
    // showing. Openers use this test, because such a sheet still has a guest to give back.
    return sheetHost != nullptr && sheetHost->getGuest() != nullptr
           && (sheetHost->isSheetOpen() || sheetHost->getProgress() > 0.0f);
}

// Hides without animation, so an opener that follows does not have to share the host with a guest
// that is still sliding out.
void MobileScrollPanel::closeSheetNow()
{
    if (sheetHost != nullptr)
        sheetHost->hide(false);
}

juce::Rectangle<int> MobileScrollPanel::normalFrame() const
{
    // The frame set by the owner is used only with a reference component and a size of at least
    // one pixel each way; before that the panel's own bounds serve.
    if (sheetFrameReference != nullptr && sheetFrame.getWidth() >= 1 && sheetFrame.getHeight() >= 1)
        return sheetFrame;
    return getLocalBounds();
}

// Falls back in steps: without a reference the panel's own bounds, with a usable tall frame that
// one, and otherwise whatever normalFrame gives.
juce::Rectangle<int> MobileScrollPanel::tallFrame() const
{
    if (sheetFrameReference == nullptr)
        return getLocalBounds();
    if (tallSheetFrame.getWidth() >= 1 && tallSheetFrame.getHeight() >= 1)
        return tallSheetFrame;
    return normalFrame();
}

void MobileScrollPanel::applySheetHostFrame()
{
    if (sheetHost == nullptr)
        return;
    // The library panel gets the tall frame, and so does an owner's guest that asked for it.
    // Module pages and the essentials panel get the normal one.
    const bool tall = (ownerGuestUsesTallFrame && ownerGuest != nullptr && sheetShows(ownerGuest.getComponent()))
                      || sheetShows(librarySheet.get());
    sheetHost->setBounds(tall ? tallFrame() : normalFrame());
    if (sheetHost->isVisible())
        sheetHost->toFront(false);
}

void MobileScrollPanel::setSheetFrames(juce::Component* reference, juce::Rectangle<int> normal,
                                       juce::Rectangle<int> tall)
{
    if (sheetHost == nullptr)
        return;
    // The frames are stored before the host is moved, since applySheetHostFrame reads them at the
    // end. They are in the coordinates of the reference component, which becomes the host's
    // parent.
    sheetFrameReference = reference;
    sheetFrame = normal;
    tallSheetFrame = tall;
    if (reference != nullptr && sheetHost->getParentComponent() != reference)
    {
        // The visible state is read before the change of parent and restored after it, so an open
        // sheet stays open and a closed one stays hidden.
        const bool visible = sheetHost->isVisible();
        reference->addChildComponent(*sheetHost);
        sheetHost->setVisible(visible);
    }
    applySheetHostFrame();
}

// Moves a module page from its card into the sheet. Everything that can fail is checked first, so
// a refused call leaves the sheet that is open untouched.
void MobileScrollPanel::openModuleSheet(int index, bool animate)
{
    if (sheetHost == nullptr || carousel == nullptr || index < 1 || index > 5)
        return;
    // Module indices 1 to 5 stand for pages 4 to 8: index 1 is page 4, and index 3 is page 6, the
    // filter graph, which comes from this class and not from the page set.
    const int page = index + 3;
    juce::Component* content = page == 6 ? filterGraphPage.get() : pages->getPage(page);
    if (content == nullptr || sheetShows(content))
        return;
    MobileCarouselCard* origin = nullptr;
    // The card is searched by content, not by number. A page that is off its card, as it is while
    // lent to the sheet, matches none, and the call ends below without a change.
    for (int i = 0; i < carousel->getNumCards() && origin == nullptr; ++i)
        if (carousel->getCard(i)->getContentComponent() == content)
            origin = carousel->getCard(i);
    if (origin == nullptr)
        return;
    if (isSheetShowing())
        closeSheetNow();
    // Written only after the old sheet has been closed, because guestRemoved clears both fields.
    // Set earlier, they would be lost and the page could not return to its card.
    sheetOriginCard = origin;
    sheetPageIndex = page;
    // The card lets go of the page before the sheet takes it; otherwise the card would still treat
    // a component that lives elsewhere as its content.
    origin->setContentComponent(nullptr);
    origin->removeChildComponent(content);

    std::function<int(int)> height;
    // The filter graph, index 3, gets an empty function and so no content height. The other pages
    // are measured for the width the sheet offers, with 0 if the panel or the page is gone.
    if (index != 3)
        height = [weak = juce::WeakReference<MobileScrollPanel>(this),
                  safe = juce::Component::SafePointer<juce::Component>(content), index](int width) {
            auto* host = weak.get();
            return host != nullptr && safe != nullptr ? host->pages->moduleContentHeight(index, width) : 0;
        };
    // Drops the callback that openLibrarySheet may have left, which would tell the library panel
    // that it had opened.
    sheetHost->onShown = nullptr;
    sheetHost->setBounds(normalFrame());
    sheetHost->open(content, animate, std::move(height));
    sheetHost->toFront(false);
    // The carousel has not moved, so the owner would not hear of the new page otherwise.
    if (onPageChanged)
        onPageChanged(page);
}

// Opens the essentials panel, which comes from its parked place and not from a card. The origin
// card is therefore null, and guestRemoved recognises the panel by comparing pointers.
void MobileScrollPanel::openMainPanelSheet(bool animate)
{
    auto* panel = pages != nullptr ? pages->getMainPanel() : nullptr;
    if (sheetHost == nullptr || panel == nullptr || sheetShows(panel))
        return;
    if (isSheetShowing())
        closeSheetNow();
    pages->prepareMainPanelForSheet();
    panel->setVisible(true);
    sheetOriginCard = nullptr;
    sheetPageIndex = 3;
    sheetHost->canStartDismissDrag = nullptr;
    sheetHost->onShown = nullptr;
    sheetHost->setBounds(normalFrame());
    sheetHost->open(panel, animate, [weak = juce::WeakReference<MobileScrollPanel>(this)](int width) {
        auto* host = weak.get();
        return host != nullptr ? host->pages->mainPanelContentHeight(width) : 0;
    });
    sheetHost->toFront(false);
    if (onPageChanged)
        onPageChanged(3);
}

void MobileScrollPanel::openLibrarySheet(const juce::String& pageId, bool animate)
{
    if (sheetHost == nullptr || librarySheet == nullptr)
        return;
    // Stays -1 for an unknown id or a page without content, and the call then ends with the
    // present sheet unchanged.
    int index = -1;
    const auto& libraryPages = librarySheet->getPages();
    for (size_t i = 0; i < libraryPages.size() && index < 0; ++i)
        if (libraryPages[i].id == pageId && libraryPages[i].content != nullptr)
            index = (int) i;
    if (index < 0)
        return;
    // The library is already up: only the tab changes, and only to a page that may be selected.
    // The sheet is not closed and opened again.
    if (sheetShows(librarySheet.get()))
    {
        if (libraryPages[(size_t) index].selectable)
            librarySheet->setCurrentPage(index, true);
        return;
    }
    if (isSheetShowing())
        closeSheetNow();
    sheetOriginCard = nullptr;
    sheetPageIndex = 3;

    juce::WeakReference<MobilePresetListView> weakList(presetListView);
    juce::Component::SafePointer<MobileProfilesPage> weakProfiles(profilesPage);
    juce::Component::SafePointer<LibraryPanel> weakSheet(librarySheet.get());
    // The rule is looked up when a drag begins, since the user may have changed tabs after
    // opening. The presets list and the chooser can refuse a drag, for instance one they need
    // themselves; other pages allow it.
    sheetHost->canStartDismissDrag = [weakList, weakProfiles, weakSheet](const juce::MouseEvent& event) {
        auto* sheet = weakSheet.getComponent();
        if (sheet == nullptr)
            return true;
        const auto current = sheet->getCurrentPageId();
        if (current == presetsPageId && weakList.get() != nullptr)
            return weakList->allowsSwipeDismiss(event);
        if (current == profilesPageId && weakProfiles != nullptr)
            return weakProfiles->getPopup() == nullptr || weakProfiles->getPopup()->allowsSwipeDismiss(event);
        return true;
    };
    // The tab is chosen while the panel is still hidden, so the sheet comes up with the requested
    // page already current.
    if (libraryPages[(size_t) index].selectable)
        librarySheet->setCurrentPage(index, true);
    sheetHost->onShown = [weakSheet] {
        if (auto* sheet = weakSheet.getComponent())
            sheet->notifySheetOpened();
    };
    librarySheet->show();
    sheetHost->setBounds(tallFrame());
    sheetHost->open(librarySheet.get(), animate, nullptr);
    sheetHost->toFront(false);
}

// Harmless to call for a component that is not in the sheet: another guest stays where it is.
void MobileScrollPanel::closeGuestSheet(juce::Component* component, bool animate)
{
    if (sheetShows(component))
        sheetHost->hide(animate);
}

void MobileScrollPanel::openOwnerGuest(juce::Component* guest, bool tall, bool animate, std::function<void()> onClosed,
                                       std::function<bool(const juce::MouseEvent&)> canDrag)
{
    if (sheetHost == nullptr || guest == nullptr || sheetShows(guest))
        return;
    // An earlier guest of the owner must go first, while its own callback is still stored. If the
    // new callback were stored before this, guestRemoved would call it for the old guest.
    if (isSheetShowing())
        closeSheetNow();
    // Only this reference and the callback are kept for the guest; the owner keeps the component
    // and learns through onClosed when it is free again.
    ownerGuest = guest;
    onOwnerGuestClosed = std::move(onClosed);
    ownerGuestUsesTallFrame = tall;
    sheetOriginCard = nullptr;
    sheetPageIndex = 3;
    sheetHost->onShown = nullptr;
    sheetHost->canStartDismissDrag = std::move(canDrag);
    sheetHost->setBounds(tall ? tallFrame() : normalFrame());
    sheetHost->open(guest, animate, nullptr);
    sheetHost->toFront(false);
}

void MobileScrollPanel::showProfilePopupForSlot(int slot)
{
    // Calls from other threads are repeated on the message thread, since everything below touches
    // components.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync([weak = juce::WeakReference<MobileScrollPanel>(this), slot] {
            if (auto* host = weak.get())
                host->showProfilePopupForSlot(slot);
        });
        return;
    }
    if (profilesPage == nullptr)
        return;
    const int s = slot > 0 ? 1 : 0;
    // If the page is already in front, its shown hook will not help, so the chooser is switched
    // directly.
    if (sheetShows(librarySheet.get()) && librarySheet->getCurrentPageId() == profilesPageId)
    {
        profilesPage->showForSlot(s);
        return;
    }
    // The slot is selected before the sheet opens, because the page's shown hook opens the chooser
    // for whatever slot is current at that time.
    profilesPage->selectSlot(s);
    openLibrarySheet(profilesPageId, true);
}

// ---- Owner's hooks ---------------------------------------------------------------------------------------------

void MobileScrollPanel::setPlayerExpanded(bool expanded)
{
    // Repeated calls with the same state end here and do not lay the panel out again.
    if (expanded == playerExpanded)
        return;
    playerExpanded = expanded;
    pages->setPlayerExpanded(expanded);
    if (carousel != nullptr)
    {
        // With the expanded player on screen the carousel neither swipes nor shows its page dots.
        carousel->setSwipeEnabled(!expanded);
        carousel->setPageIndicatorVisible(!expanded);
    }
    // Includes a sheet that is still sliding, which isSheetOpen alone would miss.
    if (expanded && sheetHost != nullptr && (sheetHost->isSheetOpen() || sheetHost->getProgress() > 0.0f))
        closeSheetNow();
    resized();
}

void MobileScrollPanel::setSwipePageRange(int first, int last)
{
    if (carousel != nullptr)
        carousel->setSwipeRange(first, last);
}

void MobileScrollPanel::setPlayerLibraryContentView(MobilePlayerContentView* view)
{
    // The old view may live on with its owner, so it loses the callback before the new view gets
    // one. Setting the same view again skips this.
    if (auto* previous = libraryContentView.getComponent(); previous != nullptr && previous != view)
        previous->onSubViewChanged = nullptr;
    libraryContentView = view;
    if (carousel != nullptr && carousel->getNumCards() >= 2)
        carousel->getCard(1)->setContentComponent(view);
    if (view == nullptr)
        return;
    view->onSubViewChanged = [weak = juce::WeakReference<MobileScrollPanel>(this)](MobilePlayerContentView::SubView) {
        if (auto* host = weak.get())
            host->tellLibraryLanding();
    };
    // The new view may already be on another screen, so its state is reported without waiting for
    // the next change.
    tellLibraryLanding();
}

void MobileScrollPanel::setPlayerLibraryLandingVisibilityCallback(std::function<void(bool)> callback)
{
    onLibraryLandingVisibility = std::move(callback);
    // The new callback hears the current state at once, provided a library view has been set.
    tellLibraryLanding();
}

void MobileScrollPanel::tellLibraryLanding()
{
    // Passes true only for the landing screen. With no view or no callback it does nothing, so
    // both setters may call it in either order.
    if (auto* screen = libraryContentView.getComponent(); screen != nullptr && onLibraryLandingVisibility)
        onLibraryLandingVisibility(screen->getCurrentSubView() == MobilePlayerContentView::SubView::Landing);
}

void MobileScrollPanel::setPlayerHomeNavigationCallbacks(
    std::function<void()> hearingPersonalization, std::function<void()> crossfeed,
    std::function<void()> headphoneCorrection, std::function<void()> hearingTest, std::function<void()> responseGraph,
    std::function<void()> learn, std::function<void()> account, std::function<void(int mode)> assistant,
    std::function<void()> adaptiveDrive, std::function<void()> audioSettings)
{
    // The callbacks are handed straight to the home page and not kept here. If page 0 is no player
    // home they are dropped.
    auto* home = getPlayerHomePage();
    if (home == nullptr)
        return;
    home->onOpenHearingPersonalization = std::move(hearingPersonalization);
    home->onOpenCrossfeed = std::move(crossfeed);
    home->onOpenHeadphoneCorrection = std::move(headphoneCorrection);
    home->onOpenHearingTest = std::move(hearingTest);
    home->onOpenResponseGraph = std::move(responseGraph);
    home->onOpenLearn = std::move(learn);
    home->onOpenAccount = std::move(account);
    home->onOpenAssistant = std::move(assistant);
    home->onOpenAdaptiveDrive = std::move(adaptiveDrive);
    home->onOpenAudioSettings = std::move(audioSettings);
}

void MobileScrollPanel::showLibraryScreen(LibraryScreen which)
{
    auto* screen = libraryContentView.getComponent();
    if (screen == nullptr)
        return;
    switch (which)
    {
        case LibraryScreen::playlistDetail: screen->showPlaylistDetail(); break;
        case LibraryScreen::landing: screen->showLanding(); break;
        case LibraryScreen::folders: screen->showLibraryMode(MobileLibraryView::DisplayMode::Folders); break;
        case LibraryScreen::queue:
            // The queue is opened through the landing panel's own callback, so nothing happens if
            // none has been set.
            if (auto& openQueue = screen->getLandingPanel().onQueue)
                openQueue();
            break;
    }
}

void MobileScrollPanel::handleListeningAction(int action, const juce::File& file)
{
    // Action 1 plays the file and stays on the page. Actions 2 to 4 open playlist detail, queue
    // and landing in that order; other numbers are ignored.
    if (action == 1)
    {
        if (playable(file))
            PlayerController::getInstance().playNow(file, PlayerController::CommandSource::ui);
        return;
    }
    if (action < 2 || action > 4)
        return;
    // The owner is asked to bring up the library tab before the screen inside it is changed.
    if (onLibraryTabRequested)
        onLibraryTabRequested();
    showLibraryScreen(action == 2   ? LibraryScreen::playlistDetail
                      : action == 3 ? LibraryScreen::queue
                                    : LibraryScreen::landing);
}

void MobileScrollPanel::handleSearchHit(int action, const juce::File& file, const juce::String& playlistId,
                                        int playlistIndex)
{
    switch (action)
    {
        case 1:
            if (playable(file))
                PlayerController::getInstance().playNow(file, PlayerController::CommandSource::ui);
            return;
        case 2:
        {
            auto& player = PlayerController::getInstance();
            auto& manager = PlaylistManager::getInstance();
            // The loaded playlist is saved before the list is read again and before its session is
            // replaced below.
            player.autoSaveLoadedPlaylist();
            manager.loadPlaylistList();
            manager.notifyPlaylistsChanged();
            juce::String id, name;
            juce::File playlistFile;
            std::vector<PlaylistItem> items;
            bool found = false;
            // The id is tried first, because an index found by an earlier search may point
            // elsewhere once the list has been reloaded. The index serves only when no entry has
            // the id.
            if (playlistId.isNotEmpty())
                for (const auto& entry : manager.getPlaylists())
                    if (entry.id == playlistId)
                    {
                        id = entry.id;
                        name = entry.name;
                        playlistFile = entry.file;
                        items = manager.loadPlaylistTracks(id);
                        found = true;
                        break;
                    }
            if (!found && playlistIndex >= 0)
                if (const auto entry = manager.getPlaylistCopy(playlistIndex))
                {
                    id = entry->id;
                    name = entry->name;
                    playlistFile = entry->file;
                    items = manager.loadPlaylistTracks(playlistIndex);
                }
            // Neither way found an entry, or the entry has no file: the present session and page
            // stay as they are.
            if (id.isEmpty() || playlistFile.getFullPathName().isEmpty())
                return;
            std::vector<PlayerController::Track> tracks;
            // Entries whose file is gone are left out. Of five items with two missing files, three
            // tracks are loaded and the first is current; with none left, the session gets index
            // -1.
            for (const auto& item : items)
                if (playable(item.file))
                    tracks.emplace_back(item.file, item.title, item.artist);
            player.setLoadedPlaylistSession(id, name, playlistFile, tracks, tracks.empty() ? -1 : 0);
            showLibraryScreen(LibraryScreen::playlistDetail);
            carousel->goToPage(1, false);
            return;
        }
        case 3: showLibraryScreen(LibraryScreen::playlistDetail); break;
        case 4: showLibraryScreen(LibraryScreen::folders); break;
        case 5: showLibraryScreen(LibraryScreen::queue); break;
        default: return;
    }
    // Actions 3 to 5 meet here after choosing their screen. Page 1 holds the library view, and it
    // is reached without animation.
    carousel->goToPage(1, false);
}

// ---- Demonstration targets ---------------------------------------------------------------------------------------

void MobileScrollPanel::registerDemoTargets(TargetRegistry& registry)
{
    // Kept as a pointer and used again by onSlotShown whenever the profiles page shows a slot, so
    // the registry has to stay alive as long as that can happen.
    targetRegistry = &registry;
    namespace Reg = MobileDemoRegistration;
    namespace Ids = MobileDemoTargetIds;
    juce::WeakReference<MobileScrollPanel> weak(this);
    // Counts a sheet that is still sliding as up, so a close request also works in the middle of
    // an animation.
    auto sheetUp = [](MobileScrollPanel& host) {
        return host.sheetHost != nullptr && (host.sheetHost->isSheetOpen() || host.sheetHost->getProgress() > 0.0f);
    };

    Reg::registerPanel(
        registry, Ids::Panel::scrollHost, this,
        "Mobile scroll host below the top bar: owns the carousel (player home, search, Sound home), the module "
        "sheet and the profile popup.");
    Reg::registerSemantic(
        registry, Ids::Panel::scrollHost + ".carousel", carousel.get(),
        "Horizontal carousel: player home, search and Sound home are swipe pages; module pages live in the sheet.");
    Reg::registerPanel(registry, Ids::Panel::filterGraphPage, filterGraphPage.get(),
                       "Frequency response graph page, shown in the module sheet (Sound offset 3).");
    if (sheetHost != nullptr)
    {
        Reg::registerPanel(
            registry, Ids::Panel::moduleSheet, sheetHost.get(),
            "Detail sheet that slides over the Sound home page to host one module page below the top bar.");
        Reg::registerButton(
            registry, Ids::Button::moduleSheetClose, sheetHost.get(),
            [weak, sheetUp] {
                if (auto* host = weak.get(); host != nullptr && sheetUp(*host))
                    host->sheetHost->hide(true);
            },
            "Dismiss the module sheet (same as tapping the Sound page reveal above it or swiping down).");
        // Reads as 1 or 0. Writing false closes the sheet at once; writing true does nothing,
        // because the value does not say which module page to open.
        Reg::registerState(
            registry, Ids::State::moduleSheetOpen,
            [weak]() -> juce::var {
                auto* host = weak.get();
                return host != nullptr && host->sheetHost != nullptr && host->sheetHost->isSheetOpen() ? 1 : 0;
            },
            [weak, sheetUp](const juce::var& value) {
                if (auto* host = weak.get(); host != nullptr && !(bool) value && sheetUp(*host))
                    host->closeSheetNow();
            });
        Reg::registerState(
            registry, Ids::State::essentialsSheetOpen,
            [weak]() -> juce::var {
                auto* host = weak.get();
                return host != nullptr && host->sheetShows(host->pages->getMainPanel()) ? 1 : 0;
            },
            [weak](const juce::var& value) {
                auto* host = weak.get();
                if (host == nullptr)
                    return;
                // The carousel goes to page 3 first, so the sheet opens over the Sound home page
                // it belongs to. Writing false closes the sheet only if the essentials panel is in
                // it.
                if ((bool) value)
                {
                    host->carousel->goToPage(3, false);
                    host->openMainPanelSheet(false);
                }
                else if (host->sheetShows(host->pages->getMainPanel()))
                    host->closeSheetNow();
            });
    }
    if (librarySheet == nullptr)
        return;
    librarySheet->registerDemoTargets(registry);
    if (presetListView != nullptr)
        presetListView->registerDemoTargets(registry);
    if (profilesPage != nullptr)
    {
        Reg::registerPanel(
            registry, Ids::Panel::librarySheetProfiles, profilesPage,
            "Library sheet \xc2\xb7 Profiles tab: P1 / P2 slot row over the embedded hearing profile browser "
            "(MobileProfilePopup).");
        profilesPage->registerDemoTargets(registry);
        if (auto* popup = profilesPage->getPopup())
            popup->registerDemoTargets(registry);
    }
    // Reads as the current tab's id, or as an empty string when the library is not in the open
    // sheet. Writing an id opens that tab, and writing an empty string closes the library but no
    // other sheet.
    Reg::registerState(
        registry, Ids::State::librarySheetPage,
        [weak]() -> juce::var {
            auto* host = weak.get();
            if (host == nullptr || !host->sheetShows(host->librarySheet.get()))
                return juce::String();
            return host->librarySheet->getCurrentPageId();
        },
        [weak](const juce::var& value) {
            auto* host = weak.get();
            if (host == nullptr)
                return;
            const auto id = value.toString().trim();
            if (id.isNotEmpty())
                host->openLibrarySheet(id, false);
            else if (host->sheetShows(host->librarySheet.get()))
                host->closeSheetNow();
        });
    if (profilesPage == nullptr)
        return;
    // Reads as -1 unless the profiles tab is in front in the open sheet, and otherwise as the slot
    // number.
    Reg::registerState(
        registry, Ids::State::profilePopupSlot,
        [weak]() -> juce::var {
            auto* host = weak.get();
            if (host == nullptr || host->profilesPage == nullptr || !host->sheetShows(host->librarySheet.get())
                || host->librarySheet->getCurrentPageId() != profilesPageId)
                return -1;
            return host->profilesPage->getCurrentSlot();
        },
        [weak](const juce::var& value) {
            auto* host = weak.get();
            if (host == nullptr)
                return;
            const int slot = (int) value;
            // Zero selects the first slot and any higher number the second. A negative number
            // hides the sheet, but only while the profiles tab is in front.
            if (slot >= 0)
                host->showProfilePopupForSlot(slot == 0 ? 0 : 1);
            else if (host->sheetShows(host->librarySheet.get())
                     && host->librarySheet->getCurrentPageId() == profilesPageId)
                host->sheetHost->hide(true);
        });
}
