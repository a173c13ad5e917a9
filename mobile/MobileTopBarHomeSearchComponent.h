#pragma once
// The title strip of the phone-style top bar for the Home, Library and Search tabs. It shows a
// normal row (optional back button, title, and either three captioned home buttons or up to three
// library action buttons) or a search layout (title over a search field, optional subtitle
// below). It reports every press and search edit through its callbacks and navigates nowhere.
// Message thread; a language change from another thread is posted there.

#include "ui/theme/ThemeFollowing.h"
#include "ui/widgets/LocaleFollowing.h"
#include "chrome/PlayerSearchBarComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>

class TargetRegistry;

class MobileTopBarHomeSearchComponent : public juce::Component, public Theme::ThemeRefreshable
{
public:
    enum class LibraryAction
    {
        Search = 0,
        FilterSort = 1,
        More = 2
    };
    enum class ActionMode
    {
        None = 0,
        SearchFilter = 1,
        SearchFilterMore = 2
    };

    explicit MobileTopBarHomeSearchComponent(juce::String titleText);
    ~MobileTopBarHomeSearchComponent() override;

    std::function<void()> onAccount;
    std::function<void()> onBack;
    std::function<void()> onDevices;
    std::function<void()> onLearn;
    std::function<void()> onSearchOpened;
    std::function<void(const juce::String&)> onSearchQueryChanged;
    std::function<void()> onSearchDismissed;
    std::function<void()> onFilterSort;
    std::function<void()> onMore;

    void setTitle(const juce::String& text);
    void setSubtitle(const juce::String& text);
    void setBackButtonVisible(bool visible);
    void setDevicesButtonVisible(bool visible);
    void setLearnButtonVisible(bool visible);
    /** None closes an open search layout (unless pinned) without telling anyone. */
    void setActionMode(ActionMode mode);
    void setSearchActive(bool active);
    void setSearchPinned(bool pinned);

    ActionMode getActionMode() const noexcept { return actionMode; }
    bool isBackButtonVisible() const noexcept { return backVisible; }
    bool isSearchActive() const noexcept { return searchActive; }
    bool isSearchPinned() const noexcept { return searchPinned; }
    const juce::String& getTitle() const noexcept { return title; }

    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void refreshThemeColours() override;
    /** Relabels the view in the current language (on the message thread). */
    void localeChanged();

    /** The area the last layout left for the title (the top bar places its device line there). */
    juce::Rectangle<int> titleArea;

    juce::Label titleLabel, subtitleLabel, devicesLabel, learnLabel, accountLabel;
    std::unique_ptr<ToggleIconButtonComponent> backButton, devicesButton, learnButton, accountButton;
    std::unique_ptr<ToggleIconButtonComponent> searchActionButton, filterActionButton, moreActionButton;
    std::unique_ptr<PlayerSearchBarComponent> searchBar;

private:
    void configureActionLabel(juce::Label& label, const juce::String& text);
    std::unique_ptr<ToggleIconButtonComponent> makeActionButton(const juce::String& tooltip,
                                                                const juce::String& svgIcon, LibraryAction action);
    void runAction(LibraryAction action);
    void setButtonShown(bool& flag, ToggleIconButtonComponent* button, bool visible);
    void applyLabelColours();
    void applyTooltipsAndCaptions();
    void layoutSearch(int width, int height, int contentWidth, int centreY);
    void layoutNormal(int width, int height, int contentWidth, int centreY);

    juce::String title;
    ActionMode actionMode = ActionMode::None;
    bool backVisible = false;
    bool devicesVisible = false;
    bool learnVisible = true;
    bool searchActive = false;
    bool searchPinned = false;

    // Last but the leak detector, so that no theme or language change reaches the view once it
    // starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};
    LocaleFollowing localeFollowing{*this, [this] { localeChanged(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileTopBarHomeSearchComponent)
};
