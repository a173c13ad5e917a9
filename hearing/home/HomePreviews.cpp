/*
 * Builds the home's panels with fixed demonstration data so that they can be drawn without a real
 * account or test. Each create function sizes a backdrop, puts the real component on it, brings
 * that component into the wanted state and hands the whole to the caller. The list previews work
 * in two steps: createTestsList or a variant makes the empty section, then a fill function finds
 * the panel inside the backdrop and sets its records. Card states are mostly reached by driving
 * the card's own buttons and callbacks, so the pictures follow its real behaviour.
 */
#include "hearing/home/HomePreviews.h"

#include "common/LocaleManager.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HomeTestsPanel.h"
#include "hearing/home/HowItWorksFlowView.h"
#include "hearing/home/NativeAudioSettingsDialog.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace HomePreviews
{
namespace
{
// Reports the compact layout whatever its size; createTopNavigation uses it for the 350 x 34 row.
class CompactBackdrop : public PreviewBackdrop, public CompactLayoutProvider
{
public:
    using PreviewBackdrop::PreviewBackdrop;
    bool isCompactMode() const override { return true; }
};

/** Keeps a device manager alive beside the dialog content that edits it. */
class AudioSettingsPreview : public PreviewBackdrop
{
public:
    AudioSettingsPreview() : PreviewBackdrop(474, 464)
    {
        // Asks for two input and two output channels, and comes before the dialog content that is
        // built on this manager.
        deviceManager.initialiseWithDefaultDevices(2, 2);
        lookAndFeel.applyThemeColours();
        wrapper = NativeAudioSettingsDialog::createContent(deviceManager, lookAndFeel, nullptr);
        addAndMakeVisible(*wrapper);
        // The size went to the base class before the wrapper existed, so the wrapper gets its
        // bounds here.
        resized();
    }
    ~AudioSettingsPreview() override
    {
        // The content must let go of the look and feel before that member is destroyed: JUCE
        // components keep a plain reference to it.
        NativeAudioSettingsDialog::applyLookAndFeelRecursively(wrapper.get(), nullptr);
        wrapper.reset();
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(lookAndFeel.findColour(juce::ResizableWindow::backgroundColourId));
    }
    void resized() override
    {
        if (wrapper != nullptr)
            wrapper->setBounds(getLocalBounds());
    }

private:
    juce::AudioDeviceManager deviceManager;
    NativeAudioSettingsDialog::NativeAudioLookAndFeel lookAndFeel;
    // Declared last because it uses the two members above; even without the explicit reset it
    // would be destroyed before them.
    std::unique_ptr<NativeAudioSettingsDialog::BorderedContentWrapper> wrapper;
};

ReportItemCard::Props test(int id, const char* name, const char* created, bool completed, int step,
                           bool imported = false)
{
    ReportItemCard::Props p;
    p.id = id;
    p.name = name;
    p.creationDate = created;
    // The dates share one ISO 8601 form in UTC, so comparing them as text gives their order in
    // time.
    p.sortKey = created;
    p.completed = completed;
    p.currentStep = step;
    p.imported = imported;
    return p;
}
/** A local test file of another user, which cannot be read. */
ReportItemCard::Props unreadableTest()
{
    ReportItemCard::Props p;
    p.name = "Home Test";
    p.creationDate = "2026-02-02T08:00:00Z";
    p.sortKey = p.creationDate;
    p.offline = true;
    p.unreadable.is = true;
    p.unreadable.why = RegularFile::Refusal::permission;
    return p;
}
} // namespace

std::vector<ReportItemCard::Props> demoTests()
{
    // The order matters: createReportCard takes index 1, the unfinished test 38, for Ready and
    // Gone, and index 0, test 41, for other states that show a listed test.
    return {test(41, "Morning check", "2026-03-05T10:20:30Z", true, 104),
            test(38, "Studio headphones", "2026-02-18T18:02:11Z", false, 212),
            test(35, "Clinic import", "2026-01-09T09:15:00Z", true, 1412, true)};
}

namespace
{
/** A local test as an anonymous test leaves it. */
ReportItemCard::Props localTest()
{
    auto p = test(7, "anonymous-test-20270102-134140", "2027-01-02T13:41:40Z", true, 1404);
    p.offline = true;
    return p;
}

/** The size the card's picture is drawn at: the card alone, or the delete question over it. */
juce::Rectangle<int> reportCardSize(CardState state)
{
    // Every state is named and there is no default label, so compilers that warn about unhandled
    // enumerators will point here when a state is added. The last group leaves the switch and
    // takes the 375 x 170 below.
    switch (state)
    {
        case CardState::Editing: return {375, 190};
        case CardState::Ready:
        case CardState::Gone: return {375, 224};
        case CardState::DeleteLocal:
        case CardState::DeleteLocalInProgress:
        case CardState::DeleteOnline:
        case CardState::DeleteBoth: return {520, 320};
        case CardState::Plain:
        case CardState::Unreadable:
        case CardState::KeptSave:
        case CardState::WaitingToBeSent: break;
    }
    return {375, 170};
}
} // namespace

// Works in three stages: choose and adjust the record, place the card, then drive it into its
// state. The later adjustments override the first choice, so their order counts.
// DeleteLocalInProgress, for example, starts from the finished anonymous test and is then set back
// to unfinished at step 402.
std::unique_ptr<juce::Component> createReportCard(CardState state)
{
    const auto size = reportCardSize(state);
    auto backdrop = std::make_unique<PreviewBackdrop>(size.getWidth(), size.getHeight());
    const bool asking = state == CardState::DeleteLocal || state == CardState::DeleteLocalInProgress
                        || state == CardState::DeleteOnline || state == CardState::DeleteBoth;
    const bool local = state == CardState::DeleteLocal || state == CardState::DeleteLocalInProgress;
    auto props = state == CardState::Unreadable ? unreadableTest()
                 : local                        ? localTest()
                         : demoTests()[state == CardState::Ready || state == CardState::Gone ? 1 : 0];
    // Separates the delete questions: DeleteLocal and DeleteBoth have a profile on this computer,
    // DeleteOnline and DeleteLocalInProgress have none.
    props.profileKeptHere = state == CardState::DeleteBoth || state == CardState::DeleteLocal;
    if (state == CardState::DeleteLocalInProgress)
    {
        props.completed = false;
        props.currentStep = 402;
    }
    if (state == CardState::WaitingToBeSent)
    {
        props.completed = false;
        props.waitingToBeSent = true;
    }
    if (state == CardState::KeptSave)
    {
        // Drops the demonstration record altogether: a kept save stands for itself and carries no
        // test name.
        props = {};
        props.id = 1001;
        props.keptSaveWhat = "quit_finishing_test_progress";
        props.creationDate = "2027-01-02T13:41:40Z";
        props.sortKey = props.creationDate;
    }
    // With the question open the card keeps its 375 x 170 and sits centred in the wider picture:
    // (520 - 375) / 2 gives x = 72 in whole pixels, at y = 10.
    auto& placed = backdrop->place(std::make_unique<ReportItemCard>(props),
                                   asking ? juce::Rectangle<int>((size.getWidth() - 375) / 2, 10, 375, 170)
                                          : juce::Rectangle<int>());
    backdrop->resized();
    if (state == CardState::Editing)
        placed.buttonClicked(placed.renameButton.get());
    else if (state == CardState::Ready)
    {
        // Stands in for the host and must be set before startInlineResume. It answers at once,
        // first with the progress text and then with the ready signal.
        placed.onInlineResume = [](int, int, ReportItemCard::ProgressFn progress, ReportItemCard::NotifyFn ready) {
            progress(LocaleManager::getInstance().getString("resume_setup_ready"));
            ready();
        };
        placed.startInlineResume();
    }
    else if (state == CardState::Gone)
    {
        // Reports the text but never signals ready, so the row stays at the message that the test
        // is gone.
        placed.onInlineResume = [](int, int, ReportItemCard::ProgressFn progress, ReportItemCard::NotifyFn) {
            progress(LocaleManager::getInstance().getString("resume_setup_test_gone"));
        };
        placed.startInlineResume();
    }
    else if (asking)
        // Asked once the language the picture is drawn in has been announced, as a listener asks
        // it: a question open while the language changes relabels its buttons.
        juce::MessageManager::callAsync([card = juce::Component::SafePointer<ReportItemCard>(&placed)] {
            // The picture may have been deleted before this message is handled; the safe pointer
            // is null then.
            if (card != nullptr)
                card->buttonClicked(card->deleteButton.get());
        });
    // Laid out again after the card has been driven, as the rename editor and the progress row
    // need more height than the plain card: 190 and 224 against 170.
    backdrop->resized();
    return backdrop;
}

std::unique_ptr<juce::Component> createTestsList()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(400, 600);
    auto panel = std::make_unique<HearingTestsPanel>();
    // Set before the move below, which leaves the local pointer empty.
    panel->setTitle(LocaleManager::getInstance().getString("editor_my_hearing_tests"));
    backdrop->place(std::move(panel));
    return backdrop;
}

