// The screen as an object: its layout in both modes, the sample-rate line, its lifetime on a shared
// processor, and its demonstration targets with the overlay route.

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/testscreen/HearingProgressComponent.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "tests/hearing/testscreen/TestScreenFixture.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace screentest;
using Rect = juce::Rectangle<int>;
namespace TargetIds = OnboardingDemoTargetIds::Tessaly::Test;

// Adds one helper to the shared fixture: a way to give the screen a size and a mode together. The
// tests below use it wherever bounds or text depend on the layout, and otherwise call the screen's
// public methods directly instead of waiting for timers.
class ScreenView : public TestScreenFixture
{
protected:
    // Needs a screen to exist already, so makeScreen() or a direct construction comes first.
    void layOut(int width, int height, bool compact)
    {
        // The mode goes into the host before any size changes, because a size change lays the
        // screen out at once and that layout asks the host whether it is compact.
        host.compact = compact;
        host.setSize(width, height);
        screen->setBounds(host.getLocalBounds());
        // JUCE calls resized() from setBounds() only when the size differs. The explicit call
        // makes a change of mode or sample rate at an unchanged size take effect too.
        screen->resized();
    }
};

// Pins the exact pixel bounds of both layouts. Fixed-width rows are centred: at 920 wide the 600
// bar starts at (920 - 600) / 2 = 160, and at 390 the 340 bar starts at 25. The regular readouts
// take 3 x 220 plus two gaps of 20, which is 700, so they start at 110. In compact mode the level
// sits between frequency and ear, and the readouts move below the spectrogram.
TEST_F(ScreenView, BothLayoutsPlaceEveryRow)
{
    makeScreen();
    const struct
    {
        bool compact;
        int width, height;
        Rect bar, frequency, ear, level, spectrogram, left, right, heard, status;
    } cases[] = {
        {false,
         920,
         656,
         {160, 20, 600, 70},
         {110, 109, 220, 16},
         {350, 109, 220, 16},
         {590, 109, 220, 16},
         {10, 135, 900, 305},
         {10, 454, 900, 21},
         {10, 475, 900, 21},
         {210, 516, 500, 100},
         {18, 638, 884, 18}},
        {true,
         390,
         760,
         {25, 10, 340, 50},
         {14, 588, 115, 20},
         {260, 588, 116, 20},
         {137, 588, 115, 20},
         {10, 70, 370, 508},
         {10, 612, 370, 18},
         {10, 630, 370, 18},
         {75, 658, 240, 80},
         {14, 742, 362, 16}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.compact ? "compact" : "regular");
        layOut(c.width, c.height, c.compact);
        EXPECT_EQ(screen->getTransportBar().getBounds(), c.bar);
        EXPECT_EQ(screen->getFrequencyLabel().getBounds(), c.frequency);
        EXPECT_EQ(screen->getEarLabel().getBounds(), c.ear);
        EXPECT_EQ(screen->getLevelLabel().getBounds(), c.level);
        EXPECT_EQ(screen->getSpectrogramView()->getBounds(), c.spectrogram);
        EXPECT_EQ(screen->getLeftProgressBar().getBounds(), c.left);
        EXPECT_EQ(screen->getRightProgressBar().getBounds(), c.right);
        EXPECT_EQ(screen->getHeardButton().getBounds(), c.heard);
        EXPECT_EQ(screen->getSampleRateStatusLabel().getBounds(), c.status);
        // The mode also drives things other than bounds: the readout font, the panel's fill and
        // the spectrogram's wide layout. Checking them on the same screen after a switch shows
        // that they follow the host's answer and do not stay as they were at construction.
        EXPECT_FLOAT_EQ(screen->getFrequencyLabel().getFont().getHeight(), c.compact ? 10.5f : 16.0f);
        EXPECT_EQ(screen->getContentPanel().transparent, c.compact);
        EXPECT_EQ(screen->getSpectrogramView()->wideLayout, !c.compact);
        EXPECT_EQ(screen->getSettingsOverlay()->getBounds(), screen->getLocalBounds());
        // The bounds are kept and the same layout is run again, so a layout that built on its own
        // previous result would show up here as a drifting button.
        const auto before = screen->getHeardButton().getBounds();
        screen->resized();
        EXPECT_EQ(screen->getHeardButton().getBounds(), before) << "a second layout changes nothing";
    }
}

