/*
 * Builds and runs the corrective EQ page: power toggle, import and clear buttons, response graph,
 * and mix and gain rows. A chosen file goes to the processor; the page then reads status and
 * curves back from it through refreshStatus and updateCurvePreview, and does so again whenever the
 * processor reports a new response. Parameter changes arrive in parameterChanged, which posts them
 * to the message thread before a component is touched. resized and preferredHeight count the same
 * heights and must change together. The model, its post-EQ tree and the processor may each be
 * absent, and the page is still built.
 */
#include "mobile/pages/DspPagePostDSPEQ.h"

#include "account/signin/CustomErrorDialog.h"
#include "common/LocaleNumbers.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "chrome/MobileSectionLabel.h"
#include "mobile/pages/MobileSheetRows.h"
#include "params/ParamIds.h"
#include "processor/PostDSPEQProcessor.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "common/LocaleForms.h"

#include <algorithm>

namespace
{
/** The page's handle of the row, or an empty one for a page bound to nothing. */
const ParameterHandle& bound(const ParameterModel* parameters, bool postEqBound, ParamId id)
{
    // The result is a reference, so the empty handle is static and outlives the call.
    static const ParameterHandle none;
    return parameters != nullptr && postEqBound ? parameters->heldHandle(id) : none;
}

juce::String eqText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::String dbText(float x)
{
    // Adds no plus sign of its own; gainText puts one in front for the row's main value, while the
    // secondary value goes without.
    return LocaleForms::withUnit(LocaleNumbers::shown(x, 1), LocaleForms::Unit::decibel);
}

void makeDisplayEditor(juce::TextEditor& editor, float size, bool bold)
{
    // Makes the editor behave like a label that wraps its text: nothing can be typed, focused or
    // clicked, and no frame or background is drawn. The font has to be set before the text, since
    // inserted text keeps the font it came with.
    editor.setMultiLine(true, true);
    editor.setReadOnly(true);
    editor.setScrollbarsShown(false);
    editor.setCaretVisible(false);
    editor.setPopupMenuEnabled(false);
    editor.setWantsKeyboardFocus(false);
    editor.setJustification(juce::Justification::centredLeft);
    editor.setFont(juce::Font(size, bold ? juce::Font::bold : juce::Font::plain));
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                         juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        editor.setColour(id, juce::Colours::transparentBlack);
    editor.setInterceptsMouseClicks(false, false);
}

/** Text colours are kept readable on the theme's surfaces. */
void setEditorColour(juce::TextEditor& editor, juce::Colour colour)
{
    // The editor's text colour applies to text inserted from now on, so the text already there has
    // to be recoloured separately.
    const auto readable = Theme::readableText(colour);
    editor.setColour(juce::TextEditor::textColourId, readable);
    editor.applyColourToAllText(readable);
}

void setEditorText(juce::TextEditor& editor, const juce::String& text)
{
    // A text editor keeps the font its text was inserted with: reapply it with every text.
    const auto font = editor.getFont();
    editor.clear();
    editor.setFont(font);
    // Passing false keeps the new text from being reported as a change.
    editor.setText(text, false);
}
} // namespace

// Maps the row's 0 to 1 onto -12 to +12 dB: 0.5 gives 0, 0.75 gives +6 and 0.25 gives -6. A
// negative number brings its own sign, so only positive ones get one here.
juce::String DspPagePostDSPEQ::gainText(float v)
{
    const float x = 24.0f * v - 12.0f;
    return (x > 0.0f ? "+" : "") + dbText(x);
}