namespace
{
std::unique_ptr<juce::Component> testsListKnowing(HomeScrollView::Knowledge knowledge)
{
    auto preview = createTestsList();
    // A component that is not a backdrop, or a backdrop without this panel, is returned unchanged.
    if (auto* backdrop = dynamic_cast<PreviewBackdrop*>(preview.get()))
        if (auto* panel = backdrop->find<HearingTestsPanel>())
            panel->scrollView->setKnowledge(knowledge);
    return preview;
}
} // namespace

std::unique_ptr<juce::Component> createTestsListWaiting()
{
    return testsListKnowing(HomeScrollView::Knowledge::waiting);
}

std::unique_ptr<juce::Component> createTestsListFailed()
{
    return testsListKnowing(HomeScrollView::Knowledge::failed);
}

void fillTestsList(juce::Component& preview)
{
    // Does nothing when the component is not one of the list previews.
    if (auto* backdrop = dynamic_cast<PreviewBackdrop*>(&preview))
        if (auto* panel = backdrop->find<HearingTestsPanel>())
            panel->scrollView->setItems(demoTests());
}

void fillTestsListWithUnreadable(juce::Component& preview)
{
    auto tests = demoTests();
    // Goes in second, and setItems keeps the order it is given: 41, the unreadable file, 38, 35.
    tests.insert(tests.begin() + 1, unreadableTest());
    if (auto* backdrop = dynamic_cast<PreviewBackdrop*>(&preview))
        if (auto* panel = backdrop->find<HearingTestsPanel>())
            panel->scrollView->setItems(tests);
}

