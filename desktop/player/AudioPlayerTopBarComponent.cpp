/*
 * Lays out the player's top bar and passes clicks and search edits from its child controls to the
 * callbacks its owner fills. The power, reset and title controls sit on the left and the dismiss
 * button on the right, while the home button, search field and search button move as one cluster
 * between them. That cluster follows an anchor given by the owner or, without a usable one, is
 * centred in the bar. The title gets whatever width is left before the cluster, so the cluster has
 * to be placed first.
 */
#include "desktop/player/AudioPlayerTopBarComponent.h"

#include "common/LocaleManager.h"
#include "chrome/PlayerSearchBarComponent.h"
#include "player/library/PlayerIcons.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// SVG path data, which makeButton turns into an icon through PlayerIcons::svg.
constexpr const char* homeIcon =
    "M10 19v-5h4v5c0 .55.45 1 1 1h3c.55 0 1-.45 1-1v-7h1.7c.46 0 .68-.57.33-.87L12.67 "
    "3.6c-.38-.34-.96-.34-1.34 0l-8.36 7.53c-.34.3-.13.87.33.87H5v7c0 .55.45 1 1 1h3c.55 0 "
    "1-.45 1-1z";
constexpr const char* searchIcon =
    "M15.5 14h-.79l-.28-.27C15.41 12.59 16 11.11 16 9.5 16 5.91 13.09 3 9.5 3S3 5.91 3 "
    "9.5 5.91 16 9.5 16c1.61 0 3.09-.59 4.23-1.57l.27.28v.79l5 4.99L20.49 19l-4.99-5zm-6 "
    "0C7.01 14 5 11.99 5 9.5S7.01 5 9.5 5 14 7.01 14 9.5 11.99 14 9.5 14z";
} // namespace

AudioPlayerTopBarComponent::AudioPlayerTopBarComponent()
{
    roundedCorners = true;
    transparentBackground = false;
    borderThickness = 1.4f;

    // The handlers hold this weak pointer instead of this, so a click or edit arriving after the
    // bar is deleted does nothing.
    juce::Component::SafePointer<AudioPlayerTopBarComponent> weak(this);
    const auto makeButton = [this](bool toggles, const char* icon, int style, float inset) {
        auto button = std::make_unique<ToggleIconButtonComponent>();
        button->setClickingTogglesState(toggles);
        if (icon != nullptr)
            button->setIconFromSvg(PlayerIcons::svg(icon));
        button->setStyle(style);
        button->setIconPadding(inset);
        addAndMakeVisible(*button);
        return button;
    };

    powerButton = makeButton(true, nullptr, ToggleIconButtonComponent::ToggleDisc, 5.0f);
    // The button toggles itself before onClick runs, so the value passed on is the new state.
    powerButton->onClick = [weak] {
        if (weak != nullptr && weak->onPlayerEnabledToggled)
            weak->onPlayerEnabledToggled(weak->powerButton->getToggleState());
    };
    resetTransportButton = makeButton(false, PlayerIcons::refresh, ToggleIconButtonComponent::PlainDisc, 5.0f);
    resetTransportButton->onClick = [weak] {
        if (weak != nullptr && weak->onResetTransport)
            weak->onResetTransport();
    };
    dismissButton = makeButton(false, PlayerIcons::close, ToggleIconButtonComponent::OutlineRing, 5.0f);
    dismissButton->onClick = [weak] {
        if (weak != nullptr && weak->onDismiss)
            weak->onDismiss();
    };

    titleLabel = std::make_unique<juce::Label>("audioPlayerTitle", text("audioplayerpanel_title"));
    titleLabel->setFont(juce::Font(13.0f, juce::Font::bold));
    titleLabel->setJustificationType(juce::Justification::centredLeft);
    // A long title is squeezed to three quarters of its width before it is cut short.
    titleLabel->setMinimumHorizontalScale(0.75f);
    titleLabel->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*titleLabel);

    homeButton = makeButton(false, homeIcon, ToggleIconButtonComponent::ToggleDisc, 7.0f);
    homeButton->onClick = [weak] {
        if (weak != nullptr && weak->onHome)
            weak->onHome();
    };

    searchBar = std::make_unique<PlayerSearchBarComponent>();
    searchBar->onTextChanged = [weak](const juce::String& query) {
        if (weak != nullptr && weak->onSearchTextChanged)
            weak->onSearchTextChanged(query);
    };
    searchBar->onDismiss = [weak] {
        if (weak != nullptr && weak->onSearchCleared)
            weak->onSearchCleared();
    };
    // The bar's separate searchButton does the submitting.
    searchBar->setSubmitButtonVisible(false);
    addAndMakeVisible(*searchBar);

    searchButton = makeButton(false, searchIcon, ToggleIconButtonComponent::ToggleDisc, 7.0f);
    searchButton->onClick = [weak] {
        if (weak != nullptr && weak->onSearchRequested)
            weak->onSearchRequested();
    };

    // Both refreshes use the child controls without null checks, so they run after the last one is
    // made.
    refreshLocalizedText();
    refreshThemeColours();
}

