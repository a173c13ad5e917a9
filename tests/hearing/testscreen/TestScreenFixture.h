#pragma once
// The test screen on the real hearing-test processor and engine (EngineFixture: stand-in stimulus
// sets under a temporary HOME, row 0 loaded), inside a host that answers the compact question,
// with a scripted scheduler and clock: delayed calls wait until the test advances the clock.

#include "common/LocaleManager.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace screentest
{
using namespace enginetest;

/** The editor around the screen. */
class Host : public juce::Component, public CompactLayoutProvider
{
public:
    bool compact = false;
    bool isCompactMode() const override { return compact; }
};

/** Delayed calls run when the scripted clock passes their time. */
class ScriptedTiming
{
public:
    struct Call
    {
        double due;
        int delayMs;
        std::function<void()> call;
    };

    HearingTestFlowView::Timing timing()
    {
        HearingTestFlowView::Timing t;
        t.callAfterDelay = [this](int ms, std::function<void()> call) {
            delays.push_back(ms);
            pending.push_back({now + ms / 1000.0, ms, std::move(call)});
        };
        t.nowSeconds = [this] { return now; };
        t.concludeDelayMs = 0;
        return t;
    }

    /** Moves the clock on by ms and runs every call that came due, oldest first. */
    void advance(int ms)
    {
        now += ms / 1000.0;
        for (;;)
        {
            auto due =
                std::find_if(pending.begin(), pending.end(), [this](const Call& c) { return c.due <= now + 1e-9; });
            if (due == pending.end())
                return;
            auto call = std::move(due->call);
            pending.erase(due);
            call();
        }
    }

    double now = 100.0;
    std::vector<Call> pending;
    std::vector<int> delays;
};

/** A restart sheet that records what it was asked to show. */
class RecordingRestartSheet : public RestartSheet
{
public:
    explicit RecordingRestartSheet(const RestartContext& r) : request(r) {}
    void showSuccess(const juce::String& message) override { success = message; }
    void registerDemoTargets(TargetRegistry&) override {}
    void refreshThemeColours() override {}

    RestartContext request;
    juce::String success;
};

/** An audition sheet that only records being opened and closed. */
class RecordingAuditionSheet : public AuditionSheet
{
public:
    void show() override
    {
        ++shows;
        setVisible(true);
    }
    void dismiss() override
    {
        setVisible(false);
        if (onClosed)
            onClosed();
    }
    void registerDemoTargets(TargetRegistry&) override { ++registrations; }
    void refreshThemeColours() override {}

    int shows = 0;
    int registrations = 0;
};

/** Every frequency of the given rows, 100 dB maximum output, unity gain, 40 dB start. */
inline std::vector<Calibration> calibrationForRows(std::initializer_list<size_t> rowIndices)
{
    std::set<int> frequencies;
    const auto matrix = Sounds::buildFDSampleDataMatrix();
    for (const size_t row : rowIndices)
        for (const auto& entry : matrix[row])
            frequencies.insert(SimpleHearingTestSampler::frequencyFromDisplayName(entry.displayName));
    std::vector<Calibration> rows;
    for (const int frequency : frequencies)
        rows.push_back({frequency, 100.0f, 1.0f, 40.0f, 0.0f});
    return rows;
}

class TestScreenFixture : public EngineFixture
{
protected:
    static constexpr int localId = 2612345;

    TestScreenFixture()
    {
        LocaleManager::getInstance().loadLocale("en");
        host.setSize(920, 656);
    }

    ~TestScreenFixture() override
    {
        screen.reset();
        pumpFor(20);
    }

    HearingTestFlowView::Sheets recordingSheets()
    {
        HearingTestFlowView::Sheets sheets;
        sheets.makeAuditionSheet = [](TessalyProcessor*) { return std::make_unique<RecordingAuditionSheet>(); };
        sheets.makeRestartSheet = [this](const RestartContext& request) {
            auto sheet = std::make_unique<RecordingRestartSheet>(request);
            ++restartSheetsMade;
            return sheet;
        };
        return sheets;
    }

    /** A new screen on the processor in the host, filling it. */
    HearingTestFlowView& makeScreen(HearingTestFlowView::Sheets sheets = {})
    {
        screen.reset();
        screen =
            std::make_unique<HearingTestFlowView>(processor.get(), false, nullptr, std::move(sheets), clock.timing());
        host.addAndMakeVisible(*screen);
        screen->setBounds(host.getLocalBounds());
        return *screen;
    }

    /** A local test that saves into its file, at the start of part one. */
    juce::File localTest() { return startLocalTest(localId, calibrationForRows({0})); }

    /** Renders blocks on this thread until the open window has run out, then lets the processor's
        watcher deliver the completion. */
    void runWindowOut()
    {
        juce::AudioBuffer<float> buffer(2, 480);
        juce::MidiBuffer none;
        for (int i = 0; i < 2000 && processor->playing.load(); ++i)
            processor->processBlock(buffer, none);
        ASSERT_FALSE(processor->playing.load());
    }

    void start() { screen->getTransportBar().setCenterToggleState(true, juce::sendNotification); }
    void pressHeard() { screen->buttonClicked(&screen->getHeardButton()); }

    std::vector<std::pair<int, int>> takeNotes()
    {
        auto notes = pendingNotes();
        const juce::SpinLock::ScopedLockType lock(processor->pendingMidiLock);
        processor->pendingMidi.clear();
        return notes;
    }

    Host host;
    ScriptedTiming clock;
    std::unique_ptr<HearingTestFlowView> screen;
    int restartSheetsMade = 0;
};
} // namespace screentest
