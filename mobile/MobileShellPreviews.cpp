/*
 * Builds stand-alone pictures of the phone layout's parts, filled with demo content. Each create
 * function places a component in a backdrop of fixed size and returns the backdrop; the fill
 * functions take that same view afterwards, cast it back, find the component inside and give it
 * its demo data. A view of another kind is left untouched. Since the components read shared state,
 * the backdrops set the properties before the component is built and write them again on
 * destruction.
 */
#include "mobile/MobileShellPreviews.h"

#include "services/inbox/InboxRegistry.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/MobilePanel.h"
#include "mobile/MobilePreviewContent.h"
#include "mobile/MobileSlideDrawerHost.h"
#include "mobile/MobileTabBarPanel.h"
#include "mobile/MobileTopBarPanel.h"
#include "chrome/MobileHearingContentView.h"
#include "player/mobile/NowPlayingDisplay.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "processor/HearingProfileSlots.h"

namespace MobileShellPreviews
{
namespace
{
/** Puts the expansion property back when the picture is done (the processor is shared). */
struct PreviewStripBackdrop : PreviewBackdrop
{
    PreviewStripBackdrop(const MainStateModel& mainState, int width, int height, bool expand)
        : PreviewBackdrop(width, height), state(mainState)
    {
        state.set(StateKeys::playerExpanded, expand);
    }
    ~PreviewStripBackdrop() override { state.set(StateKeys::playerExpanded, false); }
    const MainStateModel& state;
};
/** The state properties a picture changes are put back when it is done (the processor is shared). */
struct PanelBackdrop : PreviewBackdrop
{
    PanelBackdrop(const MainStateModel& mainState, int panelVariant)
        : PreviewBackdrop(390, 844), state(mainState), variant(panelVariant)
    {
        // The values are saved before the writes below change them. The selected device's name is
        // only saved here, and goes back with the others.
        for (const auto* key : {&StateKeys::playerExpanded, &StateKeys::cloudSyncMode, &StateKeys::selectedDeviceName})
            saved.emplace_back(*key, state.get(*key));
        state.set(StateKeys::cloudSyncMode, false);
        // Variant 5 is the expanded player; the other variants start collapsed.
        state.set(StateKeys::playerExpanded, variant == 5);
    }
    ~PanelBackdrop() override
    {
        // Unsubscribed first, because the callback belongs to this picture while the registry
        // lives on.
        if (inbox != nullptr)
            inbox->removeListener(inboxListenerId);
        // The panel still exists and follows the state at this point, so it is hidden before the
        // saved values are written back.
        if (auto* panel = find<MobilePanel>())
            panel->setVisible(false);
        for (const auto& [key, value] : saved)
            state.set(key, value);
    }
    // Only the first call subscribes; later ones are ignored and their callback is dropped. There
    // is room for one listener id, so a second subscription could not be removed.
    void followInbox(Inbox::Registry& registry, std::function<void()> onChange)
    {
        if (inbox != nullptr)
            return;
        inbox = &registry;
        inboxListenerId = registry.addListener(std::move(onChange));
    }
    const MainStateModel& state;
    std::vector<std::pair<StateKey, juce::var>> saved;
    int variant;
    Inbox::Registry* inbox = nullptr;
    int inboxListenerId = -1;
};
/** A track in the strip's now-playing bar, as if the player held it. */
void showDemoTrack(MobilePreviewContent& strip)
{
    auto* bar = strip.getNowPlaying();
    if (bar == nullptr)
        return;
    // The fields are written straight into the bar, so it needs the repaint below to show them.
    bar->displayTitle = "Clair de Lune";
    bar->displayArtist = "Claude Debussy";
    bar->displayAlbum = "Suite bergamasque";
    bar->hasMedia = true;
    bar->holdShownTrack(); // the system's reader polls and would put its own reading back
    bar->repaint();
}
} // namespace

// Variants 1 to 3 select the tab of that number, 4 opens the account drawer and 5 starts with the
// player expanded through the backdrop. Another value, such as 0, leaves the panel as it was
// built.
std::unique_ptr<juce::Component> createPanel(ONYRLimiterAudioProcessor& processor, int variant)
{
    auto backdrop = std::make_unique<PanelBackdrop>(processor.models().state, variant);
    auto& panel = backdrop->place(std::make_unique<MobilePanel>(processor));
    if (variant >= 1 && variant <= 3)
        panel.getTabBarPanel()->getTabBar().setSelectedTab(static_cast<MobileTabBarComponent::Tab>(variant));
    if (variant == 4)
    {
        panel.showAccountDrawer(MobileAccountContentView::account);
        // Puts the slide at its end, so the picture shows the drawer fully open and not partway.
        panel.getSlideDrawerHost()->setProgress(1.0f);
    }
    return backdrop;
}

// Expects the view that createPanel returned. The device and the track are filled in even when
// there is no inbox; only the message is skipped then.
void fillPanelDemo(juce::Component& view, ProcessorModels& models)
{
    auto* backdrop = dynamic_cast<PanelBackdrop*>(&view);
    auto* panel = backdrop != nullptr ? backdrop->find<MobilePanel>() : nullptr;
    if (panel == nullptr)
        return;
    panel->showActiveDevice("Studio MacBook", true);
    if (auto* strip = panel->getPreviewContent())
        showDemoTrack(*strip);
    auto* registry = models.services.inbox();
    if (registry == nullptr)
        return;
    // The preset lists refresh the inbox from its own sources after their scans, which drops a
    // message put there by hand: the picture's message is put back after every change, and the
    // registry's followers (the drawer's bell among them) are told again.
    const auto addMessage = [registry] {
        // Keeps the message from being added twice, and also ends the recursion: notify below
        // reaches this same callback again, which then finds the slug and returns.
        for (const auto& shown : registry->displayMessages)
            if (shown.slug == "demo-welcome")
                return;
        Inbox::Message message;
        message.slug = "demo-welcome";
        message.title = "Welcome to your personal sound";
        // Must come before notify, or the repeated call would not find the message and would add
        // it again without end.
        registry->displayMessages.push_back(message);
        registry->notify();
    };
    backdrop->followInbox(*registry, addMessage);
    // The subscription acts only on later changes, so the first message is added by hand.
    addMessage();
}

std::unique_ptr<juce::Component> createTopBar(ProcessorModels& models, int tab)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 88);
    auto& bar = backdrop->place(std::make_unique<MobileTopBarPanel>(models));
    bar.setActiveTab(tab);
    bar.setSoundCardTitle("Vizizar Ororezedaz");
    // The back button and the search, filter and more actions belong to the Library tab alone.
    if (tab == MobileTabBarComponent::Library)
    {
        bar.setLibraryBackButtonVisible(true);
        bar.setLibraryActionMode(MobileTopBarHomeSearchComponent::ActionMode::SearchFilterMore);
    }
    return backdrop;
}

