/*
 * Runs the choice between going on to part two and ending the test after part one. Ticks and
 * clicks meet in updateResumeControlsVisibility(), which derives the resume button and the hint
 * from the three boxes and the concluding flag. Resuming finishes within one call: the boxes
 * become a choice number, the session starts part two with it, then the owner is told. Concluding
 * is answered through callbacks, so the choices are held from the click until a failure gives them
 * back or a success hides the view. Both callbacks reach the view through a weak reference,
 * because it may be gone by then.
 */
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "hearing/testscreen/ButtonCaption.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/CompactLayoutProvider.h"

namespace TC = TemplateConstantsV2;

namespace
{
// Looks the text up in the current locale at each call, so a caption already set keeps its old
// language until relabel() sets it again.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

void InvertingTickBoxLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                              float h, bool ticked, bool isEnabled, bool highlighted, bool down)
{
    // Only the empty box is drawn here; a ticked one keeps the base look. The alpha 0xCC is 204 of
    // 255, which is 80 %.
    if (ticked)
    {
        TYAppDesLookAndFeel::drawTickBox(g, component, x, y, w, h, ticked, isEnabled, highlighted, down);
        return;
    }
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xCC));
    g.drawRoundedRectangle(x, y, w, h, 3.0f, 1.2f);
}

StandaloneSuccessPartOneView::StandaloneSuccessPartOneView(TessalyProcessor* hearingProcessor)
    : processor(hearingProcessor)
{
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    for (auto* label : {&descriptionLabel, &optionsLabel, &customizeHintLabel})
        label->setFont(juce::Font(14.0f));
    for (auto* label : {&titleLabel, &descriptionLabel, &optionsLabel, &customizeHintLabel})
    {
        label->setJustification(juce::Justification::centred);
        label->setUnderline(false);
    }
    for (auto* button : {&resumeButton, &concludeButton})
    {
        button->setFontSize(14.0f);
        // Clicks reach buttonClicked() through onClick alone. Adding the view as a button listener
        // as well would run each action twice.
        button->onClick = [this, button] { buttonClicked(button); };
    }
    for (auto* toggle : {&barkToggle, &erbToggle, &lowsToggle})
    {
        toggle->setLookAndFeel(&tickBoxLookAndFeel);
        toggle->onClick = [this] { updateResumeControlsVisibility(); };
    }
    // The list type is spelled out because the children are of different classes, from which no
    // common pointer type can be deduced.
    for (juce::Component* child : std::initializer_list<juce::Component*>{&titleLabel, &descriptionLabel, &optionsLabel,
                                                                          &resumeButton, &concludeButton, &barkToggle,
                                                                          &erbToggle, &lowsToggle, &customizeHintLabel})
        addAndMakeVisible(child);
    relabel();
    // Must follow the adding of the children, since it skips a control without a parent. With no
    // box ticked yet, it leaves resume disabled and the hint showing.
    updateResumeControlsVisibility();
    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
}

StandaloneSuccessPartOneView::~StandaloneSuccessPartOneView()
{
    // Unregistered first, so that no locale change is delivered to a view being torn down.
    LocaleManager::getInstance().removeLocaleListener(this);
    // The box is opened on the top-level component, not on this view, so it is closed here
    // together with the view that owns it.
    errorDialog.reset();
    for (auto* toggle : {&barkToggle, &erbToggle, &lowsToggle})
    {
        // JUCE requires that no component still uses a look-and-feel when that object is
        // destroyed, and this one is a member of the view.
        toggle->setLookAndFeel(nullptr);
        toggle->onClick = nullptr;
    }
}

int StandaloneSuccessPartOneView::frequencyChoice(bool bark, bool erb, bool lows) noexcept
{
    // All three boxes would add up to 7, one past the range of 0 to 6, so they share 0 with no box
    // at all. Otherwise each box adds its own weight: Bark with lows gives 2 + 1 = 3, Bark with
    // ERB gives 2 + 4 = 6.
    if (bark && erb && lows)
        return 0;
    return (lows ? 1 : 0) + (bark ? 2 : 0) + (erb ? 4 : 0);
}

