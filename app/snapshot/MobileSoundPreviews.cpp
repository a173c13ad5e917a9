#include "app/snapshot/MobileSoundPreviews.h"

#include "hearing/profiles/HearingProfileList.h"
#include "mobile/sound/MobileProfilePopup.h"
#include "mobile/sound/MobileProfilesPage.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace juce
{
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

void waitForScan(MobileProfilePopup& popup)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (popup.isScanPending() && juce::Time::getMillisecondCounter() < deadline)
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        juce::Thread::sleep(5);
    }
}

void writeDemoLibrary()
{
    const auto root = HearingProfileList::libraryFolder();
    const char* const files[] = {"Factory/Balanced.csv", "Factory/Warm lift.csv", "Factory/Deep/Presence.csv",
                                 "Server/synced/Studio check [id=srv-9f2c].csv", "User/Living room [id=anon-42].csv",
                                 "User/Office.csv"};
    for (const auto* name : files)
    {
        const auto file = root.getChildFile(name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText("freqReducedClean,rightResultsClean,leftResultsClean\n1000,20,25\n2000,30,35\n");
    }
}
} // namespace

std::unique_ptr<juce::Component> createProfilePopup(ONYRLimiterAudioProcessor& processor, bool embedded)
{
    auto backdrop = std::make_unique<ProfilePreview>(390, 600);
    auto popup = std::make_unique<MobileProfilePopup>(*processor.getConvolutionTree(), processor.getMainTree(),
                                                      processor.getConvolutionProcessor());
    if (embedded)
        popup->setEmbedded();
    backdrop->place(std::move(popup));
    return backdrop;
}

std::unique_ptr<juce::Component> createProfilesPage(ONYRLimiterAudioProcessor& processor)
{
    auto backdrop = std::make_unique<ProfilePreview>(390, 640);
    backdrop->place(std::make_unique<MobileProfilesPage>(*processor.getConvolutionTree(), processor.getMainTree(),
                                                         processor.getConvolutionProcessor()));
    return backdrop;
}

void fillProfilesDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor)
{
    writeDemoLibrary();
    processor.getMainTree().state.setProperty("cloud_sync_mode", false, nullptr);
    auto& backdrop = static_cast<ProfilePreview&>(view);
    if (auto* page = backdrop.find<MobileProfilesPage>())
    {
        processor.getConvolutionTree()->state.setProperty("htProfile0Name", "Factory/Warm lift", nullptr);
        processor.getConvolutionTree()->state.setProperty("htProfile1Name", "Living room [id=anon-42]", nullptr);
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
} // namespace MobileSoundPreviews
