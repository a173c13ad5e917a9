// The root panel's registrations of what its children hold: the pages of the Sound page host in
// carousel order, the library screen's sub-views and the audio-devices sheet.

#include "mobile/MobilePanel.h"

#include "common/MobileDemoTargetIds.h"
#include "mobile/pages/DspPageAdaptDrive.h"
#include "mobile/pages/DspPageAdvanced.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/DspPagePostDSPEQ.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/DspPageSearch.h"
#include "mobile/sound/MobileDspFilterGraphPanel.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "onboarding/AudioSettingsTargets.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "player/home/DspPagePlayerHome.h"
#include "player/mobile/MobileLibraryLandingPanel.h"
#include "player/mobile/MobileLibraryView.h"
#include "player/mobile/MobilePlayerContentView.h"
#include "player/mobile/MobilePlaylistDetailView.h"
#include "player/mobile/MobilePlaylistView.h"
#include "player/mobile/MobileQueueView.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"

// Needs scrollPanel to exist, since it is dereferenced at once. Pages that are absent are skipped,
// so a call covers just what the host holds at that moment.
void MobilePanel::registerSoundPageTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    auto& host = *scrollPanel;
    if (auto* home = host.getPlayerHomePage())
        home->registerDemoTargets(registry);
    if (auto* search = host.getSearchPage())
        search->registerDemoTargets(registry);

    // One of the two is registered, not both: the Sound home page takes precedence, and the main
    // panel is used only when there is no such page and it really is a MobileDspMainPanel.
    if (auto* soundHome = host.getSoundHomePage())
        soundHome->registerDemoTargets(registry);
    else if (auto* essentials = dynamic_cast<MobileDspMainPanel*>(host.getMainPanel()))
        essentials->registerDemoTargets(registry, {});

    // Each page is fetched by its index and then cast to the type expected there. The two must
    // agree: if a page moves to another index, the cast gives null and its targets silently go
    // unregistered.
    auto& pages = host.getPageSet();
    if (auto* advanced = dynamic_cast<DspPageAdvanced*>(pages.getPage(4)))
    {
        // The page itself is registered as a panel here; the controls inside it come from its
        // expand panel below, which may not exist.
        MobileDemoRegistration::registerPanel(
            registry, Ids::Panel::dspAdvancedPage, advanced,
            "Advanced Hearing page of the module sheet with the hearing switches and presets.");
        if (advanced->expandPanel != nullptr)
            advanced->expandPanel->registerDemoTargets(registry, {});
    }
    if (auto* graph = host.getFilterGraphPanel())
        graph->registerDemoTargets(registry);
    // Index 7 is taken before 5 and 8, so the calls do not run in ascending page order.
    if (auto* crossfeed = dynamic_cast<DspPageCrossfeed*>(pages.getPage(7)))
        crossfeed->registerDemoTargets(registry);
    if (auto* drive = dynamic_cast<DspPageAdaptDrive*>(pages.getPage(5)))
        drive->registerDemoTargets(registry);
    if (auto* headphoneEq = dynamic_cast<DspPagePostDSPEQ*>(pages.getPage(8)))
        headphoneEq->registerDemoTargets(registry);
}

// Needs playerContentView to exist. The landing panel comes back as a reference and is registered
// unconditionally; the other sub-views are pointers and are skipped while null, so a view built
// later needs another call.
void MobilePanel::registerLibraryScreenTargets(TargetRegistry& registry)
{
    auto& screen = *playerContentView;
    MobileDemoRegistration::registerPanel(registry, MobileDemoTargetIds::Panel::libraryLanding,
                                          &screen.getLandingPanel(),
                                          "Landing page of the library screen with its destination cards.");
    // The call above registers the landing page as a whole; this one lets it add the targets it
    // holds.
    screen.getLandingPanel().registerDemoTargets(registry);
    if (auto* queue = screen.getQueueView())
        queue->registerDemoTargets(registry);
    if (auto* library = screen.getLibraryView())
        library->registerDemoTargets(registry);
    if (auto* playlists = screen.getPlaylistsView())
        playlists->registerDemoTargets(registry);
    if (auto* detail = screen.getPlaylistDetailView())
        detail->registerDemoTargets(registry);
}

// Does nothing without the sheet, and treats its two sections independently, so either can be
// missing without costing the other its targets.
void MobilePanel::registerAudioDevicesSheetTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    if (mobileAudioDevicesPanel == nullptr)
        return;
    auto& sheet = *mobileAudioDevicesPanel;
    // The section receives its ids from the caller: the panel's id, an empty value for the one
    // between, and the id of the volume control.
    if (sheet.outputSection != nullptr)
        sheet.outputSection->registerDemoTargets(
            registry, Ids::Panel::audioDevicesOutputSection, {}, Ids::Control::audioDevicesOutputVolume,
            "Output volume of the system's device, above the audio settings of the sheet.");
    // The settings panel likewise takes its ids from outside, here the set that simpleIds()
    // returns.
    if (sheet.audioSettings != nullptr)
        sheet.audioSettings->registerDemoTargets(registry, AudioSettingsTargets::simpleIds());
}
