#pragma once
// The Sound page host of the phone-style layout: a nine-page ring carousel (player home, library,
// search, Sound home and the five module pages), the bottom sheet that module pages, the
// essentials panel, the Library sheet and the owner's guests are lent to, and the Library sheet
// with its presets and profiles pages. It paints nothing; it builds the tree, wires the callbacks
// between pages, sheets and its owner, and takes everything down in a safe order.
//
// The pages themselves live in higher layers (the player home and search pages, the Sound home
// page, the module pages and the essentials panel): the host receives them from a page set that
// the phone layout's registration installs (MobileSoundPageSet::setFactory). Without one the host
// builds plain placeholder pages, so it can be drawn and tested on its own.
//
// Message thread only; localeChanged and showProfilePopupForSlot post themselves from elsewhere.

#include "common/LocaleListener.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AudioPlayerProcessor;
class DspPageHome;
class DspPagePlayerHome;
class DspPageSearch;
class InboxPanel;
class LibraryPanel;
class MigrationDialog;
class MobileCarouselCard;
class MobileCarouselPanel;
class MobileDspFilterGraphPanel;
class MobileCarouselPage_FilterGraph;
class MobileDspSheetHost;
class MobileDspTopPanel;
class MobileHeroPanel;
class MobilePlayerContentView;
class MobilePresetListView;
class MobileProfilesPage;
class ONYRLimiterAudioProcessor;
class TargetRegistry;

/** The pages the host shows but does not know: built by the phone layout's factory. Every
    component is owned by the set; the host lends them to its cards and its sheet. */
class MobileSoundPageSet
{
public:
    virtual ~MobileSoundPageSet() = default;

    /** Carousel page 0, 2, 3, 4, 5, 7 or 8 (pages 1 and 6 are the host's); null when absent. */
    virtual juce::Component* getPage(int page) = 0;
    /** The essentials panel shown in the sheet; null when absent. */
    virtual juce::Component* getMainPanel() = 0;

    /** The content height of module 1, 2, 4 or 5 (carousel page index + 3) at a sheet width;
        0 lets the sheet use its viewport's height. */
    virtual int moduleContentHeight(int module, int width) { return module * 0 + width * 0; }
    virtual int mainPanelContentHeight(int width) { return width * 0; }
    /** The assistant prompt strip above the Sound home page; null when absent. */
    virtual MobileDspTopPanel* getPromptStrip() { return nullptr; }

    /** Takes the essentials panel out of the Sound home page and gives it its sheet-row layout. */
    virtual void prepareMainPanelForSheet() {}
    /** Its sheet title and blurb; the panel relayouts and reports when they change its layout. */
    virtual void setMainPanelSheetStrings(const juce::String& title, const juce::String& blurb)
    {
        juce::ignoreUnused(title, blurb);
    }
    virtual void setPlayerExpanded(bool expanded) { juce::ignoreUnused(expanded); }

    // Set by the host; the pages call them.
    /** A module page or the essentials panel changed its layout. */
    std::function<void()> onLayoutChanged;
    /** The ADVANCED HEARING page's presets button. */
    std::function<void()> onPresetsRequested;
    /** A continue-listening card of the player home: action 1 play, 2 playlist, 3 queue, 4 library. */
    std::function<void(int action, const juce::File& file)> onListeningAction;
    /** A search hit: action 1 play the file, 2 open the playlist (identifier or index), 3 playlist,
        4 folders, 5 queue. */
    std::function<void(int action, const juce::File& file, const juce::String& playlistId, int playlistIndex)>
        onSearchHit;

    using Factory = std::function<std::unique_ptr<MobileSoundPageSet>(ONYRLimiterAudioProcessor&)>;
    /** Installed once at start-up by the phone layout's registration. */
    static void setFactory(Factory factory);
    static std::unique_ptr<MobileSoundPageSet> create(ONYRLimiterAudioProcessor& processor);
};

class MobileScrollPanel : public juce::Component, public LocaleListener
{
public:
    static constexpr int pageCount = 9;

    explicit MobileScrollPanel(ONYRLimiterAudioProcessor& processor);
    ~MobileScrollPanel() override;

    std::function<void(int)> onPageChanged;
    std::function<void()> onLibraryTabRequested;

    // ---- Sheets ---------------------------------------------------------------------------------------------
    void openModuleSheet(int index, bool animate);
    void openMainPanelSheet(bool animate);
    void openLibrarySheet(const juce::String& pageId, bool animate);
    void closeGuestSheet(juce::Component* component, bool animate);
    void showProfilePopupForSlot(int slot);
    /** Shows a component of the owner in the sheet like a page (sheet page 3); `onClosed` is told
        once when it leaves; `canDrag`, when set, answers whether a press may start a dismiss drag. */
    void openOwnerGuest(juce::Component* guest, bool tall, bool animate, std::function<void()> onClosed,
                        std::function<bool(const juce::MouseEvent&)> canDrag = {});
    /** Closes the sheet at once (no slide), whatever it holds. */
    void closeSheetNow();
    /** Open, or still sliding in or out. */
    bool isSheetShowing() const;
    void setSheetFrames(juce::Component* reference, juce::Rectangle<int> normal, juce::Rectangle<int> tall);

