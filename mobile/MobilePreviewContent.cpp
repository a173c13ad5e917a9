/*
 * Lays out the now-playing bar, an optional tab bar below it and a collapse arrow over it, and
 * keeps the strip in step with the shared expansion state. Taps, the arrow, the swipe and the
 * queue button do not change the layout themselves: they write the state property, whose listener
 * runs followExpanded, which updates the cached flag and lays the strip out again. A write from
 * another view therefore takes the same path. The bar's other notices are forwarded to the
 * callbacks that the strip's owner sets.
 */
#include "mobile/MobilePreviewContent.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "mobile/MobileTabBarPanel.h"
#include "player/mobile/NowPlayingDisplay.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/SvgIcon.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <cmath>

namespace
{

const char* const kCollapseChevronSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M7.41 8.59L12 13.17l4.59-4.58L18 10l-6 6-6-6 1.41-1.41z"/></svg>)";
} // namespace

MobilePreviewContent::MobilePreviewContent(ProcessorModels& modelsToUse) : models(modelsToUse)
{
    LocaleManager::getInstance().addLocaleListener(this);
    const auto safe = juce::Component::SafePointer<MobilePreviewContent>(this);

    nowPlaying = std::make_unique<NowPlayingDisplay>(&models);
    addAndMakeVisible(*nowPlaying);
    nowPlaying->setMinimalLayout(compactNowPlaying);
    nowPlaying->setPlayerProcessor(&models.players.music());
    nowPlaying->onPlayerPowerChanged = [safe](bool on) {
        // The strip is looked up when the notice is delivered, not when it is raised, so a strip
        // destroyed in between is simply skipped.
        auto deliver = [safe, on] {
            if (auto* strip = safe.getComponent(); strip != nullptr && strip->onPlayerPowerChanged)
                strip->onPlayerPowerChanged(on);
        };
        // On the message thread the owner is told before this callback returns; from other threads
        // the notice is queued.
        if (juce::MessageManager::existsAndIsCurrentThread())
            deliver();
        else
            juce::MessageManager::callAsync(deliver);
    };

    tabBar = std::make_unique<MobileTabBarPanel>();
    addAndMakeVisible(*tabBar);

    collapseButton = std::make_unique<juce::DrawableButton>("CollapseArrow", juce::DrawableButton::ImageFitted);
    updateCollapseArrowTheme();
    collapseButton->onClick = [safe] {
        if (auto* strip = safe.getComponent())
            strip->collapsePlayer();
    };
    addAndMakeVisible(*collapseButton);

    // The true also brings in events from the bar's nested children, which is why mouseDown
    // converts positions to the bar's coordinates.
    nowPlaying->addMouseListener(&swipeListener, true);
    nowPlaying->onCompactTap = [safe] {
        if (auto* strip = safe.getComponent())
            strip->writeExpanded(!strip->readExpanded());
    };
    nowPlaying->onAudioSettingsClicked = [safe] {
        if (auto* strip = safe.getComponent(); strip != nullptr && strip->onAudioSettingsRequested)
            strip->onAudioSettingsRequested();
    };
    nowPlaying->onQueueClicked = [safe] {
        auto* strip = safe.getComponent();
        if (strip == nullptr)
            return;
        // Collapses first, so the owner's queue callback runs with the property already false.
        strip->writeExpanded(false);
        if (strip->onQueueRequested)
            strip->onQueueRequested();
    };

    // Takes the starting value directly; followExpanded later compares against it and reacts only
    // to a real change.
    expanded = readExpanded();
    expandedListening = models.state.listen({StateKeys::playerExpanded}, [this] { followExpanded(); });
}

// Cuts the connections before destroying the children, so that nothing calls into a half-destroyed
// strip.
MobilePreviewContent::~MobilePreviewContent()
{
    // This listener captures a bare this, unlike the SafePointer callbacks, so it goes first.
    expandedListening.reset();
    if (nowPlaying != nullptr)
    {
        // The bar holds a pointer to swipeListener, so it is removed while both still exist.
        nowPlaying->removeMouseListener(&swipeListener);
        nowPlaying->onPlayerPowerChanged = nullptr;
        nowPlaying->onAudioSettingsClicked = nullptr;
        nowPlaying->onQueueClicked = nullptr;
        nowPlaying->onCompactTap = nullptr;
    }
    LocaleManager::getInstance().removeLocaleListener(this);
    onPlayerPowerChanged = nullptr;
    onAudioSettingsRequested = nullptr;
    onQueueRequested = nullptr;
    tabBar.reset();
    collapseButton.reset();
    nowPlaying.reset();
}

bool MobilePreviewContent::readExpanded() const
{
    // A property that was never set reads as collapsed.
    return (bool) models.state.get(StateKeys::playerExpanded, false);
}

// Leaves the expanded member alone; followExpanded updates it.
void MobilePreviewContent::writeExpanded(bool value)
{
    models.state.set(StateKeys::playerExpanded, value);
}

void MobilePreviewContent::collapsePlayer()
{
    writeExpanded(false);
}

void MobilePreviewContent::setShowTabBar(bool show)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [show](auto& strip) { strip.setShowTabBar(show); }, false))
        return;
    // Asking for the current value costs no layout or repaint.
    if (show == showTabBar)
        return;
    showTabBar = show;
    if (tabBar != nullptr)
        tabBar->setVisible(show);
    resized();
    repaint();
}

