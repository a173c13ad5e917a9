/*
 * Builds the onboarding panels as free-standing components for previews, each one sitting on a
 * backdrop of fixed size and handed to the caller as an owning pointer. Plain panels go through
 * onBackdrop(), where the choice of backdrop type decides whether the views are told to lay out
 * compactly. The drawer, the sliding overlay and the audio settings need extra state around their
 * construction, so each has its own backdrop subclass that sets it up in its constructor.
 * fillNavigationDemo() is a second step, run on a component that already exists.
 */
#include "onboarding/OnboardingPreviews.h"
#include "common/LocaleManager.h"

#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "onboarding/AudioSettingsHelpPanel.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "onboarding/ExplorerExplainerPanel.h"
#include "onboarding/OnboardingNavigationPanel.h"
#include "onboarding/PathwaySelectorPanel.h"
#include "onboarding/PostDemoChoicePanel.h"
#include "onboarding/SilentAudioDeviceType.h"
#include "onboarding/SoundCheckPanel.h"
#include "onboarding/TYCustomNotificationDialog.h"
#include "onboarding/TessalyMarketingTabPanel.h"
#include "onboarding/TessalyPanel.h"
#include "onboarding/TessalyProductOverlayPanel.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "params/ParamIds.h"

namespace OnboardingPreviews
{
namespace
{
/** A backdrop that asks its views for the compact layout. */
class CompactBackdrop : public PreviewBackdrop, public CompactLayoutProvider
{
public:
    using PreviewBackdrop::PreviewBackdrop;
    // Fixed by the backdrop's type, so a compact preview stays compact at whatever size it is
    // given.
    bool isCompactMode() const override { return true; }
};

/** A backdrop that keeps the first placed widget's margins when resized. */
template <typename Backdrop = PreviewBackdrop, typename Widget>
std::unique_ptr<juce::Component> onBackdrop(std::unique_ptr<Widget> widget, int width, int height, int margin = 0)
{
    auto backdrop = std::make_unique<Backdrop>(width, height);
    // A positive margin is taken off all four sides: 600 x 400 with margin 20 places the widget at
    // (20, 20) with size 560 x 360. With margin 0 an empty rectangle is passed and the bounds are
    // left to place().
    backdrop->place(std::move(widget),
                    margin > 0 ? juce::Rectangle<int>(margin, margin, width - 2 * margin, height - 2 * margin)
                               : juce::Rectangle<int>());
    return backdrop;
}

/** The drawer over a compact view: the column at the left below a 40 px safe area. */
class DrawerPreview : public CompactBackdrop
{
public:
    // Writes to the caller's models: editor_mode stays at 1 after this constructor, and nothing
    // here restores it. It is set before the panel is built because the panel's isCompactLayout()
    // reads that parameter. The panel starts at y = 40 and is 720 high, which ends exactly at the
    // 760 px bottom edge.
    explicit DrawerPreview(ProcessorModels& models) : CompactBackdrop(360, 760)
    {
        // The drawer belongs to the compact layout ("editor_mode" 1).
        models.parameters.set(Param::editor_mode, 1.0f);
        panel = &place(std::make_unique<OnboardingNavigationPanel>(models.parameters), {0, 40, 360, 720});
        panel->setDrawerMode(true);
    }
    // Not owning; the unique_ptr went into place(). Kept so that fillNavigationDemo() can reach
    // the panel directly.
    OnboardingNavigationPanel* panel = nullptr;
};

/** The overlay slid fully in over a backdrop of its own size. */
class OverlayPreview : public PreviewBackdrop
{
public:
    // Runs the slide without waiting for real time. The tab number is cast unchecked, so callers
    // must pass a value of TYTabBarComponent::Tab.
    OverlayPreview(ProcessorModels& models, int tab) : PreviewBackdrop(420, 720)
    {
        overlay = std::make_unique<TessalyProductOverlayPanel>(models);
        addChildComponent(*overlay);
        overlay->topInset = 0;
        // A hand-driven clock: show() sees time 0, then one timerCallback() sees the full slideMs
        // elapsed, which takes the slide to its end in a single step.
        juce::int64 now = 0;
        overlay->setClock([&now] { return now; });
        overlay->show(static_cast<TYTabBarComponent::Tab>(tab));
        now = TessalyProductOverlayPanel::slideMs;
        overlay->timerCallback();
        // The lambda holds a reference to the local variable, so it must be replaced before the
        // constructor returns; a later tick would otherwise read a dead stack slot.
        overlay->setClock({});
    }
    // reset() nulls the pointer before deleting the overlay, so a resized() arriving during the
    // teardown skips it.
    ~OverlayPreview() override { overlay.reset(); }

