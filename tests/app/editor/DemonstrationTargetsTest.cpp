// The demonstration targets a control stands for name the row that control is bound to: every
// target of the advanced editor, the general settings, the colour editor, the adaptive drive's
// strip and the phone's module pages is held against its control's attachment (a control attached
// to another row, or to none, fails), and the targets of those panels and of the phone's post-DSP
// EQ and crossfeed pages name the rows they are for.

#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "mobile/MobileTopBarSoundComponent.h"
#include "mobile/pages/DspPageAdaptDrive.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/DspPagePostDSPEQ.h"
#include "mobile/pages/MobileCrossfeedPanel.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "processor/ProcessorModels.h"
#include "settings/SettingsGeneralPanel.h"
#include "tests/app/editor/EditorFixture.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/WaveformAdaptTimelineOverlay.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tessaly::test;
using namespace tessaly::test::editor;

namespace
{
bool isControlWord(const juce::String& type)
{
    return type != "panel" && type != "button" && type != "state" && type != "semantic";
}

/** The rows the component and what it holds are bound to (a target may stand on the section that
    holds its control). */
std::set<std::string> rowsWithin(const juce::Component& component)
{
    std::set<std::string> rows;
    if (const auto row = ParameterHandle::rowOf(component))
        rows.insert(row->identifier());
    for (auto* child : component.getChildren())
        for (const auto& row : rowsWithin(*child))
            rows.insert(row);
    return rows;
}

std::string joined(const std::set<std::string>& rows)
{
    std::string text;
    for (const auto& row : rows)
        text += (text.empty() ? "" : ", ") + row;
    return text;
}

/** What does not hold: a target whose control is bound to another row than the target names, or
    to none (a button moved by its own action excepted), and a control's target that moves nothing.
    One line each, naming the target. */
std::vector<std::string> heldAgainstTheirControls(const TargetRegistry& registry)
{
    std::vector<std::string> faults;
    for (const auto& id : registry.getTargetIds())
    {
        auto* control = registry.getComponent(id);
        if (control == nullptr)
            continue;
        const auto info = registry.getTargetInfo(id);
        const auto named = info["vtsParamId"].toString();
        const auto bound = rowsWithin(*control);
        const auto where = id.toStdString() + ": ";
        const bool button = info["type"].toString() == "button";
        if (named.isNotEmpty())
        {
            // A parameter this build lacks is bound to no control; any other must be the control's.
            const bool row = Param::find(named.toRawUTF8()).has_value();
            if (row && bound.empty() && !button)
                faults.push_back(where + "names " + named.toStdString() + ", its control is bound to none");
            else if (!bound.empty() && bound.count(named.toStdString()) == 0)
                faults.push_back(where + "names " + named.toStdString() + ", its control is bound to " + joined(bound));
        }
        else if (isControlWord(info["type"].toString()) && !(bool) info["actionable"])
            faults.push_back(where + "a " + info["type"].toString().toStdString() + " whose target moves nothing");
    }
    return faults;
}

/** Each target names that row, and its control (or what the control holds) is bound to it. */
void expectRows(const TargetRegistry& registry, const std::map<std::string, ParamId>& rows)
{
    for (const auto& [id, row] : rows)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(registry.getTargetInfo(id)["vtsParamId"].toString(), juce::String(row.identifier()));
        auto* control = registry.getComponent(id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(rowsWithin(*control), std::set<std::string>{row.identifier()});
    }
}

class DemonstrationTargets : public EditorFixture
{
protected:
    ProcessorModels& models() { return proc().models(); }
};
} // namespace

