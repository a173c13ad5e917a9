// The preset panel's construction, its children, its theme and its teardown.

#include "presets/browser/PresetPanel.h"

#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetEQDirectoryManager.h"
#include "presets/browser/PresetTableModel.h"
#include "presets/views/PresetSettingsComponent.h"
#include "processor/ProcessorModels.h"

namespace TC = TemplateConstantsV2;

namespace
{
// One header column. The caption points to a set of translations, from which textForLanguage picks
// one when the header is built.
struct ColumnSpec
{
    int id;
    const char* const* caption;
    int width, minimum, maximum;
};

// The fixed layout of one table, read once by createTables().
struct TableSpec
{
    const char* name;
    std::vector<ColumnSpec> columns;
    int rowHeight;
    // True switches the horizontal scroll bar off; false leaves the viewport's own setting alone.
    bool verticalScrollOnly;
};

// The order of the entries is a contract: createTables() pairs entry i with container i and model
// i, so a table added or moved here must be added or moved there too. Index 2, for example, is the
// preset table, with columns of 260 and 130 pixels before stretching.
const std::array<TableSpec, 5>& tableSpecs()
{
    using namespace LocaleStrings;
    static const std::array<TableSpec, 5> specs{{
        {"MasterCategories", {{1, presetpanel_col_category, 160, 80, 300}}, 38, true},
        {"Subcategories", {{1, presetpanel_col_subcategory, 200, 80, 400}}, 34, false},
        {"Presets", {{1, presetpanel_col_name, 260, 100, 600}, {2, presetpanel_col_source, 130, 50, 200}}, 34, true},
        {"L1Presets",
         {{1, presetpanel_col_category, 150, 50, 200}, {2, presetpanel_col_preset, 100, 50, 300}},
         32,
         false},
        {"L2Presets",
         {{1, presetpanel_col_category, 150, 50, 200}, {2, presetpanel_col_preset, 100, 50, 300}},
         32,
         false},
    }};
    return specs;
}
} // namespace

// Builds in dependent steps: child components, then the row models, then the tables that use them,
// then colours and texts, then the first rows and the folder scan. The clock and the delayed call
// are held as functions, so the slide reads time through clock() and not from JUCE directly.
PresetPanel::PresetPanel(const ProcessorModels& modelsToUse, const ProcessorPresets& presetsToUse)
    : clock([] { return juce::Time::currentTimeMillis(); }), callAfterDelay([](int ms, std::function<void()> callback) {
          juce::Timer::callAfterDelay(ms, std::move(callback));
      }),
      models(modelsToUse), presets(presetsToUse)
{
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(false);
    setInterceptsMouseClicks(true, true);

    // Added without being made visible, unlike most children here.
    background = std::make_unique<DynamicBackgroundContainer>(models.parameters, true);
    background->setRoundedCorners(true, 15.0f);
    addChildComponent(*background);

    FrostedGlassCard::Settings frost;
    frost.enhancedEffects = true;
    frost.saturation = 1.0f;
    frost.noiseOpacity = 0.0f;
    frost.glowEnabled = false;
    frost.borderEnabled = false;
    frost.fallbackFillEnabled = false;
    frost.cornerRadius = 15.0f;
    frost.blurRadius = 16;
    frost.downsampleScale = 0.25f;
    frost.tint = TC::AudioPlayer::FROSTED_TINT;
    // The capture is taken from the parent, which contains this panel, so the panel is named here
    // as the component to keep out of its own backdrop.
    frost.hideDuringCapture = this;
    frost.keepBackgroundOnMove = true; // paint gives the card its bounds; the capture stays
    frostCard.setSettings(frost);

    createTitleBarCloseButton();
    createTitleBarSettingsButton();

    titleBarLabel = std::make_unique<juce::Label>(
        "title", LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_title, models.parameters.language()));
    titleBarLabel->setFont(juce::Font(18.0f, juce::Font::bold));
    titleBarLabel->setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(*titleBarLabel);
    slideProgress = 0.0f;
    shown = false;

    // The folders are created before scanBeside() further down starts to walk them.
    PresetDirectoryManager::getInstance().getDirectories().ensureDirectoriesExist();
    PresetEQDirectoryManager::getInstance().getDirectories().ensureDirectoriesExist();
    PathConstants::ensureSharedCrossfeedDirectoryExists();
    PathConstants::ensureSharedPostDSPEQDirectoryExists();
    PathConstants::ensureSharedGraphsDirectoryExists();
    PathConstants::ensureSharedColorDirectoryExists();

    setupComponents();

    // The dialogs' answers go to the save, deletion and resave paths.
    saveRequestHandler = [this](const juce::String& name, const juce::String& presetType,
                                const juce::String& description, bool limiterStage1) {
        performSavePreset(name, presetType, description, limiterStage1);
    };
    // Like the save handler, this captures the panel by pointer, so it may be called only while
    // the panel is alive.
    deletionHandler = [this](int rowIndex, const PresetInfo& info) { performPresetDeletion(rowIndex, info); };
    resaveHandler = [this](const PresetInfo& info) { performResave(info); };

    // Each model ties one table to one row vector. They have to exist before createTables(), which
    // hands their raw pointers to the list boxes.
    masterModel = std::make_unique<PresetTableModel>(*this, masterRows);
    subcategoryModel = std::make_unique<PresetTableModel>(*this, subcategoryRows);
    presetModel = std::make_unique<PresetTableModel>(*this, presetRows);
    limiterPass1Model = std::make_unique<PresetTableModel>(*this, limiterPass1Rows);
    limiterPass2Model = std::make_unique<PresetTableModel>(*this, limiterPass2Rows);
    createTables();

    // This must follow createTables(), because the gradient is skipped for containers that do not
    // exist yet.
    applyTableBorderGradient();
    applyThemeColours();
    applyTexts();

    // The tables start empty; the folders are walked beside the message thread, and what they
    // hold arrives with the tables rebuilt.
    buildMasterCategoryRows();
    // With no category chosen yet there is nothing to fill; setVisible() picks a starting category
    // when the panel is first shown.
    if (selectedMaster.isNotEmpty())
    {
        populateSubcategories();
        populatePresets();
    }
    buildL1TableStructure();
    buildL2TableStructure();
    scanBeside();

    // A change of size leads to resized(), so it waits until the children to be laid out exist.
    setSize(942, 600);
    setLookAndFeel(&lookAndFeel);
    // Added after the tables and buttons, so the dialogs lie above them.
    addAndMakeVisible(dialogLayer);
    // Registered once the tables and rows are in place, since a change message goes straight to
    // refreshPresetList().
    models.services.dataChanged().addChangeListener(this);
    filterPresets({});
}