    void resized() override
    {
        PreviewBackdrop::resized();
        if (overlay != nullptr)
        {
            // The width is set first so that the placement works with the new value.
            overlay->panelWidth = getWidth();
            overlay->placeInParent();
        }
    }

    std::unique_ptr<TessalyProductOverlayPanel> overlay;
};

/** A standalone window for the picture: a device manager on a device that plays nothing, the
    input not muted, and no dialog. */
class PreviewWindowLink : public StandaloneWindowLink
{
public:
    PreviewWindowLink() { SilentAudioDeviceType::installInto(manager); }
    // Listeners are not stored: the mute state is constant here, so there is never a change to
    // report.
    void addMuteInputListener(MuteInputListener*) override {}
    void removeMuteInputListener(MuteInputListener*) override {}
    bool isInputMuted() const override { return false; }
    void setInputMuted(bool) override {}
    juce::AudioDeviceManager& getAudioDeviceManager() override { return manager; }
    void showAudioSettings(juce::Component&, juce::Component::SafePointer<juce::DialogWindow>&) override {}
    void closeAudioSettings(juce::Component::SafePointer<juce::DialogWindow>&) override {}
    void registerAudioSettingsTargets(TargetRegistry&, juce::DialogWindow*, const juce::StringArray&) override {}

private:
    juce::AudioDeviceManager manager;
};

// A base class rather than a member because bases are built in declaration order and destroyed in
// reverse. A window held as a member of AudioSettingsPreview would die before the PreviewBackdrop
// base and the panel placed on it.
struct PreviewWindowHolder
{
    PreviewWindowLink window;
};

/** The audio settings over the theme's backdrop, built while the preview window is installed; the
    window (a base built before the backdrop) outlives the panel. */
class AudioSettingsPreview : private PreviewWindowHolder, public PreviewBackdrop
{
public:
    explicit AudioSettingsPreview(ProcessorModels& models) : PreviewBackdrop(340, 560)
    {
        // Must be a named variable: an unnamed temporary would end at its semicolon, before the
        // panel is built. The installation ends with this constructor, while the window object
        // itself lives on.
        const StandaloneWindowLink::Scoped installed(window);
        place(std::make_unique<CompactAudioSettingsPanel>(models.parameters));
    }
};
} // namespace

// The panel keeps a reference to models.parameters, so models must outlive the returned component.
std::unique_ptr<juce::Component> createNavigation(ProcessorModels& models, bool drawer)
{
    if (drawer)
        return std::make_unique<DrawerPreview>(models);
    return onBackdrop(std::make_unique<OnboardingNavigationPanel>(models.parameters), 280, 760);
}

// Accepts the bare panel, the drawer preview or another backdrop holding such a panel; for
// anything else it does nothing.
void fillNavigationDemo(juce::Component& preview)
{
    auto* panel = dynamic_cast<OnboardingNavigationPanel*>(&preview);
    if (auto* drawer = dynamic_cast<DrawerPreview*>(&preview))
        panel = drawer->panel;
    // A DrawerPreview is a PreviewBackdrop too, but its panel is already known by now, so the
    // search runs only when both earlier casts gave nothing.
    if (auto* backdrop = dynamic_cast<PreviewBackdrop*>(&preview); panel == nullptr && backdrop != nullptr)
        panel = backdrop->find<OnboardingNavigationPanel>();
    if (panel == nullptr)
        return;
    panel->updateForPathway(OnboardingStateMachine::MoreAccurate);
    panel->updateForPhase(OnboardingStateMachine::HearingTestActive);
    panel->setStepProgress(3, 7);
    // A plain field: assigning it updates nothing until applyTessalyProductNavigationState() is
    // called.
    panel->phaseAllowsNavigation = false;
    panel->applyTessalyProductNavigationState();
}

// The wide form is the one preview here with a margin around its panel; the compact form passes
// none.
std::unique_ptr<juce::Component> createPathwayChooser(bool compact)
{
    auto panel = std::make_unique<PathwaySelectorPanel>();
    if (compact)
        return onBackdrop<CompactBackdrop>(std::move(panel), 390, 500);
    return onBackdrop(std::move(panel), 600, 400, 20);
}

std::unique_ptr<juce::Component> createAudioHelp()
{
    auto panel = std::make_unique<AudioSettingsHelpPanel>();
    // Opened before placing, so the panel is already unfolded when it gets its bounds.
    panel->standaloneSection->setExpanded(true);
    return onBackdrop(std::move(panel), 250, 500, 0);
}

std::unique_ptr<juce::Component> createAudioHelpFolded()
{
    return onBackdrop(std::make_unique<AudioSettingsHelpPanel>(), 180, 300, 0);
}

std::unique_ptr<juce::Component> createExplorerExplainer(bool compact)
{
    auto panel = std::make_unique<ExplorerExplainerPanel>();
    if (compact)
        return onBackdrop<CompactBackdrop>(std::move(panel), 390, 760);
    return onBackdrop(std::move(panel), 880, 700, 0);
}

std::unique_ptr<juce::Component> createTessalyPanel(ProcessorModels& models)
{
    return onBackdrop(std::make_unique<TessalyPanel>(models), 920, 700, 0);
}

std::unique_ptr<juce::Component> createMarketingTab()
{
    return onBackdrop(std::make_unique<TessalyMarketingTabPanel>(), 404, 780, 0);
}

std::unique_ptr<juce::Component> createProductOverlay(ProcessorModels& models, int tab)
{
    return std::make_unique<OverlayPreview>(models, tab);
}
std::unique_ptr<juce::Component> createPostDemoChoice(bool compact)
{
    auto panel = std::make_unique<PostDemoChoicePanel>();
    if (compact)
        return onBackdrop<CompactBackdrop>(std::move(panel), 370, 700);
    return onBackdrop(std::move(panel), 668, 800, 0);
}

// Compactness comes from the backdrop alone; unlike the drawer preview, this leaves editor_mode
// untouched.
std::unique_ptr<juce::Component> createSoundCheck(ProcessorModels& models, bool compact)
{
    auto panel = std::make_unique<SoundCheckPanel>(models.players.onboarding(), &models.parameters);
    if (compact)
        return onBackdrop<CompactBackdrop>(std::move(panel), 370, 700);
    return onBackdrop(std::move(panel), 668, 800, 0);
}

std::unique_ptr<juce::Component> createCompactAudioSettings(ProcessorModels& models)
{
    return std::make_unique<AudioSettingsPreview>(models);
}

std::unique_ptr<juce::Component> createNotificationDialog()
{
    // Both texts are looked up at the time of this call, and the backdrop takes the dialog's own
    // default size, leaving no border around it.
    return onBackdrop(std::make_unique<TYCustomNotificationDialog>(
                          LocaleManager::getInstance().getString("editor_test_deleted_title"),
                          LocaleManager::getInstance().getString("editor_test_deleted_message"),
                          &TYCustomConfirmDialog::getDialogLookAndFeel()),
                      TYCustomNotificationDialog::defaultWidth, TYCustomNotificationDialog::defaultHeight, 0);
}

} // namespace OnboardingPreviews