std::unique_ptr<juce::Component> createHomeTestsPanel()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(900, 600);
    auto& panel = backdrop->place(std::make_unique<HomeTestsPanel>());
    panel.testsPanel->scrollView->setItems(demoTests());
    return backdrop;
}

std::unique_ptr<juce::Component> createHowItWorks()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(510, 632);
    backdrop->place(std::make_unique<HowItWorksFlowView>());
    return backdrop;
}

std::unique_ptr<juce::Component> createResultsPanel(TessalyProcessor& processor)
{
    auto backdrop = std::make_unique<PreviewBackdrop>(510, 632);
    auto& panel = backdrop->place(std::make_unique<ResultsPanel>(HearingTestModel(processor)));
    panel.testName = "Demo Hearing Test";
    // Reads testName, so it follows the assignment.
    panel.updateTitleText();
    panel.exportButton->setVisible(true);
    panel.emptyStateLabel.setVisible(false); // a test shows
    panel.resultsView->setVisible(true);
    panel.resultsView->loadDemoData();
    // Comes last, so that the layout takes in the visibility changes and the loaded results.
    panel.resized();
    return backdrop;
}

std::unique_ptr<juce::Component> createTopNavigation(bool compact)
{
    std::unique_ptr<PreviewBackdrop> backdrop;
    if (compact)
        backdrop = std::make_unique<CompactBackdrop>(350, 34);
    else
        backdrop = std::make_unique<PreviewBackdrop>(920, 40);
    auto& nav = backdrop->place(std::make_unique<TopNavigationPanel>());
    // The mode and the visibility of the buttons are set before the texts and the layout are
    // refreshed below, which then work from the final state.
    nav.compactMode = compact;
    nav.showOpenPlugin = true;
    nav.openPluginButton.setVisible(!compact);
    // The home page's row shows none of the step buttons.
    for (auto* step :
         {&nav.informationButton, &nav.setupButton, &nav.testButton, &nav.resultsButton, &nav.demonstrationButton})
        step->setVisible(false);
    nav.refreshButtonTexts();
    nav.resized();
    return backdrop;
}

std::unique_ptr<juce::Component> createTopBar()
{
    auto backdrop = std::make_unique<PreviewBackdrop>(960, 60);
    backdrop->place(std::make_unique<TYTopBarPanel>());
    return backdrop;
}

std::unique_ptr<juce::Component> createAudioSettings()
{
    return std::make_unique<AudioSettingsPreview>();
}
} // namespace HomePreviews