// Fixed rows win over space. At 500 wide the bar stays 600, so its left edge is (500 - 600) / 2 =
// -50. In height, a regular bar from 20 to 90 already passes the bottom of an 80 high screen, and
// a compact bar from 10 to 60 passes that of a 40 high one, which leaves nothing for the
// spectrogram and the progress bars.
TEST_F(ScreenView, NarrowAndTinyScreensKeepTheFixedRowsAndShrinkTheRestToZero)
{
    makeScreen();
    layOut(500, 656, false);
    EXPECT_EQ(screen->getTransportBar().getBounds(), Rect(-50, 20, 600, 70)) << "the bar overhangs both sides";

    for (const auto& [width, height, compact] :
         {std::tuple{100, 80, false}, std::tuple{60, 40, true}, std::tuple{5, 5, false}})
    {
        SCOPED_TRACE(testing::Message() << width << "x" << height << (compact ? " compact" : ""));
        layOut(width, height, compact);
        for (auto* child : screen->getContentPanel().getChildren())
        {
            EXPECT_GE(child->getWidth(), 0);
            EXPECT_GE(child->getHeight(), 0);
        }
        // The bar and the Heard button hold their full height for the mode even where they do not
        // fit, so the stretchable rows are the ones that give way.
        EXPECT_EQ(screen->getTransportBar().getHeight(), compact ? 50 : 70);
        EXPECT_EQ(screen->getHeardButton().getHeight(), compact ? 80 : 100);
        EXPECT_EQ(screen->getSpectrogramView()->getHeight(), 0);
        EXPECT_EQ(screen->getLeftProgressBar().getHeight(), 0);
    }
}

TEST_F(ScreenView, AForcedCompactFlagOnlyDropsThePanelsFill)
{
    // Built directly because makeScreen() passes false for the second constructor argument, the
    // one under test here. The host still answers that it is not compact, and the bounds below
    // follow the host's answer and not this argument.
    screen = std::make_unique<HearingTestFlowView>(processor.get(), true, nullptr);
    host.addAndMakeVisible(*screen);
    layOut(920, 656, false);
    EXPECT_TRUE(screen->getContentPanel().transparent);
    EXPECT_TRUE(screen->getContentPanel().borderless);
    EXPECT_EQ(screen->getTransportBar().getBounds(), Rect(160, 20, 600, 70)) << "the regular layout";
}

// Covers the number format first, then the whole line built from it. The format keeps at most one
// decimal and drops a trailing zero: 44100 Hz gives 44.1, while 47999.6 Hz is 47.9996 kHz and
// gives 48.
TEST_F(ScreenView, TheSampleRateLineNamesBothRatesInKilohertz)
{
    const struct
    {
        double hertz;
        const char* text;
    } rates[] = {{48000.0, "48"}, {44100.0, "44.1"}, {88200.0, "88.2"}, {96000.0, "96"}, {47999.6, "48"}};
    for (const auto& r : rates)
        EXPECT_EQ(HearingTestFlowView::formatKilohertz(r.hertz), r.text);
    // With the language's decimal mark.
    LocaleManager::getInstance().loadLocale("de");
    EXPECT_EQ(HearingTestFlowView::formatKilohertz(44100.0), "44,1");
    // The locale manager is one shared instance, so English has to be back before the screen is
    // made; the lines expected below are English.
    LocaleManager::getInstance().loadLocale("en");

    makeScreen();
    // The stimulus rate is read from the loaded sample data, so the cases are offsets from
    // whatever rate the set has. The assertion stops the test if no rate is known, since the
    // expected texts would mean nothing then.
    const double stimulusRate = processor->sampler.getSampleDataSnapshot(1)->sourceSampleRate;
    ASSERT_GT(stimulusRate, 0.0);
    const auto sample = HearingTestFlowView::formatKilohertz(stimulusRate).toStdString();
    // The first two cases bracket the tolerance: 0.4 Hz apart still counts as a native match, 0.6
    // Hz apart counts as conversion, although both rates print the same kilohertz text. Compact
    // mode shortens the same facts to one brief form, and a host rate of 0 leaves the line empty.
    const struct
    {
        double host;
        bool compact;
        std::string line;
    } lines[] = {
        {stimulusRate + 0.4, false, "Samples: " + sample + " kHz \u2192 Host: " + sample + " kHz \u2014 Native match"},
        {stimulusRate + 0.6, false,
         "Samples: " + sample + " kHz \u2192 Host: " + sample + " kHz \u2014 App conversion active"},
        {stimulusRate + 0.6, true, sample + "k \u2192 " + sample + "k \u00b7 SRC"},
        {88200.0, true, sample + "k \u2192 88.2k \u00b7 SRC"},
        {0.0, false, ""},
    };
    for (const auto& l : lines)
    {
        // Storing the rate alone does not touch the label; the layout that follows is what brings
        // the text up to date.
        processor->hostSampleRate.store(l.host);
        layOut(l.compact ? 390 : 920, l.compact ? 760 : 656, l.compact);
        EXPECT_EQ(screen->getSampleRateStatusLabel().getText().toStdString(), l.line) << l.host;
    }
    processor->hostSampleRate.store(48000.0);
    layOut(920, 656, false);
    processor->hostSampleRate.store(48000.009);
    // A rebuilt line would read the same for 48000 and 48000.009 Hz, so comparing texts could not
    // tell whether a rebuild happened. The marker text can: it survives only if the update
    // returned without writing.
    screen->getSampleRateStatusLabel().setText("stale", juce::dontSendNotification);
    screen->updateSampleRateStatusLabel();
    EXPECT_EQ(screen->getSampleRateStatusLabel().getText(), "stale") << "a drift of 0.01 Hz does not rebuild it";
}

