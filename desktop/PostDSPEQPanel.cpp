/*
 * Lays out a settings column beside two graph areas and connects its controls to parameters, saved
 * state and the EQ processor. User changes to settings travel through attachments, while
 * importing, clearing and restoring a curve call the processor directly and are followed by
 * refreshStatus and updateCurvePreview, which read the result back. refreshStatus also decides
 * whether the two option rows hold the FIR or the SOS controls. Callbacks that may outlive the
 * panel hold a safe pointer and do nothing once it is gone.
 */
#include "desktop/PostDSPEQPanel.h"

#include "account/signin/CustomErrorDialog.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "params/ParamIds.h"
#include "processor/CorrectionCurveBlob.h"
#include "processor/PostDSPEQProcessor.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "processor/PostDSPEQParameters.h"

namespace
{
using SafePanel = juce::Component::SafePointer<PostDSPEQPanel>;
constexpr int kMargin = 12;
constexpr int kRowHeight = 34;
} // namespace

void computeIRFrequencyResponse(const std::vector<float>& impulseResponse, float sampleRate,
                                std::vector<float>& frequenciesHz, std::vector<float>& magnitudesDb)
{
    FilterGraphPanel::computeIRFrequencyResponse(impulseResponse, sampleRate, frequenciesHz, magnitudesDb);
}

PostDSPEQPanel::SettingRow::SettingRow()
{
    addAndMakeVisible(title);
}

// Swaps the control shown in the row without taking ownership. A null control leaves the row with
// its title alone.
void PostDSPEQPanel::SettingRow::hostControl(juce::Component* control, const juce::String& titleText,
                                             const juce::String& tooltip)
{
    // The previous control is hidden but stays a child of the row, so hosting it again simply
    // makes it visible.
    if (hosted != nullptr && hosted != control)
        hosted->setVisible(false);
    hosted = control;
    if (control != nullptr)
        addAndMakeVisible(*control);
    title.setText(titleText);
    setTooltip(tooltip);
    // Called directly because the row's own size hasn't changed, so no resize would arrive to
    // place the new control.
    resized();
}

void PostDSPEQPanel::SettingRow::resized()
{
    auto area = getLocalBounds();
    // A row 300 pixels wide gives 120 to the title and 180 to the control.
    title.setBounds(area.removeFromLeft(area.getWidth() * 2 / 5));
    if (hosted != nullptr)
        hosted->setBounds(area.reduced(0, 2));
}

