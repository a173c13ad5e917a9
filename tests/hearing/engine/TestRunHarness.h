#pragma once
// A headless run of a hearing test: a synthetic listener answers every presentation, and the
// harness drives the engine the way the test screen does. One presentation window per step: the
// listener decides whether it hears the stimulus (the loaded FD sample's frequency and ear) at the
// level, by default when the level reaches its threshold, and at the end of the window the harness
// calls the heard or the not-heard handler. At every break it saves with the step code of the
// position (unless saving is turned off), waits for the outcome, and continues as the break
// overlay's continue does. Part two starts as the end-of-part-one view starts it.

#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoData.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace enginetest
{
class TestRunHarness
{
public:
    /** Threshold of the listener in dB (the level scale of currentDb) per frequency and ear. */
    using Threshold = std::function<float(int frequency, bool rightEar)>;
    /** Whether the listener answers Heard to one presentation at the level (dB, currentDb). */
    using Listener = std::function<bool(float level, int frequency, bool rightEar)>;

    struct Break
    {
        int fdSampleNumber;
        int type;
        bool rightEar;
        bool operator==(const Break& other) const
        {
            return fdSampleNumber == other.fdSampleNumber && type == other.type && rightEar == other.rightEar;
        }
    };

    struct Save
    {
        int stepCode = 0;
        bool saved = false;
        juce::var heardData; // the state's heard levels when the save was asked for
    };

    /** A listener who hears every level at or above its threshold. */
    TestRunHarness(TessalyProcessor& processorIn, Threshold threshold)
        : TestRunHarness(processorIn,
                         Listener([threshold = std::move(threshold)](float level, int frequency, bool rightEar) {
                             return level >= threshold(frequency, rightEar);
                         }))
    {
    }

    TestRunHarness(TessalyProcessor& processorIn, Listener listenerIn)
        : processor(processorIn), engine(*processorIn.getTestEngine()), access(processorIn.getTree()),
          listener(std::move(listenerIn))
    {
    }

    /** Presents until the part is done (part one: audioCompleted; part two: finishedTest). False
        when it takes more than the limit of presentations. */
    bool runPart(int presentationLimit = 3000)
    {
        namespace Ids = TessalyTestParameterIds;
        const bool partTwo = access.flag(Ids::isPartTwo);
        for (int n = 0; n < presentationLimit; ++n)
        {
            present();
            if (access.flag(Ids::showingModal))
                takeBreak();
            if (!partTwo && access.flag(Ids::audioCompleted))
                return true;
            if (partTwo && access.flag(Ids::finishedTest))
                return true;
        }
        return false;
    }

    /** What the end-of-part-one view does when the listener resumes with a part-two choice
        (pure tone, standard calibration), then the reload of the stimulus set it causes. */
    void startPartTwo(int choice)
    {
        namespace Ids = TessalyTestParameterIds;
        access.writeNotifying(Ids::frequencySelectionIndex, static_cast<float>(choice));
        access.writeValueOnly(Ids::calibrationDataLoaded, 1.0f);
        access.writeNotifying(Ids::toneType, 0.0f);
        access.writeNotifying(Ids::calibrationType, 0.0f);
        for (const char* id : {Ids::isAudioLoaded, Ids::audioCompleted, Ids::showingModal, Ids::finishedTest})
            access.writeValueOnly(id, 0.0f);
        for (const char* id : {Ids::willTriggerTooLow, Ids::willTriggerTooHigh, Ids::isPartTwo})
            access.writeValueOnly(id, 1.0f);
        access.writeNotifying(Ids::startingFDSampleNum, 33.0f);
        access.writeNotifying(Ids::currentFDSampleNum, 33.0f);
        engine.setupInitialTestState();
        // The processor reloads the stimulus row of the new index on the message thread.
        const int rowLength = 33 + TestTwoData::TOTAL_PART_TWO_SAMPLES[static_cast<size_t>(choice)];
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return processor.loadedSampleCount.load() == rowLength; }));
    }

    std::vector<Break> breaks;
    std::vector<Save> saves;
    int presentations = 0;
    /** Off: a break is recorded and continued at once, without a save. */
    bool saveAtBreaks = true;
    /** Called after every save's outcome arrived, before the test continues. */
    std::function<void(const Save&)> onSaved;

private:
    void present()
    {
        namespace Ids = TessalyTestParameterIds;
        ++presentations;
        const int fd = static_cast<int>(access.raw(Ids::currentFDSampleNum));
        const auto label = processor.sampler.getSampleDisplayName(fd);
        const int frequency = processor.sampler.getSampleFrequency(fd);
        const bool rightEar = label.contains("Right");
        EXPECT_EQ(access.flag(Ids::isRightEar), rightEar) << "FD " << fd << " is " << label;

        if (listener(access.raw(Ids::currentDb), frequency, rightEar))
        {
            access.writeNotifying(Ids::heardButtonPressed, 1.0f);
            access.writeNotifying(Ids::heardButtonPressed, 0.0f);
            engine.handleClickedHeardInternal();
        }
        else
        {
            engine.handleNotClickedHeardInternal();
        }
    }

    void takeBreak()
    {
        namespace Ids = TessalyTestParameterIds;
        const int fd = static_cast<int>(access.raw(Ids::currentFDSampleNum));
        breaks.push_back({fd, access.integer(Ids::currentModalType), access.flag(Ids::isRightEar)});
        if (saveAtBreaks)
            saveAt(fd);

        // Continue.
        access.writeNotifying(Ids::showingModal, 0.0f);
        access.writeNotifying(Ids::currentModalType, 0.0f);
        access.writeNotifying(Ids::isTransitioning, 0.0f);
    }

    void saveAt(int fd)
    {
        namespace Ids = TessalyTestParameterIds;
        Save save;
        save.stepCode =
            TestStepCode::fromPosition(fd, access.integer(Ids::frequencySelectionIndex), access.flag(Ids::isPartTwo));
        save.heardData = processor.getTree().state.getProperty("user_heard_data").clone();
        std::optional<bool> outcome;
        engine.saveTestProgress(save.stepCode, [&outcome](bool saved) { outcome = saved; });
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return outcome.has_value(); })) << "the save did not answer";
        save.saved = outcome.value_or(false);
        saves.push_back(save);
        if (onSaved)
            onSaved(save);
    }

    TessalyProcessor& processor;
    TestTwoEngine& engine;
    TestParameterAccess access;
    Listener listener;
};
} // namespace enginetest
