// The phone layout's Sound pages, installed during static initialisation of this object
// (tessaly_mobile_sound_pages): the player home page, the search page, the Sound home page with its
// prompt strip and the essentials panel, and the five module pages (advanced hearing, adaptive
// drive, crossfeed and headphone EQ; the response graph is the host's own). The host lends them to
// its carousel cards and its bottom sheet.

#include "mobile/pages/DspPageAdaptDrive.h"
#include "mobile/pages/DspPageAdvanced.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/DspPagePostDSPEQ.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/MobileSoundPageSlots.h"
#include "player/home/DspPagePlayerHome.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

namespace
{

class PhoneSoundPageSet : public MobileSoundPageSlots
{
public:
    explicit PhoneSoundPageSet(ONYRLimiterAudioProcessor& processor)
    {
        auto relayout = [this] {
            if (onLayoutChanged)
                onLayoutChanged();
        };

        auto playerHome = std::make_unique<DspPagePlayerHome>();
        playerHome->attachInbox(processor.models().services.inbox());
        playerHome->onListeningAction = [this](int action, juce::File file) {
            if (onListeningAction)
                onListeningAction(action, file);
        };
        pages[0] = std::move(playerHome);

        auto advanced = std::make_unique<DspPageAdvanced>(processor.models());
        advanced->onLayoutChanged = relayout;
        advanced->onPresetBrowserRequested = [this] {
            if (onPresetsRequested)
                onPresetsRequested();
        };
        pages[4] = std::move(advanced);

        auto drive = std::make_unique<DspPageAdaptDrive>(processor.models());
        drive->onLayoutChanged = relayout;
        pages[5] = std::move(drive);

        auto crossfeed = std::make_unique<DspPageCrossfeed>(&processor.models().parameters);
        crossfeed->onLayoutChanged = relayout;
        pages[7] = std::move(crossfeed);

        auto headphoneEq =
            std::make_unique<DspPagePostDSPEQ>(&processor.models().parameters, &processor.models().stages.postEq());
        headphoneEq->onLayoutChanged = relayout;
        pages[8] = std::move(headphoneEq);

        auto essentials = std::make_unique<MobileDspMainPanel>(processor.models());
        essentials->onLayoutChanged = relayout;
        essentialsPanel = essentials.get();
        mainPanel = std::move(essentials);
        buildSearchAndSoundHome(processor);
    }

    void prepareMainPanelForSheet() override
    {
        MobileSoundPageSlots::prepareMainPanelForSheet();
        essentialsPanel->setSheetRowLayout(true);
    }
    void setMainPanelSheetStrings(const juce::String& title, const juce::String& blurb) override
    {
        essentialsPanel->setSheetTitle(title);
        essentialsPanel->setSheetBlurb(blurb);
    }

private:
    MobileDspMainPanel* essentialsPanel = nullptr;
};

struct Registration
{
    Registration()
    {
        MobileSoundPageSet::setFactory([](ONYRLimiterAudioProcessor& processor) -> std::unique_ptr<MobileSoundPageSet> {
            return std::make_unique<PhoneSoundPageSet>(processor);
        });
    }
};

const Registration registration;

} // namespace
