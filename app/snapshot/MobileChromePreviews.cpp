#include "app/snapshot/MobileChromePreviews.h"

#include "mobile/chrome/MobileCarouselPanel.h"
#include "mobile/chrome/MobileDspLearnPanel.h"
#include "mobile/chrome/MobileDspModulesPanel.h"
#include "mobile/chrome/MobileHeroPanel.h"
#include "mobile/chrome/MobileTabBarComponent.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "ui/widgets/PreviewOutputVolume.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace MobileChromePreviews
{
namespace
{
/** Keeps a demo guest for the sheet (the sheet never owns it). */
struct SheetPreview : PreviewBackdrop
{
    SheetPreview() : PreviewBackdrop(390, 700) {}
    ~SheetPreview() override
    {
        if (auto* sheet = find<MobileDspSheetHost>())
            sheet->finishHide();
    }
    std::unique_ptr<MobileDspLearnPanel> guest;
};
} // namespace

std::unique_ptr<juce::Component> createTopSafe()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(390, 59);
    backdrop->place(std::make_unique<MobileTopSafeArea>(44.0f));
    return backdrop;
}

void fillTopSafeDemo(juce::Component& view)
{
    auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view);
    if (backdrop == nullptr)
        return;
    OutputVolumeHook::Scoped hook { PreviewOutputVolume::instance() };
    if (auto* plain = backdrop->find<MobileTopSafeArea>())
        plain->setVisible(false);
    backdrop->place(std::make_unique<MobileTopSafeArea>(44.0f));
}

std::unique_ptr<juce::Component> createBottomSafe(juce::AudioProcessorValueTreeState& mainTree)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(390, 34);
    backdrop->place(std::make_unique<MobileBottomSafeArea>(34.0f, &mainTree));
    return backdrop;
}

std::unique_ptr<juce::Component> createTabBar()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 60);
    auto& bar = backdrop->place(std::make_unique<MobileTabBarComponent>());
    bar.setSelectedTab(MobileTabBarComponent::Sound);
    return backdrop;
}

std::unique_ptr<juce::Component> createCarousel(juce::AudioProcessorValueTreeState& mainTree,
                                                juce::AudioProcessorValueTreeState* correctionTree)
{
    struct CarouselPreview : PreviewBackdrop
    {
        CarouselPreview() : PreviewBackdrop(390, 600) {}
        std::vector<std::unique_ptr<juce::Component>> pages;
    };
    auto backdrop = std::make_unique<CarouselPreview>();
    auto& carousel = backdrop->place(std::make_unique<MobileCarouselPanel>());
    struct Column : juce::Component
    {
        void resized() override
        {
            int y = 0;
            for (auto* child : getChildren())
            {
                const int h = dynamic_cast<MobileHeroPanel*>(child) != nullptr ? 64 : 124;
                child->setBounds(0, y, getWidth(), h);
                y += h + 10;
            }
        }
    };
    for (int page = 0; page < 3; ++page)
    {
        auto column = std::make_unique<Column>();
        if (page == 0)
        {
            auto hero = std::make_unique<MobileHeroPanel>(mainTree);
            hero->setConvolutionVTS(correctionTree);
            column->addAndMakeVisible(*hero);
            backdrop->pages.push_back(std::move(hero));
        }
        auto learn = std::make_unique<MobileDspLearnPanel>();
        column->addAndMakeVisible(*learn);
        backdrop->pages.push_back(std::move(learn));
        auto* card = carousel.addCard();
        card->setContentInsets(15, 15, 0);
        card->setContentComponent(column.get());
        backdrop->pages.push_back(std::move(column));
    }
    backdrop->resized();
    return backdrop;
}

std::unique_ptr<juce::Component> createSheet()
{
    auto backdrop = std::make_unique<SheetPreview>();
    backdrop->place(std::make_unique<MobileDspSheetHost>());
    return backdrop;
}

void fillSheetDemo(juce::Component& view)
{
    auto* backdrop = dynamic_cast<SheetPreview*>(&view);
    if (backdrop == nullptr)
        return;
    auto* sheet = backdrop->find<MobileDspSheetHost>();
    if (sheet == nullptr)
        return;
    backdrop->guest = std::make_unique<MobileDspLearnPanel>();
    sheet->open(backdrop->guest.get(), false, [](int) { return 124; });
}

std::unique_ptr<juce::Component> createHero(juce::AudioProcessorValueTreeState& mainTree,
                                            juce::AudioProcessorValueTreeState* correctionTree)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 64);
    auto& hero = backdrop->place(std::make_unique<MobileHeroPanel>(mainTree));
    if (correctionTree != nullptr)
    {
        if (correctionTree->state.getProperty("htProfile0Name").toString().isEmpty())
            correctionTree->state.setProperty("htProfile0Name", "factory/Mild high-frequency loss [id=3]", nullptr);
        if (correctionTree->state.getProperty("htProfile1Name").toString().isEmpty())
            correctionTree->state.setProperty("htProfile1Name", "Average", nullptr);
    }
    hero.setConvolutionVTS(correctionTree);
    return backdrop;
}

void fillHeroDemo(juce::Component& view)
{
    if (auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view))
        if (auto* hero = backdrop->find<MobileHeroPanel>())
            hero->setActiveDeviceName("Living room", false);
}

std::unique_ptr<juce::Component> createModuleRows(juce::AudioProcessorValueTreeState& mainTree,
                                                  juce::AudioProcessorValueTreeState* correctionTree,
                                                  juce::AudioProcessorValueTreeState* crossfeedTree,
                                                  juce::AudioProcessorValueTreeState* eqTree)
{
    using M = MobileDspModulesPanel;
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 28 + 86 * 5);
    auto& rows = backdrop->place(std::make_unique<MobileDspModulesPanel>(mainTree));
    rows.buildRow(M::HearingEssentials, "mobileSoundModuleHearingEssentials", nullptr, {});
    rows.buildRow(M::AdvancedHearing, "mobileSoundModuleAdvancedHearing", correctionTree, "hearingCorrectionEnabled");
    rows.buildRow(M::AdaptiveDrive, "mobileSoundModuleAdaptiveDrive", &mainTree, "inputLevelingEnabled");
    rows.buildRow(M::Crossfeed, "mobileSoundModuleCrossfeed", crossfeedTree, "cf_enabled");
    rows.buildRow(M::CorrectiveEQ, "mobileSoundModuleCorrectiveEQ", eqTree, "postdsp_enabled");
    rows.refreshLocaleStrings();
    backdrop->resized();
    return backdrop;
}

std::unique_ptr<juce::Component> createLearnCard()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 124);
    backdrop->place(std::make_unique<MobileDspLearnPanel>());
    return backdrop;
}
} // namespace MobileChromePreviews
