/*
 * Builds dialogs and overlays already posed in a fixed state, ready to be drawn without anyone
 * operating them. The message boxes are opened by a function handed to DialogPreviews, which
 * supplies the parent; the overlays are placed on a backdrop of 920 by 656 and then driven through
 * their own methods. The caller owns the component it gets. Where a processor is passed in, the
 * view is given its address, so the processor has to outlive the picture.
 */
#include "hearing/testscreen/TestScreenPreviews.h"

#include "common/LocaleManager.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/HearingProgressComponent.h"
#include "hearing/testscreen/ManualAuditionPanel.h"
#include "hearing/testscreen/RestartDialog.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "ui/dialogs/DialogPreviews.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace TestScreenPreviews
{
namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The two bars one above the other, each half of the view's height. */
class ProgressBarsPreview : public PreviewBackdrop
{
public:
    ProgressBarsPreview() : PreviewBackdrop(600, 42)
    {
        // The whole scale has 14 frequencies, and both bars get the same one. The left bar has 7
        // of them done, hence 0.5.
        static const int part[] = {125, 250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000, 10000, 12500, 16000};
        for (auto* bar : {&left, &right})
        {
            bar->allFrequencies.assign(std::begin(part), std::end(part));
            addAndMakeVisible(*bar);
        }
        left.completedFrequencies = {125, 250, 500, 750, 1000, 1500, 2000};
        left.progress = 0.5f;
        right.completedFrequencies = {125, 250, 500, 750, 1000, 1500, 2000};
        right.segmentFrequencies = {3000, 4000, 6000, 8000};
        // Lies inside the right bar's current segment: 7 of 14 done is 0.5, and the four segment
        // frequencies would bring it to 11 of 14, about 0.79.
        right.progress = 0.62f;
        // Called by hand because a resize during the base constructor cannot reach this override,
        // and the bars do not exist at that point.
        resized();
    }

    void resized() override
    {
        auto area = getLocalBounds();
        left.setBounds(area.removeFromTop(getHeight() / 2));
        // Takes whatever is left, so an odd height loses no pixel: 42 gives 21 and 21, 43 gives 21
        // and 22.
        right.setBounds(area);
    }

private:
    HorizontalHearingProgressComponent left{HearingProgressComponent::Left};
    HorizontalHearingProgressComponent right{HearingProgressComponent::Right};
};
} // namespace

std::unique_ptr<juce::Component> createErrorDialog()
{
    // The size is given twice, to the preview and to the box, and the two have to be changed
    // together.
    return DialogPreviews::createDialogPreview(450, 250, [](juce::Component* parent) {
        return TYCustomErrorDialog::show(parent, text("dialog_error_title"), text("breakpoint_modal_error_conclude"),
                                         {}, 450, 250);
    });
}

std::unique_ptr<juce::Component> createStimuliFolderErrorDialog()
{
    // The set names, the folder and the flag are fixed arguments, not read from a processor, so
    // this picture needs none.
    return DialogPreviews::createDialogPreview(540, 360, [](juce::Component* parent) {
        return TYCustomErrorDialog::show(
            parent, text("test_error_title"),
            TessalyProcessor::missingSetsText({"44100", "48000"}, juce::File("/home/listener/Music/corvane/product"),
                                              true),
            {}, 540, 360); // as the editor shows it (MasterEditor)
    });
}

std::unique_ptr<juce::Component> createStimuliMissingErrorDialog()
{
    // Differs from the folder picture only in the empty file and the false flag passed to
    // missingSetsText.
    return DialogPreviews::createDialogPreview(540, 360, [](juce::Component* parent) {
        return TYCustomErrorDialog::show(parent, text("test_error_title"),
                                         TessalyProcessor::missingSetsText({"44100", "48000"}, juce::File(), false), {},
                                         540, 360);
    });
}

