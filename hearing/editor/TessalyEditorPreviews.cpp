/*
 * Builds stand-alone previews of the hearing-test editor in a host component that fixes the
 * compact or wide mode. create sizes the host, routes the editor to the wanted view and lays it
 * out; fillDemo then takes such a preview and puts demo tests and results into its home. fillDemo
 * ignores a component that did not come from create.
 */
#include "hearing/editor/TessalyEditorPreviews.h"

#include "hearing/home/HomeScrollView.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/HomePreviews.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/resultsview/ResultsView.h"
#include "ui/widgets/CompactLayoutProvider.h"

namespace TessalyEditorPreviews
{
namespace
{
class Host : public juce::Component, public CompactLayoutProvider
{
public:
    // The mode is set in the initialiser list, before the editor is built, so isCompactMode
    // answers correctly from the start.
    Host(TessalyProcessor& processor, bool compactLayout, const ViewModels* host) : compact(compactLayout)
    {
        editor = std::make_unique<TessalyEditor>(processor, host);
        addAndMakeVisible(*editor);
    }
    // Destroys the editor while the host is still whole, so it can still reach its parent on the
    // way down.
    ~Host() override { editor.reset(); }

    bool isCompactMode() const override { return compact; }
    void resized() override
    {
        editor->setBounds(getLocalBounds());
        // setBounds lays out only on a change of size; this call forces a pass when the size is
        // the same.
        editor->resized();
    }

    const bool compact;
    std::unique_ptr<TessalyEditor> editor;
};
} // namespace

std::unique_ptr<juce::Component> create(TessalyProcessor& processor, bool compact, Show show,
                                        const ViewModels* hostModels)
{
    auto host = std::make_unique<Host>(processor, compact, hostModels);
    host->setSize(compact ? 390 : 960, compact ? 844 : 840);
    auto& editor = *host->editor;
    switch (show)
    {
        case Show::Home: break;
        case Show::Setup: editor.applyDemoRoute("setup"); break;
        case Show::Test: editor.applyDemoRoute("test"); break;
        case Show::Results: editor.applyDemoRoute("results"); break;
        case Show::ExportWait: break;
    }
    // applyDemoRoute can change the state without changing the size, so the layout is run again.
    // The export wait comes after it and lies over the home view.
    editor.resized();
    if (show == Show::ExportWait)
        editor.showExportWait("Test_42", 1);
    return host;
}

void fillDemo(juce::Component& preview)
{
    auto* host = dynamic_cast<Host*>(&preview);
    if (host == nullptr)
        return;
    auto& editor = *host->editor;
    editor.savedTestItems = HomePreviews::demoTests();
    // The list views share one set of demo tests, so the lists agree.
    for (auto* view : editor.listViews())
        view->setItems(editor.savedTestItems);
    auto& results = *editor.resultsPanel;
    results.testName = "Demo Hearing Test";
    results.updateTitleText();
    results.exportButton->setVisible(true);
    results.emptyStateLabel.setVisible(false);
    results.resultsView->setVisible(true);
    results.resultsView->loadDemoData();
    // Follows the changes in visibility, so the panel lays out the results view instead of the
    // empty-state label.
    results.resized();
    editor.resized();
}
} // namespace TessalyEditorPreviews