PostDSPEQPanel::PostDSPEQPanel(const ParameterModel& parametersToUse, const StateModel& stateToUse,
                               PostDSPEQProcessor& processor, DisplaySampleRing* displayRing)
    : parameters(parametersToUse), state(stateToUse), postDspEqProcessor(processor), topologyButton({}),
      firPhaseButton({}), sosSpacingButton({}), importButton({}), clearButton({})
{
    LocaleManager::getInstance().addLocaleListener(this);
    addAndMakeVisible(titleLabel);
    for (auto* button : {&topologyButton, &firPhaseButton, &sosSpacingButton})
    {
        button->setClickingTogglesState(true);
        button->setFontSize(13.0f);
    }
    // The toggles were constructed without text, so their words are set here for the first time.
    applyButtonTexts();
    for (auto* button : {&importButton, &clearButton})
    {
        button->setClickingTogglesState(false);
        button->setFontSize(13.0f);
        addAndMakeVisible(*button);
    }
    importButton.onClick = [safe = SafePanel(this)] {
        if (auto* panel = safe.getComponent())
            panel->openCsvChooser();
    };
    // The processor is cleared first, as the status text and the curves are both read back from
    // it.
    clearButton.onClick = [safe = SafePanel(this)] {
        if (auto* panel = safe.getComponent())
        {
            panel->postDspEqProcessor.clearCorrection();
            panel->refreshStatus();
            panel->updateCurvePreview();
        }
    };

    // The lists are filled before attachBox runs below, so the attachments meet boxes that already
    // have their entries.
    firSizeSelector.setItems({"4096", "8192", "16384", "32768", "65536"});
    sosRateSelector.setItems({"OFF", "176/192", "352/384"});
    for (auto* selector : {&firSizeSelector, &sosRateSelector})
        selector->setFontHeight(13.0f);

    filterTypeRow = std::make_unique<SettingRow>();
    primaryOptionRow = std::make_unique<SettingRow>();
    secondaryOptionRow = std::make_unique<SettingRow>();
    for (auto* row : {filterTypeRow.get(), primaryOptionRow.get(), secondaryOptionRow.get()})
        addAndMakeVisible(*row);
    // This row keeps the topology toggle for good; the other two get their controls from
    // refreshStatus. Its title and tooltip are empty until then.
    filterTypeRow->hostControl(&topologyButton, {}, {});

    gainKnob = std::make_unique<RotaryKnobContainer>(text("desktop_postdsp_gain"));
    mixKnob = std::make_unique<RotaryKnobContainer>(text("desktop_postdsp_mix"));
    addAndMakeVisible(*gainKnob);
    addAndMakeVisible(*mixKnob);
    powerToggle = std::make_unique<ToggleIconButtonComponent>();
    powerToggle->setClickingTogglesState(true);
    addAndMakeVisible(*powerToggle);

    statusLabel.setJustificationType(juce::Justification::topLeft);
    statusLabel.setFont(juce::Font(13.0f));
    addAndMakeVisible(statusLabel);

    graphPanel = std::make_unique<FilterGraphPanel>(nullptr, nullptr, true);
    addAndMakeVisible(*graphPanel);
    // The host keeps a reference to the state it is given, so that state must live at least as
    // long as the host.
    graphHost = std::make_unique<PostDSPEQGraphHost>(state, displayRing);
    addAndMakeVisible(*graphHost);

    // A parameter the model doesn't hold is skipped, which leaves its control usable but not
    // attached. The slider and combo box helpers follow the same rule.
    auto attachButton = [this](ParamId id, juce::Button& button) {
        if (parameters.holds(id))
            buttonAttachments.push_back(parameters.handle(id).attach(button));
    };
    attachButton(Param::postdsp_use_sos_filters, topologyButton);
    attachButton(Param::postdsp_fir_linear_phase, firPhaseButton);
    attachButton(Param::postdsp_sos_freq_spacing, sosSpacingButton);
    attachButton(Param::postdsp_enabled, *powerToggle);
    auto attachSlider = [this](ParamId id, juce::Slider& slider) {
        if (parameters.holds(id))
            sliderAttachments.push_back(parameters.handle(id).attach(slider));
    };
    attachSlider(Param::postdsp_gain_db, gainKnob->getSlider());
    attachSlider(Param::postdsp_wet_dry, mixKnob->getSlider());
    auto attachBox = [this](ParamId id, juce::ComboBox& box) {
        if (parameters.holds(id))
            comboAttachments.push_back(parameters.handle(id).attach(box));
    };
    attachBox(Param::postdsp_fir_size, firSizeSelector.getComboBox());
    attachBox(Param::postdsp_sos_oversample, sosRateSelector.getComboBox());
    // A JUCE button reports hover and press changes through this callback as well. Comparing with
    // the remembered toggle value lets just a real flip rebuild the rows. It is set after the
    // attachments, so the first remembered value is the state they left.
    topologyButton.onStateChange = [safe = SafePanel(this), last = topologyButton.getToggleState()]() mutable {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->topologyButton.getToggleState() == last)
            return;
        last = panel->topologyButton.getToggleState();
        panel->refreshStatus();
    };

    // Has to come after the rows, knobs and graphs are built: it ends in refreshStatus, which may
    // call resized, and that uses them without null checks.
    localeChanged();
    // refreshStatus updates text and rows but not the curves, so the preview needs its own call.
    updateCurvePreview();
    refreshThemeColours();
}

