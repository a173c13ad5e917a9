/*
 * Builds the module panels of the desktop editor, each a framed surface with a title and one row
 * of buttons, and a device overlay that fades in and out. The panels create their buttons in their
 * constructors through ModuleSurface, which records each button with its text key; relabel and
 * resized later walk those two lists. registerDemoTargets then publishes the same buttons under
 * fixed target ids. The overlay stands apart from ModuleSurface: show and hide only set the
 * direction and starting point of a fade, and its timer does the rest.
 */
#include "desktop/ModulePanels.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
// Looks the word up on each call, so calling it again after a language change gives the new word.
juce::String moduleText(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// The title is looked up from titleKey and not from key, which has been moved from by then.
// Members are initialised in the order of their declaration, so titleKey has to be declared before
// title.
ModuleSurface::ModuleSurface(juce::String key) : titleKey(std::move(key)), title(moduleText(titleKey)) {}

std::unique_ptr<HorizontalButton> ModuleSurface::makeButton(const juce::String& key, bool toggles)
{
    return addButton(moduleText(key), key, toggles);
}

// The empty key marks the button as a symbol: relabel leaves its text alone and resized gives it a
// narrow slot.
std::unique_ptr<HorizontalButton> ModuleSurface::makeSymbolButton(const juce::String& symbol, bool toggles)
{
    return addButton(symbol, {}, toggles);
}

// The caller receives the ownership, while row only gets the pointer. relabel and resized use the
// entries without a null check, so a button has to stay alive for as long as the surface may run
// them.
std::unique_ptr<HorizontalButton> ModuleSurface::addButton(const juce::String& word, const juce::String& key,
                                                           bool toggles)
{
    auto button = std::make_unique<HorizontalButton>(word);
    button->setStateTexts(word, word);
    button->setClickingTogglesState(toggles);
    button->setFontSize(12.0f);
    addAndMakeVisible(*button);
    // row and rowKeys are read by the same index, so an entry must be added to or removed from
    // both together.
    row.add(button.get());
    rowKeys.add(key);
    return button;
}

// Only the texts change here. The slots in resized do not depend on the length of the words, so no
// new layout is needed, but the title is painted by the surface itself and needs the repaint.
void ModuleSurface::relabel()
{
    title = moduleText(titleKey);
    for (int i = 0; i < row.size(); ++i)
    {
        if (rowKeys[i].isEmpty())
            continue;
        const auto word = moduleText(rowKeys[i]);
        row[i]->setStateTexts(word, word);
    }
    repaint();
}

void ModuleSurface::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    // Half a pixel of inset puts the one-pixel outline on whole pixels and keeps it inside the
    // bounds.
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(area, 12.0f);
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x24)));
    g.drawRoundedRectangle(area, 12.0f, 1.0f);
    g.setColour(Text::PRIMARY.withAlpha(0.7f));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(title, getLocalBounds().reduced(14, 10).removeFromTop(20), juce::Justification::topLeft, true);
}

void ModuleSurface::resized()
{
    // The row starts at y = 12 + 30 = 42, below the title, which paint draws from 10 to 30.
    auto area = getLocalBounds().reduced(12).withTrimmedTop(30);
    auto strip = area.removeFromTop(juce::jmin(area.getHeight(), 32));
    // This exit also protects the division by row.size() below.
    if (row.isEmpty())
        return;
    // Symbols take a narrow slot each, so that the words keep the room they need.
    int symbols = 0;
    for (const auto& key : rowKeys)
        symbols += key.isEmpty() ? 1 : 0;
    const int words = row.size() - symbols;
    // A symbol never takes more than an equal share, so the words' share cannot turn negative.
    // With 2 words and 6 symbols, a strip of 600 gives symbols 52 and words min(120, 288 / 2) =
    // 120; a strip of 400 gives 50 to each.
    const int symbolW = juce::jmin(52, strip.getWidth() / row.size());
    const int wordW = words == 0 ? 0 : juce::jmin(120, (strip.getWidth() - symbols * symbolW) / words);
    for (int i = 0; i < row.size(); ++i)
        row[i]->setBounds(strip.removeFromLeft(rowKeys[i].isEmpty() ? symbolW : wordW).reduced(3, 0));
}

