// The view table of tessaly-snapshot. Adding a view is adding one row.

#include "app/snapshot/SnapshotViews.h"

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
} // namespace

const std::vector<View>& views()
{
    static const std::vector<View> table{
        // name              default size  factory          demo data
        {"master-editor",    960, 840,     processorEditor, nullptr},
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
