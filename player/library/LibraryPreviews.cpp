#include "player/library/LibraryPreviews.h"

#include "common/TemplateConstantsV2.h"
#include "player/library/DraggableTableComponent.h"

namespace TC = TemplateConstantsV2;

namespace LibraryPreviews
{
namespace
{
/** A themed backdrop holding a songs list with demonstration titles. */
class TableHost : public juce::Component, private DraggableTableComponent::DataSource
{
public:
    TableHost()
    {
        table.setDataSource(this);
        table.getTable().setRowHeight(54);
        table.onQueueSelection = [](const std::vector<int>&) {};
        table.onAddSelectionToPlaylist = [](const std::vector<int>&) {};
        addAndMakeVisible(table);
        juce::SparseSet<int> rows;
        for (int row : {2, 4, 5})
            rows.addRange({row, row + 1});
        table.selectRows(rows);
        table.setActiveRow(1);
    }

    void paint(juce::Graphics& g) override { g.fillAll(TC::AudioBrowser::PANEL_BG_SOLID); }
    void resized() override { table.setBounds(getLocalBounds()); }

private:
    int getNumRows() override { return 12; }

    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isActive,
                         bool) override
    {
        static const char* const titles[] = {"Morning Light", "Harbour Lines", "Quiet Engines", "Paper Moons",
                                             "Slow River",    "Northern Glass", "Static Bloom",  "Low Tide",
                                             "Amber Hours",   "City of Bells",  "Long Way Home", "Afterglow"};
        g.setColour(isActive ? TC::Text::ACCENT : TC::Text::PRIMARY.withAlpha(isSelected ? 1.0f : 0.9f));
        g.setFont(juce::Font(14.0f, juce::Font::bold));
        g.drawText(titles[row % 12], 16, 8, width - 24, height / 2 - 6, juce::Justification::centredLeft, true);
        g.setColour(TC::Text::SECONDARY);
        g.setFont(juce::Font(12.0f));
        g.drawText("Corvane Ensemble", 16, height / 2, width - 24, height / 2 - 8, juce::Justification::centredLeft,
                   true);
    }

    void onRowMoved(int, int) override {}

    DraggableTableComponent table{"songs", "SongItem:"};
};
} // namespace

std::unique_ptr<juce::Component> createDraggableTable()
{
    return std::make_unique<TableHost>();
}
} // namespace LibraryPreviews
