/*
 * Builds the panel, gives it localized texts and a status caption, and lays it out below an
 * optional hero component. The caption is computed from the parameter model on each refresh, so
 * parameter and language changes both end in the same refreshStatusCaption call. The panel's own
 * requests travel the other way, through two callbacks that forward to the page's callbacks if
 * they are set. Teardown cuts the incoming notifications before the panel is destroyed.
 */
#include "mobile/pages/DspPageAdvanced.h"

#include "common/LocaleManager.h"
#include "chrome/MobileHeroPanel.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "params/ParamIds.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <algorithm>

DspPageAdvanced::DspPageAdvanced(ProcessorModels& modelsToUse) : models(modelsToUse)
{
    expandPanel = std::make_unique<MobileDspExpandPanel>(models);
    expandPanel->setHeaderVisible(false);
    expandPanel->setExpanded(true);
    expandPanel->removePresetStepper();
    expandPanel->setSheetRowLayout(true);
    applySheetTexts();
    addAndMakeVisible(*expandPanel);

    // The panel's callbacks hold a SafePointer rather than a bare this, so a call that comes after
    // the page is gone does nothing.
    juce::Component::SafePointer<DspPageAdvanced> safe(this);
    expandPanel->onPresetBrowserRequested = [safe] {
        if (auto* page = safe.getComponent(); page != nullptr && page->onPresetBrowserRequested)
            page->onPresetBrowserRequested();
    };
    expandPanel->onLayoutChanged = [safe] {
        if (auto* page = safe.getComponent(); page != nullptr && page->onLayoutChanged)
            page->onLayoutChanged();
    };

    // Listening starts before the first caption refresh, so a change in between still leads to a
    // refresh. Parameters the model doesn't hold are skipped.
    for (const auto id : {Param::hearingCorrectionEnabled, Param::limiter_bypass, Param::bypass, Param::cf_enabled})
        if (models.parameters.holds(id))
            listening.add(models.parameters.handle(id).listen(*this));
    refreshStatusCaption();
    LocaleManager::getInstance().addLocaleListener(this);
}

DspPageAdvanced::~DspPageAdvanced()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    listening.reset();
    if (expandPanel != nullptr)
    {
        expandPanel->onPresetBrowserRequested = nullptr;
        expandPanel->onLayoutChanged = nullptr;
    }
    onLayoutChanged = nullptr;
    onPresetBrowserRequested = nullptr;
    expandPanel.reset();
}

void DspPageAdvanced::applySheetTexts()
{
    auto& locale = LocaleManager::getInstance();
    expandPanel->setSheetTitle(locale.getString("mobile_module_advanced_hearing_title"));
    expandPanel->setSheetBlurb(locale.getString("mobiledsp_blurb_advanced_hearing"));
}

bool DspPageAdvanced::switchOn(const ParameterModel* parameters, ParamId id, bool missing)
{
    if (parameters == nullptr || !parameters->holds(id))
        return missing;
    return parameters->value(id) > 0.5f;
}

// The order of the tests sets the priority: bypass hides the other three switches, and with
// correction on the crossfeed state has no effect. For example, correction off, limiter active and
// crossfeed on gives "mobiledsp_status_crossfeed_limiter".
const char* DspPageAdvanced::captionKey(bool bypassed, bool correctionOn, bool limiterActive, bool crossfeedOn)
{
    if (bypassed)
        return "mobiledsp_status_bypassed";
    if (correctionOn)
        return limiterActive ? "mobiledsp_status_full" : "mobiledsp_status_filters_only";
    if (limiterActive)
        return crossfeedOn ? "mobiledsp_status_crossfeed_limiter" : "mobiledsp_status_limiter_only";
    return crossfeedOn ? "mobiledsp_status_pure_crossfeed" : "mobiledsp_status_passthrough";
}

void DspPageAdvanced::refreshStatusCaption()
{
    if (expandPanel == nullptr)
        return;
    const auto* parameters = &models.parameters;
    if (!parameters->holds(Param::hearingCorrectionEnabled))
    {
        expandPanel->setSheetStatus({}, false);
        return;
    }
    const bool correctionOn = switchOn(parameters, Param::hearingCorrectionEnabled, false);
    // The parameter is a bypass, so its value is inverted; if the model lacks it, the limiter
    // counts as active.
    const bool limiterActive = !switchOn(parameters, Param::limiter_bypass, false);
    const bool bypassed = switchOn(parameters, Param::bypass, false);
    const bool crossfeedOn = switchOn(parameters, Param::cf_enabled, false);
    expandPanel->setSheetStatus(
        LocaleManager::getInstance().getString(captionKey(bypassed, correctionOn, limiterActive, crossfeedOn)),
        !bypassed);
}

void DspPageAdvanced::parameterChanged(ParamId, float)
{
    // The new value is ignored because the posted refresh reads all four switches again when it
    // runs, by which time the page may be gone.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<DspPageAdvanced>(this)] {
        if (auto* page = safe.getComponent())
            page->refreshStatusCaption();
    });
}

void DspPageAdvanced::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](DspPageAdvanced& p) { p.localeChanged(); }, false))
        return;
    if (expandPanel != nullptr)
        applySheetTexts();
    refreshStatusCaption();
    resized();
    repaint();
}

void DspPageAdvanced::setHeroPanel(MobileHeroPanel* hero)
{
    // Held only as a SafePointer, so the page doesn't own the hero; passing null gives the panel
    // the whole area at once.
    heroPanel = hero;
    resized();
}

void DspPageAdvanced::resized()
{
    if (expandPanel == nullptr)
        return;
    const int W = getWidth(), H = getHeight();
    if (auto* hero = dynamic_cast<MobileHeroPanel*>(heroPanel.getComponent()))
    {
        // The hero takes its height first, then the gap, so neither goes negative on a short page.
        // H = 300 gives h = 46, g = 10 and a panel 244 high; H = 50 gives g = 4 and a panel of
        // height 0.
        const int h = std::min(H, 46), g = std::min(H - h, 10);
        hero->setBounds(0, 0, W, h);
        expandPanel->setBounds(0, h + g, W, H - h - g);
    }
    else
        expandPanel->setBounds(0, 0, W, H);
}