// Cuts the ties to the outside before the members go: the timer, the change source, posted work,
// the locale manager, and then the pointers the list boxes hold.
PresetPanel::~PresetPanel()
{
    stopTimer();
    models.services.dataChanged().removeChangeListener(this);
    // Pairs with the acquire load in acceptsPostedWork(), so work that asks after this point is
    // turned away.
    destroying.store(true, std::memory_order_release);
    LocaleManager::getInstance().removeLocaleListener(this);
    // JUCE components do not own their look and feel, so it is detached before the member it
    // points to is destroyed.
    setLookAndFeel(nullptr);
    for (auto* table : {&masterTable, &subcategoryTable, &presetTable, &limiterPass1Table, &limiterPass2Table})
        if (auto* list = listOf(*table))
        {
            list->setLookAndFeel(nullptr);
            // The list box keeps a plain pointer to its model; clearing it means the order in
            // which models and tables are destroyed no longer matters.
            list->setModel(nullptr);
        }
}

void PresetPanel::setupComponents()
{
    auto& locale = LocaleManager::getInstance();
    titleLabel.setText(LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_title, models.parameters.language()),
                       juce::dontSendNotification);
    titleLabel.setFont(juce::Font(24.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    // Creates a button with its localized text, registers the panel as its listener and shows it.
    // With toggles set, a click flips the button's state and it stays that way; otherwise it acts
    // as a plain push button. The source buttons at the end of this method are made the same way.
    auto makeButton = [this, &locale](std::unique_ptr<HorizontalButton>& button, const char* key, bool toggles) {
        button = std::make_unique<HorizontalButton>(locale.getString(key));
        button->setClickingTogglesState(toggles);
        button->addListener(this);
        addAndMakeVisible(*button);
    };
    makeButton(closeButton, "presetpanel_close", false);
    makeButton(openButton, "presetpanel_open", true);
    makeButton(loadButton, "presetpanel_load", false);
    makeButton(saveButton, "presetpanel_save", false);
    makeButton(resaveButton, "presetpanel_resave", false);
    makeButton(deleteButton, "presetpanel_delete", false);
    makeButton(exportButton, "presetpanel_to_onyr", false);

    exportHintLabel.setText(locale.getString("presetpanel_export_hint"), juce::dontSendNotification);
    exportHintLabel.setFont(juce::Font(11.0f));
    exportHintLabel.setJustificationType(juce::Justification::centred);
    exportHintLabel.setMinimumHorizontalScale(0.75f);
    addAndMakeVisible(exportHintLabel);

    searchLabel.setText(locale.getString("presetpanel_search") + ":", juce::dontSendNotification);
    searchLabel.setFont(juce::Font(14.0f, juce::Font::bold));
    searchLabel.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(searchLabel);

    applySearchEditorTheme();
    // Each edit stores the text, filters by it and shows the clear button only while there is
    // something to clear. The null check is needed because that button is created further down.
    searchEditor.onTextChange = [this] {
        searchText = searchEditor.getText();
        filterPresets(searchText);
        if (clearSearchButton != nullptr)
            clearSearchButton->setVisible(searchText.isNotEmpty());
    };
    addAndMakeVisible(searchEditor);

    // One caption for each table, in the order of the tables. A null entry means the table has no
    // title: its label is still added as a child, but stays hidden and without text.
    const std::array<const char* const*, 5> captions{LocaleStrings::presetpanel_table1_title, nullptr, nullptr,
                                                     LocaleStrings::presetpanel_table2_title,
                                                     LocaleStrings::presetpanel_table3_title};
    for (size_t i = 0; i < tableTitleLabels.size(); ++i)
    {
        auto& label = tableTitleLabels[i];
        if (captions[i] == nullptr)
        {
            addChildComponent(label);
            continue;
        }
        label.setText(LocaleStrings::textForLanguage(captions[i], models.parameters.language(), ""),
                      juce::dontSendNotification);
        label.setFont(juce::Font(18.0f, juce::Font::bold));
        label.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(label);
    }

    clearSearchButton = std::make_unique<juce::TextButton>("X");
    clearSearchButton->setButtonText("X");
    clearSearchButton->onClick = [this] {
        // The editor posts its change message, so onTextChange follows a little later and empties
        // searchText; the direct call to filterPresets() lets the list react at once.
        searchEditor.setText({}, juce::sendNotification);
        filterPresets({});
        clearSearchButton->setVisible(false);
    };
    addAndMakeVisible(*clearSearchButton);

    makeButton(filterButton, "presetpanel_filter", false);
    makeButton(sourceAllButton, "presetpanel_all", true);
    makeButton(sourceFactoryButton, "presetpanel_factory", true);
    makeButton(sourceUserButton, "presetpanel_user", true);
    // The panel starts with all sources chosen. No notification is sent, so the listener does not
    // take this for a click.
    sourceAllButton->setToggleState(true, juce::dontSendNotification);
}

// Builds the five tables from tableSpecs(). The models must already exist, and the three arrays
// run in parallel, so one index selects the container, the model and the layout.
void PresetPanel::createTables()
{
    // These are pointers to the owning members, because the containers are created in the loop
    // below and stored through them.
    const std::array<std::unique_ptr<StylizedTableContainer>*, 5> containers{
        &masterTable, &subcategoryTable, &presetTable, &limiterPass1Table, &limiterPass2Table};
    const std::array<PresetTableModel*, 5> tableModels{masterModel.get(), subcategoryModel.get(), presetModel.get(),
                                                       limiterPass1Model.get(), limiterPass2Model.get()};
    const int language = models.parameters.language();
    for (size_t i = 0; i < containers.size(); ++i)
    {
        const auto& spec = tableSpecs()[i];
        auto list = std::make_unique<juce::TableListBox>(spec.name, tableModels[i]);
        auto& header = list->getHeader();
        for (const auto& column : spec.columns)
            header.addColumn(LocaleStrings::textForLanguage(column.caption, language, ""), column.id, column.width,
                             column.minimum, column.maximum, juce::TableHeaderComponent::defaultFlags);
        // The widths in the layout are starting values: the columns are stretched to fill the
        // table, within their minimum and maximum.
        header.setStretchToFitActive(true);
        list->setMultipleSelectionEnabled(false);
        // A click on the selected row takes its selection away again.
        list->setClickingTogglesRowSelection(true);
        list->setRowHeight(spec.rowHeight);
        if (spec.verticalScrollOnly)
            list->getViewport()->setScrollBarsShown(true, false);
        // One vertical step scrolls by exactly one row, such as 38 pixels in the master table and
        // 34 in the preset table.
        list->getViewport()->setSingleStepSizes(20, spec.rowHeight);

        auto& container = *containers[i];
        container = std::make_unique<StylizedTableContainer>();
        // The container takes ownership of the list here; from now on listOf() is the way to reach
        // it.
        container->setTableListBox(std::move(list));
        addAndMakeVisible(*container);
    }
}

// Returns null while the container has not been created, so callers test the result before using
// it.
juce::TableListBox* PresetPanel::listOf(const std::unique_ptr<StylizedTableContainer>& table)
{
    return table != nullptr ? table->getTableListBox() : nullptr;
}

void PresetPanel::applyThemeColours()
{
    if (titleBarLabel != nullptr)
        titleBarLabel->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    searchLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    for (auto& label : tableTitleLabels)
        label.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    applyExportHintColour();
}

void PresetPanel::applyExportHintColour()
{
    // The hint is small: on the frosted card (whose surface is what lies behind the panel, under
    // its tint) the secondary colour goes towards black or white only as far as it must to read.
    const bool onFrost = !compactMode && !chromeHidden;
    // The result depends on the label's bounds and on the captured backdrop, so this has to run
    // again after a layout or a new capture, as show() and recaptureFrostIfSettled() do.
    const auto colour = onFrost ? frostCard.readableOnSurface(TC::Text::SECONDARY, exportHintLabel.getBounds(), 5.0)
                                : TC::Text::SECONDARY;
    exportHintLabel.setColour(juce::Label::textColourId, colour);
}

void PresetPanel::applyTableBorderGradient()
{
    // The four colours sit at 0, 0.08, 0.87 and 1 along a diagonal, the same stops that paint()
    // uses for the panel's own border.
    juce::ColourGradient gradient(TC::RoundedPanel::BORDER_GRADIENT_1, 0.0f, 0.0f, TC::RoundedPanel::BORDER_GRADIENT_4,
                                  100.0f, 100.0f, false);
    gradient.addColour(0.08, TC::RoundedPanel::BORDER_GRADIENT_2);
    gradient.addColour(0.87, TC::RoundedPanel::BORDER_GRADIENT_3);
    for (auto* table : {&masterTable, &subcategoryTable, &presetTable, &limiterPass1Table, &limiterPass2Table})
        if (*table != nullptr)
            (*table)->setBorderGradient(gradient);
}

void PresetPanel::applySearchEditorTheme()
{
    searchEditor.setTextToShowWhenEmpty(
        LocaleStrings::getLocalizedText(LocaleStrings::presetpanel_search_placeholder, models.parameters.language()),
        TC::Text::HINT);
    searchEditor.setColour(juce::TextEditor::backgroundColourId, TC::StylizedTable::DEFAULT_BG);
    searchEditor.setColour(juce::TextEditor::textColourId, TC::Text::PRIMARY);
    searchEditor.setColour(juce::TextEditor::highlightColourId,
                           TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 64));
    searchEditor.setColour(juce::TextEditor::highlightedTextColourId, TC::Text::PRIMARY);
    searchEditor.setColour(juce::TextEditor::outlineColourId, TC::Browser::ROW_CATEGORY_BORDER);
    searchEditor.setColour(juce::TextEditor::focusedOutlineColourId,
                           TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 178));
    // In JUCE the text colour set above applies to newly entered text only, so text already in the
    // editor is recoloured separately.
    searchEditor.applyColourToAllText(TC::Text::PRIMARY);
    searchEditor.repaint();
}

// Applies the current theme colours again to what was coloured at construction, then passes the
// change on to the tables and to the settings panel if there is one.
void PresetPanel::refreshThemeColours()
{
    applyThemeColours();
    applyTableBorderGradient();
    applySearchEditorTheme();
    for (auto* table : {&masterTable, &subcategoryTable, &presetTable, &limiterPass1Table, &limiterPass2Table})
        if (*table != nullptr)
            (*table)->refreshThemeColours();
    if (settingsPanel != nullptr)
        settingsPanel->refreshThemeColours();
    // The backdrop was captured with the old colours, so it is taken again; this also works out
    // the hint colour afresh. It does nothing unless the panel is fully open in its normal mode.
    recaptureFrostIfSettled();
    repaint();
}

void PresetPanel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &models.services.dataChanged())
        refreshPresetList();
}

// Work that arrives later asks this before touching the panel. It is refused once destruction has
// begun, and also while the panel has no parent.
bool PresetPanel::acceptsPostedWork() const
{
    return !destroying.load(std::memory_order_acquire) && getParentComponent() != nullptr;
}