void MobilePreviewContent::setCompactNowPlaying(bool compact)
{
    if (compact == compactNowPlaying)
        return;
    compactNowPlaying = compact;
    if (nowPlaying != nullptr)
        nowPlaying->setMinimalLayout(compact);
    resized();
    repaint();
}

void MobilePreviewContent::resized()
{
    ++layoutCount;
    if (tabBar != nullptr)
        tabBar->setVisible(showTabBar);
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignContent = juce::FlexBox::AlignContent::stretch;
    column.alignItems = juce::FlexBox::AlignItems::stretch;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // The bar takes all the height the tab bar leaves: a strip 500 high with its tab bar showing
    // gives the bar 434 and the tab bar 66.
    if (nowPlaying != nullptr)
        column.items.add(juce::FlexItem(*nowPlaying).withFlex(1.0f, 1.0f, 0.0f));
    if (showTabBar && tabBar != nullptr)
        column.items.add(juce::FlexItem(*tabBar).withFlex(0.0f, 1.0f, 0.0f).withHeight(66.0f));
    column.performLayout(getLocalBounds().toFloat());

    if (collapseButton != nullptr)
    {
        collapseButton->setVisible(expanded);
        if (expanded && nowPlaying != nullptr)
        {
            // Placed from the bar's position, so this must come after performLayout; raised
            // because it overlaps the bar.
            collapseButton->setBounds(nowPlaying->getX() + 8, nowPlaying->getY() + 8, 36, 36);
            collapseButton->toFront(false);
        }
    }
}

void MobilePreviewContent::updateCollapseArrowTheme()
{
    if (collapseButton == nullptr)
        return;
    // The chevron is drawn in white only, so tinting it is replacing its white.
    auto drawable =
        Theme::SvgIcon::createTintedDrawableFromSvg(kCollapseChevronSvg, TemplateConstantsV2::Mobile::TRANSPORT_ICON);
    // If the drawing can't be made, the button keeps its earlier images.
    if (drawable == nullptr)
        return;
    collapseButton->setImages(drawable.get());
}

void MobilePreviewContent::refreshThemeColours()
{
    if (nowPlaying != nullptr)
        nowPlaying->refreshThemeColours();
    updateCollapseArrowTheme();
    if (tabBar != nullptr)
        tabBar->repaint();
    repaint();
}

void MobilePreviewContent::followExpanded()
{
    const bool value = readExpanded();
    if (value == expanded)
        return;
    expanded = value;
    // A swipe begun in the old state must not act on the new one.
    swipeTracking = false;
    resized();
    repaint();
}

// Decides whether a press may become a collapse swipe: only while expanded, and only outside the
// seek bar, where dragging means seeking.
void MobilePreviewContent::ExpandedSwipeListener::mouseDown(const juce::MouseEvent& event)
{
    owner.swipeTracking = false;
    if (!owner.expanded || owner.nowPlaying == nullptr)
        return;
    const auto p = event.getEventRelativeTo(owner.nowPlaying.get()).position;
    const auto seek = owner.nowPlaying->getSeekBounds();
    // The right and bottom edges don't count: a seek bar at x 20 with width 350 holds 20 but not
    // 370.
    const bool inSeek = p.x >= seek.getX() && p.y >= seek.getY() && p.x < seek.getRight() && p.y < seek.getBottom();
    owner.swipeTracking = !inSeek;
}

void MobilePreviewContent::ExpandedSwipeListener::mouseDrag(const juce::MouseEvent& event)
{
    if (!owner.swipeTracking || !owner.expanded)
        return;
    const auto offset = event.position - event.mouseDownPosition;
    const int dx = juce::roundToInt(offset.x);
    const int dy = juce::roundToInt(offset.y);
    // Collapses at 48 or more downwards if the sideways move is under half of that. With dy 50, dx
    // 24 collapses (48 < 50), while dx 25 does not (50 < 50 fails) but goes on being tracked.
    if (dy >= 48 && 2 * std::abs(dx) < dy)
    {
        // Cleared first, so one drag collapses only once.
        owner.swipeTracking = false;
        owner.collapsePlayer();
    }
    else if (dy < 0 || std::abs(dx) > 48)
    {
        // An upward move, or more than 48 sideways without a steep enough descent, gives the swipe
        // up until the next press.
        owner.swipeTracking = false;
    }
}

void MobilePreviewContent::ExpandedSwipeListener::mouseUp(const juce::MouseEvent&)
{
    owner.swipeTracking = false;
}

// Registers the collapse button and the tab bar only while they are shown, so the result depends
// on the state at the time of the call.
void MobilePreviewContent::registerDemoTargets(TargetRegistry& registry)
{
    MobileDemoRegistration::registerPanel(
        registry, MobileDemoTargetIds::Panel::preview, this,
        "Mobile preview strip containing the now playing surface, collapse control, and bottom tab bar.");
    if (nowPlaying != nullptr)
        nowPlaying->registerDemoTargets(registry);
    if (collapseButton != nullptr && expanded)
        MobileDemoRegistration::registerButton(
            registry, MobileDemoTargetIds::Button::previewCollapse, collapseButton.get(),
            [safe = juce::Component::SafePointer<juce::DrawableButton>(collapseButton.get())] {
                // Goes through the button's own click, so it collapses by the same route as a real
                // press.
                if (auto* button = safe.getComponent())
                    button->triggerClick();
            },
            "Collapse the expanded mobile player preview back to the compact state.");
    if (tabBar != nullptr && showTabBar)
        tabBar->registerDemoTargets(registry);
}
