/*
 * Drives the manual audition panel through its own controls and compares its labels, bounds, play
 * requests and the parameters it writes. The panel is built hidden over the fixture's processor,
 * and show() reads the settings into it, so most tests set parameters first and then open it.
 * Handlers called synchronously can be checked at once, while news of the language, of parameters
 * and of posted clicks needs the message loop pumped before the check. The expected frequencies
 * are worked out from the loaded samples. The language is shared by the whole process, so a test
 * that changes it loads English again at its end.
 */
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/ManualAuditionPanel.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <set>
#include <thread>

namespace
{
/** A figure with its unit, as the panel writes it: a no-break space keeps them on one line. */
juce::String hz(juce::int64 value)
{
    // The bytes c2 a0 are the no-break space in UTF-8. They go through CharPointer_UTF8 because a
    // juce::String made from a plain char pointer expects ASCII.
    return juce::String(value) + juce::String(juce::CharPointer_UTF8("\xc2\xa0Hz"));
}

using namespace enginetest;
namespace TestIds = OnboardingDemoTargetIds::Tessaly::Test;

// Holds the panel on a bare component of 920 by 656, in English and with the left ear chosen,
// which is the state the tests count on unless they set another.
class AuditionTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // An earlier test may have left another language loaded, and most expected texts here are
        // English.
        LocaleManager::getInstance().loadLocale("en");
        set(Ids::isRightEar, 0.0f);
        screen.setSize(920, 656);
        panel = std::make_unique<ManualAuditionPanel>(processor.get());
        // addChildComponent leaves the panel hidden, so it is a test's own show() that opens it.
        screen.addChildComponent(*panel);
        panel->setBounds(screen.getLocalBounds());
        pumpFor(30); // the language and parameter news of the set-up land before the test
    }
    void TearDown() override
    {
        // The panel goes before the messages are pumped, so whatever it still has posted is
        // delivered with the panel gone but the processor, to which it was given a plain pointer,
        // still there.
        panel.reset();
        pumpFor(20);
    }

    /** The items of the frequency list. */
    juce::StringArray listed()
    {
        juce::StringArray items;
        // Read from the combo box itself, so the texts are those the listener sees and in the same
        // order.
        auto& box = panel->getFrequencyDropdown()->getComboBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add(box.getItemText(i));
        return items;
    }

    /** The lowest FD sample number with this frequency in this ear ("Left" or "Right"). */
    int lowestSample(int hz, const char* ear)
    {
        // Samples are scanned upwards, so the first match is the lowest number. The ear is looked
        // for in the processor's display name, for instance "125Hz Right". The parameter hz hides
        // the function of that name in here. With no match the result is -1.
        for (int n = 0; n < processor->loadedSampleCount.load(); ++n)
            if (frequencyOf(n) == hz && processor->sampler.getSampleDisplayName(n).contains(ear))
                return n;
        return -1;
    }

    juce::Component screen;
    std::unique_ptr<ManualAuditionPanel> panel;
};

// The sheet is the larger of 300 and a third of the width in whole pixels: 600 / 3 = 200 gives
// 300, 920 / 3 gives 306, 1200 / 3 gives 400.
TEST_F(AuditionTest, SheetIsAThirdOfTheHostAndAtLeast300)
{
    const struct
    {
        int width, sheet;
    } cases[] = {{600, 300}, {920, 306}, {1200, 400}};
    for (const auto& c : cases)
    {
        // A new size lays the panel out again, so one panel serves all three widths.
        panel->setSize(c.width, 656);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(panel->getPanelWidth(), c.sheet);
        // The backdrop takes what the sheet leaves: at 920 it starts at 306 and is 614 wide.
        EXPECT_EQ(panel->getBackdropButton().getBounds(), juce::Rectangle<int>(c.sheet, 0, c.width - c.sheet, 656));
        // C is the sheet's width less 16 at either side. At 920 it is 274 and C / 3 is 91, so the
        // drop-down starts at 115, is 175 wide and ends at 290, again 16 short of the sheet's
        // edge.
        const int C = c.sheet - 32;
        EXPECT_EQ(panel->getFrequencyDropdown()->getBounds(),
                  juce::Rectangle<int>(C / 3 + 24, 402, c.sheet - 40 - C / 3, 28));
        EXPECT_EQ(panel->getPlusButton().getBounds(), juce::Rectangle<int>(c.sheet - 52, 445, 24, 24));
        // The editor ends at c.sheet - 56, 4 pixels before the plus button, whatever the width.
        EXPECT_EQ(panel->getTargetDbEditor().getBounds(), juce::Rectangle<int>(118, 446, c.sheet - 174, 30));
    }
}