// Leaves the locale listener list first, so no language change reaches a panel that is being taken
// apart. The callbacks go before the attachments, and the attachments are released while the
// controls they refer to still exist.
PostDSPEQPanel::~PostDSPEQPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    topologyButton.onStateChange = nullptr;
    importButton.onClick = nullptr;
    clearButton.onClick = nullptr;
    buttonAttachments.clear();
    sliderAttachments.clear();
    comboAttachments.clear();
    // The hosted controls are the panel's own, so they are detached from the rows and not deleted
    // with them.
    for (auto* row : {filterTypeRow.get(), primaryOptionRow.get(), secondaryOptionRow.get()})
        if (row != nullptr && row->hosted != nullptr)
            row->removeChildComponent(row->hosted);
    errorDialog.reset();
    notificationDialog.reset();
}

juce::String PostDSPEQPanel::text(const char* key) const
{
    return LocaleManager::getInstance().getString(key);
}

// The order within a pair matters: for the topology button FIR comes first and SOS second,
// matching false and true in refreshStatus.
void PostDSPEQPanel::applyButtonTexts()
{
    topologyButton.setStateTexts(text("desktop_postdsp_fir"), text("desktop_postdsp_sos"));
    firPhaseButton.setStateTexts(text("desktop_postdsp_minimum_phase"), text("desktop_postdsp_linear_phase"));
    sosSpacingButton.setStateTexts(text("desktop_postdsp_spacing_linear"), text("desktop_postdsp_spacing_alternate"));
}

void PostDSPEQPanel::localeChanged()
{
    // The code below touches components, which belong to the message thread. When the relay takes
    // the call over, this run ends here and the posted call does the work.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](PostDSPEQPanel& p) { p.localeChanged(); }, false))
        return;
    titleLabel.setText(text("desktop_postdsp_title"));
    importButton.setStateTexts(text("desktop_postdsp_import"), text("desktop_postdsp_import"));
    clearButton.setStateTexts(text("desktop_postdsp_clear"), text("desktop_postdsp_clear"));
    if (graphHost != nullptr)
        graphHost->relabel();
    // Covers the remaining translated text: the toggles' words, the row titles and tooltips, and
    // the status.
    refreshStatus();
}

// Opens the file dialog without blocking; the choice arrives later in the callback. A request is
// ignored while the panel has no parent or while an earlier chooser is still pending.
void PostDSPEQPanel::openCsvChooser()
{
    if (getParentComponent() == nullptr || activeChooser != nullptr)
        return;
    auto chooser = std::make_shared<juce::FileChooser>(text("postdspeqpanel_import_dialog_title"), juce::File(),
                                                       "*.csv;*.txt;*.eq;*.apo", true, false, nullptr);
    // The panel's reference marks a chooser as pending. The callback holds a second one, so the
    // chooser survives until it reports back even if the panel is deleted meanwhile.
    activeChooser = chooser;
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [safe = SafePanel(this), chooser](const juce::FileChooser& chosen) {
                             auto* panel = safe.getComponent();
                             if (panel == nullptr)
                                 return;
                             // A panel that has lost its parent ignores the choice but still goes
                             // on to release the chooser; otherwise no later import could open.
                             if (panel->getParentComponent() != nullptr)
                                 panel->handleChosenFile(chosen.getResult());
                             // The comparison makes sure this callback releases its own chooser
                             // and not another one.
                             if (panel->activeChooser == chooser)
                                 panel->activeChooser.reset();
                         });
}