LimiterSlotPanel::LimiterSlotPanel() : ModuleSurface("desktop_panel_limiter")
{
    // The order of these calls is the order of the buttons from left to right.
    globalNavButton = makeButton("desktop_limiter_global", true);
    pass2NavButton = makeButton("desktop_limiter_pass2", true);
    autoNavButton = makeButton("desktop_limiter_auto", true);
    safetyNavButton = makeButton("desktop_limiter_safety", true);
}

LimiterSlotPanel::~LimiterSlotPanel() = default;

void LimiterSlotPanel::resized()
{
    ModuleSurface::resized();
    // The base call has placed the button row, which ends at 42 + 32 = 74 at most. The control
    // panel starts at 12 + 70 = 82, leaving a gap of 8. The constructor does not create it, so it
    // can be null here.
    if (controlPanel != nullptr)
        controlPanel->setBounds(getLocalBounds().reduced(12).withTrimmedTop(70));
}

void LimiterSlotPanel::registerDemoTargets(TargetRegistry& registry)
{
    // Fills the target by hand so that each button also carries its ParamId. The registry is
    // captured by reference, which holds because the helper is used only during this call.
    auto add = [&registry](const juce::String& id, juce::Component* component, std::function<void()> action,
                           ParamId parameter) {
        RegisteredTarget target;
        target.component = component;
        target.trigger = std::move(action);
        target.type = "button";
        target.parameter = parameter;
        registry.registerTarget(id, std::move(target));
    };
    add("button.limiterSlot.globalNav", globalNavButton.get(), clickTarget(*this, &LimiterSlotPanel::globalNavButton),
        Param::globalNavButton);
    add("button.limiterSlot.pass2Nav", pass2NavButton.get(), clickTarget(*this, &LimiterSlotPanel::pass2NavButton),
        Param::pass2NavButton);
    add("button.limiterSlot.autoNav", autoNavButton.get(), clickTarget(*this, &LimiterSlotPanel::autoNavButton),
        Param::autoNavButton);
    add("button.limiterSlot.safetyNav", safetyNavButton.get(), clickTarget(*this, &LimiterSlotPanel::safetyNavButton),
        Param::safetyNavButton);
}

MacroGraphPanel::MacroGraphPanel() : ModuleSurface("desktop_panel_macro_graph")
{
    addParamButton = makeButton("desktop_macro_add", false);
    deleteParamButton = makeButton("desktop_macro_delete", false);
    // The index ties three things together: the symbol here, the place in selectorButtons and the
    // id in registerDemoTargets. Index 4, for example, is "A" and "button.macroGraph.selectorA",
    // so a change of order has to be made in both lists.
    const char* names[6] = {"1", "2", "3", "4", "A", "B"};
    for (int i = 0; i < 6; ++i)
        selectorButtons[static_cast<size_t>(i)] = makeSymbolButton(names[i], true);
}

void MacroGraphPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = LegacyDemoRegistration;
    Reg::registerButton(registry, "button.macroGraph.addParam", addParamButton.get(),
                        clickTarget(*this, &MacroGraphPanel::addParamButton), {});
    Reg::registerButton(registry, "button.macroGraph.deleteParam", deleteParamButton.get(),
                        clickTarget(*this, &MacroGraphPanel::deleteParamButton), {});
    const char* ids[6] = {"button.macroGraph.selector1", "button.macroGraph.selector2", "button.macroGraph.selector3",
                          "button.macroGraph.selector4", "button.macroGraph.selectorA", "button.macroGraph.selectorB"};
    // C++ has no member pointer to a single element of an array member, so these actions capture
    // the index instead of using clickTarget. The panel and its button are looked up when the
    // action runs, and nothing happens if either is gone.
    for (int i = 0; i < 6; ++i)
        Reg::registerButton(registry, ids[i], selectorButtons[static_cast<size_t>(i)].get(),
                            [safe = juce::Component::SafePointer<MacroGraphPanel>(this), i] {
                                if (auto* panel = safe.getComponent())
                                    if (auto& button = panel->selectorButtons[static_cast<size_t>(i)])
                                        button->triggerClick();
                            },
                            {});
}