// Setting 1 stops the analysis and keeps the readouts, 2 drops both, and 0 brings both back.
// Ending on 0 proves that the way back works as well.
TEST_F(ScreenView, DisplaySettingStopsTheSpectrogramThenHidesTheReadouts)
{
    makeScreen();
    const struct
    {
        int display;
        bool spectrogram, readouts;
    } cases[] = {{1, false, true}, {2, false, false}, {0, true, true}};
    for (const auto& c : cases)
    {
        set(Ids::displaySetting, static_cast<float>(c.display));
        // Calling the timer's callback by hand applies the setting at once, with no need to run
        // the message loop.
        screen->timerCallback();
        EXPECT_EQ(screen->getSpectrogramView()->getSpectrogram().isAnalysisEnabled(), c.spectrogram) << c.display;
        EXPECT_EQ(screen->getLevelLabel().isVisible(), c.readouts) << c.display;
        // Only the analysis is switched off. The view itself stays visible, so its place in the
        // layout is not left empty.
        EXPECT_TRUE(screen->getSpectrogramView()->isVisible());
    }
}

// A frequency of 0 means that there is no tone yet. The third case returns to 0 after 1000 Hz, so
// the dashes must come back and the last number must not linger.
TEST_F(ScreenView, TheFrequencyReadsDashesUntilTheFirstTone)
{
    localTest();
    makeScreen();
    for (const auto& [hz, shown] : {std::pair<float, const char*>{0.0f, "Frequency: ---"},
                                    {1000.0f, "Frequency: 1000 Hz"},
                                    {0.0f, "Frequency: ---"}})
    {
        set(Ids::currentFrequency, hz);
        screen->updateActiveDataLabels();
        EXPECT_EQ(screen->getFrequencyLabel().getText(), shown) << hz;
    }
}

TEST_F(ScreenView, TheLevelReadsWhatPlays)
{
    // Before the play control a new test holds the set-up's 55 dB, which no tone plays at: the
    // readout says nothing of a level until the start level is set, then shows the one playing.
    localTest();
    set(Ids::currentDb, 55.0f); // what the set-up announces
    makeScreen();
    screen->updateActiveDataLabels();
    EXPECT_EQ(screen->getLevelLabel().getText(), "Starting dB: ---");
    // Switching the centre toggle on with a notification takes the same route as a user's click,
    // and it is this start that replaces the announced 55 dB with the level of the first tone.
    start();
    screen->updateActiveDataLabels();
    EXPECT_NE(raw(Ids::currentDb), 55.0f) << "the first tone plays at the start level";
    EXPECT_EQ(screen->getLevelLabel().getText(), "Current dB: " + juce::String(raw(Ids::currentDb), 1));

    // A resumed test plays on at the level it kept, which the readout shows before the start.
    screen.reset();
    set(Ids::isTestActive, 0.0f);
    set(Ids::isResuming, 1.0f);
    set(Ids::currentDb, 47.0f);
    // The new screen finds a test that is inactive but marked as resuming. That mark makes the
    // kept 47 dB a real level, so the label says "Current" before any start, where a new test
    // showed dashes.
    makeScreen();
    screen->updateActiveDataLabels();
    EXPECT_EQ(screen->getLevelLabel().getText(), "Current dB: 47.0");
}

