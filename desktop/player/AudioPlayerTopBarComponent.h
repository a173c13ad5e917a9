#pragma once
// The bar across the top of the player panel: the player's power switch, a reset-transport
// button, the title, a home button, the search field with its search button, and a close button.
// It only lays out and forwards clicks. The owner may anchor the home-and-search cluster at a place
// of its choosing (setSearchAnchor); otherwise the cluster is centred in the bar.
//
// Threads: the message thread only.

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>

class PlayerSearchBarComponent;

class AudioPlayerTopBarComponent : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    AudioPlayerTopBarComponent();
    ~AudioPlayerTopBarComponent() override;

    // Callbacks to the owner; each is called only when set.
    std::function<void(bool enabled)> onPlayerEnabledToggled; // the power button's new state
    std::function<void()> onResetTransport;
    std::function<void()> onDismiss;
    std::function<void()> onHome;
    std::function<void(const juce::String& text)> onSearchTextChanged;
    std::function<void()> onSearchCleared;
    std::function<void()> onSearchRequested;

    /** Where, in the bar's coordinates, the home-and-search cluster should start and how wide it
        may be; an x below 0 or a width below 77 centres the cluster. Lays out again on a change. */
    void setSearchAnchor(int x, int width);
    int getSearchAnchorX() const noexcept { return searchAnchorX; }
    int getSearchAnchorWidth() const noexcept { return searchAnchorWidth; }

    void setTitle(const juce::String& title);
    /** The reset, home and search tooltips in the current language. */
    void refreshLocalizedText();

    ToggleIconButtonComponent& getPowerButton() noexcept { return *powerButton; }
    ToggleIconButtonComponent& getResetTransportButton() noexcept { return *resetTransportButton; }
    ToggleIconButtonComponent& getDismissButton() noexcept { return *dismissButton; }
    ToggleIconButtonComponent& getHomeButton() noexcept { return *homeButton; }
    ToggleIconButtonComponent& getSearchButton() noexcept { return *searchButton; }
    PlayerSearchBarComponent& getSearchBar() noexcept { return *searchBar; }
    juce::Label& getTitleLabel() noexcept { return *titleLabel; }

    void resized() override;
    void refreshThemeColours() override;

private:
    int searchAnchorX = -1;
    int searchAnchorWidth = 0;
    std::unique_ptr<ToggleIconButtonComponent> powerButton, resetTransportButton, dismissButton;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> homeButton;
    std::unique_ptr<PlayerSearchBarComponent> searchBar;
    std::unique_ptr<ToggleIconButtonComponent> searchButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPlayerTopBarComponent)
};