// Members are initialised in the order of their declaration, not of this list, so postEqBound must
// stay declared before the three handles, whose initialisers read it. Without the tree the handles
// are empty and the controls are still built, all but the graph.
DspPagePostDSPEQ::DspPagePostDSPEQ(const ParameterModel* parametersToUse, PostDSPEQProcessor* p)
    : parameters(parametersToUse),
      postEqBound(parametersToUse != nullptr && parametersToUse->hasTree(ONYR_TREE_POST_DSP)),
      enabledParameter(bound(parametersToUse, postEqBound, Param::postdsp_enabled)),
      mixParameter(bound(parametersToUse, postEqBound, Param::postdsp_wet_dry)),
      gainParameter(bound(parametersToUse, postEqBound, Param::postdsp_gain_db)), processor(p)
{
    borderThickness = 1.4f;
    transparentBackground = false;
    useMobileBacking = true;

    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(titleLabel);

    powerToggle = std::make_unique<ToggleIconButtonComponent>();
    powerToggle->setClickingTogglesState(true);
    powerToggle->setEnabled(postEqBound);
    powerAttachment = enabledParameter.attach(*powerToggle);
    addAndMakeVisible(*powerToggle);

    // Copied into the callbacks below; it turns null when the page is deleted, so a late call
    // finds no page and does nothing.
    juce::Component::SafePointer<DspPagePostDSPEQ> safe(this);
    importButton = std::make_unique<HorizontalButton>(eqText("postdspeqpanel_import_csv"));
    importButton->setClickingTogglesState(false);
    importButton->setFontSize(12.0f);
    importButton->onClick = [safe] {
        if (auto* page = safe.getComponent())
            page->openCorrectionFileChooser();
    };
    addAndMakeVisible(*importButton);
    clearButton = std::make_unique<HorizontalButton>(eqText("postdspeqpanel_clear"));
    clearButton->setClickingTogglesState(false);
    clearButton->setFontSize(12.0f);
    clearButton->onClick = [safe] {
        if (auto* page = safe.getComponent())
            page->clearCorrection();
    };
    addAndMakeVisible(*clearButton);

    cardTitleLabel.setFont(juce::Font(15.0f, juce::Font::bold));
    cardTitleLabel.setJustificationType(juce::Justification::centredLeft);
    addChildComponent(cardTitleLabel);

    makeDisplayEditor(statusLine, 12.0f, true);
    makeDisplayEditor(emptyGraphNote, 12.0f, false);
    addAndMakeVisible(statusLine);
    addAndMakeVisible(emptyGraphNote);

    mixRow = std::make_unique<MobileStepperComponent>();
    mixRow->stepSize = 1.0f;
    mixRow->decimalPlaces = 0;
    mixRow->unitSuffix = "%";
    mixRow->setEnabled(postEqBound);
    // The mix row is attached to its parameter directly. That is why it needs no value callback
    // and why the mix is not among the parameters listened to further down.
    if (parameters != nullptr)
        mixRow->attachToParameter(mixParameter);
    configureRow(*mixRow, "mobiledsp_row_desc_eq_mix");
    addAndMakeVisible(*mixRow);

    gainRow = std::make_unique<MobileStepperComponent>();
    // The row works on 0 to 1, where one step of 0.02 is 24 * 0.02 = 0.48 dB. The start value 0.5
    // stands for 0 dB and remains if there is no parameter to read.
    gainRow->setManualRange(0.0f, 1.0f, 0.0f);
    gainRow->setManualValue(0.5f, juce::dontSendNotification);
    gainRow->stepSize = 0.02f;
    gainRow->bipolar = true;
    gainRow->valueFormatter = [](float v) { return gainText(v); };
    // The GAIN row moves its parameter by hand, on its own 0 to 1 scale of -12 to +12 dB.
    gainParameter.mark(*gainRow);
    // Converts the row's position to decibels before writing it, so 0.625 sets the parameter to 3.
    // Capturing this is enough because the page owns the row, and the row goes with it.
    gainRow->onManualValueChanged = [this](float v) {
        if (!postEqBound)
            return;
        const float x = 24.0f * v - 12.0f;
        gainParameter.set(x);
        gainRow->setSecondaryValueText(dbText(x));
    };
    // Takes over the parameter's present value: 3 dB gives 15 / 24 = 0.625. The row is set without
    // notification, since showing a value must not write it back through onManualValueChanged.
    if (gainParameter.isValid())
    {
        const float x = gainParameter.value();
        gainRow->setManualValue(juce::jlimit(0.0f, 1.0f, (x + 12.0f) / 24.0f), juce::dontSendNotification);
        gainRow->setSecondaryValueText(dbText(x));
    }
    gainRow->updateValueText();
    configureRow(*gainRow, "mobiledsp_row_desc_eq_gain");
    addAndMakeVisible(*gainRow);

    // A page without the post-EQ tree has no graph and no listeners, so code outside this block
    // must test responseGraph for null before using it.
    if (postEqBound)
    {
        responseGraph = std::make_unique<FilterGraphPanel>(nullptr, nullptr, true);
        responseGraph->setShowHeaderControls(true);
        responseGraph->setVisibleViewCount(2);
        responseGraph->setHeaderLayoutMode(0);
        responseGraph->setLargeHeaderPills();
        responseGraph->setVisibleChannels(true, true);
        addAndMakeVisible(*responseGraph);
        // The graph was added after the note and would cover it. Raising the note does not give it
        // the focus.
        emptyGraphNote.toFront(false);
        listening = enabledParameter.listen(*this);
        listening.add(gainParameter.listen(*this));
    }

    // Dereferences both rows and all three buttons, so it can run only once they exist. It fills
    // in the labels that have been left empty so far.
    localeChanged();
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    cardTitleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    setEditorColour(statusLine, TemplateConstantsV2::Text::SECONDARY);
    setEditorColour(emptyGraphNote, TemplateConstantsV2::Text::SECONDARY);
    // localeChanged has already made these three calls, but the status line has since been set to
    // the secondary colour. refreshStatus has to run again so that a loaded correction gets its
    // success colour back.
    refreshEnabledState();
    refreshStatus();
    updateCurvePreview();

    // Registered last, when everything the three refresh calls touch has been built.
    if (processor != nullptr)
        processor->setOnResponseUpdated([safe] {
            if (auto* page = safe.getComponent())
            {
                page->refreshEnabledState();
                page->refreshStatus();
                page->updateCurvePreview();
            }
        });
}