TEST_F(ScreenView, RepeatedLanguageChangesGiveOneRelabelPerScreen)
{
    localTest();
    makeScreen();
    // Made by hand because makeScreen() would destroy the first screen, and the test needs two
    // alive on one processor.
    auto second = std::make_unique<HearingTestFlowView>(processor.get(), false, nullptr);
    host.addAndMakeVisible(*second);
    screen->getFrequencyLabel().setText("x", juce::dontSendNotification);
    second->getFrequencyLabel().setText("x", juce::dontSendNotification);
    screen->localeChanged();
    screen->localeChanged();
    second->localeChanged(); // another screen's pending relabel does not swallow this one
    // A language change only queues the relabel, so the "x" markers are replaced once the message
    // loop has run. Both labels must lose their marker, which shows that the pending state is kept
    // per screen.
    pumpFor(20);
    EXPECT_TRUE(screen->getFrequencyLabel().getText().startsWith("Frequency: "));
    EXPECT_TRUE(second->getFrequencyLabel().getText().startsWith("Frequency: "));
    second.reset();
}

// The processor has a single set of callbacks, and completionOwner names the screen that installed
// them last. A dying screen clears them only if it is still the owner; otherwise closing an old
// screen would cut off the newer one.
TEST_F(ScreenView, ASecondScreenKeepsItsCallbacksWhenTheFirstDies)
{
    makeScreen();
    auto second = std::make_unique<HearingTestFlowView>(processor.get(), false, nullptr);
    EXPECT_EQ(processor->completionOwner, second.get());
    screen.reset();
    EXPECT_EQ(processor->completionOwner, second.get());
    EXPECT_TRUE(static_cast<bool>(processor->onPresentationComplete));
    EXPECT_TRUE(static_cast<bool>(processor->onPrepareToPlay));
    second.reset();
    EXPECT_FALSE(static_cast<bool>(processor->onPresentationComplete));
    EXPECT_EQ(processor->completionOwner, nullptr);

    // A screen without a processor can still be built and laid out. It has no spectrogram view,
    // and with no host around it that answers the compact question it takes the regular layout.
    HearingTestFlowView bare(nullptr, false, nullptr);
    bare.setSize(920, 656);
    EXPECT_EQ(bare.getSpectrogramView(), nullptr);
    EXPECT_EQ(bare.getTransportBar().getBounds(), Rect(160, 20, 600, 70));
}

// Leaves an evaluation, a relabel and a completion outstanding, destroys the screen, and then lets
// them all arrive. Each callback has to cope with its screen being gone. It runs with both clocks
// because delayed calls wait in the fixture's list in one case and in the real timing in the
// other.
TEST_F(ScreenView, DestructionWithAnythingPendingIsHarmless)
{
    localTest();
    for (const bool realClock : {false, true})
    {
        SCOPED_TRACE(realClock ? "real clock" : "scripted clock");
        if (realClock)
        {
            screen = std::make_unique<HearingTestFlowView>(
                processor.get(), false, nullptr, HearingTestFlowView::Sheets{}, HearingTestFlowView::Timing::real());
            host.addAndMakeVisible(*screen);
            screen->setBounds(host.getLocalBounds());
        }
        else
        {
            makeScreen();
        }
        start();
        pressHeard();                     // an evaluation pending
        screen->localeChanged();          // a relabel pending
        processor->completed.store(true); // a completion pending
        processor->triggerAsyncUpdate();
        screen.reset();
        // Destroying the screen also ends the sound, as no control would be left to stop it.
        EXPECT_FALSE(processor->playing.load());
        // Runs the scripted calls that come due within two seconds. With the real clock the longer
        // pump below does this job, giving its delayed calls 900 ms to fire.
        clock.advance(2000);
        pumpFor(realClock ? 900 : 30);
    }
}