TEST_F(AuditionTest, ListHoldsEachFrequencyOfTheEarOnceAndTheLinesUseItsLowestSample)
{
    panel->show();
    // SetUp chose the left ear, so the left pass has to come first; the click at its end prepares
    // the right one.
    for (const char* ear : {"Left", "Right"})
    {
        SCOPED_TRACE(ear);
        // The set does both jobs the list is expected to do: it drops repeats and sorts upwards.
        std::set<int> expected;
        for (int n = 0; n < processor->loadedSampleCount.load(); ++n)
            if (frequencyOf(n) > 0 && processor->sampler.getSampleDisplayName(n).contains(ear))
                expected.insert(frequencyOf(n));
        // Guards against an empty or tiny sample set, with which the comparisons below would prove
        // little.
        ASSERT_GT(expected.size(), 3u);
        juce::StringArray want;
        for (int frequency : expected)
            want.add(hz(frequency));
        EXPECT_EQ(listed(), want) << "ascending, without repeats";
        EXPECT_EQ(panel->getFrequencyDropdown()->getComboBox().getSelectedItemIndex(), 0);

        const int first = *expected.begin();
        EXPECT_EQ(panel->getSelectedFrequency(), first);
        // This line has an ordinary space before the unit, unlike the two lines below that are
        // built with hz().
        EXPECT_EQ(panel->getFrequencyLabel().getText(), "Frequency: " + juce::String(first) + " Hz");
        // Several samples can share a frequency. The file rate shown has to be that of the lowest
        // numbered one.
        const auto snapshot = processor->sampler.getSampleDataSnapshot(lowestSample(first, ear));
        ASSERT_NE(snapshot, nullptr);
        // The stimulus in the listener's words, not the processor's name of it.
        EXPECT_EQ(panel->getLoadedSampleLabel().getText(),
                  "Loaded Sample: " + hz(first) + ", " + (juce::String(ear) == "Right" ? "Right Ear" : "Left Ear"));
        EXPECT_EQ(panel->getSampleRateLabel().getText(),
                  "File: " + hz((int) snapshot->sourceSampleRate) + " | Host: " + hz(48000));
        EXPECT_EQ(panel->getHeadphoneLabel().getText(), "Headphone: N/A");

        if (juce::String(ear) == "Left")
        {
            click(panel->getEarToggle());
            EXPECT_EQ(panel->getEarToggle().getButtonText(), "Right Ear");
            // Checked without pumping: the click itself writes the parameter.
            EXPECT_TRUE(flag(Ids::isRightEar)) << "written at once";
        }
    }
}