AudioPlayerTopBarComponent::~AudioPlayerTopBarComponent()
{
    // The outgoing callbacks are emptied first, then the children's handlers, so nothing reaches
    // the owner while the children are being destroyed.
    onPlayerEnabledToggled = nullptr;
    onResetTransport = nullptr;
    onDismiss = nullptr;
    onHome = nullptr;
    onSearchTextChanged = nullptr;
    onSearchCleared = nullptr;
    onSearchRequested = nullptr;
    for (auto* button :
         {powerButton.get(), resetTransportButton.get(), dismissButton.get(), homeButton.get(), searchButton.get()})
        button->onClick = nullptr;
    searchBar->onTextChanged = nullptr;
    searchBar->onDismiss = nullptr;
}

void AudioPlayerTopBarComponent::setSearchAnchor(int x, int width)
{
    if (x == searchAnchorX && width == searchAnchorWidth)
        return;
    searchAnchorX = x;
    searchAnchorWidth = width;
    // The bar's own size has not changed, so JUCE would not lay it out again by itself.
    resized();
}

void AudioPlayerTopBarComponent::setTitle(const juce::String& title)
{
    titleLabel->setText(title, juce::dontSendNotification);
}

void AudioPlayerTopBarComponent::refreshLocalizedText()
{
    // Only tooltips are renewed here; the title keeps its text until setTitle is called.
    resetTransportButton->setTooltip(text("tooltip_reset_transport"));
    homeButton->setTooltip(text("mobile_topbar_home"));
    searchButton->setTooltip(text("tooltip_mobiletopbar_search"));
}

void AudioPlayerTopBarComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int y0 = (H - 30) / 2;
    powerButton->setBounds(12, y0, 30, 30);
    int L = 52;
    if (resetTransportButton != nullptr)
    {
        resetTransportButton->setBounds(50, y0, 30, 30);
        L = 90;
    }
    dismissButton->setBounds(W - 42, y0, 30, 30);
    // In a bar narrower than the left buttons this stops the width left over from going negative.
    // The next line then reserves up to 50 px at the right for the dismiss button.
    L = std::min(W, L);
    int tw = (W - L) - std::min(W - L, 50);

    if (homeButton != nullptr && searchBar != nullptr && searchButton != nullptr)
    {
        int sw = 0;
        int R = 0;
        int s = 0;
        // 76 px is the cluster without its field: two 30-px buttons and two 8-px gaps. An anchor
        // needs a position of 0 or more and at least 1 px for the field; otherwise the cluster is
        // centred.
        if (searchAnchorX >= 0 && searchAnchorWidth >= 77)
        {
            // The field never drops below 180 px here, so the cluster may be wider than the
            // anchor: a width of 300 gives a field of 224, but 200 gives 180 and a cluster of 256.
            sw = searchAnchorWidth - 76 > 180 ? searchAnchorWidth - 76 : 180;
            R = std::max(L, L + tw - sw - 76);
            s = searchAnchorX;
        }
        else
        {
            const int half = W / 2;
            const int right = L + tw;
            // The widest cluster that stays centred is twice the shorter distance from the middle
            // to either limit. With W 1000, L is 90 and right 950, so span is 820, cw is capped at
            // 520, sw is 444 and s is 240. With W 240, a span of 60 is raised to 76 and the field
            // shrinks to 0.
            const int span = 2 * std::max(0, std::min(right - half, half - L));
            const int cw = std::clamp(span, 76, 520);
            sw = std::clamp(cw - 76, 0, 444);
            R = std::max(L, right - cw);
            s = half - cw / 2;
        }
        // Keeps the cluster between L and R. R is never below L, so when room runs out the left
        // limit wins and the cluster does not cover the reset button.
        const int x = s < L ? L : std::min(R, s);
        homeButton->setBounds(x, y0, 30, 30);
        searchBar->setBounds(x + 38, H / 2 - 18, sw, 36);
        searchButton->setBounds(x + 46 + sw, y0, 30, 30);
        // The title ends 12 px before the home button, or gets no width when the cluster starts at
        // L. With x at 240 and L at 90 it is 138 px wide.
        tw = std::max(L, x - 12) - L;
    }
    titleLabel->setBounds(L, 0, tw, H);
}

void AudioPlayerTopBarComponent::refreshThemeColours()
{
    // Setting a label colour makes it repaint, so an unchanged one is skipped.
    if (titleLabel->findColour(juce::Label::textColourId) != TC::Text::PRIMARY)
        titleLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    for (auto* button :
         {powerButton.get(), resetTransportButton.get(), dismissButton.get(), homeButton.get(), searchButton.get()})
        button->refreshThemeColours();
    searchBar->refreshThemeColours();
    repaint();
}
