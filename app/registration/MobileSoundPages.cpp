// The phone layout's Sound pages, installed during static initialisation of this object
// (tessaly_mobile_sound_pages): the player home page, the search page, the Sound home page with its
// prompt strip and the essentials panel, and the five module pages (advanced hearing, adaptive
// drive, crossfeed and headphone EQ; the response graph is the host's own). The host lends them to
// its carousel cards and its bottom sheet.

#include "mobile/chrome/MobileDspTopPanel.h"
#include "mobile/pages/DspPageAdaptDrive.h"
#include "mobile/pages/DspPageAdvanced.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/DspPagePostDSPEQ.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/DspPageSearch.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "player/home/DspPagePlayerHome.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <array>

namespace
{

class PhoneSoundPageSet : public MobileSoundPageSet
{
public:
    PhoneSoundPageSet(juce::AudioProcessorValueTreeState& tree, ONYRLimiterAudioProcessor& processor)
    {
        auto relayout = [this] {
            if (onLayoutChanged)
                onLayoutChanged();
        };

        auto playerHome = std::make_unique<DspPagePlayerHome>();
        playerHome->attachInbox(processor.getInboxRegistry());
        playerHome->onListeningAction = [this](int action, juce::File file) {
            if (onListeningAction)
                onListeningAction(action, file);
        };
        pages[0] = std::move(playerHome);

        auto search = std::make_unique<DspPageSearch>();
        search->onResultActivated = [this](const PlayerSearchResult& hit, int) {
            if (onSearchHit)
                onSearchHit((int)hit.action, hit.file, hit.playlistId, hit.playlistIndex);
        };
        pages[2] = std::move(search);

        auto advanced = std::make_unique<DspPageAdvanced>(tree, processor);
        advanced->onLayoutChanged = relayout;
        advanced->onPresetBrowserRequested = [this] {
            if (onPresetsRequested)
                onPresetsRequested();
        };
        pages[4] = std::move(advanced);

        auto drive = std::make_unique<DspPageAdaptDrive>(tree, processor);
        drive->onLayoutChanged = relayout;
        pages[5] = std::move(drive);

        auto crossfeed = std::make_unique<DspPageCrossfeed>(processor.getCrossfeedTree());
        crossfeed->onLayoutChanged = relayout;
        pages[7] = std::move(crossfeed);

        auto headphoneEq = std::make_unique<DspPagePostDSPEQ>(processor.getPostDSPTree(), processor.getPostDSPEQProcessor());
        headphoneEq->onLayoutChanged = relayout;
        pages[8] = std::move(headphoneEq);

        mainPanel = std::make_unique<MobileDspMainPanel>(tree, processor);
        mainPanel->onLayoutChanged = relayout;

        promptStrip = std::make_unique<MobileDspTopPanel>(tree, processor);
        auto home = std::make_unique<DspPageHome>();
        soundHome = home.get();
        home->setTopPanel(promptStrip.get());
        home->setMainPanel(mainPanel.get());
        home->attachSectionPanels(tree, processor.getConvolutionProcessor(), processor.getConvolutionTree(),
                                  processor.getCrossfeedTree(), processor.getPostDSPTree());
        home->attachInbox(processor.getInboxRegistry());
        pages[3] = std::move(home);
    }

    ~PhoneSoundPageSet() override
    {
        // The home page only refers to the strip and the panel.
        soundHome->setTopPanel(nullptr);
        soundHome->setMainPanel(nullptr);
    }

    juce::Component* getPage(int page) override
    {
        return page >= 0 && page < (int)pages.size() ? pages[(size_t)page].get() : nullptr;
    }
    juce::Component* getMainPanel() override { return mainPanel.get(); }

    void prepareMainPanelForSheet() override
    {
        if (soundHome->getMainPanel() == mainPanel.get())
            soundHome->setMainPanel(nullptr);
        mainPanel->setSheetRowLayout(true);
    }
    void setMainPanelSheetStrings(const juce::String& title, const juce::String& blurb) override
    {
        mainPanel->setSheetTitle(title);
        mainPanel->setSheetBlurb(blurb);
    }
    void setPlayerExpanded(bool expanded) override { soundHome->setCollapsed(expanded); }

private:
    std::unique_ptr<MobileDspTopPanel> promptStrip;
    std::unique_ptr<MobileDspMainPanel> mainPanel;
    std::array<std::unique_ptr<juce::Component>, MobileScrollPanel::pageCount> pages;
    DspPageHome* soundHome = nullptr;
};

struct Registration
{
    Registration()
    {
        MobileSoundPageSet::setFactory([](juce::AudioProcessorValueTreeState& tree, ONYRLimiterAudioProcessor& processor)
                                           -> std::unique_ptr<MobileSoundPageSet> {
            return std::make_unique<PhoneSoundPageSet>(tree, processor);
        });
    }
};

const Registration registration;

} // namespace
