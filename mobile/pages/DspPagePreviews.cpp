/*
 * Builds module pages as ready components on the caller's ProcessorModels and puts demonstration
 * content into two of them. The two fill functions receive a plain component, cast it back to the
 * type they can work on and do nothing if it is another kind. What they load or set goes into the
 * shared models and onto disk as well as into the view, so other components on the same models can
 * be affected. Call a fill function after the matching create function, with the same models.
 */
#include "mobile/pages/DspPagePreviews.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "mobile/pages/DspPageAdaptDrive.h"
#include "mobile/pages/DspPageAdvanced.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/DspPagePostDSPEQ.h"
#include "processor/PostDSPEQProcessor.h"
#include "mobile/pages/MobileAccordionSection.h"
#include "mobile/pages/MobileCrossfeedPanel.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "services/presets/PresetAssignmentFile.h"
#include "services/presets/PresetDirectoryManager.h"
#include "processor/ProcessorModels.h"
#include "params/ParamIds.h"

namespace
{
class MainPanelPreview : public juce::Component
{
public:
    MainPanelPreview(ProcessorModels& m, bool rows) : models(m), sheetRows(rows) { rebuild(); }

    // Also run from the constructor. Replacing the panel discards whatever was set on the old one,
    // and references to it dangle.
    void rebuild()
    {
        // Destroys the old panel before the new one is constructed; the assignment alone would let
        // both exist for a moment.
        panel.reset();
        panel = std::make_unique<MobileDspMainPanel>(models);
        if (sheetRows)
        {
            panel->setSheetRowLayout(true);
            panel->setSheetTitle(LocaleManager::getInstance().getString("mobile_module_hearing_essentials_title"));
            panel->setSheetBlurb(LocaleManager::getInstance().getString("mobiledsp_blurb_hearing_essentials"));
        }
        addAndMakeVisible(*panel);
        // Called by hand because a rebuild leaves this component's own size unchanged, so JUCE
        // would not send a resize and the new panel would stay at zero size.
        resized();
    }
    void resized() override
    {
        if (panel != nullptr)
            panel->setBounds(getLocalBounds());
    }

    ProcessorModels& models;
    // Kept so that each rebuild repeats the layout chosen at construction.
    const bool sheetRows;
    std::unique_ptr<MobileDspMainPanel> panel;
};
/** Owns the crossfeed panel beside the page that shows it, as the Sound page host does. */
class CrossfeedPreview : public juce::Component
{
public:
    explicit CrossfeedPreview(ProcessorModels& models) : panel(&models.parameters), page(&models.parameters)
    {
        page.setCrossfeedPanel(&panel);
        addAndMakeVisible(page);
    }
    void resized() override { page.setBounds(getLocalBounds()); }

    // Declared before the page, which is given a pointer to it: members are destroyed in reverse
    // order, so the page goes first.
    MobileCrossfeedPanel panel;
    DspPageCrossfeed page;
};
} // namespace

namespace DspPagePreviews
{
std::unique_ptr<juce::Component> createCorrectiveEqPage(ProcessorModels& models)
{
    return std::make_unique<DspPagePostDSPEQ>(&models.parameters, &models.stages.postEq());
}

void fillCorrectiveEqDemo(juce::Component& view, ProcessorModels& models)
{
    auto* page = dynamic_cast<DspPagePostDSPEQ*>(&view);
    if (page == nullptr)
        return;
    auto* eq = &models.stages.postEq();
    const auto csv = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Studio Headphones.csv");
    // A header and ten rows of frequency, left and right value. The two sides differ by at most
    // 0.5, so their curves stay close but distinct.
    csv.replaceWithText("Frequency,Left,Right\n20,5,4.5\n60,3,2.8\n200,0.5,0.4\n1000,0,0\n2500,-2.5,-2\n"
                        "4000,-4,-3.6\n7000,2.5,2\n10000,-1,-1.5\n16000,-5,-4.5\n20000,-7,-6.5\n");
    if (eq->loadCorrectionFromFile(csv))
    {
        // The curve went straight into the processor stage, not through the page's own import
        // path, so the page is told to update its status and graph.
        page->refreshStatus();
        page->updateCurvePreview();
    }
    // Runs whether or not the load succeeded, so the temporary file is not left behind.
    csv.deleteFile();
}

std::unique_ptr<juce::Component> createAdvancedPage(ProcessorModels& models)
{
    return std::make_unique<DspPageAdvanced>(models);
}

std::unique_ptr<juce::Component> createAdaptDrivePage(ProcessorModels& models)
{
    auto page = std::make_unique<DspPageAdaptDrive>(models);
    page->advancedSection->setExpanded(true);
    return page;
}

std::unique_ptr<juce::Component> createCrossfeedPage(ProcessorModels& models)
{
    return std::make_unique<CrossfeedPreview>(models);
}

std::unique_ptr<juce::Component> createMainPanel(ProcessorModels& models, bool sheetRows)
{
    return std::make_unique<MainPanelPreview>(models, sheetRows);
}

void fillMainPanelDemo(juce::Component& view, ProcessorModels& models)
{
    // Only views from createMainPanel can match, since the type is local to this file.
    auto* preview = dynamic_cast<MainPanelPreview*>(&view);
    if (preview == nullptr)
        return;
    const auto folder = PresetDirectoryManager::getFullStateDirectory(true);
    (void) PathConstants::createFolder(folder);
    const char* const names[] = {"Studio Warm", "Night Drive", "Clear Voice", "Deep Bass", "Open Air", "Concert Hall"};
    auto* slots = new juce::DynamicObject();
    juce::Array<juce::var> slotList;
    for (int i = 0; i < 6; ++i)
    {
        // The file's base name and the "preset" value below come from the same array entry, which
        // keeps assignment and preset file in step.
        folder.getChildFile(juce::String(names[i]) + ".xml").replaceWithText("<FullState/>");
        auto* slot = new juce::DynamicObject();
        // Slots are numbered from one: i = 0 gives slot 1 "Studio Warm", i = 5 gives slot 6
        // "Concert Hall".
        slot->setProperty("slot", i + 1);
        slot->setProperty("preset", names[i]);
        slotList.add(juce::var(slot));
    }
    slots->setProperty("config_version", PresetAssignmentFile::currentConfigVersion);
    slots->setProperty("user_modified", true);
    slots->setProperty("slots", slotList);
    // Wrapping the raw object in a var hands it to reference counting, which frees it after the
    // text is written.
    PresetAssignmentFile::getFile().replaceWithText(juce::JSON::toString(juce::var(slots)));

    // Must follow the file writes, so that the new panel is constructed with them in place, and
    // precede the reference below, which would otherwise point to the destroyed panel.
    preview->rebuild();
    auto& panel = *preview->panel;
    if (auto* mood = models.parameters.parameter(Param::mobile_mood_balanced))
        mood->setValueNotifyingHost(1.0f);
    panel.updateStepperPosition(1, 3);
    // The glow fields are written directly, hence the explicit repaint at the end. A later rebuild
    // would lose them.
    panel.levelGlowAlpha = 0.32f;
    panel.reductionGlowAlpha = 0.22f;
    panel.reductionGlowPulse = 0.6f;
    panel.repaint();
}
} // namespace DspPagePreviews