// Takes the chooser's result, including the empty file that a cancelled dialog returns. That case
// skips loading and messages and goes straight to the refresh at the end.
void PostDSPEQPanel::handleChosenFile(const juce::File& file)
{
    if (file != juce::File() && file.existsAsFile())
    {
        // Just the .csv extension, in upper or lower case, is checked beforehand. The other types
        // go directly to the loader, which decides whether they are usable.
        const bool isCsv = file.getFileExtension().equalsIgnoreCase(".csv");
        CsvValidationResult check;
        if (isCsv)
            check = validateCsvFile(file);
        // A rejected CSV stops here, before the processor is touched, so the correction in use
        // stays.
        if (isCsv && !check.ok)
        {
            showImportError(check.errorMessage);
        }
        else if (postDspEqProcessor.loadCorrectionFromFile(file))
        {
            // A warning doesn't block the import: the curve is already loaded at this point, and
            // the warning text takes the place of the success message.
            if (isCsv && check.warningMessage.isNotEmpty())
                showImportNotification(text("postdspeqpanel_import_warning_title"), check.warningMessage);
            else
                showImportNotification(text("postdspeqpanel_import_success_title"),
                                       text("postdspeqpanel_import_success_message"));
        }
        else
        {
            showImportError(text("postdspeqpanel_import_load_failed"));
        }
    }
    // Runs after success, failure and cancel alike, so the panel shows what the processor now
    // holds.
    refreshStatus();
    updateCurvePreview();
}

void PostDSPEQPanel::showImportError(const juce::String& message)
{
    // The earlier dialog is released before the new one is made, so two error dialogs don't
    // overlap.
    errorDialog.reset();
    errorDialog =
        CustomErrorDialog::show(this, text("postdspeqpanel_import_error_title"), message, [safe = SafePanel(this)] {
            // Closing the dialog releases it through the panel, provided the panel still exists
            // and has a parent.
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->getParentComponent() != nullptr)
                panel->errorDialog.reset();
        });
}

// Works like showImportError but with its own pointer, so a notification doesn't dismiss an open
// error.
void PostDSPEQPanel::showImportNotification(const juce::String& title, const juce::String& message)
{
    notificationDialog.reset();
    notificationDialog = CustomNotificationDialog::show(this, title, message, [safe = SafePanel(this)] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->getParentComponent() != nullptr)
            panel->notificationDialog.reset();
    });
}

// Brings the rows, the enabled states and the status text into line with the current topology and
// the processor. It can be repeated freely, since it derives everything afresh and lays out again
// just when the topology differs from the last run.
void PostDSPEQPanel::refreshStatus()
{
    // The rows' topology, not the toggle's: the parameter's attachment flips the toggle first.
    const bool wasSos = rowsShowSos;
    bool useSos = topologyButton.getToggleState();
    // The parameter's value outranks the toggle's. The toggle counts when the model lacks the
    // parameter or holds it as something other than a bool.
    if (parameters.holds(Param::postdsp_use_sos_filters))
        if (auto* sos = dynamic_cast<juce::AudioParameterBool*>(parameters.parameter(Param::postdsp_use_sos_filters)))
            useSos = sos->get();
    // Set without notification, so correcting the toggle doesn't count as a click or write back to
    // the parameter.
    topologyButton.setToggleState(useSos, juce::dontSendNotification);
    applyButtonTexts();

    if (filterTypeRow != nullptr)
    {
        filterTypeRow->title.setText(text("postdspeqpanel_filter_type"));
        filterTypeRow->setTooltip(text("tooltip_postdspeqpanel_filter_topology"));
    }
    // SOS puts the rate selector here and the spacing toggle in the row below; FIR puts the size
    // selector here and the phase toggle below.
    if (primaryOptionRow != nullptr)
    {
        if (useSos)
            primaryOptionRow->hostControl(&sosRateSelector, text("postdspeqpanel_sos_rate"),
                                          text("tooltip_postdspeqpanel_sos_rate"));
        else
            primaryOptionRow->hostControl(&firSizeSelector, text("postdspeqpanel_fir_size"),
                                          text("tooltip_postdspeqpanel_fir_size"));
    }
    if (secondaryOptionRow != nullptr)
    {
        if (useSos)
            secondaryOptionRow->hostControl(&sosSpacingButton, text("postdspeqpanel_filter_spacing"),
                                            text("tooltip_postdspeqpanel_sos_spacing"));
        else
            secondaryOptionRow->hostControl(&firPhaseButton, text("postdspeqpanel_phase_type"),
                                            text("tooltip_postdspeqpanel_fir_phase"));
    }
    // The pair for the other topology is disabled as well as hidden. Both pairs are set on each
    // run, so a switch back enables them again.
    firSizeSelector.getComboBox().setEnabled(!useSos);
    firPhaseButton.setEnabled(!useSos);
    sosRateSelector.getComboBox().setEnabled(useSos);
    sosSpacingButton.setEnabled(useSos);
    // Recorded before resized is called, so the stored topology already matches the rows being
    // laid out.
    rowsShowSos = useSos;
    if (useSos != wasSos)
        resized();

    juce::String status;
    const bool loaded = postDspEqProcessor.isCorrectionLoaded();
    if (!loaded)
        status = text("postdspeqpanel_status_no_curve");
    else
    {
        auto name = postDspEqProcessor.getLoadedFileName();
        // A loaded curve without a file name still gets a readable first line.
        if (name.isEmpty())
            name = text("postdspeqpanel_status_curve_fallback");
        // A loaded curve gives two lines: its name, then whether the filter design has been
        // applied or is still being prepared.
        status << name << "\n"
               << text("postdspeqpanel_ir_status") << ": "
               << text(postDspEqProcessor.isDesignApplied() ? "postdspeqpanel_ir_ready"
                                                            : "postdspeqpanel_ir_preparing");
    }
    statusLabel.setText(status, juce::dontSendNotification);
    // With no correction loaded there is nothing to clear.
    clearButton.setEnabled(loaded);
}