int StandaloneSuccessPartOneView::frequencySelectionIndex(int choice, int toneType, int calibrationType) noexcept
{
    // Only forwards; the mapping itself is kept in HearingTestSession and has to be changed there.
    return HearingTestSession::frequencySelectionIndex(choice, toneType, calibrationType);
}

// Must run after every change to a box or to the concluding flag. A click does this through
// onClick, but a toggle state set without notification does not, so such a caller has to call it
// itself.
void StandaloneSuccessPartOneView::updateResumeControlsVisibility()
{
    const bool any = barkToggle.getToggleState() || erbToggle.getToggleState() || lowsToggle.getToggleState();
    if (resumeButton.getParentComponent() != nullptr)
        resumeButton.setEnabled(any && !concluding);
    if (customizeHintLabel.getParentComponent() != nullptr)
        customizeHintLabel.setVisible(!any);
    repaint();
}

void StandaloneSuccessPartOneView::buttonClicked(juce::Button* button)
{
    if (button == &resumeButton)
        resume();
    else if (button == &concludeButton)
        conclude();
}

// The caption over the tick boxes doubles as the status line. The status replaces it until
// relabel() puts the caption back.
void StandaloneSuccessPartOneView::setStatus(const char* key)
{
    if (optionsLabel.getParentComponent() != nullptr)
        optionsLabel.setText(text(key));
    repaint();
}

void StandaloneSuccessPartOneView::resume()
{
    // The concluding flag is tested here too, not only through the disabled button, so that part
    // two cannot start under a running conclusion whatever the caller.
    if (processor == nullptr || concluding)
        return;
    setStatus("success_part_one_setup_part_two");
    if (resumeButton.getParentComponent() != nullptr)
        resumeButton.setEnabled(false);
    for (const char* stage :
         {"success_part_one_calculate_fsi", "success_part_one_create_matrix", "success_part_one_apply_calibration",
          "success_part_one_decode_state", "success_part_one_setup_initial"})
        setStatus(stage);
    // Part two is started before onPartTwoReady runs, so the owner takes over with the session
    // already set up.
    if (auto* session = HearingTestModel(*processor).session())
        session->startPartTwo(
            frequencyChoice(barkToggle.getToggleState(), erbToggle.getToggleState(), lowsToggle.getToggleState()));
    setStatus("success_part_one_setup_complete");
    if (onPartTwoReady)
        onPartTwoReady();
}

void StandaloneSuccessPartOneView::setChoicesHeld(bool held)
{
    // Set before the update below, which reads it. On release, resume comes back only if a box is
    // ticked.
    concluding = held;
    for (auto* toggle : {&barkToggle, &erbToggle, &lowsToggle})
        toggle->setEnabled(!held);
    updateResumeControlsVisibility();
}