TEST_F(ScreenView, UnderABreakNothingShowsCutAtTheCardsEdges)
{
    // At the window's sizes the card covers the Heard button, the bars, the readouts and the
    // transport bar only in part: the screen's panel is put away while the break stands, so
    // whatever still shows lies wholly inside the card or wholly beside it, and the panel comes
    // back when the break ends.
    localTest();
    makeScreen(recordingSheets());
    for (const auto& size : {juce::Point<int>{920, 656}, juce::Point<int>{920, 720}, juce::Point<int>{960, 800}})
    {
        SCOPED_TRACE(size.toString());
        layOut(size.x, size.y, false);
        screen->applyDemoOverlayRoute(juce::var("breakpoint-halfway"));
        auto& modal = *screen->getBreakpointModal();
        ASSERT_TRUE(modal.isShown());
        // The card's bounds are relative to the modal, so the modal's position is added to bring
        // them into the screen's coordinates, the same space that getLocalArea() gives for the
        // children.
        const auto card = modal.getCardBounds() + modal.getPosition();
        std::function<void(juce::Component&)> check = [&](juce::Component& parent) {
            for (auto* child : parent.getChildren())
            {
                if (!child->isShowing() || child == &modal)
                    continue;
                const auto bounds = screen->getLocalArea(child->getParentComponent(), child->getBounds());
                EXPECT_TRUE(card.contains(bounds) || !card.intersects(bounds))
                    << child->getName() << " " << bounds.toString() << " beside card " << card.toString();
                check(*child);
            }
        };
        check(*screen);
        EXPECT_FALSE(screen->getHeardButton().isShowing());
        screen->applyDemoOverlayRoute(juce::var("none"));
        // isVisible() reads a component's own flag and ignores its parents, so the panel and the
        // button are checked separately.
        EXPECT_TRUE(screen->getContentPanel().isVisible());
        EXPECT_TRUE(screen->getHeardButton().isVisible());
    }
}

