/*
 * Sets up pictures of the mobile sound pages from a processor or its models and fills some of them
 * with demo data in a second call. The two fill functions cast the view with an unchecked
 * static_cast, so they must be given a ProfilePreview made here; the view from createSoundHome is
 * a different type. fillProfilesDemo reaches beyond the view: it writes files into the profile
 * library, changes the processor's state and parameters, then shows the popup and runs the message
 * queue while its scan is pending.
 */
#include "app/snapshot/MobileSoundPreviews.h"

#include "common/PathConstants.h"
#include "params/ParamIds.h"
#include "services/hearing/profiles/HearingProfileList.h"
#include "chrome/MobileCarouselPanel.h"
#include "chrome/PlayerSearchBarComponent.h"
#include "chrome/MobileDspTopPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/DspPageSearch.h"
#include "mobile/sound/MobileDspIntroPanel.h"
#include "mobile/sound/MobilePresetListView.h"
#include "mobile/sound/MobileProfilePopup.h"
#include "mobile/sound/MobileProfilesPage.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "processor/HearingProfileSlots.h"

namespace juce
{
// Declared by hand so that waitForScan can run pending messages itself; the definition comes from
// JUCE.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace MobileSoundPreviews
{
namespace
{
struct ProfilePreview : PreviewBackdrop
{
    ProfilePreview(int width, int height) : PreviewBackdrop(width, height) {}
};

// Blocks until the scan is over or about 3 seconds have passed, and returns without saying which.
// Messages are run meanwhile, because a scan that reports through the queue could not finish while
// the queue's thread waits here.
void waitForScan(MobileProfilePopup& popup)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (popup.isScanPending() && juce::Time::getMillisecondCounter() < deadline)
    {
        // With true the call returns false once nothing is pending, so this drains the queue; the
        // 5 ms sleep then keeps the outer loop from spinning.
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        juce::Thread::sleep(5);
    }
}

// Writes six small profiles with the same two data rows under the library folder. Files of these
// names are overwritten, so a second run gives the same result; others in the folder stay.
void writeDemoLibrary()
{
    const auto root = HearingProfileList::libraryFolder();
    const char* const files[] = {"Factory/Balanced.csv",
                                 "Factory/Warm lift.csv",
                                 "Factory/Deep/Presence.csv",
                                 "Server/synced/Studio check [id=srv-9f2c].csv",
                                 "User/Living room [id=anon-42].csv",
                                 "User/Office.csv"};
    for (const auto* name : files)
    {
        const auto file = root.getChildFile(name);
        // The processor's own workers make folders under the same home meanwhile: the chain is
        // made so that losing one of its folders to them is no failure.
        (void) PathConstants::createFolder(file.getParentDirectory());
        (void) file.replaceWithText("freqReducedClean,rightResultsClean,leftResultsClean\n1000,20,25\n2000,30,35\n");
    }
}
} // namespace

std::unique_ptr<juce::Component> createProfilePopup(ProcessorModels& models, bool embedded)
{
    auto backdrop = std::make_unique<ProfilePreview>(390, 600);
    auto popup = std::make_unique<MobileProfilePopup>(models.parameters, models.state, &models.stages.correction(),
                                                      &models.services);
    if (embedded)
        popup->setEmbedded();
    backdrop->place(std::move(popup));
    return backdrop;
}

std::unique_ptr<juce::Component> createProfilesPage(ProcessorModels& models)
{
    auto backdrop = std::make_unique<ProfilePreview>(390, 640);
    backdrop->place(std::make_unique<MobileProfilesPage>(models));
    return backdrop;
}

void fillProfilesDemo(juce::Component& view, ProcessorModels& models)
{
    // The files have to be there before showForSlot, or the scan could miss them.
    writeDemoLibrary();
    models.state.set(StateKeys::cloudSyncMode, false);
    auto& backdrop = static_cast<ProfilePreview&>(view);
    // A profiles page brings its own popup, reached through getPopup; the other branch serves a
    // view from createProfilePopup.
    if (auto* page = backdrop.find<MobileProfilesPage>())
    {
        // The names alone, as a chosen file and a fetched average leave them.
        HearingProfileSlots slots(models.parameters, nullptr);
        // Both names belong to files from writeDemoLibrary, without .csv; slot 0 carries the
        // folder, slot 1 leaves out User/.
        slots.setName(0, "Factory/Warm lift");
        slots.setName(1, "Living room [id=anon-42]");
        page->showForSlot(0);
        waitForScan(*page->getPopup());
    }
    else if (auto* popup = backdrop.find<MobileProfilePopup>())
    {
        popup->showForSlot(0);
        waitForScan(*popup);
        if (auto* table = popup->getTable())
            table->selectRow(1);
    }
}

std::unique_ptr<juce::Component> createPresetList(ONYRLimiterAudioProcessor& processor)
{
    auto backdrop = std::make_unique<ProfilePreview>(390, 700);
    auto list = std::make_unique<MobilePresetListView>(processor);
    // Swaps the engine's source for eight fixed records. This only stores the function; the list
    // is loaded later, when fillPresetListDemo calls loadPresetList. It captures nothing, so it
    // does not depend on the locals of this call.
    list->getEngine().presetSource = [] {
        struct Demo
        {
            const char* group;
            const char* name;
            bool factory;
            const char* description;
        };
        static const Demo demos[] = {
            {"QUOZ_FULL_PRESET", "Warm evening", true, "A warm, relaxed full setup"},
            {"QUOZ_FULL_PRESET", "Studio reference", true, "Flat and honest"},
            {"QUOZ_FULL_PRESET", "Warm commute", false, "Louder, for trains"},
            {"EQ_FULL", "Warm lift", true, "Gentle low-mid lift"},
            {"EQ_FULL", "Clarity", false, "More presence"},
            {"CROSSFEED", "Warm room", true, "Speakers in a small room"},
            {"CROSSFEED", "Wide hall", false, "Open and wide"},
            {"FULL_STATE", "Night limiter", true, "Quiet and safe"},
        };
        std::vector<PresetPanel::PresetInfo> records;
        for (const auto& demo : demos)
        {
            PresetPanel::PresetInfo info;
            info.name = demo.name;
            info.parameterGroupId = demo.group;
            info.category = demo.group;
            info.isFactory = demo.factory;
            info.description = demo.description;
            records.push_back(info);
        }
        return records;
    };
    backdrop->place(std::move(list));
    return backdrop;
}

void fillPresetListDemo(juce::Component& view)
{
    auto& backdrop = static_cast<ProfilePreview&>(view);
    if (auto* list = backdrop.find<MobilePresetListView>())
    {
        list->getEngine().loadPresetList();
        list->setSearchOpen(true);
        // false keeps the editor from reporting the change, so the query is set separately with
        // the same word. Four of the eight demo names contain it: Warm evening, Warm commute, Warm
        // lift and Warm room.
        list->getSearchField().getEditor().setText("warm", false);
        list->setSearchQuery("warm");
        list->selectRow(1);
    }
}

std::unique_ptr<juce::Component> createSoundHost(ONYRLimiterAudioProcessor& processor, int state)
{
    auto backdrop = std::make_unique<ProfilePreview>(390, 800);
    auto& host = backdrop->place(std::make_unique<MobileScrollPanel>(processor));
    backdrop->setSize(390, 800);
    host.setBounds(0, 0, 390, 800);
    host.getCarousel().goToPage(3, false);
    // State 1 opens a module sheet over this page, 2 the presets library; any other value shows
    // the page alone.
    if (state == 1)
        host.openModuleSheet(2, false);
    else if (state == 2)
        host.openLibrarySheet("presets", false);
    return backdrop;
}

std::unique_ptr<juce::Component> createIntroCard(ProcessorModels& models)
{
    auto& parameters = models.parameters;
    // These two values are written to the processor's own parameters and remain there after the
    // picture.
    parameters.set(Param::inputLevelingEnabled, 0.0f);
    parameters.set(Param::drive, 0.2f);
    // As tall as the card with the longest language's text needs (the page scrolls it).
    auto backdrop = std::make_unique<ProfilePreview>(360, 320);
    auto card = std::make_unique<MobileDspIntroPanel>(parameters);
    // 336 is the backdrop's 360 less 12 on both sides. The height is a first measure, so that the
    // card has bounds before it is clicked.
    card->setBounds(12, 12, 336, card->getPreferredHeightForWidth(336));
    if (card->isCollapsed())
        card->mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {20.0f, 20.0f}, {},
                                       juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, card.get(),
                                       card.get(), juce::Time::getCurrentTime(), {20.0f, 20.0f},
                                       juce::Time::getCurrentTime(), 1, false));
    // Runs the deferred update at once; otherwise it would wait for the message loop, and the
    // height measured next could be the old one.
    card->handleAsyncUpdate();
    const int height = card->getPreferredHeightForWidth(336);
    backdrop->place(std::move(card), {12, 12, 336, height});
    return backdrop;
}

