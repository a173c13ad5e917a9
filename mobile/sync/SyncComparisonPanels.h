#pragma once
// The two comparison tables of the sync screen: hearing profiles and user presets, each row with a
// name, a local dot, a server dot and a status text. The preset table sorts its items into six
// fixed groups of fixed categories, shows "(No presets)" for an empty category and folds a group
// away on a click on its header; a group's fold survives every rebuild. Passive views: the owner
// hands in the rows, relabels them after a language change and registers them as targets.
// Message thread.

#include "mobile/sync/SyncRecords.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/StylizedTableContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

/** What the two tables share: the title, the framed table and its four columns. */
class SyncComparisonTableBase : public juce::Component, public Theme::ThemeRefreshable, public juce::TableListBoxModel
{
public:
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    juce::TableListBox* getTable() const noexcept
    {
        return tableContainer != nullptr ? tableContainer->getTableListBox() : nullptr;
    }
    /** Title and the four column names again from their keys, in the current language. */
    void relabel();

    juce::Label titleLabel{"title"};
    std::unique_ptr<StylizedTableContainer> tableContainer;

protected:
    struct ColumnWidths
    {
        int width, minimum, maximum;
    };
    SyncComparisonTableBase(const char* titleKey, const char* nameColumnKey, const juce::String& tableName,
                            const ColumnWidths (&widths)[4]);

    /** The opaque colour a list row is painted in: the panel, shaded on odd rows, or the
        selection over it. */
    static juce::Colour rowGround(int row, bool selected);
    /** The two dots of columns 2 and 3 and the status text of column 4, which keeps its colour as
        far as it reads on the row's `ground`. */
    static void paintPresence(juce::Graphics& g, bool present, juce::Colour colour, int width, int height,
                              float diameter);
    static void paintStatus(juce::Graphics& g, bool local, bool server, const juce::String& absentText, int inset,
                            int width, int height, juce::Colour ground);

private:
    void applyColours();
    /** The presence columns as wide as they are given, or as their names need in the language
        ("Локально"): a name is never squeezed. */
    void fitPresenceColumns();
    const char* titleKey;
    const char* nameColumnKey;
    int presenceWidth = 0, presenceMaximum = 0;
};

class ProfileComparisonPanel : public SyncComparisonTableBase
{
public:
    ProfileComparisonPanel();
    ~ProfileComparisonPanel() override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked(int, int, const juce::MouseEvent&) override {}

    juce::Array<SyncProfileItem> items;
};

class PresetComparisonPanel : public SyncComparisonTableBase
{
public:
    enum class RowType : juce::int32
    {
        GroupHeader = 0,
        CategoryHeader = 1,
        Preset = 2
    };

    struct TableRow
    {
        RowType type = RowType::Preset;
        juce::String key;   // group or category key of a header row
        juce::String label; // header label
        SyncPresetItem item;
        bool isPlaceholder = false;
    };

    struct Category
    {
        const char* key;
        const char* labelKey; // the text key of the shown label
    };
    struct Group
    {
        const char* key;
        const char* labelKey; // the text key of the shown label
        std::vector<Category> categories;
    };
    /** The six groups and their 36 categories, in table order. */
    static const std::vector<Group>& catalogue();

    PresetComparisonPanel();
    ~PresetComparisonPanel() override;

    /** Rebuilds `rows` from `items` and the groups' folds; the caller refreshes the table. */
    void buildTableStructure();

    bool isGroupCollapsed(const juce::String& group) const;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked(int row, int column, const juce::MouseEvent&) override;

    juce::Array<SyncPresetItem> items;
    std::vector<TableRow> rows;
    std::unordered_map<juce::String, bool> collapsedGroups;
};
