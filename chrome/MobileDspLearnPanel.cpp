/*
 * Fills a section title and one card from the locale. refreshLocaleStrings reads the strings at
 * construction and again on a language change, while a theme change recolours the card and
 * repaints. A click on the card ends in onOpenLearn if the owner has set it.
 */
#include "chrome/MobileDspLearnPanel.h"

#include "common/LocaleManager.h"
#include "chrome/MobileSectionLabel.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"

MobileDspLearnPanel::MobileDspLearnPanel()
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);

    card = std::make_unique<NavigationCardButton>("mobileSoundLearnCard");
    card->useSoundPageLayout();
    card->setPowerToggleVisible(false);
    card->onClick = [safe = juce::Component::SafePointer<MobileDspLearnPanel>(this)] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->onOpenLearn)
            panel->onOpenLearn();
    };
    addAndMakeVisible(*card);
    refreshLocaleStrings();
}

MobileDspLearnPanel::~MobileDspLearnPanel()
{
    // Stops language changes first, before the card they would refill is gone.
    LocaleManager::getInstance().removeLocaleListener(this);
    card->onClick = nullptr;
    onOpenLearn = nullptr;
    card.reset();
}

void MobileDspLearnPanel::refreshLocaleStrings()
{
    auto& locale = LocaleManager::getInstance();
    sectionTitle = locale.getString("mobiletopbar_learn");
    if (card != nullptr)
    {
        NavigationCardButton::Model model;
        model.title = locale.getString("dsppage_home_card_guided_title");
        model.subtitle = locale.getString("dsppage_home_card_guided_subtitle");
        model.icon = 9;
        card->setModel(model);
    }
    repaint();
}

void MobileDspLearnPanel::resized()
{
    const int w = getWidth(), h = std::max(0, getHeight());
    const int m = std::min(h, 8);
    // At 300 px width the title gets 276 px and the card 284; from 24 px down the title width is
    // 0. Height goes to margin, title and gap first, so at 60 px the card keeps 24 of its 78 px.
    titleArea = {12, m, w - 16 > 8 ? w - 24 : 0, std::min(20, h - m)};
    const int below = m + titleArea.getHeight();
    const int gap = std::min(std::max(0, h - below), 8);
    const int top = below + gap;
    card->setBounds(8, top, std::max(0, w - 16), std::min(78, std::max(0, h - top)));
}

void MobileDspLearnPanel::paintContent(juce::Graphics& g)
{
    MobileSectionLabel::paint(g, titleArea, sectionTitle);
}

void MobileDspLearnPanel::refreshThemeColours()
{
    card->refreshThemeColours();
    repaint();
}

void MobileDspLearnPanel::localeChanged()
{
    // A posted call must end here, or the components would be refreshed off the message thread.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspLearnPanel& panel) { panel.refreshLocaleStrings(); }, false))
        return;
    refreshLocaleStrings();
}