// Covers the two ways a typed level is corrected, by a step of 1 dB and by PLAY. Both hold it
// between 0 and the ceiling, which is 100 unless the calibration gives the frequency a lower one.
TEST_F(AuditionTest, StepsAndPlayHoldTheLevelToWhatTheFrequencyCanPlay)
{
    panel->show();
    const int hz = panel->getSelectedFrequency();
    ASSERT_GT(hz, 0);
    // "99.5" plus 1 would be 100.5 and is held to 100.0. "95.0" plus 1 stays at a calibrated
    // ceiling of 95. "abc" counts as 0, so a step up gives 1.0. "130" played with calibration asks
    // for 95 and shows it too.
    const struct
    {
        const char* typed;
        float step; // 0: PLAY
        bool calibrated;
        const char* shown;
        float requested;
    } cases[] = {
        {"60", 1.0f, false, "61.0", 0},      {"60", -1.0f, false, "59.0", 0},       {"0", -1.0f, false, "0.0", 0},
        {"99.5", 1.0f, false, "100.0", 0},   {"95.0", 1.0f, true, "95.0", 0},       {"abc", 1.0f, false, "1.0", 0},
        {"72.5", 0.0f, true, "72.5", 72.5f}, {"130", 0.0f, false, "100.0", 100.0f}, {"130", 0.0f, true, "95.0", 95.0f},
        {"-5", 0.0f, false, "0.0", 0.0f},
    };
    // In the order of the callback: frequency, ear, pulsed, enhanced, level in dB.
    std::vector<std::tuple<int, int, bool, bool, float>> requests;
    panel->onPlayRequested = [&](int f, int ear, bool pulsed, bool enhanced, float db) {
        requests.emplace_back(f, ear, pulsed, enhanced, db);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.typed) + " " + juce::String(c.step) + (c.calibrated ? " calibrated" : ""));
        // Takes away the ceiling a previous row may have set. Without it the row after a
        // calibrated one would not find 100 again.
        setProperties({{"maximum_outputs_original", juce::var()}});
        if (c.calibrated)
            setCalibration({{hz, 95.0f}});
        EXPECT_FLOAT_EQ(panel->maximumLevelFor(hz), c.calibrated ? 95.0f : 100.0f);
        // Set without a change message, so the click that follows is the one thing that corrects
        // the text.
        panel->getTargetDbEditor().setText(c.typed, false);
        requests.clear();
        if (c.step != 0.0f)
            click(c.step > 0 ? panel->getPlusButton() : panel->getMinusButton());
        else
        {
            click(panel->getPlayButton());
            // The request arrives within the click, so nothing is pumped here.
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(std::get<0>(requests[0]), hz);
            EXPECT_EQ(std::get<1>(requests[0]), 0) << "left ear";
            EXPECT_FLOAT_EQ(std::get<4>(requests[0]), c.requested);
        }
        // Checked after PLAY too: the editor is rewritten with the level that was really asked
        // for.
        EXPECT_EQ(panel->getTargetDbEditor().getText(), c.shown);
    }
}

TEST_F(AuditionTest, EditorTakesFiveCharactersOfDigitsPointAndMinus)
{
    auto& editor = panel->getTargetDbEditor();
    const struct
    {
        const char *typed, *kept;
    } cases[] = {{"123456", "12345"}, {"6a0b", "60"}, {"-3.5", "-3.5"}, {"4 0", "40"}};
    for (const auto& c : cases)
    {
        // Emptied first, so the five-character limit applies to each entry afresh.
        editor.setText({}, false);
        // insertTextAtCaret goes through the editor's input filter as typing does. setText would
        // put the text in unfiltered.
        editor.insertTextAtCaret(c.typed);
        EXPECT_EQ(editor.getText(), c.kept) << c.typed;
    }
}

// The index combines tone, calibration and the frequency choice, so changing either of the first
// two has to move it while keeping the choice. The property preserveFSI switches that off.
TEST_F(AuditionTest, ToneAndCalibrationMoveTheSelectionIndexUnlessPreserved)
{
    set(Ids::frequencySelectionIndex, 3.0f); // the part-two choice 3
    panel->show();
    // A synchronous notification runs the panel's handler before this call returns, so the
    // parameters can be read on the next line.
    panel->getToneTypeDropdown()->setSelectedItemIndex(3, juce::sendNotificationSync); // "Noise Pulsed"
    EXPECT_EQ(integer(Ids::toneType), 3);
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 10) << "(7 + 3) / 27";
    // Moves the index on from 10 to 24, while the tone and the choice within it stay.
    panel->getCalibrationDropdown()->setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 24);
    panel->getSpeedDropdown()->setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(integer(Ids::speedSetting), 2);
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 24) << "speed leaves the index";

    setProperties({{"preserveFSI", true}});
    // The tone is still written. Only the index that would follow from it is held.
    panel->getToneTypeDropdown()->setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(integer(Ids::toneType), 0);
    EXPECT_EQ(integer(Ids::frequencySelectionIndex), 24) << "preserved";
}

