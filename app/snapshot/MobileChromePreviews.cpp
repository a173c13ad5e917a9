/*
 * Puts mobile chrome components on PreviewBackdrop views of fixed size and hands them back as
 * plain juce::Component. The fill functions take such a view afterwards, cast it back, look up the
 * component by type with find and give it demo data; a view that is no backdrop is left untouched.
 * Where a placed component only points at another object, a derived backdrop keeps that object
 * and, for the sheet and the graph page, parts the two in its destructor. createHero and
 * fillInboxCardDemo write to the processor's own data, which outlasts the view.
 */
#include "app/snapshot/MobileChromePreviews.h"

#include "services/inbox/InboxRegistry.h"
#include "chrome/MobileAccountContentView.h"
#include "chrome/MobileCarouselPanel.h"
#include "chrome/MobileDspInboxPanel.h"
#include "chrome/MobileDspResponsePanel.h"
#include "chrome/MobileDspTopPanel.h"
#include "chrome/MobileTopBarAccountComponent.h"
#include "mobile/sound/MobileCarouselPage_FilterGraph.h"
#include "mobile/sound/MobileDspFilterGraphPanel.h"
#include "processor/ProcessorModels.h"
#include "chrome/MobileDspLearnPanel.h"
#include "chrome/MobileDspModulesPanel.h"
#include "chrome/MobileHeroPanel.h"
#include "chrome/MobileTabBarComponent.h"
#include "mobile/sound/MobileDspSheetHost.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "common/LocaleManager.h"
#include "common/OutputVolumeHook.h"
#include "ui/widgets/PreviewOutputVolume.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "processor/HearingProfileSlots.h"

namespace MobileChromePreviews
{
namespace
{
/** Keeps a demo guest for the sheet (the sheet never owns it). */
struct SheetPreview : PreviewBackdrop
{
    SheetPreview() : PreviewBackdrop(390, 700) {}
    // Ends the sheet's showing while both sides still exist: the guest member is destroyed right
    // after this body, and the sheet, held by the base, only after that.
    ~SheetPreview() override
    {
        if (auto* sheet = find<MobileDspSheetHost>())
            sheet->finishHide();
    }
    std::unique_ptr<MobileDspLearnPanel> guest;
};
/** The top bar over the account view, as the mobile root panel's drawer shows them. */
struct AccountDrawerPreview : PreviewBackdrop
{
    explicit AccountDrawerPreview(ProcessorModels& models) : PreviewBackdrop(390, 700)
    {
        // The bar spans y 4 to 52 and the account view takes the rest, 52 to 700, so the two meet
        // without a gap.
        auto& bar = place(std::make_unique<MobileTopBarAccountComponent>(), {0, 4, 390, 48});
        bar.setInboxUnreadCount(3, false);
        auto& content = place(std::make_unique<MobileAccountContentView>(models), {0, 52, 390, 648});
        content.setDrawerStyle(true);
    }
};

/** The graph page owns its card here (the carousel host does in the application). */
struct FilterGraphPreview : PreviewBackdrop
{
    explicit FilterGraphPreview(ProcessorModels& models)
        : PreviewBackdrop(390, 460), card(std::make_unique<MobileDspFilterGraphPanel>(models))
    {
        // The page gets a bare pointer, so the card is built in the initialiser list before the
        // page and stays owned here.
        place(std::make_unique<MobileCarouselPage_FilterGraph>()).setGraphPanel(card.get());
    }
    // Members are destroyed before the base class that holds the page, so the page would be left
    // pointing at a card that is gone; the pointer is cleared first.
    ~FilterGraphPreview() override
    {
        if (auto* page = find<MobileCarouselPage_FilterGraph>())
            page->setGraphPanel(nullptr);
    }
    std::unique_ptr<MobileDspFilterGraphPanel> card;
};

/** A smooth made-up correction: a rise towards the treble, the right ear a little higher. */
void fillDemoResponse(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r)
{
    for (int i = 0; i < 300; ++i)
    {
        // Spaces the 300 points by equal frequency ratios: i = 0 gives 20 Hz and i = 299 gives 20
        // * 1000 = 20000 Hz.
        const float hz = 20.0f * std::pow(1000.0f, static_cast<float>(i) / 299.0f);
        const float octaves = std::log2(hz / 250.0f);
        f.push_back(hz);
        // Both curves bend at 250 Hz. At 1000 Hz, two octaves up, left is 4.4 and right 6.1; at
        // 125 Hz both are -0.3.
        l.push_back(octaves > 0.0f ? 2.2f * octaves : 0.3f * octaves);
        r.push_back(octaves > 0.0f ? 2.8f * octaves + 0.5f : 0.3f * octaves);
    }
}
} // namespace

std::unique_ptr<juce::Component> createAccountDrawer(ProcessorModels& models)
{
    return std::make_unique<AccountDrawerPreview>(models);
}

std::unique_ptr<juce::Component> createResponseCard(ProcessorModels& models)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 220);
    backdrop->place(std::make_unique<MobileDspResponsePanel>(&models.stages.correction(), &models.parameters),
                    {8, 8, 344, 204});
    return backdrop;
}

void fillResponseCardDemo(juce::Component& view)
{
    auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view);
    auto* card = backdrop != nullptr ? backdrop->find<MobileDspResponsePanel>() : nullptr;
    if (card == nullptr)
        return;
    // The picture is taken without a running design: hand the card a response as a poll would.
    std::vector<float> f, l, r;
    fillDemoResponse(f, l, r);
    card->applyResponse(std::move(f), std::move(l), std::move(r), true);
}