MacroDesktopPanel::MacroDesktopPanel() : ModuleSurface("desktop_panel_macro")
{
    applyButton = makeButton("desktop_macro_apply", false);
}

void MacroDesktopPanel::registerDemoTargets(TargetRegistry& registry)
{
    LegacyDemoRegistration::registerButton(registry, "button.macroDesktop.apply", applyButton.get(),
                                           clickTarget(*this, &MacroDesktopPanel::applyButton), {});
}

MacroPresetSelectorPanel::MacroPresetSelectorPanel() : ModuleSurface("desktop_panel_macro_presets")
{
    assignButton = makeButton("desktop_macro_assign", false);
    clearButton = makeButton("desktop_macro_clear", false);
}

void MacroPresetSelectorPanel::registerDemoTargets(TargetRegistry& registry)
{
    LegacyDemoRegistration::registerButton(registry, "button.macroPreset.assign", assignButton.get(),
                                           clickTarget(*this, &MacroPresetSelectorPanel::assignButton), {});
    LegacyDemoRegistration::registerButton(registry, "button.macroPreset.clear", clearButton.get(),
                                           clickTarget(*this, &MacroPresetSelectorPanel::clearButton), {});
}

MacroCurveEditor::MacroCurveEditor() : ModuleSurface("desktop_panel_macro_curve")
{
    copyButton = makeButton("desktop_macro_copy", false);
    pasteButton = makeButton("desktop_macro_paste", false);
    linearButton = makeButton("desktop_macro_linear", false);
}

void MacroCurveEditor::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = LegacyDemoRegistration;
    Reg::registerButton(registry, "button.macroCurve.copy", copyButton.get(),
                        clickTarget(*this, &MacroCurveEditor::copyButton), {});
    Reg::registerButton(registry, "button.macroCurve.paste", pasteButton.get(),
                        clickTarget(*this, &MacroCurveEditor::pasteButton), {});
    Reg::registerButton(registry, "button.macroCurve.linear", linearButton.get(),
                        clickTarget(*this, &MacroCurveEditor::linearButton), {});
}

// The title key and the id prefix come from the creator, so one class can serve several places.
// The prefix is joined to the tab name as it is and must bring its own separator: "x." gives
// "x.tabOnyr". Panels sharing a registry need different prefixes to get distinct ids.
AlgorithmTabsPanel::AlgorithmTabsPanel(juce::String titleKey, juce::String targetPrefix)
    : ModuleSurface(std::move(titleKey)), prefix(std::move(targetPrefix))
{
    onyrTab = makeButton("desktop_algorithm_onyr", true);
    simpleTab = makeButton("desktop_algorithm_simple", true);
    standardTab = makeButton("desktop_algorithm_standard", true);
    enhancedTab = makeButton("desktop_algorithm_enhanced", true);
}

void AlgorithmTabsPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = LegacyDemoRegistration;
    Reg::registerButton(registry, prefix + "tabOnyr", onyrTab.get(), clickTarget(*this, &AlgorithmTabsPanel::onyrTab),
                        {});
    Reg::registerButton(registry, prefix + "tabSimple", simpleTab.get(),
                        clickTarget(*this, &AlgorithmTabsPanel::simpleTab), {});
    Reg::registerButton(registry, prefix + "tabStandard", standardTab.get(),
                        clickTarget(*this, &AlgorithmTabsPanel::standardTab), {});
    Reg::registerButton(registry, prefix + "tabEnhanced", enhancedTab.get(),
                        clickTarget(*this, &AlgorithmTabsPanel::enhancedTab), {});
}

// Starts hidden, with both buttons inside content so that hiding content hides them together. The
// buttons are created without words, and relabel fills them in last because it uses both without a
// null check.
DeviceOverlayPanel::DeviceOverlayPanel()
{
    setVisible(false);
    closeButton = std::make_unique<HorizontalButton>(juce::String());
    closeButton->setClickingTogglesState(false);
    closeButton->onClick = [safe = juce::Component::SafePointer<DeviceOverlayPanel>(this)] {
        if (auto* overlay = safe.getComponent())
            overlay->hide();
    };
    persistToggle = std::make_unique<HorizontalButton>(juce::String());
    persistToggle->setClickingTogglesState(true);
    content = std::make_unique<juce::Component>();
    addAndMakeVisible(*content);
    content->addAndMakeVisible(*closeButton);
    content->addAndMakeVisible(*persistToggle);
    relabel();
}