TEST_F(AuditionTest, OpeningReadsTheSettingsAndClosingWritesNothing)
{
    set(Ids::toneType, 2.0f);
    set(Ids::calibrationType, 1.0f);
    set(Ids::displaySetting, 1.0f);
    set(Ids::isRightEar, 1.0f);
    setProperties({{"selectedDeviceName", "Studio Cans"}});
    // Taken after the test's own writes and before the panel opens, so any difference at the end
    // is the panel's doing.
    const auto before = tree().copyState().toXmlString();
    int closes = 0;
    panel->onClosed = [&] { ++closes; };
    panel->show();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getToneTypeDropdown()->getComboBox().getText(), "Noise");
    EXPECT_EQ(panel->getCalibrationDropdown()->getComboBox().getSelectedItemIndex(), 1);
    EXPECT_EQ(panel->getDisplayDropdown()->getComboBox().getSelectedItemIndex(), 1);
    EXPECT_EQ(panel->getEarToggle().getButtonText(), "Right Ear");
    EXPECT_EQ(panel->getHeadphoneLabel().getText(), "Headphone: Studio Cans");

    // Both the backdrop and the close button have to hide the panel and report it. The first
    // show() of the loop meets a panel already open and must not count as a close, hence 2 in all.
    for (auto* way : {&panel->getBackdropButton(), &panel->getDismissButton()})
    {
        panel->show();
        click(*way);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(panel->isShown());
    }
    EXPECT_EQ(closes, 2);
    // Lets any posted write land before the state is compared.
    pumpFor(20);
    EXPECT_EQ(tree().copyState().toXmlString(), before) << "opening and closing wrote nothing";
}

TEST_F(AuditionTest, HostRateChangesShowAtTheNextTick)
{
    panel->show();
    EXPECT_TRUE(panel->getSampleRateLabel().getText().endsWith("Host: " + hz(48000)));
    const struct
    {
        // Whole hertz are shown and the fraction is dropped: 48000.5 still reads 48000 and 44100.9
        // still reads 44100, while 44102.0 changes the line.
        double rate;
        juce::int64 shownHost;
    } ticks[] = {{48000.5, 48000}, {44100.0, 44100}, {44100.9, 44100}, {44102.0, 44102}};
    // Carries the text of the previous row into the next one, where it has to stand until the
    // tick.
    juce::String shown = "Host: " + hz(48000);
    for (const auto& t : ticks)
    {
        // Storing the rate announces nothing to the panel, which finds the change when it looks at
        // its next tick.
        processor->hostSampleRate.store(t.rate);
        EXPECT_TRUE(panel->getSampleRateLabel().getText().endsWith(shown)) << "not before the tick";
        // Called by hand, so the test neither waits for the timer nor depends on its interval.
        panel->timerCallback();
        shown = "Host: " + hz(t.shownHost);
        EXPECT_TRUE(panel->getSampleRateLabel().getText().endsWith(shown))
            << t.rate << ": " << panel->getSampleRateLabel().getText();
    }
}

