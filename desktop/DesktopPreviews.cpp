#include "desktop/DesktopPreviews.h"

#include "common/LocaleManager.h"
#include "desktop/BottomBarPanel.h"
#include "desktop/ControlPanel.h"
#include "desktop/EditorPanels.h"
#include "desktop/EssentialsHomePanel.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "desktop/PostDSPEQPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/PostDSPEQProcessor.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"

#include <cmath>

namespace DesktopPreviews
{
namespace
{
template <typename Panel>
class PanelHost : public juce::Component
{
public:
    PanelHost(const ParameterModel& parameters, std::unique_ptr<Panel> content)
        : backdrop(parameters, true), panel(std::move(content))
    {
        addAndMakeVisible(backdrop);
        addAndMakeVisible(*panel);
    }
    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
        panel->setBounds(getLocalBounds());
    }
    DynamicBackgroundContainer backdrop;
    std::unique_ptr<Panel> panel;
};
} // namespace

std::unique_ptr<juce::Component> createPostDspEqPanel(ProcessorModels& models)
{
    return std::make_unique<PanelHost<PostDSPEQPanel>>(
        models.parameters, std::make_unique<PostDSPEQPanel>(models.parameters, models.state, models.stages.postEq(),
                                                            &models.monitors.displayRing(1)));
}

std::unique_ptr<juce::Component> createAdvancedEditor(ONYRLimiterAudioProcessor& processor)
{
    auto editor = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(processor);
    editor->setMeterContainerVisible(true);
    return editor;
}

std::unique_ptr<juce::Component> createEssentialsHome(ProcessorModels& models)
{
    return std::make_unique<PanelHost<EssentialsHomePanel>>(models.parameters,
                                                            std::make_unique<EssentialsHomePanel>(&models));
}

std::unique_ptr<juce::Component> createNavigationPanel(ProcessorModels& models)
{
    auto column = std::make_unique<NavigationPanel>();
    column->parameters = &models.parameters;
    column->inputCard.setToggleState(true, juce::dontSendNotification);
    return std::make_unique<PanelHost<NavigationPanel>>(models.parameters, std::move(column));
}

std::unique_ptr<juce::Component> createBottomBar(ProcessorModels& models)
{
    return std::make_unique<PanelHost<BottomBarPanel>>(
        models.parameters, std::make_unique<BottomBarPanel>(models.parameters, &models.services));
}

std::unique_ptr<juce::Component> createControlPanel(ProcessorModels& models)
{
    return std::make_unique<PanelHost<ControlPanel>>(models.parameters,
                                                     std::make_unique<ControlPanel>(models.parameters));
}

void fillEssentialsHomeDemo(juce::Component& view, ProcessorModels& models)
{
    auto* host = dynamic_cast<PanelHost<EssentialsHomePanel>*>(&view);
    if (host == nullptr)
        return;
    // The home as the first-open tour leaves it: the receipt of the last change under the prompt.
    models.history.setEssentialsReceipt(LocaleManager::getInstance().getString("essentials_demo_receipt"));
    host->panel->promptBar->reveal();
    host->panel->resized();
}

void fillPostDspEqDemo(juce::Component& view, ProcessorModels& models)
{
    auto* host = dynamic_cast<PanelHost<PostDSPEQPanel>*>(&view);
    if (host == nullptr)
        return;
    auto& postEq = models.stages.postEq();
    // A headphone correction with a bass shelf and a presence dip, 20 Hz to 20 kHz.
    auto file = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Studio Headphones.csv");
    juce::String text = "Frequency,Gain\n";
    for (int i = 0; i <= 120; ++i)
    {
        const double hz = 20.0 * std::pow(1000.0, i / 120.0);
        const double db =
            4.0 / (1.0 + std::pow(hz / 120.0, 2.0)) - 3.0 * std::exp(-std::pow(std::log(hz / 3500.0), 2.0) * 4.0);
        text << juce::String(hz, 2) << "," << juce::String(db, 2) << "\n";
    }
    file.replaceWithText(text, false, false, "\n");
    if (postEq.loadCorrectionFromFile(file))
        postEq.settleDesign(3000);
    host->panel->refreshStatus();
    host->panel->updateCurvePreview();
}

void fillAdvancedEditorDemo(juce::Component& view)
{
    if (auto* editor = dynamic_cast<ONYRLimiterAudioProcessorEditorV2*>(&view))
        editor->openWaveformAdaptInput();
}
} // namespace DesktopPreviews
