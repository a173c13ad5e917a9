/*
 * Keeps the module rows, their power toggles, the "n / m" count and the parameters in step.
 * buildSoundPageRows creates the row buttons first and fills in their texts afterwards, because a
 * text only reaches a row that has a button. A user's toggle writes the parameter through the
 * row's handle. A change of the parameter comes back through parameterChanged, which only sets a
 * flag, and handleAsyncUpdate then updates toggle and count on the message thread. Layout, count
 * and wanted height all skip hidden rows, so they agree on which rows take part.
 */
#include "chrome/MobileDspModulesPanel.h"

#include "common/LocaleManager.h"
#include "chrome/MobileSectionLabel.h"
#include "params/ParamIds.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
// Holds locale keys, not translated text, so one table serves every language.
struct RowTexts
{
    const char* title;
    const char* description;
    int icon;
};

// Indexed by Module in refreshLocaleStrings, so the entries must stay in the order of the enum.
const RowTexts rowTexts[] = {
    {"mobile_module_hearing_essentials_title", "mobile_module_hearing_essentials_desc", 2},
    {"mobile_module_advanced_hearing_title", "mobile_module_advanced_hearing_desc", 6},
    {"mobileadaptdrive_title", "mobile_module_adaptive_drive_desc", 1},
    {"mobilecrossfeed_title", "mobile_module_crossfeed_desc", 4},
    {"mobileheadphoneeq_title", "mobile_module_headphone_eq_desc", 5},
};

// Indexed by Module too: Crossfeed is 3 and opens sheet 4. The first entry is not reached by a
// click, since HearingEssentials goes to its own callback.
const int sheetOfModule[] = {0, 1, 2, 4, 5};
} // namespace

// Sets the look and subscribes to locale changes but creates no rows; until buildRow runs, the
// other methods skip the empty entries.
MobileDspModulesPanel::MobileDspModulesPanel(const ParameterModel& parametersToUse) : parameters(parametersToUse)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);
}

MobileDspModulesPanel::~MobileDspModulesPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // The parameter listenings go before the pending update is cancelled. In the other order a
    // late parameter change could trigger a new update after the cancel.
    for (auto& heard : listening)
        heard.reset();
    cancelPendingUpdate();
    for (auto& row : rows)
        if (row.button != nullptr)
        {
            row.button->onClick = nullptr;
            row.button->onPowerToggled = nullptr;
        }
}

void MobileDspModulesPanel::buildRow(Module module, const juce::String& name, std::optional<ParamId> power)
{
    auto& row = rows[(size_t) module];
    // A row can be built again: its old listening ends before the handle it came from is replaced,
    // and the emptied handle marks the row as having no switch until a parameter is bound below.
    listening[(size_t) module].reset();
    row.power = {};
    row.module = module;
    row.button = std::make_unique<NavigationCardButton>(name);
    auto& button = *row.button;
    button.useSoundPageLayout();

    // The callbacks hold a SafePointer, so one that runs after the panel is gone finds null and
    // returns.
    const auto safe = juce::Component::SafePointer<MobileDspModulesPanel>(this);
    button.onClick = [safe, module] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        if (module == HearingEssentials)
        {
            if (panel->onOpenHearingEssentials)
                panel->onOpenHearingEssentials();
        }
        else if (panel->onOpenModuleSheet)
        {
            panel->onOpenModuleSheet(sheetOfModule[module]);
        }
    };

    if (power.has_value() && parameters.holds(*power))
    {
        button.setPowerToggleVisible(true);
        row.power = parameters.handle(*power);
        row.powerOn = row.power.isOn();
        // The toggle is set without a notification, so that showing the parameter's value does not
        // write it back. The surface is refreshed by hand only when the state really differs.
        if (button.getPowerToggle().getToggleState() != row.powerOn)
        {
            button.getPowerToggle().setToggleState(row.powerOn, juce::dontSendNotification);
            button.updateSurfaceModel();
        }
        button.onPowerToggled = [safe, module](bool on) {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return;
            // Only the parameter is written here. powerOn and the count follow when the change
            // returns through parameterChanged, the same way as a change made elsewhere.
            panel->rows[(size_t) module].power.setNormalised(on ? 1.0f : 0.0f);
        };
        listening[(size_t) module] = row.power.listen(*this);
    }
    else
    {
        button.setPowerToggleVisible(false);
    }
    addAndMakeVisible(button);
    resized();
}

void MobileDspModulesPanel::setRowText(Module module, const juce::String& title, const juce::String& description,
                                       int icon)
{
    auto& row = rows[(size_t) module];
    // Lets refreshLocaleStrings run over all modules even when only some rows were built.
    if (row.button == nullptr)
        return;
    NavigationCardButton::Model model;
    model.title = title.toUpperCase();
    model.subtitle = description;
    model.icon = icon;
    row.button->setModel(model);
}

