// The preset panel's texts in the current language, re-applied on every language change.

#include "presets/browser/PresetPanel.h"

#include "processor/ProcessorModels.h"

#include "common/LocaleStrings.h"
#include "common/TooltipStrings.h"

// Brings the panel's texts into the current language: labels, buttons, tooltips and column names
// first, through applyTexts, then the preset list, the layout and the paint. The work is done on
// the message thread, and a call from another thread posts itself there and returns. A panel that
// is being destroyed or has no parent is left as it is. applyTexts skips controls that do not
// exist yet, so it does not depend on the whole panel having been built.
void PresetPanel::localeChanged()
{
    if (destroying.load(std::memory_order_acquire) || getParentComponent() == nullptr)
        return;
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The panel may be deleted, start its destruction or leave its parent between posting and
        // running, so the weak reference, the flag and the parent are all tested again on the
        // message thread.
        juce::MessageManager::callAsync([weak = juce::WeakReference<PresetPanel>(this)] {
            if (auto* panel = weak.get(); panel != nullptr && !panel->destroying.load(std::memory_order_acquire)
                                          && panel->getParentComponent() != nullptr)
                panel->localeChanged();
        });
        return;
    }
    // A relabelling that leads to another (a table refresh that asks for texts) returns at once.
    static bool relabelling = false;
    // The flag is one for all panels, as it is a function static. It can be a plain bool because
    // this point is reached on the message thread alone.
    if (relabelling)
        return;
    // The guard puts the flag back to false on every way out, exceptions included; a flag left at
    // true would block all later relabelling.
    const juce::ScopedValueSetter<bool> guard(relabelling, true);
    // This call leaves the row lists themselves alone: the reset action and the limiter headings
    // hold finished text in their rows, which a repaint would draw in the former language.
    applyTexts();
    refreshPresetList();
    resized();
    repaint();
}

void PresetPanel::applyTexts()
{
    using namespace LocaleStrings;
    auto text = [this](const char** table) { return getLocalizedText(table, models.parameters.language()); };
    auto tip = [this](const char** table) {
        return TooltipStrings::getTooltipText(table, models.parameters.language());
    };

    titleLabel.setText(text(presetpanel_title), juce::dontSendNotification);
    if (titleBarLabel != nullptr)
        titleBarLabel->setText(text(presetpanel_title), juce::dontSendNotification);

    // One row of the table below. The pointers are borrowed for the length of this call, and a
    // null tooltip marks a button that has none to set.
    struct ButtonText
    {
        HorizontalButton* button;
        const char** label;
        const char** tooltip;
    };
    const ButtonText buttons[] = {
        {closeButton.get(), presetpanel_close, TooltipStrings::preset_close},
        {openButton.get(), presetpanel_open, nullptr},
        {loadButton.get(), presetpanel_load, TooltipStrings::preset_load},
        {saveButton.get(), presetpanel_save, TooltipStrings::preset_save},
        {resaveButton.get(), presetpanel_resave, TooltipStrings::preset_resave},
        {deleteButton.get(), presetpanel_delete, TooltipStrings::preset_delete},
        {exportButton.get(), presetpanel_to_onyr, TooltipStrings::export_preset_to_onyr},
        {filterButton.get(), presetpanel_filter, TooltipStrings::preset_filter},
        {sourceAllButton.get(), presetpanel_all, TooltipStrings::preset_type_all},
        {sourceFactoryButton.get(), presetpanel_factory, TooltipStrings::preset_type_factory},
        {sourceUserButton.get(), presetpanel_user, TooltipStrings::preset_type_user},
    };
    for (const auto& entry : buttons)
    {
        // Buttons that have not been created are passed over, so applyTexts can run on a partly
        // built panel.
        if (entry.button == nullptr)
            continue;
        const auto label = text(entry.label);
        // Both states get the same label, so toggling a button does not change its text.
        entry.button->setStateTexts(label, label);
        // With a null table the button keeps whatever tooltip it already had, as the open button
        // does.
        if (entry.tooltip != nullptr)
            entry.button->setTooltip(tip(entry.tooltip));
    }

    exportHintLabel.setText(text(presetpanel_export_hint), juce::dontSendNotification);
    if (titleBarSettingsButton != nullptr)
        titleBarSettingsButton->setTooltip(text(presetsettings_gear_tooltip));

    // The first number is an index into tableTitleLabels. Labels 1 and 2 are not touched here, so
    // reordering that array means changing these indices too.
    const std::pair<size_t, std::pair<const char**, const char**>> captions[] = {
        {0, {presetpanel_table1_title, TooltipStrings::preset_table_all}},
        {3, {presetpanel_table2_title, TooltipStrings::preset_table_pass1}},
        {4, {presetpanel_table3_title, TooltipStrings::preset_table_pass2}},
    };
    for (const auto& [index, tables] : captions)
    {
        tableTitleLabels[index].setText(text(tables.first), juce::dontSendNotification);
        tableTitleLabels[index].setTooltip(tip(tables.second));
    }

    auto setColumns = [&](const std::unique_ptr<StylizedTableContainer>& table,
                          std::initializer_list<const char**> columnTexts) {
        if (auto* list = listOf(table))
        {
            // Column ids start at 1 and follow the order of the texts: for presetTable, 1 is the
            // name and 2 the source. PresetTableModel tests the same numbers when it paints, so
            // the order of a list must match the columns.
            int columnId = 1;
            for (auto* column : columnTexts)
                list->getHeader().setColumnName(columnId++, text(column));
        }
    };
    setColumns(masterTable, {presetpanel_col_category});
    setColumns(subcategoryTable, {presetpanel_col_subcategory});
    setColumns(presetTable, {presetpanel_col_name, presetpanel_col_source});
    setColumns(limiterPass1Table, {presetpanel_col_category, presetpanel_col_preset});
    setColumns(limiterPass2Table, {presetpanel_col_category, presetpanel_col_preset});

    searchLabel.setText(text(presetpanel_search) + ":", juce::dontSendNotification);
    applySearchEditorTheme();
    searchEditor.setTooltip(tip(TooltipStrings::preset_search));

    // Category and group names are looked up during painting, so a repaint translates them without
    // new rows. updateContent also has the name cells supplied afresh.
    for (auto* table : {&masterTable, &subcategoryTable, &presetTable, &limiterPass1Table, &limiterPass2Table})
        if (auto* list = listOf(*table))
        {
            list->updateContent();
            list->repaint();
        }
}