// Walks the registry the way a demonstration script would: targets are looked up by id, set, and
// read back. The recording sheets stand in for the real ones so that openings can be counted. The
// steps build on one another, since the same screen, registry and audition sheet are used until
// the screen is destroyed near the end.
TEST_F(ScreenView, TargetsAndTheOverlayRoute)
{
    localTest();
    makeScreen(recordingSheets());
    TargetRegistry registry(nullptr);
    auto& bar = screen->getTransportBar();
    // Has to happen before the registration, which is when a hidden toggle gets the whole bar as
    // its target.
    bar.setToggleVisible(HorizontalButtonWDualToggleTY::Toggle::settings, false);
    screen->registerDemoTargets(registry);

    for (const auto* id :
         {&TargetIds::panel, &TargetIds::demoOverlay, &TargetIds::controlsBar, &TargetIds::settingsToggle,
          &TargetIds::skipPrevToggle, &TargetIds::auditionToggle, &TargetIds::saveExitToggle, &TargetIds::centerToggle,
          &TargetIds::spectrogram, &TargetIds::heardBtn})
        EXPECT_TRUE(registry.hasTarget(*id)) << *id;
    EXPECT_FALSE(registry.hasTarget(TargetIds::successPartOneDebugBtn)) << "never on screen";
    EXPECT_EQ(registry.getBounds(TargetIds::settingsToggle, &host), registry.getBounds(TargetIds::controlsBar, &host))
        << "a hidden toggle is registered on the whole bar";
    EXPECT_NE(registry.getBounds(TargetIds::centerToggle, &host), registry.getBounds(TargetIds::controlsBar, &host));

    // The audition toggle opens the sheet and registers it; the toggle reads back off.
    ASSERT_TRUE(registry.setValue(TargetIds::auditionToggle, true));
    // The pointer is used through the rest of the test, so it relies on the screen reusing this
    // one sheet and not making a new one at each opening.
    auto* sheet = dynamic_cast<RecordingAuditionSheet*>(screen->getAuditionSheet());
    EXPECT_EQ(sheet->shows, 1);
    EXPECT_GE(sheet->registrations, 1);
    EXPECT_FALSE(static_cast<bool>(registry.getValue(TargetIds::auditionToggle)));

    // Route names are matched without regard to case, spaces, hyphens or underscores, so the first
    // three rows all open the audition sheet. The rows run on one screen, so each also checks that
    // the previous overlay was closed. An unknown or empty name closes everything, just as "none"
    // does.
    const struct
    {
        const char* route;
        bool audition, breakpoint, conclude, settings, error;
    } routes[] = {
        {"Manual_Audition", true, false, false, false, false},
        {" AUDITION ", true, false, false, false, false},
        {"manual - audition", true, false, false, false, false},
        {"breakpoint-halfway", false, true, true, false, false},
        {"breakpoint", false, true, false, false, false},
        {"Settings", false, false, false, true, false},
        {"error", false, false, false, false, true},
        {"unknown", false, false, false, false, false},
        {"", false, false, false, false, false},
        {"none", false, false, false, false, false},
    };
    for (const auto& r : routes)
    {
        SCOPED_TRACE(r.route);
        ASSERT_TRUE(registry.setValue(TargetIds::demoOverlay, juce::String(r.route)));
        EXPECT_EQ(sheet->isVisible(), r.audition);
        EXPECT_EQ(screen->getBreakpointModal()->isShown(), r.breakpoint);
        if (r.breakpoint)
        {
            EXPECT_EQ(screen->getBreakpointModal()->isConcludeAvailable(), r.conclude);
        }
        EXPECT_EQ(screen->getSettingsOverlay()->isVisible(), r.settings);
        EXPECT_EQ(screen->getErrorDialog() != nullptr, r.error);
        if (r.error)
        {
            EXPECT_EQ(screen->getErrorDialog()->getMessage(),
                      "Demo error dialog opened by the component registry script.");
            EXPECT_TRUE(registry.hasTarget(TargetIds::errorDialog));
            EXPECT_TRUE(registry.hasTarget(TargetIds::errorCloseBtn));
        }
        // The route target acts as a command and holds no state: whatever was opened, it reads
        // back "none".
        EXPECT_EQ(registry.getValue(TargetIds::demoOverlay).toString(), "none");
    }

    // The success route clicks the hidden part-one button; the view opens when the click arrives.
    ASSERT_TRUE(registry.setValue(TargetIds::demoOverlay, "Success"));
    // The click is posted, not run inside setValue(), so the view exists only after the message
    // loop has delivered it.
    ASSERT_TRUE(pumpUntil([&] { return screen->getSuccessPartOneView() != nullptr; }));
    EXPECT_TRUE(screen->getSuccessPartOneView()->isVisible());
    EXPECT_EQ(screen->getSuccessPartOneView()->getBounds(), screen->getLocalBounds());
    ASSERT_TRUE(registry.setValue(TargetIds::demoOverlay, "none"));
    // Leaving this route hides the view but keeps the object, whereas the restart sheet below is
    // destroyed and its getter returns null.
    EXPECT_FALSE(screen->getSuccessPartOneView()->isVisible());

    // The restart route opens the restart sheet through the toggle.
    ASSERT_TRUE(registry.setValue(TargetIds::demoOverlay, "restart"));
    EXPECT_NE(screen->getRestartSheet(), nullptr);
    ASSERT_TRUE(registry.setValue(TargetIds::demoOverlay, "none"));
    EXPECT_EQ(screen->getRestartSheet(), nullptr);

    // Setting a toggle to the state it has runs nothing.
    const int shows = sheet->shows;
    // The toggle has read off since the sheet was opened, so setting it to false is no change and
    // the count of openings must stay as it was.
    ASSERT_TRUE(registry.setValue(TargetIds::auditionToggle, false));
    EXPECT_EQ(sheet->shows, shows);

    // Once the screen is gone every target is harmless.
    screen.reset();
    // The registry outlives the screen here. Reads give an empty value that converts to false;
    // writes and triggers are sent without checking their result, and the final pump lets anything
    // they may have queued run.
    EXPECT_FALSE(static_cast<bool>(registry.getValue(TargetIds::centerToggle)));
    registry.setValue(TargetIds::demoOverlay, "settings");
    registry.setValue(TargetIds::centerToggle, true);
    registry.trigger(TargetIds::heardBtn);
    pumpFor(20);
}
} // namespace