std::unique_ptr<juce::Component> createInboxCard(ProcessorModels& models)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 122);
    backdrop->place(std::make_unique<MobileDspInboxPanel>(models.services.inbox(), false));
    return backdrop;
}

void fillInboxCardDemo(juce::Component& view)
{
    auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view);
    auto* panel = backdrop != nullptr ? backdrop->find<MobileDspInboxPanel>() : nullptr;
    if (panel == nullptr)
        return;
    // Two unread messages, the important one first; the registry is the processor's own, so the
    // panel is refreshed directly rather than by a notification to every other listener.
    Inbox::Message important, other;
    important.slug = "demo-update";
    important.title = "Version 2.4 is ready to install";
    important.priority = 1;
    other.slug = "demo-reply";
    other.title = "Re: crossfeed question";
    juce::ignoreUnused(panel);
    if (auto* registry = panel->getRegistry())
    {
        // Replaces the registry's list outright; the demo messages remain in it after this view is
        // gone, until something sets the list again.
        registry->displayMessages = {important, other};
        panel->refreshFromRegistry();
    }
}

std::unique_ptr<juce::Component> createPromptStrip()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 76);
    backdrop->place(std::make_unique<MobileDspTopPanel>());
    return backdrop;
}

std::unique_ptr<juce::Component> createFilterGraph(ProcessorModels& models)
{
    return std::make_unique<FilterGraphPreview>(models);
}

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
    // Active only until this function returns, which covers the building of the new strip below.
    // The strip from createTopSafe was built before this hook was set, so it is hidden and a
    // second one is made in its place.
    OutputVolumeHook::Scoped hook{PreviewOutputVolume::instance()};
    if (auto* plain = backdrop->find<MobileTopSafeArea>())
        plain->setVisible(false);
    backdrop->place(std::make_unique<MobileTopSafeArea>(44.0f));
}

std::unique_ptr<juce::Component> createBottomSafe(ProcessorModels& models)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(390, 34);
    backdrop->place(std::make_unique<MobileBottomSafeArea>(34.0f, models.parameters.handle(Param::editor_mode)));
    return backdrop;
}

std::unique_ptr<juce::Component> createTabBar()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 60);
    auto& bar = backdrop->place(std::make_unique<MobileTabBarComponent>());
    bar.setSelectedTab(MobileTabBarComponent::Sound);
    return backdrop;
}

std::unique_ptr<juce::Component> createCarousel(ProcessorModels& models)
{
    struct CarouselPreview : PreviewBackdrop
    {
        CarouselPreview() : PreviewBackdrop(390, 600) {}
        // Owner of the columns and of what stands in them; addAndMakeVisible takes no ownership,
        // and the cards are handed bare pointers.
        std::vector<std::unique_ptr<juce::Component>> pages;
    };
    auto backdrop = std::make_unique<CarouselPreview>();
    auto& carousel = backdrop->place(std::make_unique<MobileCarouselPanel>());
    struct Column : juce::Component
    {
        // Stacks the children from the top with 10 between them: on the first page the hero takes
        // y 0 to 64 and the LEARN card 74 to 198.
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
            auto hero = std::make_unique<MobileHeroPanel>();
            hero->setParameters(&models.parameters);
            column->addAndMakeVisible(*hero);
            backdrop->pages.push_back(std::move(hero));
        }
        auto learn = std::make_unique<MobileDspLearnPanel>();
        column->addAndMakeVisible(*learn);
        backdrop->pages.push_back(std::move(learn));
        auto* card = carousel.addCard();
        card->setContentInsets(15, 15, 0);
        // Has to come before the move into pages, which empties column; the component's address
        // does not change with the move, so the pointer given here stays good.
        card->setContentComponent(column.get());
        backdrop->pages.push_back(std::move(column));
    }
    // The cards were added after the backdrop got its size, so no resize is due and the layout is
    // run by hand.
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
    // Stored in the backdrop first, because open gets a bare pointer and the guest has to live as
    // long as it is shown.
    backdrop->guest = std::make_unique<MobileDspLearnPanel>();
    // The callback ignores its argument and answers 124, the height createLearnCard gives the same
    // panel.
    sheet->open(backdrop->guest.get(), false, [](int) { return 124; });
}

std::unique_ptr<juce::Component> createHero(ProcessorModels& models)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 64);
    auto& hero = backdrop->place(std::make_unique<MobileHeroPanel>());
    {
        // Only empty slots are named, so profiles already chosen in the processor stay as they
        // are. The names are written before the hero is bound to the parameters.
        HearingProfileSlots slots(models.parameters, nullptr);
        if (slots.name(0).isEmpty())
            slots.setName(0, "factory/Mild high-frequency loss [id=3]");
        if (slots.name(1).isEmpty())
            slots.setName(1, "Average");
    }
    hero.setParameters(&models.parameters);
    return backdrop;
}

void fillHeroDemo(juce::Component& view)
{
    if (auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view))
        if (auto* hero = backdrop->find<MobileHeroPanel>())
            hero->setActiveDeviceName("Living room", false);
}

std::unique_ptr<juce::Component> createModuleRows(ProcessorModels& models)
{
    auto& parameters = models.parameters;
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 28 + 86 * 5);
    auto& rows = backdrop->place(std::make_unique<MobileDspModulesPanel>(parameters));
    rows.buildSoundPageRows();
    // The rows are built after the panel was placed, so the layout is run again.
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