void fillTopBarDemo(juce::Component& view, ProcessorModels& models)
{
    auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view);
    auto* bar = backdrop != nullptr ? backdrop->find<MobileTopBarPanel>() : nullptr;
    if (bar == nullptr)
        return;
    // The bar's own active tab, set in createTopBar, decides which device is shown.
    const bool sound = bar->getActiveTab() == MobileTabBarComponent::Sound;
    bar->setActiveDeviceName(sound ? "Living Room Mac" : "Studio MacBook", !sound);
    models.state.set(StateKeys::currentPresetName, "Warm Evening");
    {
        // The names alone, as a chosen file and a fetched average leave them.
        HearingProfileSlots slots(models.parameters, nullptr);
        slots.setName(0, "profiles/My Ears [id=41].csv");
        slots.setName(1, "Average 40-49");
    }
    if (auto* strip = bar->getSoundStrip())
    {
        // The strip is told to read again, so this has to follow the preset and profile names
        // written above.
        strip->readPresetState();
        strip->updateProfileNames();
    }
}

// The backdrop comes first because the strip reads the expansion property in its constructor.
// Expanded gives a height of 500 and the full layout, collapsed gives 64 and the compact one;
// without a tab bar the now-playing bar fills it all.
std::unique_ptr<juce::Component> createPreview(ProcessorModels& models, bool expanded)
{
    auto backdrop = std::make_unique<PreviewStripBackdrop>(models.state, 390, expanded ? 500 : 64, expanded);
    auto& strip = backdrop->place(std::make_unique<MobilePreviewContent>(models));
    strip.setShowTabBar(false);
    strip.setCompactNowPlaying(!expanded);
    return backdrop;
}

void fillPreviewDemo(juce::Component& view)
{
    // The cast to the base type is enough, since PreviewStripBackdrop derives from it.
    auto* backdrop = dynamic_cast<PreviewBackdrop*>(&view);
    if (auto* strip = backdrop != nullptr ? backdrop->find<MobilePreviewContent>() : nullptr)
        showDemoTrack(*strip);
}

std::unique_ptr<juce::Component> createTabBarPanel()
{
    // The height of 66 equals what MobilePreviewContent gives its tab bar.
    auto backdrop = std::make_unique<PreviewBackdrop>(390, 66);
    auto& panel = backdrop->place(std::make_unique<MobileTabBarPanel>());
    panel.getTabBar().setSelectedTab(MobileTabBarComponent::Library);
    return backdrop;
}

std::unique_ptr<juce::Component> createHearing()
{
    // The view is shown as its constructor leaves it, so the reference from place is not needed.
    auto backdrop = std::make_unique<PreviewBackdrop>(360, 300);
    backdrop->place(std::make_unique<MobileHearingContentView>());
    return backdrop;
}
} // namespace MobileShellPreviews