// Fills two graphs from the processor. The target curve comes first; the filter curve then comes
// from the filter responses if there are any, or else is computed from the impulse response.
void PostDSPEQPanel::updateCurvePreview()
{
    if (graphPanel == nullptr)
        return;
    std::vector<float> f, l, r;
    const auto preview = text("postdspeqpanel_curve_preview");
    // When the processor has no curves, empty vectors are passed on purpose, so an earlier curve
    // doesn't stay on screen after a clear.
    if (postDspEqProcessor.getPreparedCorrectionCurves(f, l, r))
        graphPanel->setGraphData(FilterGraphPanel::targetResponse, f, l, r, preview);
    else
        graphPanel->setGraphData(FilterGraphPanel::targetResponse, {}, {}, {}, preview);

    // The vectors are used again for the next query and must not carry the target curve into it.
    f.clear();
    l.clear();
    r.clear();
    if (postDspEqProcessor.getFilterResponses(f, l, r))
    {
        graphPanel->setGraphData(FilterGraphPanel::filterResponse, f, l, r, "Filter Response");
        return;
    }
    std::vector<float> irLeft, irRight;
    float rate = 0.0f;
    // With neither filter responses nor an impulse response, the filter graph is emptied.
    if (!postDspEqProcessor.getImpulseResponse(irLeft, irRight, rate))
    {
        graphPanel->setGraphData(FilterGraphPanel::filterResponse, {}, {}, {}, "IR Response");
        return;
    }
    // The right channel's frequencies are computed but not plotted. Both channels share one
    // length-giving rate and are drawn against the left channel's axis.
    std::vector<float> freqs, leftDb, rightFreqs, rightDb;
    computeIRFrequencyResponse(irLeft, rate, freqs, leftDb);
    computeIRFrequencyResponse(irRight, rate, rightFreqs, rightDb);
    if (!freqs.empty())
        graphPanel->setGraphData(FilterGraphPanel::filterResponse, freqs, leftDb, rightDb, "IR Response");
}

