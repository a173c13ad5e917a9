// The hearing-test processor's fixed answers, its parameter listener and the top-level editor's
// error dialog.

#include "app/MasterEditor.h"
#include "common/LocaleManager.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "tests/hearing/processor/HearingProcessorFixture.h"

#include <vector>

namespace
{
/** The pending note commands as "on N" / "off N" texts, at sample position 0 only. */
std::vector<std::string> pendingNotes(TessalyProcessor& p)
{
    std::vector<std::string> notes;
    // Iterates under the queue's own lock, the one armWindow takes to add a note. The events stay
    // where they are, so a later call returns the earlier notes again.
    const juce::SpinLock::ScopedLockType lock(p.pendingMidiLock);
    for (const auto event : p.pendingMidi)
    {
        const auto message = event.getMessage();
        EXPECT_EQ(event.samplePosition, 0);
        if (message.isNoteOn())
        {
            EXPECT_EQ(message.getVelocity(), 127);
            notes.push_back("on " + std::to_string(message.getNoteNumber()));
        }
        else if (message.isNoteOff())
            notes.push_back("off " + std::to_string(message.getNoteNumber()));
    }
    return notes;
}

class HearingProcessorLifecycle : public hearingtest::HearingProcessorFixture
{
protected:
    // The tests compare English texts, and LocaleManager is one instance for the whole process, so
    // a language left behind by another test would carry over. SetUp runs after the fixture's
    // members are built, so the processors already exist when the locale is loaded.
    void SetUp() override { LocaleManager::getInstance().loadLocale("en"); }
};

TEST_F(HearingProcessorLifecycle, TheProcessorInterfaceGivesItsFixedAnswers)
{
    EXPECT_EQ(tessaly.getName(), "Tessaly");
    EXPECT_FALSE(tessaly.acceptsMidi());
    EXPECT_FALSE(tessaly.producesMidi());
    EXPECT_FALSE(tessaly.isMidiEffect());
    EXPECT_EQ(tessaly.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(tessaly.hasEditor());
    EXPECT_EQ(tessaly.getNumPrograms(), 1);
    EXPECT_EQ(tessaly.getCurrentProgram(), 0);
    EXPECT_EQ(tessaly.getProgramName(0), "");
    ASSERT_EQ(tessaly.getBusCount(true), 1);
    ASSERT_EQ(tessaly.getBusCount(false), 1);
    EXPECT_EQ(tessaly.getBus(true, 0)->getName(), "Input");
    // The input bus exists but is off, which is why the total input channel count is still 0 after
    // the preparation below.
    EXPECT_FALSE(tessaly.getBus(true, 0)->isEnabled());
    EXPECT_EQ(tessaly.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(tessaly.getChannelCountOfBus(false, 0), 2);

    // Both editors are alive at once, so createEditor has to build a new one on each call. They
    // are locals and are destroyed before the fixture's processor, which they refer to.
    std::unique_ptr<juce::AudioProcessorEditor> first(tessaly.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second(tessaly.createEditor());
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    tessaly.editorBeingDeleted(first.get());
    tessaly.editorBeingDeleted(second.get());

    // The main processor forwards its preparation.
    double announcedRate = 0.0;
    // The callback writes to a local by reference, so nothing may prepare the processor again once
    // this test has returned.
    tessaly.onPrepareToPlay = [&announcedRate](double rate) { announcedRate = rate; };
    main->setRateAndBufferSizeDetails(96000.0, 256);
    main->prepareToPlay(96000.0, 256);
    EXPECT_EQ(tessaly.hostSampleRate.load(), 96000.0);
    EXPECT_EQ(tessaly.hostBlockSize.load(), 256);
    EXPECT_EQ(tessaly.sampler.currentSampleRate.load(), 96000.0);
    EXPECT_EQ(announcedRate, 96000.0);
    EXPECT_EQ(tessaly.getTotalNumInputChannels(), 0);
    EXPECT_EQ(tessaly.getTotalNumOutputChannels(), 2);

    // ...and its release, which empties the stimulus store.
    tessaly.sampler.storeSample(0, hearingtest::stimulus(
                                       96000.0, 16, [](int) { return 0.0f; }, [](int) { return 0.0f; }));
    // The record stored just above gives the next check its meaning: without a stimulus set in
    // HOME, the store would be empty whether or not the release cleared it.
    main->releaseResources();
    EXPECT_FALSE(tessaly.sampler.hasSamples());
}

TEST_F(HearingProcessorLifecycle, ParameterChangesRewindTheVoiceAndPostReloadsAsTheyAsk)
{
    prepare(48000.0);
    int loads = 0; // every load in this home fails and reports once
    tessaly.setSampleLoadErrorCallback([&loads](const juce::String&) { ++loads; });
    // Lets reports still on their way from the preparation arrive before the cases start counting.
    tessaly::test::pumpFor(30);

    struct ChangeCase
    {
        const char* id;
        float from;
        float to;
        bool rewinds;
        bool reloads;
    };
    // For toneType the values 0 and 1 form one pair and 2 and 3 another: 2 to 3 stays within a
    // pair and only rewinds, while 1 to 2 crosses over and also reloads. A new frequency selection
    // reloads without rewinding, and isPlaying rewinds when it falls, not when it rises.
    const ChangeCase cases[] = {
        {"toneType", 0, 1, true, false},
        {"toneType", 2, 3, true, false},
        {"toneType", 1, 2, true, true},
        {"toneType", 3, 0, true, true},
        {"toneType", 0, 3, true, true},
        {"calibrationType", 0, 1, true, false},
        {"frequencySelectionIndex", 0, 5, false, true},
        {"frequencySelectionIndex", 27, 14, false, true},
        {"isPlaying", 0, 1, false, false},
        {"isPlaying", 1, 0, true, false},
        {"currentFDSampleNum", 3, 4, true, false},
        {"volumeDb", -12, -20, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Reaching the start value can itself reload, as when toneType returns from 3 to 1 before
        // the third case. The pump delivers that report before the counter is zeroed.
        setPlain(c.id, c.from);
        tessaly::test::pumpFor(30);
        loads = 0;
        // Any position other than 0 would do as a marker: no block is rendered here, so it changes
        // only if the listener rewinds it.
        tessaly.sampler.readPosition.store(7.0);
        setPlain(c.id, c.to);
        // Checked before pumping, because the rewind has to happen within the parameter change
        // itself. The reload is posted and shows only after the pump.
        EXPECT_EQ(tessaly.sampler.readPosition.load(), c.rewinds ? 0.0 : 7.0);
        tessaly::test::pumpFor(30);
        EXPECT_EQ(loads, c.reloads ? 1 : 0);
    }
}

TEST_F(HearingProcessorLifecycle, ThePlayButtonAndTheLevelProcedureQueueNoteCommands)
{
    // The number is set before the press because the press queues a note for the number selected
    // at that moment. The release that follows queues nothing, so a single "on 12" remains.
    setPlain("currentFDSampleNum", 12.0f);
    setPlain("playButtonPressed", 1.0f);
    setPlain("playButtonPressed", 0.0f);
    EXPECT_EQ(pendingNotes(tessaly), (std::vector<std::string>{"on 12"}));

    ASSERT_NE(tessaly.getTestEngine(), nullptr);
    // The engine's commands join the same queue behind the button's note. All sit at position 0,
    // where a MidiBuffer keeps the order of insertion, so "off 12" stays ahead of "on 33".
    tessaly.getTestEngine()->stopNote(12);
    tessaly.getTestEngine()->startNote(33);
    EXPECT_EQ(pendingNotes(tessaly), (std::vector<std::string>{"on 12", "off 12", "on 33"}));

    // The next block takes them all.
    prepare(48000.0);
    render(1);
    EXPECT_TRUE(pendingNotes(tessaly).empty());
}

TEST_F(HearingProcessorLifecycle, TheTopLevelEditorShowsStimulusLoadErrorsWhileItExists)
{
    prepare(48000.0); // no stimulus set installed: the load failed
    juce::String stored;
    {
        const juce::ScopedLock lock(tessaly.errorLock);
        stored = tessaly.sampleLoadError;
    }
    ASSERT_TRUE(stored.startsWith("The hearing-test audio installation is incomplete."));

    // The load failed before this editor existed, so the dialog has to come from the stored error
    // and not from a report the editor heard live.
    std::unique_ptr<juce::AudioProcessorEditor> editor(main->createEditor());
    auto* master = dynamic_cast<MasterEditor*>(editor.get());
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(tessaly::test::pumpUntil([master] { return master->getSampleLoadErrorDialog() != nullptr; }));
    // This pointer is good only until a later error replaces the dialog; from then on the test
    // asks the editor for the current one.
    auto* dialog = master->getSampleLoadErrorDialog();
    EXPECT_EQ(dialog->getParentComponent(), master);
    EXPECT_EQ(dialog->getTitle(), "Error");
    EXPECT_EQ(dialog->getMessage(), stored);
    EXPECT_EQ(dialog->getBounds(), master->getLocalBounds().withSizeKeepingCentre(540, 360));
    EXPECT_TRUE(dialog->isAlwaysOnTop());
    EXPECT_EQ(dialog->getCloseButton().getButtonText(), "OK");

    // A language chosen while it shows writes it again in that language.
    LocaleManager::getInstance().loadLocale("fr");
    EXPECT_TRUE(tessaly::test::pumpUntil([dialog] {
        return dialog->getMessage().startsWith(
            juce::String::fromUTF8("L’installation audio du test auditif est incompl"));
    })) << dialog->getMessage();
    EXPECT_EQ(dialog->getTitle(), LocaleManager::getInstance().getString("test_error_title"));
    // The line above would also hold if the French locale gave the English title; this rules that
    // out.
    EXPECT_NE(dialog->getTitle(), "Error");
    LocaleManager::getInstance().loadLocale("en");
    EXPECT_TRUE(tessaly::test::pumpUntil([dialog, stored] { return dialog->getMessage() == stored; }));

    // A later error replaces the dialog; closing detaches it.
    tessaly.reportSampleLoadError("Second failure");
    ASSERT_TRUE(tessaly::test::pumpUntil([master] {
        return master->getSampleLoadErrorDialog() != nullptr
               && master->getSampleLoadErrorDialog()->getMessage() == "Second failure";
    }));
    // Besides the landing page, the one error dialog.
    const auto errorDialogs = [master] {
        // Counting by type exposes a replaced dialog that stayed attached: the count would then be
        // 2.
        int count = 0;
        for (auto* child : master->getChildren())
            count += dynamic_cast<TYCustomErrorDialog*>(child) != nullptr ? 1 : 0;
        return count;
    };
    EXPECT_EQ(errorDialogs(), 1);
    // Closing detaches the dialog at once, as the count is read again without pumping.
    master->getSampleLoadErrorDialog()->onClose();
    EXPECT_EQ(errorDialogs(), 0);

    // Gone editor, no callback.
    tessaly.editorBeingDeleted(editor.get());
    editor.reset();
    {
        const juce::ScopedLock lock(tessaly.errorLock);
        EXPECT_FALSE(static_cast<bool>(tessaly.onSampleLoadError));
    }
    // Nothing is asserted here: the report and the pump must simply run without reaching the
    // destroyed editor.
    tessaly.reportSampleLoadError("Nobody listens");
    tessaly::test::pumpFor(20);
}
} // namespace