void StandaloneSuccessPartOneView::conclude()
{
    if (processor == nullptr)
        return;
    if (concludeButton.getParentComponent() != nullptr)
    {
        // Disabled until a failure re-enables it, so a second click cannot ask for another
        // conclusion meanwhile.
        concludeButton.setEnabled(false);
        ButtonCaption::set(concludeButton, text("success_part_one_concluding_text"));
    }
    // Until the conclusion answers, part two cannot be set up underneath it.
    setChoicesHeld(true);
    auto* session = HearingTestModel(*processor).session();
    // Remembered for the error text: without a session the box speaks of the engine, with one it
    // speaks of the conclusion that failed.
    const bool hadEngine = session != nullptr;

    juce::WeakReference<StandaloneSuccessPartOneView> weak(this);
    // Undoes what the click did, in any failure: choices released, button enabled, caption
    // restored. This comes before the early return for a deleted test, so the view is usable again
    // even when no box is opened here.
    const auto failed = [weak, hadEngine] {
        auto* view = weak.get();
        if (view == nullptr)
            return;
        view->setChoicesHeld(false);
        if (view->concludeButton.getParentComponent() != nullptr)
        {
            view->concludeButton.setEnabled(true);
            ButtonCaption::set(view->concludeButton, text("success_part_one_conclude_button"));
        }
        // Closes the box of an earlier failure, so that at most one belongs to this view.
        view->errorDialog.reset();
        // A test deleted in another window is told by its own box, over this view.
        if (auto* taking = view->processor != nullptr ? HearingTestModel(*view->processor).session() : nullptr;
            taking != nullptr && taking->takenTestGone())
            return;
        auto* top = view->getTopLevelComponent();
        view->errorDialog = TYCustomErrorDialog::show(
            top, text("success_part_one_error_title"),
            text(hadEngine ? "success_part_one_error_conclude" : "success_part_one_error_engine"), {}, -1, -1);
        if (view->errorDialog->getParentComponent() != nullptr)
        {
            view->errorDialog->toFront(true);
            view->errorDialog->setAlwaysOnTop(true);
        }
    };
    if (session == nullptr)
    {
        // No session will ever call back, so the failure path runs at once; otherwise the controls
        // would stay held.
        failed();
        return;
    }
    session->concludeAfterPartOne(
        [weak](const juce::String& testId) {
            auto* view = weak.get();
            // An answer is dropped when the view is gone or has been taken off its parent.
            if (view == nullptr || view->getParentComponent() == nullptr)
                return;
            view->setVisible(false);
            // Success leaves the controls held, as the view is now hidden. An empty id is not
            // reported to the owner.
            if (testId.isNotEmpty() && view->onTestConcluded)
                view->onTestConcluded(testId);
        },
        failed);
}

void StandaloneSuccessPartOneView::resized()
{
    const bool compact = CompactLayoutProvider::isCompactFor(this);
    const int m = compact ? 20 : 40, t = compact ? 16 : 20, b = compact ? 50 : 56, r = compact ? 28 : 30;
    // The step from one tick box to the next: with boxes 30 high, 40 leaves a gap of 10, and the
    // compact 38 a gap of 8.
    const int v = r + 10;
    const int W = getWidth();
    const int cw = std::max(W - 2 * m, 0);
    // The buttons are 80 narrower than the content but never below 260 - 80 = 180. At a width of
    // 600 in the regular layout, cw is 520, bw is 440 and bx is 40 + 260 - 220 = 80, which centres
    // them.
    const int bw = std::max(W - 2 * m, 260) - 80;
    const int bx = m + cw / 2 - bw / 2;
    // Each caption stands over what it names: "Custom Test Options:" over the three tick boxes,
    // and the hint to tick one (shown while none is) over RESUME TEST, which waits for it; then
    // CONCLUDE TEST on its own.
    const int y1 = m + t + b + t + 36;
    // Regular layout: y1 is 172, the boxes start at 208, the hint at 332, resume at 356 and
    // conclude at 426, ending at 466. In the compact one conclude ends at 426.
    const int toggles = y1 + 36;
    const int hint = toggles + 2 * v + 30 + 14;
    const int resume = hint + 24;

    titleLabel.setBounds(m + 10, m + t, cw - 20, 40);
    descriptionLabel.setBounds(m + 16, m + t + b, cw - 32, 40);
    optionsLabel.setBounds(m + 16, y1, cw - 32, 30);
    barkToggle.setBounds(m + 16, toggles, cw - 32, 30);
    erbToggle.setBounds(m + 16, toggles + v, cw - 32, 30);
    lowsToggle.setBounds(m + 16, toggles + 2 * v, cw - 32, 30);
    customizeHintLabel.setBounds(bx, hint, bw, 20);
    resumeButton.setBounds(bx, resume, bw, 40);
    concludeButton.setBounds(bx, resume + 40 + r, bw, 40);
}