std::unique_ptr<juce::Component> createSearchPage()
{
    auto backdrop = std::make_unique<ProfilePreview>(390, 700);
    auto page = std::make_unique<DspPageSearch>();
    auto& placed = backdrop->place(std::move(page), {15, 15, 360, 685});
    placed.setSearchQuery("a");
    return backdrop;
}

namespace
{
/** The home page with the prompt strip it refers to (the host owns the strip in the program). */
struct SoundHomePreview : PreviewBackdrop
{
    explicit SoundHomePreview(ProcessorModels& models) : PreviewBackdrop(390, 800)
    {
        auto& page = place(std::make_unique<DspPageHome>());
        page.setTopPanel(&strip);
        page.attachSectionPanels(models.parameters, &models.stages.correction());
        page.attachInbox(models.services.inbox());
    }
    // The strip is destroyed before the base that holds the page, so the page must drop its
    // pointer here first.
    ~SoundHomePreview() override
    {
        if (auto* page = find<DspPageHome>())
            page->setTopPanel(nullptr);
    }
    MobileDspTopPanel strip;
};
} // namespace

std::unique_ptr<juce::Component> createSoundHome(ProcessorModels& models)
{
    return std::make_unique<SoundHomePreview>(models);
}
} // namespace MobileSoundPreviews
