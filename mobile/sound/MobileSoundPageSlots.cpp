/*
 * Holds the page slots behind bounds-checked lookups and builds the search and Sound home pages,
 * with raw links between components it owns. The home page borrows the strip and the essentials
 * panel, so those links are cut before either owner lets go.
 */
#include "mobile/sound/MobileSoundPageSlots.h"

#include "chrome/MobileDspTopPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/DspPageSearch.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

MobileSoundPageSlots::MobileSoundPageSlots() = default;

MobileSoundPageSlots::~MobileSoundPageSlots()
{
    // The home page only refers to the strip and the panel.
    if (soundHome != nullptr)
    {
        // Members go in reverse order of declaration: the strip and the panel are destroyed before
        // the page array that owns the home page.
        soundHome->setTopPanel(nullptr);
        soundHome->setMainPanel(nullptr);
    }
}

juce::Component* MobileSoundPageSlots::getPage(int page)
{
    return page >= 0 && page < (int) pages.size() ? pages[(size_t) page].get() : nullptr;
}

void MobileSoundPageSlots::prepareMainPanelForSheet()
{
    // Acts only while the home page still shows this panel, so a repeated call changes nothing.
    if (soundHome != nullptr && mainPanel != nullptr && soundHome->getMainPanel() == mainPanel.get())
        soundHome->setMainPanel(nullptr);
}

void MobileSoundPageSlots::setPlayerExpanded(bool expanded)
{
    if (soundHome != nullptr)
        soundHome->setCollapsed(expanded);
}

void MobileSoundPageSlots::buildSearchAndSoundHome(ONYRLimiterAudioProcessor& processor)
{
    auto search = std::make_unique<DspPageSearch>();
    search->onResultActivated = [this](const PlayerSearchResult& hit, int) {
        if (onSearchHit)
            onSearchHit((int) hit.action, hit.file, hit.playlistId, hit.playlistIndex);
    };
    pages[2] = std::move(search);

    promptStrip = std::make_unique<MobileDspTopPanel>();
    auto home = std::make_unique<DspPageHome>();
    soundHome = home.get();
    home->setTopPanel(promptStrip.get());
    // The panel must exist by now; otherwise the home page gets null.
    home->setMainPanel(mainPanel.get());
    home->attachSectionPanels(processor.models().parameters, &processor.models().stages.correction());
    home->attachInbox(processor.models().services.inbox());
    pages[3] = std::move(home);
}