std::unique_ptr<juce::Component> createConfirmDialog()
{
    return DialogPreviews::createDialogPreview(450, 250, [](juce::Component* parent) {
        return TYCustomConfirmDialog::show(parent, text("report_card_delete_title"), text("report_card_delete_message"),
                                           {}, text("report_card_delete_confirm"), text("report_card_delete_cancel"),
                                           450, 250, DialogFrame::Confirming::destroysWhatIsStored);
    });
}

std::unique_ptr<juce::Component> createProgressBars()
{
    return std::make_unique<ProgressBarsPreview>();
}

std::unique_ptr<juce::Component> createBreakpoint()
{
    auto preview = std::make_unique<PreviewBackdrop>(920, 656);
    auto& modal = preview->place(std::make_unique<BreakpointModal>());
    // The quarter break is shown without the offer to conclude; fillBreakpointDemo() later turns
    // it on.
    modal.setConcludeAvailable(false);
    modal.show(BreakpointModal::ModalType::Progress25);
    return preview;
}

void fillBreakpointDemo(juce::Component& view)
{
    // The cast is unchecked, so the view must be a PreviewBackdrop, as createBreakpoint() returns.
    // The modal already on it is reused and moved on to the halfway break; if none is found,
    // nothing happens.
    if (auto* modal = static_cast<PreviewBackdrop&>(view).find<BreakpointModal>())
    {
        modal->setConcludeAvailable(true);
        modal->show(BreakpointModal::ModalType::Progress50);
    }
}

namespace
{
std::unique_ptr<juce::Component> restartDialogOn(const RestartContext& context)
{
    auto preview = std::make_unique<PreviewBackdrop>(920, 656);
    auto& dialog = preview->place(std::make_unique<RestartDialog>(context));
    dialog.setVisible(true);
    // A separate flag from JUCE's visibility, normally set by the sheet's owner. The preview
    // stands in for that owner and has to set both.
    dialog.isShowing = true;
    return preview;
}

// The state shared by both restart pictures, with all three restart choices offered. The prior
// level is left at its default of 0, which stands for nothing recorded, so each caller fills it
// in.
RestartContext restartChoices()
{
    RestartContext context;
    context.initialPage = RestartDialog::Selection;
    context.stepCode = 3;
    context.canRestartCurrent = true;
    context.canGoPrior = true;
    context.canRestartCheckpoint = true;
    context.currentHz = 2000;
    context.currentEar = "left";
    context.priorHz = 1000;
    context.priorEar = "left";
    return context;
}
} // namespace

std::unique_ptr<juce::Component> createRestartDialog()
{
    auto context = restartChoices();
    context.priorDb = 42.28f;
    return restartDialogOn(context);
}

std::unique_ptr<juce::Component> createRestartDialogNotHeard()
{
    auto context = restartChoices();
    context.priorDb = 200.0f; // what the level procedure records for a tone not heard
    // Goes together with the 200 above: the flag marks that number as no level to be shown as one.
    context.priorNotHeard = true;
    return restartDialogOn(context);
}

std::unique_ptr<juce::Component> createManualAudition(TessalyProcessor& processor)
{
    auto preview = std::make_unique<PreviewBackdrop>(920, 656);
    auto& panel = preview->place(std::make_unique<ManualAuditionPanel>(&processor));
    panel.show();
    // Sent with notification, so the panel reacts as it would to a click on the ear toggle.
    panel.getEarToggle().setToggleState(true, juce::sendNotificationSync);
    return preview;
}

std::unique_ptr<juce::Component> createSuccessPartOne(TessalyProcessor& processor)
{
    auto preview = std::make_unique<PreviewBackdrop>(920, 656);
    auto& view = preview->place(std::make_unique<StandaloneSuccessPartOneView>(&processor));
    view.getBarkToggle().setToggleState(true, juce::dontSendNotification);
    // The tick above is set without notification, which skips the box's onClick. Without this call
    // resume would stay disabled and the hint would still ask for a tick.
    view.updateResumeControlsVisibility();
    return preview;
}
} // namespace TestScreenPreviews