void DeviceOverlayPanel::relabel()
{
    const auto close = moduleText("desktop_device_close");
    const auto remember = moduleText("desktop_device_remember");
    closeButton->setStateTexts(close, close);
    persistToggle->setStateTexts(remember, remember);
}

DeviceOverlayPanel::~DeviceOverlayPanel()
{
    // Stopping the timer first keeps a fade step from running while the members are being
    // destroyed.
    stopTimer();
    closeButton->onClick = nullptr;
}

void DeviceOverlayPanel::show()
{
    shown = true;
    contentArmed = true;
    setVisible(true);
    if (content != nullptr)
        content->setVisible(true);
    // The fade starts from the present opacity, so a show during a fade-out turns round without a
    // jump. On a fully shown overlay it starts from 1 and stays there.
    opacityAtStart = opacity;
    animationStartMs = clock();
    startTimer(8);
    // Brings the overlay above its siblings without taking the keyboard focus.
    toFront(false);
}

// The content disappears at once, while the overlay itself stays visible until the timer has faded
// the dimming out. A call when it is hidden and fully faded does nothing; one during a fade-out
// starts a new full-length fade from the opacity reached.
void DeviceOverlayPanel::hide()
{
    if (!shown && opacity <= 0.0f)
        return;
    shown = false;
    if (content != nullptr)
        content->setVisible(false);
    contentArmed = false;
    opacityAtStart = opacity;
    animationStartMs = clock();
    startTimer(8);
}

void DeviceOverlayPanel::timerCallback()
{
    // Progress comes from the clock and not from a count of ticks, so late ticks do not lengthen
    // the fade.
    const float t =
        juce::jlimit(0.0f, 1.0f, static_cast<float>(clock() - animationStartMs) / static_cast<float>(fadeMs));
    // Halfway through, a show that began at 0.4 is at 0.4 + 0.6 * 0.5 = 0.7, and a hide that began
    // at 0.8 is at 0.4. At t = 1 the results are 1 and 0, and that 0 is what the early exit in
    // hide tests for.
    opacity = shown ? opacityAtStart + (1.0f - opacityAtStart) * t : opacityAtStart * (1.0f - t);
    if (t >= 1.0f)
    {
        stopTimer();
        if (!shown)
            setVisible(false);
    }
    repaint();
}

void DeviceOverlayPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = LegacyDemoRegistration;
    const juce::Component::SafePointer<DeviceOverlayPanel> safe(this);
    Reg::registerButton(registry, "button.device.close", closeButton.get(),
                        clickTarget(*this, &DeviceOverlayPanel::closeButton), {});
    // The getter answers false once the overlay is gone. The setter notifies synchronously, so the
    // toggle's listeners have run by the time it returns.
    Reg::registerGetSet(
        registry, "toggle.device.persist", persistToggle.get(),
        [safe]() -> juce::var {
            auto* overlay = safe.getComponent();
            return overlay != nullptr && overlay->persistToggle != nullptr && overlay->persistToggle->getToggleState();
        },
        [safe](const juce::var& value) {
            if (auto* overlay = safe.getComponent(); overlay != nullptr && overlay->persistToggle != nullptr)
                overlay->persistToggle->setToggleState(static_cast<bool>(value), juce::sendNotificationSync);
        },
        {}, "toggle");
}

void DeviceOverlayPanel::paint(juce::Graphics& g)
{
    // Opacity scales the dimming only: at 0.5 the black has an alpha of 0.3. The content is a
    // child drawn on top and does not fade with it.
    g.fillAll(juce::Colours::black.withAlpha(0.6f * opacity));
}

void DeviceOverlayPanel::resized()
{
    if (content == nullptr)
        return;
    // The content is centred and shrinks with a small overlay. The button bounds below are
    // relative to the content, not to the overlay.
    content->setBounds(
        getLocalBounds().withSizeKeepingCentre(juce::jmin(getWidth(), 360), juce::jmin(getHeight(), 120)));
    closeButton->setBounds(10, 10, 120, 32);
    persistToggle->setBounds(140, 10, 140, 32);
}
