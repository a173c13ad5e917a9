// The view table of tessaly-snapshot. Adding a view is adding one row.

#include "app/snapshot/SnapshotViews.h"

#include "app/snapshot/DemoOverlayPreview.h"
#include "migration/MigrationDialogPreview.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "ui/dialogs/DialogPreviews.h"
#include "ui/widgets/ControlPreviews.h"
#include "ui/widgets/KitButtonsPreview.h"
#include "ui/widgets/PeripheryPreviews.h"

namespace Snapshot
{
namespace
{
/** The processor's own editor (MasterEditor), tied to the processor as its active editor. */
std::unique_ptr<juce::Component> processorEditor(Context& context)
{
    return std::unique_ptr<juce::Component>(context.processor.createEditorIfNeeded());
}

/** The migration dialog over the processor's registry. */
std::unique_ptr<juce::Component> migrationDialog(Context& context)
{
    return MigrationDialogPreview::create(context.processor.getMigrationRegistry());
}

void migrationDialogDemo(juce::Component& view, Context&)
{
    MigrationDialogPreview::fillDemo(view);
}

/** A view bound to the processor's main parameter tree. */
template <std::unique_ptr<juce::Component> (*create)(juce::AudioProcessorValueTreeState&)>
std::unique_ptr<juce::Component> onMainTree(Context& context)
{
    return create(context.processor.getMainTree());
}

/** The A/B switch with the processor bypassed: it shows Original. */
void bypassProcessor(juce::Component& view, Context& context)
{
    ControlPreviews::showAbToggleOriginal(view, context.processor.getMainTree());
}

/** A view that needs nothing of the processor. */
template <std::unique_ptr<juce::Component> (*create)()>
std::unique_ptr<juce::Component> standalone(Context&)
{
    return create();
}

std::unique_ptr<juce::Component> demoOverlayPreview(Context& context)
{
    return std::make_unique<DemoOverlayPreview>(context.processor);
}

/** The adaptive-gain timeline overlay on the processor's main tree and adaptive state feed. */
std::unique_ptr<juce::Component> adaptStrip(Context& context)
{
    return PeripheryPreviews::createAdaptStrip(context.processor.getMainTree(), context.processor.adaptiveStateFeed);
}

void runDemoWalkthrough(juce::Component& view, Context&)
{
    static_cast<DemoOverlayPreview&>(view).runDemoWalkthrough();
}
} // namespace

const std::vector<View>& views()
{
    static const std::vector<View> table{
        // name              default size  factory                                          demo data
        {"master-editor",    960, 840,     processorEditor,                                 nullptr},
        {"dialog-confirm",   450, 250,     standalone<DialogPreviews::createConfirmPreview>, nullptr},
        {"dialog-notice",    450, 230,     standalone<DialogPreviews::createNoticePreview>,  nullptr},
        {"dialog-input",     450, 220,     standalone<DialogPreviews::createInputPreview>,   nullptr},
        {"kit-buttons",      900, 400,     standalone<KitButtonsPreview::create>,            nullptr},
        {"migration-dialog", MigrationDialogPreview::demoWidth, MigrationDialogPreview::demoHeight,
                                           migrationDialog,                                 migrationDialogDemo},
        {"demo-overlay",     960, 840,     demoOverlayPreview,                              runDemoWalkthrough},
        {"transport-bar",    600, 64,      standalone<ControlPreviews::createTransportBar>,  nullptr},
        {"ab-toggle",        240, 32,      onMainTree<ControlPreviews::createAbToggle>,      bypassProcessor},
        {"dropdown",         240, 270,     onMainTree<ControlPreviews::createDropdowns>,     nullptr},
        {"frosted-card",     440, 268,     standalone<ControlPreviews::createFrostedCard>,   nullptr},
        {"table",            400, 300,     standalone<ControlPreviews::createTable>,         nullptr},
        {"pill-selector",    300, 32,      standalone<DialogPreviews::createPillSelectorPreview>, nullptr},
        {"knob",             120, 140,     standalone<ControlPreviews::createKnob>,          nullptr},
        {"text-fields",      300, 200,     standalone<DialogPreviews::createTextFieldsPreview>, nullptr},
        {"preset-settings",  440, 268,     onMainTree<PeripheryPreviews::createPresetSettings>, nullptr},
        {"stepper-tiles",    760, 180,     onMainTree<PeripheryPreviews::createStepperTiles>, nullptr},
        {"stepper-rows",     390, 300,     onMainTree<PeripheryPreviews::createStepperRows>,  nullptr},
        {"tab-row",          300, 32,      standalone<PeripheryPreviews::createTabRow>,      nullptr},
        {"nested-toggle-pill", 160, 40,    standalone<PeripheryPreviews::createNestedTogglePill>, nullptr},
        {"adapt-strip",      1200, 400,    adaptStrip,                                      nullptr},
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