void MobileDspModulesPanel::refreshLocaleStrings()
{
    auto& locale = LocaleManager::getInstance();
    sectionTitle = locale.getString("mobile_modules_section_title");
    for (int m = 0; m < numModules; ++m)
        setRowText((Module) m, locale.getString(rowTexts[m].title), locale.getString(rowTexts[m].description),
                   rowTexts[m].icon);
    countText = onCountText();
    repaint();
}

// Counts visible rows with a bound parameter. With four such rows, two of them on, the text is "2
// / 4"; a row without a switch enters neither number.
juce::String MobileDspModulesPanel::onCountText() const
{
    int powerable = 0, on = 0;
    for (const auto& row : rows)
        if (row.button != nullptr && row.button->isVisible() && row.power.isValid())
        {
            ++powerable;
            on += row.powerOn ? 1 : 0;
        }
    return powerable == 0 ? juce::String() : juce::String(on) + " / " + juce::String(powerable);
}

int MobileDspModulesPanel::getWantedHeight() const
{
    int visible = 0;
    for (const auto& row : rows)
        visible += row.button != nullptr && row.button->isVisible() ? 1 : 0;
    // Matches resized: 8 above the title and 20 for it make 28, and a gap of 8 plus a card of 78
    // make 86 per row. Five visible rows need 28 + 430 = 458.
    return 28 + 86 * visible;
}

void MobileDspModulesPanel::parameterChanged(ParamId id, float)
{
    // No message is built here: the refresh reads the current values on the message thread.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].power.is(id))
            changed[i].store(true);
    // Comes after the flags are stored, so the update it causes finds them set. Several triggers
    // before the update runs merge into one, which is why each row has its own flag.
    triggerAsyncUpdate();
}

void MobileDspModulesPanel::handleAsyncUpdate()
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // The flag is cleared before the value is read. A change that lands in between sets it
        // again and triggers another pass, so the last value is not missed.
        if (!changed[i].exchange(false))
            continue;
        auto& row = rows[i];
        if (row.button == nullptr || !row.power.isValid())
            continue;
        row.powerOn = row.power.isOn();
        if (row.button->getPowerToggle().getToggleState() != row.powerOn)
        {
            row.button->getPowerToggle().setToggleState(row.powerOn, juce::dontSendNotification);
            row.button->updateSurfaceModel();
        }
    }
    countText = onCountText();
    // The count is painted inside the title area, so the rows need no repaint here; toggles that
    // changed have refreshed themselves above.
    repaint(titleArea.getIntersection(getLocalBounds()));
}

void MobileDspModulesPanel::resized()
{
    const int w = getWidth(), h = std::max(0, getHeight());
    const int m = std::min(h, 8);
    // The width drops to 0 before it could turn negative: a panel 25 wide gives a title 1 wide,
    // one 24 wide gives 0.
    titleArea = {12, m, w - 16 > 8 ? w - 24 : 0, std::min(20, h - m)};
    int y = m + titleArea.getHeight();
    for (auto& row : rows)
    {
        if (row.button == nullptr || !row.button->isVisible())
            continue;
        // Gap and card shrink to the space left. In a height of 100 the first card starts at 36
        // and gets 64 instead of 78; later rows get a height of 0 at the bottom edge.
        y += std::min(8, std::max(0, h - y));
        const int height = std::min(78, std::max(0, h - y));
        row.button->setBounds(8, y, std::max(0, w - 16), height);
        y += height;
    }
}

void MobileDspModulesPanel::paintContent(juce::Graphics& g)
{
    MobileSectionLabel::paint(g, titleArea, sectionTitle, countText);
}

void MobileDspModulesPanel::refreshThemeColours()
{
    for (auto& row : rows)
        if (row.button != nullptr)
            row.button->refreshThemeColours();
    repaint();
}

void MobileDspModulesPanel::localeChanged()
{
    // When the refresh was posted to the message thread, this call ends here and the posted one
    // does the work.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspModulesPanel& panel) { panel.refreshLocaleStrings(); }, false))
        return;
    refreshLocaleStrings();
}

void MobileDspModulesPanel::buildSoundPageRows()
{
    buildRow(HearingEssentials, "mobileSoundModuleHearingEssentials", std::nullopt);
    buildRow(AdvancedHearing, "mobileSoundModuleAdvancedHearing", Param::hearingCorrectionEnabled);
    buildRow(AdaptiveDrive, "mobileSoundModuleAdaptiveDrive", Param::inputLevelingEnabled);
    buildRow(Crossfeed, "mobileSoundModuleCrossfeed", Param::cf_enabled);
    buildRow(CorrectiveEQ, "mobileSoundModuleCorrectiveEQ", Param::postdsp_enabled);
    // Must follow the buildRow calls, since setRowText ignores a row without a button; it also
    // computes the first count.
    refreshLocaleStrings();
}