// The processor is not deleted here, so its callback is taken back before anything else goes. The
// row and button callbacks are cleared too, so that nothing runs page code while the members are
// being destroyed.
DspPagePostDSPEQ::~DspPagePostDSPEQ()
{
    if (processor != nullptr)
        processor->setOnResponseUpdated(nullptr);
    importButton->onClick = nullptr;
    clearButton->onClick = nullptr;
    if (responseGraph != nullptr)
        responseGraph->onViewChanged = nullptr;
    mixRow->onExpandedChanged = nullptr;
    gainRow->onExpandedChanged = nullptr;
    onLayoutChanged = nullptr;
    fileChooser.reset();
    errorDialog.reset();
    notificationDialog.reset();
    // Ends the listening explicitly while all members still exist, instead of leaving the moment
    // to the order in which members are destroyed.
    listening.reset();
}

// Shared by both rows, so a change of style or of the opening behaviour reaches the two alike.
void DspPagePostDSPEQ::configureRow(MobileStepperComponent& row, const juce::String& descriptionKey)
{
    MobileSheetRows::useRowStyle(row);
    MobileSheetRows::setDescription(row, LocaleManager::getInstance().getString(descriptionKey));
    row.onExpandedChanged =
        [safe = juce::Component::SafePointer<DspPagePostDSPEQ>(this)](MobileStepperComponent* changed, bool opened) {
            if (auto* page = safe.getComponent())
                page->handleDescriptionToggled(changed, opened);
        };
}

