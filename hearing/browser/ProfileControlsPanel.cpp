/*
 * Lays out the hearing-profile controls, binds them to their parameters and runs the browser
 * overlay. Opening either goes to the owner's hook or places a click-catching layer and then the
 * browser on the top-level component; closing takes the same fork. The browser is built once and
 * reused, while the layer is made for an opening and deleted on closing. Both live outside this
 * component's own child list, so they are held by safe pointers and deleted in the destructor.
 * Callbacks that may outlast the panel capture a safe pointer to it too.
 */
#include "hearing/browser/ProfileControlsPanel.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "hearing/browser/HearingProfileBrowserPanel.h"
#include "net/AppState.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetHost.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Item ids start at 1 because a juce::ComboBox reserves 0 for "nothing selected": three choices
// get the ids 1, 2 and 3. A parameter of another type leaves the box empty.
void fillChoices(juce::ComboBox& box, const ParameterHandle& parameter)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter.parameter()))
        box.addItemList(choice->choices, 1);
}
} // namespace

ProfileControlsPanel::OverlayDismissLayer::OverlayDismissLayer()
{
    // Fully transparent, yet still hit by the mouse: JUCE does not consider alpha when it looks
    // for the component under the pointer.
    setAlpha(0.0f);
    setInterceptsMouseClicks(true, false);
}

void ProfileControlsPanel::OverlayDismissLayer::mouseUp(const juce::MouseEvent&)
{
    // The callback may delete this layer, as closeProfileBrowserOverlay() does, so nothing after
    // the call may touch a member.
    if (onDismiss)
        onDismiss();
}

ProfileControlsPanel::ProfileControlsPanel(const ProcessorModels& modelsToUse, ConvolutionPanel* owner)
    : models(modelsToUse), convolutionPanel(owner)
{
    for (auto [button, key] : {std::pair{&hearingCorrectionToggle, "profile_controls_correction"},
                               std::pair{&profileModeToggle, "profile_controls_dual_profile"},
                               std::pair{&browseButton, "profile_controls_browse"}})
    {
        const auto label = text(key);
        button->setStateTexts(label, label);
        addAndMakeVisible(*button);
    }
    // The first two buttons hold an on/off state that their attachments mirror; browse is a plain
    // action and must not stay pressed.
    hearingCorrectionToggle.setClickingTogglesState(true);
    profileModeToggle.setClickingTogglesState(true);
    browseButton.setClickingTogglesState(false);
    juce::Component::SafePointer<ProfileControlsPanel> safe(this);
    browseButton.onClick = [safe] {
        if (auto* panel = safe.getComponent())
            panel->openProfileBrowserOverlay(0);
    };

    blendSlider.setTooltip(text("profile_controls_blend"));
    addAndMakeVisible(blendSlider);
    const auto& parameters = models.parameters;
    const auto& subProfile0Parameter = parameters.heldHandle(Param::htSubProfile0);
    const auto& subProfile1Parameter = parameters.heldHandle(Param::htSubProfile1);
    // The boxes are filled before they are attached further down, so that the items exist when the
    // parameter's current value is applied.
    fillChoices(subProfile0, subProfile0Parameter);
    fillChoices(subProfile1, subProfile1Parameter);
    addAndMakeVisible(subProfile0);
    addAndMakeVisible(subProfile1);

    // Each control names its parameter here alone: its demonstration target takes the row from it.
    hearingCorrectionAttachment =
        parameters.heldHandle(Param::hearingCorrectionEnabled).attach(hearingCorrectionToggle);
    // The attachments are declared after the controls in the class, so they are destroyed first,
    // while the controls they refer to still exist.
    profileModeAttachment = parameters.heldHandle(Param::htMode).attach(profileModeToggle);
    blendAttachment = parameters.heldHandle(Param::htBlend).attach(blendSlider);
    subProfile0Attachment = subProfile0Parameter.attach(subProfile0);
    subProfile1Attachment = subProfile1Parameter.attach(subProfile1);
}

ProfileControlsPanel::~ProfileControlsPanel()
{
    // Neither object is owned by the window it was added to, as a JUCE parent does not delete its
    // children. A pointer that is already null makes the delete do nothing.
    delete dismissLayer.getComponent();
    delete browser.getComponent();
}

HearingProfileBrowserPanel* ProfileControlsPanel::getBrowser() const
{
    // Null until the first opening without a hook; afterwards the same browser, open or not.
    return browser.getComponent();
}

