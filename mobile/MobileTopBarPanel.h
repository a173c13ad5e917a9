#pragma once
// The bar at the top of the phone-style layout. It holds one strip per bottom tab (home, library
// and search title strips and the Sound strip) and shows the one of the active tab; on the Home
// and Sound tabs it also draws the active output device as a one-line link over the strip. It
// opens nothing itself: every button of every strip is forwarded to a callback of the bar, which
// the root panel installs. It registers the targets of the top area again whenever what it shows
// changes.
//
// Threads: the message thread; setActiveDeviceName, setSoundCardTitle and localeChanged post
// themselves there from any other thread (dropped once the bar is gone).

#include "common/LocaleListener.h"
#include "ui/theme/ThemeFollowing.h"
#include "mobile/MobileTopBarHomeSearchComponent.h"
#include "mobile/MobileTopBarSoundComponent.h"
#include "chrome/MobileTabBarComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class ProcessorModels;
class TargetRegistry;

class MobileTopBarPanel : public RoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** The transparent click area over the device line. */
    class ActiveDeviceLinkArea : public juce::Component
    {
    public:
        std::function<void()> onClick;
        void mouseUp(const juce::MouseEvent& event) override;
    };

    explicit MobileTopBarPanel(ProcessorModels& models);
    ~MobileTopBarPanel() override;

    std::function<void()> onLibraryBack;
    std::function<void()> onLibrarySearchOpened;
    std::function<void(const juce::String&)> onLibrarySearchChanged;
    std::function<void()> onLibrarySearchDismissed;
    std::function<void()> onLibraryFilterSort;
    std::function<void()> onLibraryMore;
    std::function<void(const juce::String&)> onSearchQueryChanged;
    std::function<void()> onSearchDismissed;
    std::function<void()> onSyncRequested;
    std::function<void()> onDevicesToggled;
    std::function<void()> onHearingRequested;
    std::function<void()> onHearingTestRequested;
    std::function<void()> onOnboardingRequested;
    std::function<void()> onLearnRequested;
    std::function<void()> onPresetsRequested;
    std::function<void(int)> onProfileSlotRequested;
    std::function<void()> onAccountRequested;
    std::function<void()> onSettingsRequested;
    std::function<void()> onInboxRequested;

    /** A MobileTabBarComponent::Tab; any other value shows no strip. */
    void setActiveTab(int tab);
    int getActiveTab() const noexcept { return activeTab; }
    void setDevicesOverlayVisible(bool visible);
    bool isDevicesOverlayVisible() const noexcept { return devicesOverlayVisible; }
    void setLibraryBackButtonVisible(bool visible);
    void setLibraryActionMode(MobileTopBarHomeSearchComponent::ActionMode mode);
    /** The library strip's filter/sort button in screen coordinates; empty when hidden or missing. */
    juce::Rectangle<int> getLibraryFilterActionScreenBounds() const;
    void setActiveDeviceName(const juce::String& name, bool isLocal);
    void setSoundCardTitle(const juce::String& title);

    const juce::String& getActiveDeviceName() const noexcept { return activeDeviceName; }
    bool isActiveDeviceLocal() const noexcept { return activeDeviceIsLocal; }
    /** The name, with the remote mark for another device. */
    juce::String getActiveDeviceText() const;
    /** The device line's colour (local or remote). */
    juce::Colour getActiveDeviceColour() const;
    int getActiveDeviceLinkWidth(int available) const;
    juce::Rectangle<int> computeActiveDeviceLinkBounds() const;

    MobileTopBarHomeSearchComponent* getHomeStrip() noexcept { return homeStrip.get(); }
    MobileTopBarHomeSearchComponent* getLibraryStrip() noexcept { return libraryStrip.get(); }
    MobileTopBarHomeSearchComponent* getSearchStrip() noexcept { return searchStrip.get(); }
    MobileTopBarSoundComponent* getSoundStrip() noexcept { return soundStrip.get(); }
    ActiveDeviceLinkArea& getActiveDeviceLinkArea() noexcept { return activeDeviceLinkArea; }
    /** How often the targets were registered again (for tests of the re-registration rules). */
    int getRegistrationCount() const noexcept { return registrationCount; }
    /** How often a device-name change repainted the bar. */
    int getDeviceRepaints() const noexcept { return deviceRepaints; }

    void registerDemoTargets(TargetRegistry& registry);

    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    void rebuildDeviceIcons();
    void updateActiveDeviceSubtitle();
    void updateActiveDeviceLinkArea();
    void reregister();
    MobileTopBarHomeSearchComponent* stripFor(int tab) const;

    ProcessorModels& models;
    int activeTab = MobileTabBarComponent::Home;
    std::unique_ptr<MobileTopBarHomeSearchComponent> homeStrip, libraryStrip, searchStrip;
    std::unique_ptr<MobileTopBarSoundComponent> soundStrip;
    bool devicesOverlayVisible = false;
    juce::String activeDeviceName;
    bool activeDeviceIsLocal = true;
    std::unique_ptr<juce::Drawable> localDeviceIcon, remoteDeviceIcon;
    ActiveDeviceLinkArea activeDeviceLinkArea;
    TargetRegistry* demoTargetRegistry = nullptr;
    int registrationCount = 0;
    int deviceRepaints = 0;

    // Last but the leak detector, so that no theme change reaches the view once it starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileTopBarPanel)
};