void DspPagePostDSPEQ::handleDescriptionToggled(MobileStepperComponent* row, bool opened)
{
    // Opening one description closes the other row's, while closing one leaves the other row
    // alone.
    if (opened)
        MobileSheetRows::closeOthers({mixRow.get(), gainRow.get()}, row);
    // An open description changes the row's height, so the page is laid out first and its listener
    // is told afterwards, when it can ask preferredHeight for the new total.
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

// ---- status ------------------------------------------------------------------------------------

void DspPagePostDSPEQ::refreshEnabledState()
{
    // The switch arrives as a float, so 0.5 and above counts as on. An empty handle counts as off.
    const bool on = enabledParameter.isValid() && enabledParameter.value() >= 0.5f;
    setEditorText(statusLine, eqText(on ? "dsppage_postdspeq_status_enabled" : "dsppage_postdspeq_status_disabled"));
    setEditorColour(statusLine, on ? TemplateConstantsV2::Status::SUCCESS : TemplateConstantsV2::Text::SECONDARY);
}

void DspPagePostDSPEQ::refreshStatus()
{
    // No processor counts as nothing loaded. Clear can then not be pressed, and the note over the
    // graph is shown.
    const bool loaded = processor != nullptr && processor->isCorrectionLoaded();
    clearButton->setEnabled(loaded);
    emptyGraphNote.setVisible(!loaded);
    juce::String text;
    if (loaded)
    {
        // A correction without a file name gets a general name from the language texts. With a
        // file room.csv the line starts with "room.csv - ", followed by the status label, a colon
        // and either the ready or the preparing text.
        auto name = processor->getLoadedFileName();
        if (name.isEmpty())
            name = eqText("postdspeqpanel_status_curve_fallback");
        text = name + " - " + eqText("postdspeqpanel_ir_status") + ": "
               + eqText(processor->isDesignApplied() ? "postdspeqpanel_ir_ready" : "postdspeqpanel_ir_preparing");
    }
    else
        text = eqText("postdspeqpanel_status_no_curve");
    setEditorText(statusLine, text);
    setEditorColour(statusLine, loaded ? TemplateConstantsV2::Status::SUCCESS : TemplateConstantsV2::Text::SECONDARY);
}

// ---- import, clear, preview --------------------------------------------------------------------

void DspPagePostDSPEQ::openCorrectionFileChooser()
{
    // The dialog runs asynchronously, so a chooser that is still held means one is open, and a
    // second tap does nothing.
    if (processor == nullptr || fileChooser != nullptr)
        return;
    fileChooser = std::make_shared<juce::FileChooser>(
        eqText("postdspeqpanel_import_dialog_title"),
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.csv;*.txt;*.eq;*.apo");
    // The callback gets its own share of the chooser, which keeps the object alive while its
    // dialog is open and while its callback runs, even after the page has dropped its share.
    auto chooser = fileChooser;
    fileChooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [safe = juce::Component::SafePointer<DspPagePostDSPEQ>(this), chooser](const juce::FileChooser& fc) {
            auto* page = safe.getComponent();
            if (page == nullptr)
                return;
            page->handleChosenFile(fc.getResult());
            // Only this chooser is dropped, not another one the page may hold by now. Until the
            // member is null again, the import button opens nothing.
            if (page->fileChooser == chooser)
                page->fileChooser.reset();
        });
}

void DspPagePostDSPEQ::handleChosenFile(const juce::File& file)
{
    // A cancelled dialog returns an empty file, which ends here without a message. So does a
    // folder, or a file that no longer exists.
    if (processor == nullptr || file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
        return;
    if (processor->loadCorrectionFromFile(file))
    {
        refreshStatus();
        updateCurvePreview();
        showImportNotification(eqText("postdspeqpanel_import_success_title"),
                               eqText("postdspeqpanel_import_success_message"));
        return;
    }
    // The graph is left as it was after a failed load. The failure text stays in the status line
    // until the next refresh, and the same text goes into the dialog.
    const auto failure = eqText("postdspeqpanel_import_load_failed");
    setEditorText(statusLine, failure);
    setEditorColour(statusLine, TemplateConstantsV2::Status::DANGER);
    showImportError(failure);
}

void DspPagePostDSPEQ::clearCorrection()
{
    if (processor == nullptr)
        return;
    // The page does not blank its own controls; it reads the status and curves back from the
    // processor, as it does after an import.
    processor->clearCorrection();
    refreshStatus();
    updateCurvePreview();
}

void DspPagePostDSPEQ::showImportNotification(const juce::String& title, const juce::String& message)
{
    // The earlier dialog is destroyed before the next one is made. With the assignment alone, both
    // would exist for a moment.
    notificationDialog.reset();
    notificationDialog = CustomNotificationDialog::show(this, title, message,
                                                        [safe = juce::Component::SafePointer<DspPagePostDSPEQ>(this)] {
                                                            if (auto* page = safe.getComponent())
                                                                page->notificationDialog.reset();
                                                        });
}

void DspPagePostDSPEQ::showImportError(const juce::String& message)
{
    errorDialog.reset();
    errorDialog = CustomErrorDialog::show(this, eqText("postdspeqpanel_import_error_title"), message,
                                          [safe = juce::Component::SafePointer<DspPagePostDSPEQ>(this)] {
                                              // Called from the dialog's own button: delete it afterwards.
                                              juce::MessageManager::callAsync([safe] {
                                                  // The page is looked up once more, because it may
                                                  // have been deleted between the posting and this
                                                  // call.
                                                  if (auto* page = safe.getComponent())
                                                      page->errorDialog.reset();
                                              });
                                          });
}

void DspPagePostDSPEQ::updateCurvePreview()
{
    if (responseGraph == nullptr)
        return;
    // Slot 0 of the graph shows the correction curve and slot 1 the resulting response. Passing
    // empty lists clears slot 0, so an old curve does not stay after Clear.
    std::vector<float> f, l, r;
    const bool curves = processor != nullptr && processor->getPreparedCorrectionCurves(f, l, r);
    if (curves)
        responseGraph->setGraphData(0, f, l, r, eqText("postdspeqpanel_curve_preview"));
    else
        responseGraph->setGraphData(0, {}, {}, {}, eqText("postdspeqpanel_curve_preview"));

    if (processor != nullptr)
    {
        std::vector<float> rf, rl, rr;
        std::vector<float> irLeft, irRight;
        float rate = 0.0f;
        // Ready-made filter responses come first. The impulse response is turned into a frequency
        // response only when there are none, and slot 1 is emptied when the processor has neither.
        if (processor->getFilterResponses(rf, rl, rr))
            responseGraph->setGraphData(1, rf, rl, rr, "Filter Response");
        else if (processor->getImpulseResponse(irLeft, irRight, rate))
        {
            std::vector<float> lf, ldb, rightF, rdb;
            // setGraphData takes one frequency list for both channels, so the left channel's list
            // is used and the right one's is dropped.
            FilterGraphPanel::computeIRFrequencyResponse(irLeft, rate, lf, ldb);
            FilterGraphPanel::computeIRFrequencyResponse(irRight, rate, rightF, rdb);
            if (!lf.empty())
            {
                // The graph takes magnitude lists as long as its frequency list.
                if (rdb.size() != ldb.size())
                    rdb = ldb;
                responseGraph->setGraphData(1, lf, ldb, rdb, "IR Response");
            }
        }
        else
            responseGraph->setGraphData(1, {}, {}, {}, "IR Response");
    }
    // refreshStatus sets the same visibility from whether a correction is loaded. When this runs
    // after it, what counts is whether the processor could supply curves to draw.
    emptyGraphNote.setVisible(!curves);
}

// ---- texts, theme, parameters ------------------------------------------------------------------

void DspPagePostDSPEQ::setButtonText(HorizontalButton& button, const juce::String& text)
{
    // An unchanged label is left alone, which saves the repaint.
    if (button.getButtonText() == text)
        return;
    button.setStateTexts(text, text);
    button.repaint();
}

// Fetches the page's translated texts again. It runs in the constructor as well as on a language
// change, so it must not rely on an earlier language or layout.
void DspPagePostDSPEQ::localeChanged()
{
    blurbText = eqText("mobiledsp_blurb_corrective_eq");
    sectionLabelText = eqText("mobiledsp_section_essentials");
    titleLabel.setText(eqText("postdspeqpanel_title"), juce::dontSendNotification);
    cardTitleLabel.setText(eqText("dsppage_postdspeq_card_title"), juce::dontSendNotification);
    setEditorText(emptyGraphNote, eqText("postdspeqpanel_graph_empty"));
    mixRow->setLabel(eqText("dsppage_postdspeq_wet_dry"));
    gainRow->setLabel(eqText("postdspeqpanel_gain"));
    MobileSheetRows::setDescription(*mixRow, eqText("mobiledsp_row_desc_eq_mix"));
    MobileSheetRows::setDescription(*gainRow, eqText("mobiledsp_row_desc_eq_gain"));
    setButtonText(*importButton, eqText("postdspeqpanel_import_csv"));
    setButtonText(*clearButton, eqText("postdspeqpanel_clear"));
    powerToggle->setTooltip(eqText("tooltip_dsppage_postdspeq_power"));
    importButton->setTooltip(eqText("tooltip_postdspeqpanel_import"));
    clearButton->setTooltip(eqText("tooltip_postdspeqpanel_clear"));
    refreshEnabledState();
    refreshStatus();
    // The title of the correction curve is a translated text and is handed over together with the
    // data, so the data has to be set again.
    updateCurvePreview();
    // Blurb and row descriptions can wrap to other heights in a new language, so the layout
    // follows the texts and the listener is told last.
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

void DspPagePostDSPEQ::refreshThemeColours()
{
    namespace TC = TemplateConstantsV2;
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    cardTitleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    for (auto* editor : {&statusLine, &emptyGraphNote})
        setEditorColour(*editor, TC::Text::SECONDARY);
    // The cached border gradient still holds the old theme's colours. An empty rectangle no longer
    // matches the card, so the next paint builds it anew.
    gradientRect = {};
    mixRow->refreshThemeColours();
    gainRow->refreshThemeColours();
    powerToggle->refreshThemeColours();
    importButton->repaint();
    clearButton->repaint();
    repaint();
}

void DspPagePostDSPEQ::parameterChanged(ParamId id, float newValue)
{
    // The posted calls may run after the page has gone, so they hold a safe pointer and copies of
    // the values, not this.
    juce::Component::SafePointer<DspPagePostDSPEQ> safe(this);
    if (enabledParameter.is(id))
        juce::MessageManager::callAsync([safe] {
            if (auto* page = safe.getComponent())
            {
                page->refreshEnabledState();
                page->refreshStatus();
            }
        });
    else if (gainParameter.is(id))
        juce::MessageManager::callAsync([safe, v = (newValue + 12.0f) / 24.0f, x = newValue] {
            if (auto* page = safe.getComponent())
            {
                page->gainRow->setManualValue(juce::jlimit(0.0f, 1.0f, v), juce::dontSendNotification);
                page->gainRow->updateValueText();
                page->gainRow->setSecondaryValueText(dbText(x));
            }
        });
}

// ---- layout and painting -----------------------------------------------------------------------

void DspPagePostDSPEQ::resized()
{
    // The page has a margin of 15 on every side. Each part's top is read from the stack before
    // take is called for its height, and the parts follow one another in the order preferredHeight
    // adds them up.
    const int d = std::max(0, getWidth() - 30);
    MobileSheetRows::Stack stack{15, std::max(0, getHeight() - 30)};
    auto take = [&stack](int size) { return stack.take(size); };

    const int hh = take(36);
    const int s = std::min(d, 36);
    // The toggle keeps its 36 pixels and is centred on the space there is: with d = 20 it starts
    // at 15 - 8 = 7. The title gets what is left beside it, down to zero.
    powerToggle->setBounds(15 + (s - 36) / 2, 15 + (hh - 36) / 2, 36, 36);
    const int gap = std::min(10, d - s);
    titleLabel.setBounds(15 + s + gap, 15, d - s - gap, hh);
    cardTitleLabel.setBounds({});

    take(8);
    int top = stack.y;
    blurbArea = {15, top, d, take(MobileSectionLabel::blurbHeightForWidth(blurbText, d))};
    take(12);
    top = stack.y;
    graphCardArea = {15, top, d, take(kGraphCardHeight)};
    if (responseGraph != nullptr)
        responseGraph->setBounds(graphCardArea);
    // The note lies over the graph, inset by 14 at the sides and 10 above and below. A very small
    // card gives it a size of zero rather than a negative one.
    emptyGraphNote.setBounds(graphCardArea.getX() + 14, graphCardArea.getY() + 10,
                             std::max(0, graphCardArea.getWidth() - 28), std::max(0, graphCardArea.getHeight() - 20));
    take(8);
    top = stack.y;
    statusLine.setBounds(15, top, d, take(34));
    take(8);
    top = stack.y;
    const int rowH = take(36);
    // The two buttons share the width with a gap of 8 between them: d = 330 gives 161 each, which
    // fills the row exactly. An odd width such as 331 leaves one pixel free at the right.
    const int bw = std::max(0, (d - 8) / 2);
    const int importW = std::min(d, bw);
    importButton->setBounds(15, top, importW, rowH);
    const int g = std::min(8, d - importW);
    clearButton->setBounds(15 + importW + g, top, std::min(d - importW - g, bw), rowH);
    take(12);
    top = stack.y;
    sectionLabelArea = {15, top, d, take(20)};
    take(6);
    top = stack.y;
    // The height depends on whether the row's description is open, which is why opening or closing
    // one lays the page out again.
    mixRow->setBounds(15, top, d, take(MobileSheetRows::rowHeight(*mixRow, d)));
    take(8);
    top = stack.y;
    gainRow->setBounds(15, top, d, take(MobileSheetRows::rowHeight(*gainRow, d)));
}

int DspPagePostDSPEQ::preferredHeight(int width) const
{
    const int d = std::max(0, width - 30);
    // The sum follows resized from top to bottom, with a margin of 15 at either end. The plain
    // numbers come to 218; the blurb, the graph card and the two rows are added to that. A height
    // changed in one place only would leave a gap or cut off the last row.
    return 15 + 36 + 8 + MobileSectionLabel::blurbHeightForWidth(blurbText, d) + 12 + kGraphCardHeight + 8 + 34 + 8 + 36
           + 12 + 20 + 6 + MobileSheetRows::rowHeight(*mixRow, d) + 8 + MobileSheetRows::rowHeight(*gainRow, d) + 15;
}

void DspPagePostDSPEQ::paintContent(juce::Graphics& g)
{
    namespace TC = TemplateConstantsV2;
    MobileSectionLabel::paintBlurb(g, blurbArea, blurbText);
    if (graphCardArea.getWidth() > 0 && graphCardArea.getHeight() > 0)
    {
        const auto card = graphCardArea.toFloat();
        g.setColour(TC::CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0x73));
        g.fillRoundedRectangle(card, 8.0f);
        // The gradient runs from corner to corner of the card, so it is rebuilt when the card
        // moves or changes size, or after refreshThemeColours has emptied gradientRect. Other
        // repaints reuse it.
        if (gradientRect != graphCardArea)
        {
            cardBorderGradient =
                juce::ColourGradient(TC::RoundedPanel::BORDER_GRADIENT_1, card.getX(), card.getY(),
                                     TC::RoundedPanel::BORDER_GRADIENT_4, card.getRight(), card.getBottom(), false);
            cardBorderGradient.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
            cardBorderGradient.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
            gradientRect = graphCardArea;
        }
        g.setGradientFill(cardBorderGradient);
        // Moving the outline in by half a pixel keeps its full width of 1 inside the card.
        g.drawRoundedRectangle(card.getX() + 0.5f, card.getY() + 0.5f, std::max(card.getWidth() - 1.0f, 0.0f),
                               std::max(card.getHeight() - 1.0f, 0.0f), 8.0f, 1.0f);
    }
    MobileSectionLabel::paint(g, sectionLabelArea, sectionLabelText);
}

// ---- demonstration targets ---------------------------------------------------------------------

void DspPagePostDSPEQ::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    juce::Component::SafePointer<DspPagePostDSPEQ> safe(this);
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::postDSPEQPage, this,
        "Corrective EQ module sheet (Sound offset 5): final-stage correction, wet/dry MIX and "
        "GAIN rows under ESSENTIALS, and the response preview.");
    MobileDemoRegistration::registerBoundControl(registry, Ids::Toggle::postDSPEQEnabled, powerToggle.get(),
                                                 "Enable or disable the Post DSP EQ correction stage.", "toggle");
    // The action presses the button instead of calling the page, so a demonstration goes through
    // the same onClick as a tap.
    MobileDemoRegistration::registerButton(
        registry, Ids::Button::postDSPEQImport, importButton.get(),
        [safe] {
            if (auto* page = safe.getComponent())
                page->importButton->triggerClick();
        },
        "Import a correction file for the Post DSP EQ page.");
    MobileDemoRegistration::registerButton(
        registry, Ids::Button::postDSPEQClear, clearButton.get(),
        [safe] {
            // triggerClick has no effect on a disabled button, so this does nothing while no
            // correction is loaded.
            if (auto* page = safe.getComponent())
                page->clearButton->triggerClick();
        },
        "Clear the currently loaded Post DSP EQ correction file.");
    MobileDemoRegistration::registerBoundControl(registry, Ids::Control::postDSPEQWetDry, mixRow.get(),
                                                 "Adjust the Post DSP EQ wet dry mix.", "slider");
    MobileDemoRegistration::registerBoundControl(registry, Ids::Control::postDSPEQGain, gainRow.get(),
                                                 "Adjust the Post DSP EQ output gain.", "slider");
    // A page without a graph has no selector to point at. The getter then returns an empty value
    // and the setter does nothing.
    juce::Component* selector = responseGraph != nullptr ? &responseGraph->getHeaderBar().viewPills : nullptr;
    MobileDemoRegistration::registerGetSet(
        registry, Ids::Control::postDSPEQGraphMode, selector,
        [safe] {
            auto* page = safe.getComponent();
            return page != nullptr && page->responseGraph != nullptr ? juce::var(page->responseGraph->getCurrentView())
                                                                     : juce::var();
        },
        [safe](const juce::var& value) {
            auto* page = safe.getComponent();
            if (page == nullptr || page->responseGraph == nullptr)
                return;
            auto& graph = *page->responseGraph;
            // A value of 1 selects view 1; anything else selects view 0. Asking for the view
            // already shown changes nothing and reports nothing.
            const int view = (int) value == 1 ? 1 : 0;
            if (view == graph.getCurrentView())
                return;
            auto& grid = graph.getGrid();
            // The lock and the range are read before the view changes and put back afterwards, so
            // that a range the user has locked stays the same in both views.
            const bool locked = grid.isYAxisLocked();
            const float low = grid.getYAxisConfig().minValue, high = grid.getYAxisConfig().maxValue;
            graph.setCurrentView(view);
            graph.syncViewControls();
            graph.updateCurrentDisplay();
            if (locked)
                grid.setYAxisRange(low, high, true);
            // Reported only after the axis range has been restored, so a listener finds the graph
            // in its final state.
            if (graph.onViewChanged)
                graph.onViewChanged(view);
        },
        "Graph mode selector for switching the Post DSP EQ response preview between target and filter views.",
        "comboBox");
}