    // ---- Owner's hooks ----------------------------------------------------------------------------------------
    void setPlayerExpanded(bool expanded);
    juce::String getSoundPageTitle(int page) const;
    void setSwipePageRange(int first, int last);
    /** The library screen shown on page 1 (null takes it away); its sub-view changes reach the
        landing-visibility callback. */
    void setPlayerLibraryContentView(MobilePlayerContentView* view);
    void setPlayerLibraryLandingVisibilityCallback(std::function<void(bool)> callback);
    /** The player home page's ten navigation callbacks, moved in this order into its
        hearing-personalisation, crossfeed, headphone-correction, hearing-test, response-graph,
        learn, account, assistant (with its mode), adaptive-drive and audio-settings callbacks;
        nothing without the page. */
    void setPlayerHomeNavigationCallbacks(std::function<void()> hearingPersonalization, std::function<void()> crossfeed,
                                          std::function<void()> headphoneCorrection, std::function<void()> hearingTest,
                                          std::function<void()> responseGraph, std::function<void()> learn,
                                          std::function<void()> account, std::function<void(int mode)> assistant,
                                          std::function<void()> adaptiveDrive, std::function<void()> audioSettings);

    void registerDemoTargets(TargetRegistry& registry);

    // ---- What tests and the owner read ----------------------------------------------------------------------
    MobileCarouselPanel& getCarousel() noexcept { return *carousel; }
    MobileDspSheetHost& getSheetHost() noexcept { return *sheetHost; }
    LibraryPanel& getLibrarySheet() noexcept { return *librarySheet; }
    MobilePresetListView* getPresetListView() const noexcept { return presetListView; }
    MobileProfilesPage* getProfilesPage() const noexcept { return profilesPage; }
    MobileHeroPanel& getHeroPanel() noexcept { return *heroPanel; }
    MobileSoundPageSet& getPageSet() noexcept { return *pages; }
    MobileDspFilterGraphPanel* getFilterGraphPanel() const noexcept { return filterGraphPanel.get(); }
    /** The pages of the set by their kind; null when the set has none of that kind. */
    DspPagePlayerHome* getPlayerHomePage() const;
    DspPageSearch* getSearchPage() const;
    DspPageHome* getSoundHomePage() const;
    MobileDspTopPanel* getPromptStrip() const;
    /** The essentials panel lent to the sheet; null when absent. */
    juce::Component* getMainPanel() const;
    MobilePlayerContentView* getPlayerLibraryContentView() const;
    int getSheetPageIndex() const noexcept { return sheetPageIndex; }
    bool isPlayerExpanded() const noexcept { return playerExpanded; }
    AudioPlayerProcessor* getClaimedPlayerProcessor() const noexcept { return claimedPlayerProcessor; }
    /** The page a carousel card shows, for the page index (page 1 may be empty). */
    juce::Component* getPageComponent(int page) const;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void localeChanged() override;

private:
    void createLibrarySheet(ONYRLimiterAudioProcessor& processor);
    void applySheetHostFrame();
    void parkMainPanel();
    void applyMainPanelSheetStrings();
    void pageChanged(int page);
    void guestRemoved(juce::Component* component);
    void relayoutSheet();
    bool sheetShows(const juce::Component* component) const;
    void handleListeningAction(int action, const juce::File& file);
    void handleSearchHit(int action, const juce::File& file, const juce::String& playlistId, int playlistIndex);
    void tellLibraryLanding();
    enum class LibraryScreen
    {
        playlistDetail,
        queue,
        landing,
        folders
    };
    void showLibraryScreen(LibraryScreen which);
    juce::Rectangle<int> normalFrame() const;
    juce::Rectangle<int> tallFrame() const;

    std::unique_ptr<MobileCarouselPanel> carousel;
    bool playerExpanded = false;
    std::unique_ptr<MobileHeroPanel> heroPanel;
    std::unique_ptr<MobileSoundPageSet> pages;
    ONYRLimiterAudioProcessor* processor = nullptr;
    std::unique_ptr<MobileDspFilterGraphPanel> filterGraphPanel;
    std::unique_ptr<MobileCarouselPage_FilterGraph> filterGraphPage;
    AudioPlayerProcessor* claimedPlayerProcessor = nullptr;
    juce::Component::SafePointer<MobilePlayerContentView> libraryContentView;
    std::function<void(bool)> onLibraryLandingVisibility;
    std::unique_ptr<MobileDspSheetHost> sheetHost;
    juce::Component::SafePointer<juce::Component> sheetFrameReference;
    juce::Rectangle<int> sheetFrame, tallSheetFrame;
    TargetRegistry* targetRegistry = nullptr;
    juce::Component::SafePointer<MobileCarouselCard> sheetOriginCard;
    int sheetPageIndex = -1;
    juce::Component::SafePointer<juce::Component> ownerGuest;
    std::function<void()> onOwnerGuestClosed;
    bool ownerGuestUsesTallFrame = false;
    std::unique_ptr<LibraryPanel> librarySheet;
    MobilePresetListView* presetListView = nullptr;
    MobileProfilesPage* profilesPage = nullptr;
    std::unique_ptr<InboxPanel> inboxPanel;           // the inbox opened from the player home page
    std::unique_ptr<MigrationDialog> migrationDialog; // and its migration dialog

    JUCE_DECLARE_WEAK_REFERENCEABLE(MobileScrollPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileScrollPanel)
};