// Cuts the area from the top and the left, so the order of the cuts is the layout. For a panel of
// 1000 by 600, the margins, header and gap leave 976 by 538: a 300-wide settings column, a
// 12-pixel gap and 664 for the graphs.
void PostDSPEQPanel::resized()
{
    ++layoutCount;
    auto area = getLocalBounds().reduced(kMargin);
    auto header = area.removeFromTop(juce::jmin(area.getHeight(), 30));
    powerToggle->setBounds(header.removeFromRight(juce::jmin(header.getWidth(), 30)));
    titleLabel.setBounds(header);
    area.removeFromTop(juce::jmin(area.getHeight(), 8));

    const bool expanded = graphHost != nullptr && graphHost->layoutExpanded;
    auto left = area.removeFromLeft(juce::jmin(area.getWidth(), 300));
    area.removeFromLeft(juce::jmin(area.getWidth(), kMargin));
    // Three rows of 34 with a gap of 6 after each use 120 pixels. The limits against the remaining
    // height let the later items shrink to nothing in a small panel.
    for (auto* row : {filterTypeRow.get(), primaryOptionRow.get(), secondaryOptionRow.get()})
    {
        row->setBounds(left.removeFromTop(juce::jmin(left.getHeight(), kRowHeight)));
        left.removeFromTop(juce::jmin(left.getHeight(), 6));
    }
    auto knobs = left.removeFromTop(juce::jmin(left.getHeight(), 110));
    gainKnob->setBounds(knobs.removeFromLeft(knobs.getWidth() / 2).reduced(4));
    mixKnob->setBounds(knobs.reduced(4));
    left.removeFromTop(juce::jmin(left.getHeight(), 6));
    auto buttons = left.removeFromTop(juce::jmin(left.getHeight(), 32));
    importButton.setBounds(buttons.removeFromLeft(buttons.getWidth() / 2).reduced(3, 0));
    clearButton.setBounds(buttons.reduced(3, 0));
    left.removeFromTop(juce::jmin(left.getHeight(), 8));
    // The status text takes what is left of the column, 262 pixels in the example above.
    statusLabel.setBounds(left);

    if (expanded)
    {
        // Empty bounds take the filter graph off screen without changing its visibility, and the
        // graph host gets the whole right side. The settings column is the same in both layouts.
        graphPanel->setBounds({});
        graphHost->setBounds(area);
    }
    else
    {
        // The filter graph gets three fifths of the height, 322 of 538 pixels, and the graph host
        // the 208 that remain after the gap.
        graphPanel->setBounds(area.removeFromTop(area.getHeight() * 3 / 5));
        area.removeFromTop(juce::jmin(area.getHeight(), 8));
        graphHost->setBounds(area);
    }
}

// The panel draws nothing of its own; what appears comes from its child components.
void PostDSPEQPanel::paint(juce::Graphics&) {}

void PostDSPEQPanel::refreshThemeColours()
{
    // A plain label keeps the colour it was given, so it has to be set again here, whereas the
    // controls below refresh themselves.
    statusLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha(0.85f));
    for (auto* button : {&topologyButton, &firPhaseButton, &sosSpacingButton, &importButton, &clearButton})
        button->refreshThemeColours();
    firSizeSelector.refreshThemeColours();
    sosRateSelector.refreshThemeColours();
    titleLabel.refreshThemeColours();
    if (powerToggle != nullptr)
        powerToggle->refreshThemeColours();
    if (graphPanel != nullptr)
        graphPanel->refreshThemeColours();
    repaint();
}

void PostDSPEQPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = LegacyDemoRegistration;
    // Copied into each callback that needs the panel, since the registry may call them after the
    // panel has gone.
    const auto safe = SafePanel(this);
    Reg::registerPanel(registry, "panel.postDSPEQ", this, {});
    // Describes a control together with the parameter behind it and registers it under the given
    // id. The lambda borrows the registry by reference and is used just within this call.
    auto control = [&registry](const char* id, juce::Component* component, ParamId parameter, const char* type,
                               const juce::String& description) {
        RegisteredTarget target;
        target.component = component;
        target.parameter = parameter;
        target.type = type;
        target.description = description;
        registry.registerTarget(id, std::move(target));
    };
    control("control.postDSPEQ.gain", gainKnob != nullptr ? &gainKnob->getSlider() : nullptr, Param::postdsp_gain_db,
            "slider", {});
    control("control.postDSPEQ.wetDry", mixKnob != nullptr ? &mixKnob->getSlider() : nullptr, Param::postdsp_wet_dry,
            "slider", {});
    control("control.postDSPEQ.firSize", &firSizeSelector.getComboBox(), Param::postdsp_fir_size, "comboBox", {});
    control("button.postDSPEQ.topology", &topologyButton, Param::postdsp_use_sos_filters, "toggle", {});
    control("button.postDSPEQ.firPhase", &firPhaseButton, Param::postdsp_fir_linear_phase, "toggle", {});
    control("control.postDSPEQ.sosOversample", &sosRateSelector.getComboBox(), Param::postdsp_sos_oversample,
            "comboBox", {});
    control("toggle.postDSPEQ.power", powerToggle.get(), Param::postdsp_enabled, "toggle",
            text("tooltip_postdspeqpanel_power"));
    control("button.postDSPEQ.sosSpacing", &sosSpacingButton, Param::postdsp_sos_freq_spacing, "toggle", {});

    // Runs the same steps as the button's click, but drops the request when the panel has no
    // parent.
    Reg::registerButton(registry, "button.postDSPEQ.importCsv", &importButton,
                        [safe] {
                            if (auto* panel = safe.getComponent();
                                panel != nullptr && panel->getParentComponent() != nullptr)
                                panel->openCsvChooser();
                        },
                        {});
    Reg::registerButton(registry, "button.postDSPEQ.clear", &clearButton,
                        [safe] {
                            auto* panel = safe.getComponent();
                            if (panel == nullptr || panel->getParentComponent() == nullptr)
                                return;
                            panel->postDspEqProcessor.clearCorrection();
                            panel->refreshStatus();
                            panel->updateCurvePreview();
                        },
                        {});
    // Exposes the stored curve as text that can be read and written back. Writing goes through the
    // panel, so the processor, the status and the graphs all follow.
    Reg::registerState(
        registry, "state.postDSPEQCurveBlob",
        [safe]() -> juce::var {
            auto* panel = safe.getComponent();
            if (panel == nullptr)
                return {};
            return panel->state.get(StateKeys::postEqCurveBlob).toString();
        },
        [safe](const juce::var& value) {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->getParentComponent() == nullptr)
                return;
            const auto blob = value.toString();
            // Empty text means no correction, so it clears the curve and is not passed to the
            // decoder.
            if (blob.isEmpty())
                panel->postDspEqProcessor.clearCorrection();
            else
            {
                // A malformed text must not replace the listener's correction: only a blob that
                // decodes is stored and reloaded.
                CorrectionCurve decoded;
                if (!CorrectionCurveBlob::decode(blob, decoded))
                    return;
                // The text is stored before the reload, because the reload call is given no curve,
                // just a flag.
                panel->state.set(StateKeys::postEqCurveBlob, blob);
                panel->postDspEqProcessor.reloadCorrectionFromVTS(true);
            }
            panel->refreshStatus();
            panel->updateCurvePreview();
        });
    if (graphPanel != nullptr)
    {
        // These callbacks depend on the graph alone, so they watch the graph itself and not the
        // panel.
        const juce::Component::SafePointer<FilterGraphPanel> graph(graphPanel.get());
        Reg::registerGetSet(
            registry, "control.postDSPEQ.graphData", &graphPanel->getHeaderBar(),
            [graph]() -> juce::var {
                if (auto* g = graph.getComponent())
                    return g->getCurrentView();
                return {};
            },
            [graph](const juce::var& value) {
                auto* g = graph.getComponent();
                if (g == nullptr)
                    return;
                // Any value other than 1 selects view 0, so 2 or -5 can't ask for a view that
                // doesn't exist.
                const int type = static_cast<int>(value) == 1 ? 1 : 0;
                // Choosing the view already shown does nothing.
                if (type != g->getCurrentView())
                    g->setCurrentView(type);
            },
            {}, "dropdown");
    }
    if (graphHost != nullptr)
        graphHost->registerDemoTargets(registry);
}