TEST_F(AuditionTest, SelectionIndexFromAnotherThreadRebuildsTheListOnTheMessageThread)
{
    // The ear flips silently, so only a rebuild shows it in the lines.
    const auto writeFromThread = [this](float plain) {
        // Both locals are captured by reference in the thread, so the join below has to come
        // before they leave scope.
        std::atomic<bool> done{false};
        std::thread writer([&] {
            params().writeNotifying(Ids::frequencySelectionIndex, plain);
            done = true;
        });
        // The message loop is kept running while the other thread writes, and the thread is joined
        // once it has finished.
        pumpUntil([&] { return done.load(); });
        writer.join();
        // Gives a rebuild posted by the write time to run on this thread.
        pumpFor(30);
    };
    panel->show();
    // The button now says right while the parameter and the lines still say left. A rebuild that
    // reads the button would therefore change the line to the right ear.
    panel->getEarToggle().setToggleState(true, juce::dontSendNotification);
    const auto leftLine = panel->getLoadedSampleLabel().getText();
    ASSERT_TRUE(leftLine.contains("Left"));
    panel->dismiss();
    writeFromThread(1.0f);
    EXPECT_EQ(panel->getLoadedSampleLabel().getText(), leftLine) << "closed: no effect";

    panel->show(); // reads the ear back from the parameter (left)
    panel->getEarToggle().setToggleState(true, juce::dontSendNotification);
    // A different value from the 1.0 written before, so it is a real change of the parameter.
    writeFromThread(0.0f);
    waitForLoad(69);
    EXPECT_TRUE(panel->getLoadedSampleLabel().getText().contains("Right")) << panel->getLoadedSampleLabel().getText();
}

TEST_F(AuditionTest, DemoTargetsClampAndWriteLikeTheControls)
{
    TargetRegistry registry(nullptr);
    panel->show();
    panel->registerDemoTargets(registry);
    // Values out of range go to the nearest item: 7 becomes 3, -2 becomes 0. The -1 stands for the
    // last frequency, since the length of that list depends on the samples loaded.
    const struct
    {
        const juce::String* id;
        int value, selected;
    } dropdowns[] = {{&TestIds::manualAuditionToneType, 7, 3},        {&TestIds::manualAuditionToneType, -2, 0},
                     {&TestIds::manualAuditionCalibrationType, 5, 1}, {&TestIds::manualAuditionDisplay, 9, 2},
                     {&TestIds::manualAuditionSpeed, 2, 2},           {&TestIds::manualAuditionFrequency, 999, -1}};
    for (const auto& d : dropdowns)
    {
        EXPECT_TRUE(registry.setValue(*d.id, d.value)) << *d.id;
        const int want = d.selected >= 0 ? d.selected : panel->getFrequencyDropdown()->getComboBox().getNumItems() - 1;
        EXPECT_EQ((int) registry.getValue(*d.id), want) << *d.id << " " << d.value;
    }
    // Shows that setting a target runs the same handler as the listener's own choice and does not
    // merely move the drop-down.
    EXPECT_EQ(integer(Ids::calibrationType), 1) << "the drop-down's handler ran";
    EXPECT_EQ(integer(Ids::displaySetting), 2);

    EXPECT_TRUE(registry.setValue(TestIds::manualAuditionEarToggle, true));
    EXPECT_EQ(panel->getEarToggle().getButtonText(), "Right Ear");
    EXPECT_TRUE(flag(Ids::isRightEar));
    EXPECT_TRUE((bool) registry.getValue(TestIds::manualAuditionEarToggle));

    EXPECT_TRUE(registry.setValue(TestIds::manualAuditionTargetDb, 42.5));
    EXPECT_EQ(panel->getTargetDbEditor().getText(), "42.5");
    panel->getTargetDbEditor().setText("abc", false);
    // Text that is no number reads as 0, as it does for the step buttons.
    EXPECT_EQ((double) registry.getValue(TestIds::manualAuditionTargetDb), 0.0);

    int plays = 0;
    panel->onPlayRequested = [&](int, int, bool, bool, float) { ++plays; };
    EXPECT_TRUE(registry.trigger(TestIds::manualAuditionPlayBtn));
    EXPECT_EQ(plays, 0) << "a posted click";
    pumpFor(20);
    EXPECT_EQ(plays, 1);

    // The registry outlives the panel here, so its targets have to notice that the panel is gone:
    // a trigger reports failure, a read gives nothing or 0, and a write does nothing.
    panel.reset();
    EXPECT_FALSE(registry.trigger(TestIds::manualAuditionPlayBtn));
    EXPECT_TRUE(registry.getValue(TestIds::manualAuditionToneType).isVoid()
                || (int) registry.getValue(TestIds::manualAuditionToneType) == 0);
    registry.setValue(TestIds::manualAuditionEarToggle, false); // harmless
    registry.setValue(TestIds::manualAuditionTargetDb, 3.0);
}

