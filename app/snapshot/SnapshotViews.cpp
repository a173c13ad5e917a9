// The view table of tessaly-snapshot. Adding a view is adding one row.

#include "app/snapshot/SnapshotViews.h"

#include "app/snapshot/DemoOverlayPreview.h"
#include "processor/ONYRLimiterAudioProcessor.h"

namespace Snapshot
{
namespace
{
/** The processor's own editor (MasterEditor), tied to the processor as its active editor. */
std::unique_ptr<juce::Component> processorEditor(Context& context)
{
    return std::unique_ptr<juce::Component>(context.processor.createEditorIfNeeded());
}

std::unique_ptr<juce::Component> demoOverlayPreview(Context& context)
{
    return std::make_unique<DemoOverlayPreview>(context.processor);
}

void runDemoWalkthrough(juce::Component& view, Context&)
{
    static_cast<DemoOverlayPreview&>(view).runDemoWalkthrough();
}
} // namespace

const std::vector<View>& views()
{
    static const std::vector<View> table{
        // name              default size  factory          demo data
        {"master-editor",    960, 840,     processorEditor, nullptr},
        {"demo-overlay",     960, 840,     demoOverlayPreview, runDemoWalkthrough},
    };
    return table;
}

const View* findView(const juce::String& name)
{
    for (const auto& view : views())
        if (name == view.name)
            return &view;
    return nullptr;
}
} // namespace Snapshot