TEST_F(DemonstrationTargets, EveryTargetOfTheEditorsPanelsAndThePhonePagesNamesTheRowOfItsControl)
{
    ONYRLimiterAudioProcessorEditorV2 advanced(proc());
    SettingsGeneralPanel settings(models().view(), &models().services);
    ColorPanel colours(models().parameters, models().state);
    WaveformAdaptTimelineOverlay adaptiveDrive(&models().parameters, nullptr, 0);
    DspPagePostDSPEQ postEq(&models().parameters, &models().stages.postEq());
    DspPageCrossfeed crossfeed(&models().parameters);
    MobileCrossfeedPanel crossfeedRows(&models().parameters);
    DspPageAdaptDrive adaptDrive(models());
    MobileDspMainPanel main(models());
    MobileDspExpandPanel expand(models());
    MobileTopBarSoundComponent topBar(models().view());

    TargetRegistry registry(&models().parameters);
    advanced.registerDemoTargets(registry);
    settings.registerDemoTargets(registry);
    colours.registerDemoTargets(registry);
    adaptiveDrive.registerDemoTargets(registry);
    postEq.registerDemoTargets(registry);
    crossfeed.registerDemoTargets(registry);
    crossfeedRows.registerDemoTargets(registry);
    adaptDrive.registerDemoTargets(registry);
    main.registerDemoTargets(registry);
    expand.registerDemoTargets(registry);
    topBar.registerDemoTargets(registry);

    ASSERT_GT(registry.getTargetIds().size(), 150);
    EXPECT_EQ(heldAgainstTheirControls(registry), std::vector<std::string>{});
}

TEST_F(DemonstrationTargets, TheSettingsColourAndAdaptiveDrivePanelsNameTheRowsTheirTargetsAreFor)
{
    SettingsGeneralPanel settings(models().view(), &models().services);
    ColorPanel colours(models().parameters, models().state);
    WaveformAdaptTimelineOverlay adaptiveDrive(&models().parameters, nullptr, 0);
    TargetRegistry registry(&models().parameters);
    settings.registerDemoTargets(registry);
    colours.registerDemoTargets(registry);
    adaptiveDrive.registerDemoTargets(registry);

    expectRows(registry, {
                             {"toggle.bottomMenu.bufferDefense", Param::buff_defense},
                             {"toggle.bottomMenu.animation", Param::bgAnimationPaused},
                             {"control.color.backgroundStyle", Param::backgroundStyle},
                             {"toggle.adaptGain.leveling", Param::inputLevelingEnabled},
                             {"control.adaptGain.targetPercent", Param::adaptTargetPercent},
                             {"control.adaptGain.grEngagementEvals", Param::adaptGrEngagementEvals},
                             {"control.adaptGain.weightCMomentary", Param::adaptWeightCMomentary},
                             {"control.adaptGain.baseline", Param::adaptBaselineMs},
                             {"control.adaptGain.shadowMode", Param::adaptShadowAnalysisMode},
                             {"toggle.adaptGain.clampMode", Param::adaptPeakGateMode},
                         });
}

TEST_F(DemonstrationTargets, ThePhonesPostDspEqAndCrossfeedPagesNameTheRowsTheirTargetsAreFor)
{
    DspPagePostDSPEQ postEq(&models().parameters, &models().stages.postEq());
    DspPageCrossfeed crossfeed(&models().parameters);
    MobileCrossfeedPanel crossfeedRows(&models().parameters);
    TargetRegistry registry(&models().parameters);
    postEq.registerDemoTargets(registry);
    crossfeed.registerDemoTargets(registry);
    crossfeedRows.registerDemoTargets(registry);

    const std::map<std::string, ParamId> rows{
        {"simple.toggle.postDSPEQEnabled", Param::postdsp_enabled},
        {"simple.control.postDSPEQWetDry", Param::postdsp_wet_dry},
        {"simple.control.postDSPEQGain", Param::postdsp_gain_db},
        {"simple.button.crossfeedEnable", Param::cf_enabled},
        {"simple.control.crossfeedFeedback", Param::cf_feedback_param_db},
        {"simple.control.crossfeedMix", Param::cf_wetdry},
        {"simple.control.crossfeedBoost", Param::cf_boost_db},
        {"simple.control.crossfeedFocus", Param::cf_focus},
        {"simple.control.crossfeedCutoff", Param::cf_cutoff},
        {"simple.control.crossfeedWidth", Param::cf_width},
    };
    for (const auto& [id, row] : rows)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(registry.getTargetInfo(id)["vtsParamId"].toString(), juce::String(row.identifier()));
        auto* control = registry.getComponent(id);
        ASSERT_NE(control, nullptr);
        const auto bound = ParameterHandle::rowOf(*control);
        ASSERT_TRUE(bound.has_value()) << "its control is bound to no row";
        EXPECT_EQ(bound->identifier(), std::string(row.identifier()));
    }
}