TEST_F(AuditionTest, TextsResolveAndFollowTheLanguage)
{
    panel->show();
    // A text passes if it is neither empty nor holds an opening bracket.
    for (const auto& text : {panel->getTitleLabel().getText(), panel->getFrequencyLabel().getText(),
                             panel->getLoadedSampleLabel().getText(), panel->getSampleRateLabel().getText(),
                             panel->getHeadphoneLabel().getText(), panel->getPlayButton().getButtonText(),
                             panel->getEarToggle().getButtonText(), panel->getDismissButton().getButtonText(),
                             panel->getToneTypeDropdown()->getComboBox().getText()})
        EXPECT_FALSE(text.isEmpty() || text.contains("[")) << text;
    EXPECT_EQ(panel->getTitleLabel().getText(), "MANUAL AUDITION");

    // An item other than the first, because a list refilled in the new language could fall back to
    // item 0 unnoticed.
    panel->getToneTypeDropdown()->setSelectedItemIndex(1, juce::sendNotificationSync);
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(30);
    EXPECT_EQ(panel->getPlayButton().getButtonText(), "ABSPIELEN");
    EXPECT_EQ(panel->getToneTypeDropdown()->getComboBox().getSelectedItemIndex(), 1) << "the choice stays";
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(30);
}
} // namespace

namespace
{
TEST_F(AuditionTest, TheSampleAndTheHeadphoneAreNamedInTheListenersLanguage)
{
    // The processor's own names of a stimulus ("125Hz Right") and of a headphone the service does
    // not list ("UNKNOWN UNKNOWN") never reach the panel: its lines read in the language shown,
    // and a headphone the listener named keeps its own name.
    const struct
    {
        const char* language;
        const char* device;
        const char* ear;
        const char* headphone;
    } cases[] = {{"de", "UNKNOWN UNKNOWN", "Rechtes Ohr", "Nicht aufgeführt"},
                 {"en", "UNKNOWN UNKNOWN", "Right Ear", "Device Not Listed"},
                 {"jp", "Sony WH-1000XM5", "右耳", "Sony WH-1000XM5"}};
    // The language is loaded before the panel opens, so its lines are built in that language from
    // the start.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        LocaleManager::getInstance().loadLocale(c.language);
        setProperties({{"selectedDeviceName", c.device}});
        set(Ids::isRightEar, 1.0f);
        panel->show();
        panel->getEarToggle().setToggleState(true, juce::sendNotificationSync);
        pumpFor(30);
        const auto sample = panel->getLoadedSampleLabel().getText();
        EXPECT_TRUE(sample.contains(juce::CharPointer_UTF8(c.ear))) << sample;
        // "Right" may stand in the line in English only. Elsewhere it would come from the
        // processor's own name of the sample.
        EXPECT_FALSE(sample.contains("Right") && juce::String(c.language) != "en") << sample;
        // The panel writes the unit followed by a comma. An ordinary space straight after "Hz"
        // would point to the processor's form of the name.
        EXPECT_FALSE(sample.containsIgnoreCase("Hz Right") || sample.contains("Hz ")) << sample;
        // Only the end is compared, because the caption before the name is translated too.
        EXPECT_TRUE(panel->getHeadphoneLabel().getText().endsWith(juce::CharPointer_UTF8(c.headphone)))
            << panel->getHeadphoneLabel().getText();
        EXPECT_FALSE(panel->getHeadphoneLabel().getText().contains("UNKNOWN"));
        panel->dismiss();
    }
    LocaleManager::getInstance().loadLocale("en");
}
} // namespace