ProfileControlsPanel::OverlayDismissLayer* ProfileControlsPanel::getDismissLayer() const
{
    // Null unless an overlay opened by this panel is up.
    return dismissLayer.getComponent();
}

bool ProfileControlsPanel::isBrowserShown() const
{
    // The owner's answer wins when it has set the hook. Otherwise the flag counts, which drops as
    // soon as closing begins, so a browser still sliding out reports false.
    if (isBrowserOpenQuery)
        return isBrowserOpenQuery();
    auto* live = browser.getComponent();
    return live != nullptr && live->shown;
}

void ProfileControlsPanel::resized()
{
    // Rows of 28, 24 and 26 pixels with gaps of 6 need 90, or 102 with the margins. A lower panel
    // shrinks the last rows first: at height 80 the inner area is 68 and the selectors get 4.
    auto area = getLocalBounds().reduced(6);
    auto row = area.removeFromTop(std::min(28, area.getHeight()));
    const int third = row.getWidth() / 3;
    hearingCorrectionToggle.setBounds(row.removeFromLeft(third).reduced(2, 0));
    profileModeToggle.setBounds(row.removeFromLeft(third).reduced(2, 0));
    // Takes what the division left over: a row of 301 gives thirds of 100, 100 and 101.
    browseButton.setBounds(row.reduced(2, 0));
    area.removeFromTop(std::min(6, area.getHeight()));
    blendSlider.setBounds(area.removeFromTop(std::min(24, area.getHeight())));
    area.removeFromTop(std::min(6, area.getHeight()));
    auto selectors = area.removeFromTop(std::min(26, area.getHeight()));
    subProfile0.setBounds(selectors.removeFromLeft(selectors.getWidth() / 2).reduced(2, 0));
    subProfile1.setBounds(selectors.reduced(2, 0));
}

void ProfileControlsPanel::openProfileBrowserOverlay(int slot)
{
    // The slot number goes to the hook alone; the overlay built below is the same for every slot.
    if (onOpenBrowserRequested)
    {
        onOpenBrowserRequested(slot);
        return;
    }
    auto* top = getTopLevelComponent();
    juce::Component::SafePointer<ProfileControlsPanel> safe(this);

    if (browser == nullptr)
    {
        auto* created = new HearingProfileBrowserPanel(models, nullptr, nullptr, false);
        created->onClose = [safe] {
            if (auto* panel = safe.getComponent())
                panel->closeProfileBrowserOverlay();
        };
        browser = created;
    }
    // A fresh layer covers the window at its present size. It is added before the browser so that
    // it lies beneath it.
    if (dismissLayer == nullptr)
    {
        auto* layer = new OverlayDismissLayer();
        layer->onDismiss = [safe] {
            if (auto* panel = safe.getComponent())
                panel->closeProfileBrowserOverlay();
        };
        dismissLayer = layer;
        top->addAndMakeVisible(layer);
        layer->setBounds(top->getLocalBounds());
    }

    auto* panel = browser.getComponent();
    panel->setVisible(true);
    top->addAndMakeVisible(panel); // in front of the layer
    panel->topInset = 40;
    panel->panelWidth = 1000;

    // A browser that is already fully open keeps its list and is not fetched again. One that is
    // still sliding in, or on its way out, goes through the whole opening.
    if (!panel->shown || panel->slideProgress < 1.0f)
    {
        panel->loadProfileList();
        panel->fetchAverageProfilesFromServer();
        panel->rebuildFilteredList();
        // The server's test list is requested only with a login; the average profiles are
        // requested either way.
        if (AppState::getInstance().isLoggedIn())
            panel->fetchServerTestList();
        panel->setDriveRefreshInFlight(panel->driveRefreshInFlight);
        panel->shown = true;
        panel->setVisible(true);
        // An embedded browser does not slide: the timer stops and the progress jumps to its end
        // value.
        if (panel->isEmbedded())
        {
            panel->stopTimer();
            panel->slidingIn = false;
            panel->slideStartPending = false;
            panel->slideProgress = 1.0f;
            panel->resized();
            panel->repaint();
        }
        else if (auto* parent = panel->getParentComponent())
        {
            // Fits the wishes to the window. At 800 by 600 the inset stays 40, the height is 560
            // and the width drops from 1000 to 800. A window only 30 high gives an inset of 30 and
            // the minimum height of 1.
            panel->topInset = juce::jlimit(0, std::max(parent->getHeight(), 0), panel->topInset);
            const int h = std::max(parent->getHeight() - panel->topInset, 1);
            const int w = juce::jlimit(1, std::max(parent->getWidth(), 1), panel->panelWidth);
            panel->frostCard.setBounds(0, 0, w, h);
            // The area is the browser's resting place at the right edge, in the parent's
            // coordinates: a window 1400 wide gives x = 400. It is captured before the timer
            // starts the movement.
            panel->frostCard.captureBackgroundForArea(parent, {parent->getWidth() - w, panel->topInset, w, h});
            panel->placeInParent();
            panel->resized();
            panel->slidingIn = true;
            panel->slideStartPending = true;
            panel->startTimer(HearingProfileBrowserPanel::slideTimerMs);
        }
    }
    // Needed when the browser is reopened while sliding out: it is still a child of the window
    // then, so adding it again does not lift it above the new layer. This also gives it the
    // keyboard focus.
    panel->toFront(true);

    // Done last, so that a visible demo overlay ends up above the browser; false leaves the focus
    // where it is.
    if (auto* host = DemoTargetHost::findAbove(*this))
    {
        if (auto* registry = host->getDemoTargetRegistry())
            panel->registerDemoTargets(*registry);
        if (auto* overlay = host->getDemoOverlayComponent(); overlay != nullptr && overlay->isVisible())
            overlay->toFront(false);
    }
}