void StandaloneSuccessPartOneView::paint(juce::Graphics& g)
{
    DialogFrame::paintRoundedSurface(g, getLocalBounds(), 44.0f);
}

void StandaloneSuccessPartOneView::refreshThemeColours()
{
    titleLabel.setTextColour(TC::Text::PRIMARY);
    descriptionLabel.setTextColour(TC::Text::PRIMARY);
    optionsLabel.setTextColour(TC::Text::SECONDARY);
    customizeHintLabel.setTextColour(TC::Text::SECONDARY);
    for (auto* toggle : {&barkToggle, &erbToggle, &lowsToggle})
        toggle->setColour(juce::ToggleButton::textColourId, TC::Text::PRIMARY);
    for (auto* button : {&resumeButton, &concludeButton})
        button->refreshThemeColours();
    // The outline of an empty tick box takes its colour while painting, so a repaint is enough for
    // it.
    repaint();
}

void StandaloneSuccessPartOneView::relabel()
{
    titleLabel.setText(text("success_part_one_title"));
    descriptionLabel.setText(text("success_part_one_description"));
    optionsLabel.setText(text("success_part_one_options_label"));
    ButtonCaption::set(resumeButton, text("success_part_one_resume_button"));
    ButtonCaption::set(concludeButton, text("success_part_one_conclude_button"));
    barkToggle.setButtonText(text("success_part_one_bark_toggle"));
    erbToggle.setButtonText(text("success_part_one_erb_toggle"));
    lowsToggle.setButtonText(text("success_part_one_lows_toggle"));
    customizeHintLabel.setText(text("success_part_one_customize_hint"));
}

void StandaloneSuccessPartOneView::localeChanged()
{
    static bool isUpdating = false;
    if (isUpdating)
        return;
    isUpdating = true;
    // The relabelling is posted, so by the time it runs the view may be destroyed or off its
    // parent; both are checked before it is touched.
    juce::WeakReference<StandaloneSuccessPartOneView> weak(this);
    juce::MessageManager::callAsync([weak] {
        isUpdating = false;
        if (auto* view = weak.get(); view != nullptr && view->getParentComponent() != nullptr)
        {
            view->relabel();
            view->repaint();
        }
    });
}

void StandaloneSuccessPartOneView::registerDemoTargets(TargetRegistry& registry)
{
    namespace Test = OnboardingDemoTargetIds::Tessaly::Test;
    OnboardingDemoRegistration::registerPanel(
        registry, Test::successPartOnePanel, this,
        "Part-one success overlay shown between the two Tessaly hearing-test phases.");
    TYDialogCard::registerClickTargets(
        registry, *this,
        {{&Test::successPartOneResumeBtn, &resumeButton, "Resume into part two of the Tessaly hearing test."},
         {&Test::successPartOneConcludeBtn, &concludeButton,
          "Conclude the Tessaly hearing test from the part-one success overlay."}});
    const std::tuple<const juce::String*, juce::ToggleButton*, const char*> toggles[] = {
        {&Test::successPartOneBarkToggle, &barkToggle,
         "Enable Bark processing for part two in the Tessaly success overlay."},
        {&Test::successPartOneErbToggle, &erbToggle,
         "Enable ERB processing for part two in the Tessaly success overlay."},
        {&Test::successPartOneLowsToggle, &lowsToggle,
         "Enable lows processing for part two in the Tessaly success overlay."}};
    for (const auto& [id, toggle, description] : toggles)
    {
        // The registry keeps these two functions and may call them after the box is gone: the
        // getter then answers false and the setter does nothing.
        juce::Component::SafePointer<juce::ToggleButton> safe(toggle);
        OnboardingDemoRegistration::registerGetSet(
            registry, *id, toggle, [safe]() -> juce::var { return safe != nullptr && safe->getToggleState(); },
            [safe](const juce::var& value) {
                if (safe != nullptr)
                    safe->setToggleState((bool) value, juce::sendNotificationSync);
            },
            description, "toggle");
    }
}
