/*
 * Shows three text labels that are restyled and refilled by the same two methods at construction
 * and on later changes. refreshThemeColours sets the colours and localeChanged the texts, the
 * latter on the message thread whichever thread reports the change. resized hands out the height
 * from the top, so the last paragraph is the first to lose space.
 */
#include "chrome/MobileHearingContentView.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <algorithm>

namespace
{
// Shared by all views of this kind and used only after localeChanged has made sure of the message
// thread.
bool hearingLocaleRefreshRunning = false;
}

MobileHearingContentView::MobileHearingContentView()
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);
    for (auto* label : {&hearingTestLabel, &setupLabel, &learnLabel})
    {
        label->setFont(juce::Font(16.0f, juce::Font::plain));
        label->setJustificationType(juce::Justification::topLeft);
        // A scale of 1 keeps the label from squeezing long text horizontally.
        label->setMinimumHorizontalScale(1.0f);
        addAndMakeVisible(*label);
    }
    refreshThemeColours();
    localeChanged();
}

MobileHearingContentView::~MobileHearingContentView()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void MobileHearingContentView::refreshThemeColours()
{
    // The alpha of 0xd1 is 209 of 255, about 82 percent of the primary text colour.
    for (auto* label : {&hearingTestLabel, &setupLabel, &learnLabel})
        label->setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xd1));
    repaint();
}

void MobileHearingContentView::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](auto& view) { view.localeChanged(); }, false))
        return;
    MessageThreadRelay::runGuarded(hearingLocaleRefreshRunning, [this] {
        auto& locale = LocaleManager::getInstance();
        hearingTestLabel.setText(locale.getString("mobilehearing_desc_hearing_test"), juce::dontSendNotification);
        setupLabel.setText(locale.getString("mobilehearing_desc_setup"), juce::dontSendNotification);
        learnLabel.setText(locale.getString("mobilehearing_desc_learn"), juce::dontSendNotification);
        repaint();
    });
}

void MobileHearingContentView::resized()
{
    const int width = std::max(getWidth() - 30, 0);
    // What is left of the height after a margin of 15 at top and bottom; each gap and label is
    // taken off it, so it never goes below 0.
    int free = std::max(getHeight() - 30, 0);
    int y = 15;
    bool first = true;
    for (auto* label : {&hearingTestLabel, &setupLabel, &learnLabel})
    {
        if (!first)
        {
            const int gap = std::min(12, free);
            y += gap;
            free -= gap;
        }
        first = false;
        // A label gets 80 or whatever is left. All three fit in full from a height of 294. At 200
        // there are 170 to share: 80, a gap of 12, then 78, and the third label gets 0.
        const int h = std::min(80, free);
        label->setBounds(15, y, width, h);
        y += h;
        free -= h;
    }
}
