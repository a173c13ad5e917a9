/*
 * Wires the search field and the sparkle button to the owner's callbacks and follows the input
 * mute state and the language. Mute changes and locale changes can arrive off the message thread,
 * in which case they are posted and handled there. The mute label's visibility is the shared
 * state: applyMuted sets it, and localeChanged and resized read it to decide whether the label
 * needs a text and a place. The destructor ends both subscriptions before it clears the callbacks.
 */
#include "chrome/MobileDspTopPanel.h"

#include "common/LocaleManager.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
const char* const sparklesSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M10 3l1.9 5.1L17 10l-5.1 1.9L10 17l-1.9-5.1L3 10l5.1-1.9zM18 13l.9 2.1 2.1.9-2.1.9L18 19l-.9-2.1-2.1-.9 2.1-.9zM18 2l.7 1.6 1.6.7-1.6.7L18 6.6l-.7-1.6-1.6-.7 1.6-.7z"/></svg>)svg";

// One flag for all panels of this kind; localeChanged passes it to runGuarded so that a refresh
// does not start inside another.
bool languageUpdating = false;
} // namespace

MobileDspTopPanel::MobileDspTopPanel()
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);

    searchBar = std::make_unique<PlayerSearchBarComponent>();
    searchBar->setDismissButtonVisible(false);
    searchBar->setSubmitButtonVisible(true);
    searchBar->placeholderText = LocaleManager::getInstance().getString("mobiledsp_ask_onyr_placeholder");
    searchBar->applyLocalizedText();
    // Goes through a SafePointer, so a submit that arrives after the panel is gone does nothing.
    searchBar->onSubmit = [safe = juce::Component::SafePointer<MobileDspTopPanel>(this)](const juce::String& text) {
        if (auto* panel = safe.getComponent())
            panel->handlePrompt(text);
    };
    addAndMakeVisible(*searchBar);

    sparkleButton = std::make_unique<ToggleIconButtonComponent>();
    sparkleButton->setIconFromSvg(sparklesSvg);
    // The button only opens the assistant, so a click must not leave it in a switched-on state.
    sparkleButton->setClickingTogglesState(false);
    sparkleButton->setTooltip(LocaleManager::getInstance().getString("tooltip_mobiletopbar_ai"));
    sparkleButton->onClick = [safe = juce::Component::SafePointer<MobileDspTopPanel>(this)] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->onOpenAssistant)
            panel->onOpenAssistant();
    };
    addAndMakeVisible(*sparkleButton);

    muteLabel.setFont(juce::Font(12.0f, juce::Font::plain));
    muteLabel.setJustificationType(juce::Justification::centred);
    muteLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Status::MUTE);
    muteLabel.setInterceptsMouseClicks(false, false);
    // Added without being shown; applyMuted decides when it appears.
    addChildComponent(muteLabel);

    muteLink = InputMuteLink::get();
    if (muteLink != nullptr)
    {
        muteLink->addMuteInputListener(this);
        // The listener hears only later changes, so the state at this moment has to be read once.
        applyMuted(muteLink->isInputMuted());
    }
    // Comes last because it uses both the search bar and the sparkle button, which must exist by
    // then.
    localeChanged();
}

MobileDspTopPanel::~MobileDspTopPanel()
{
    // The link is the window's; it may have gone before the strip (the plug-in never had one).
    if (muteLink != nullptr && InputMuteLink::get() == muteLink)
        muteLink->removeMuteInputListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    searchBar->onSubmit = nullptr;
    sparkleButton->onClick = nullptr;
    onOpenAssistant = nullptr;
    onSendPrompt = nullptr;
}

void MobileDspTopPanel::handlePrompt(const juce::String& text)
{
    // With no receiver connected the typed text stays in the field instead of being cleared and
    // lost.
    if (!onSendPrompt)
        return;
    searchBar->clearText();
    onSendPrompt(text);
}

void MobileDspTopPanel::applyMuted(bool muted)
{
    muteLabel.setText(muted ? LocaleManager::getInstance().getString("mute_input_indicator") : juce::String(),
                      juce::dontSendNotification);
    muteLabel.setVisible(muted);
    // resized places the label only while it is visible, so the layout must run again after the
    // visibility changes.
    resized();
}

void MobileDspTopPanel::muteInputStateChanged(bool muted)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [muted](MobileDspTopPanel& panel) { panel.applyMuted(muted); }, false))
        return;
    applyMuted(muted);
}

void MobileDspTopPanel::localeChanged()
{
    // The posted call runs the whole method again on the message thread, so the guard flag is used
    // on that thread only.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspTopPanel& panel) { panel.localeChanged(); }, false))
        return;
    MessageThreadRelay::runGuarded(languageUpdating, [this] {
        auto& locale = LocaleManager::getInstance();
        searchBar->placeholderText = locale.getString("mobiledsp_ask_onyr_placeholder");
        searchBar->applyLocalizedText();
        sparkleButton->setTooltip(locale.getString("tooltip_mobiletopbar_ai"));
        // A hidden label keeps its empty text; applyMuted fetches the string in the current
        // language when it shows the label.
        if (muteLabel.isVisible())
            muteLabel.setText(locale.getString("mute_input_indicator"), juce::dontSendNotification);
        repaint();
    });
}

void MobileDspTopPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int w = std::max(W - 24, 0);
    // The label lies over the top 18 pixels and does not push the controls down.
    if (muteLabel.isVisible())
        muteLabel.setBounds(12, 0, w, std::min(H, 18));
    const int areaTop = 12, areaHeight = std::max(0, H - 24);
    // The button sits at the right end of the inner width, or at the left margin when that width
    // is below 36. At 300 by 68 the inner width is 276, so the button starts at 252, and the field
    // runs from 12 to 240, which leaves a gap of 12 between them.
    const int sparkleX = w >= 36 ? 12 + w - 36 : 12;
    sparkleButton->setBounds(sparkleX, areaTop + (areaHeight - 36) / 2, 36, 36);
    searchBar->setBounds(12, areaTop + (areaHeight - 44) / 2, std::max(0, w - 36 - 12), 44);
}

void MobileDspTopPanel::paintContent(juce::Graphics&) {}