void ProfileControlsPanel::closeProfileBrowserOverlay()
{
    if (onCloseBrowserRequested)
    {
        onCloseBrowserRequested();
        return;
    }
    // The layer goes at once, before any slide, so the window underneath takes clicks again while
    // the browser is still moving.
    if (auto* layer = dismissLayer.getComponent())
    {
        if (auto* parent = layer->getParentComponent())
            parent->removeChildComponent(layer);
        delete layer;
    }
    dismissLayer = nullptr;

    auto* panel = browser.getComponent();
    if (panel == nullptr)
        return;
    // A browser that is not shown, including one still sliding out from an earlier close, is
    // detached and hidden immediately. The object itself stays for the next opening.
    if (!panel->shown)
    {
        if (auto* parent = panel->getParentComponent())
            parent->removeChildComponent(panel);
        panel->setVisible(false);
        return;
    }
    panel->shown = false;
    panel->slidingIn = false;
    if (panel->isEmbedded())
    {
        panel->stopTimer();
        panel->slideStartPending = false;
        panel->slideProgress = 0.0f;
        return;
    }
    // Closing stamps its start time here, whereas opening sets slideStartPending instead. The
    // timer carries the movement from this point.
    panel->slideStartMs = panel->nowMs();
    panel->startTimer(HearingProfileBrowserPanel::slideTimerMs);
}

void ProfileControlsPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;
    LegacyDemoRegistration::registerBoundControl(registry, Ids::Toggle::hearingCorrection, &hearingCorrectionToggle, {},
                                                 "toggle");
    LegacyDemoRegistration::registerBoundControl(registry, Ids::Toggle::profileMode, &profileModeToggle, {}, "toggle");
    LegacyDemoRegistration::registerBoundControl(registry, Ids::Control::htBlend, &blendSlider, {}, "slider");
    juce::Component::SafePointer<ProfileControlsPanel> safe(this);
    // Runs the same call as a click on the browse button.
    LegacyDemoRegistration::registerButton(registry, Ids::Button::htProfile0Browse, &browseButton,
                                           [safe] {
                                               if (auto* panel = safe.getComponent())
                                                   panel->openProfileBrowserOverlay(0);
                                           },
                                           {});
    LegacyDemoRegistration::registerBoundControl(registry, Ids::Control::htSubProfile0, &subProfile0, {}, "dropdown");
    LegacyDemoRegistration::registerBoundControl(registry, Ids::Control::htSubProfile1, &subProfile1, {}, "dropdown");
    // Reading gives 1.0 or 0.0, or an empty value once the panel is gone. Writing opens above 0.5
    // and closes otherwise, so 1.0 opens while 0.5 and 0.0 close, and a value that was read can be
    // written back.
    LegacyDemoRegistration::registerState(
        registry, Ids::State::convolutionProfileBrowserVisible,
        [safe]() -> juce::var {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return {};
            return panel->isBrowserShown() ? 1.0 : 0.0;
        },
        [safe](const juce::var& value) {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return;
            if (static_cast<double>(value) > 0.5)
                panel->openProfileBrowserOverlay(0);
            else
                panel->closeProfileBrowserOverlay();
        });
}
