// The player panel's metrics: the number forms, the summary lines and the ten sheet cells from the
// gathered values, the load and read-ahead colours, a player whose locked blocks colour the sheet
// until the next load, labels touched only when their text changes, and the update timer.

#include "desktop/player/PlayerPanelMetrics.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "player/library/PlayerFileInfoSummaryButton.h"
#include "desktop/player/PlayerFileInfoPanel.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace PlayerPanelMetrics;
using namespace tessaly::test::player;

namespace
{
// Reads the colour back from the label itself, so the tests check what the presenter set on the
// sheet and not only the tone it chose.
juce::Colour metricsCellColour(PlayerFileInfoPanel& sheet, PlayerFileInfoPanel::Cell cell)
{
    return sheet.getCell(cell).findColour(juce::Label::textColourId);
}
} // namespace

TEST(PlayerPanelMetrics, FormatsRatesAndCounts)
{
    // Zero, negative and NaN rates have no number to show and become dashes. Below 1000 the rate
    // is plain, from there it is in thousands with one decimal, but 192000 reads "192k" while
    // 96000 keeps its "96.0k".
    const std::vector<std::pair<double, const char*>> rates{{0.0, "--"},
                                                            {-1.0, "--"},
                                                            {500.0, "500"},
                                                            {22.5, "22.5"},
                                                            {44100.0, "44.1k"},
                                                            {48000.0, "48.0k"},
                                                            {96000.0, "96.0k"},
                                                            {176400.0, "176.4k"},
                                                            {192000.0, "192k"},
                                                            {1000.0, "1.0k"},
                                                            {std::numeric_limits<double>::quiet_NaN(), "--"}};
    for (const auto& [rate, text] : rates)
        EXPECT_EQ(formatSampleRate(rate), text) << rate;

    // The unit follows the raw count, before rounding: 999999 is still below a million, so 999.999
    // thousand rounds to "1000.0k" and not to "1.0M".
    const std::vector<std::pair<std::uint64_t, const char*>> counts{
        {0, "0"},          {999, "999"},     {1000, "1.0k"}, {1500, "1.5k"}, {999999, "1000.0k"},
        {1000000, "1.0M"}, {2500000, "2.5M"}};
    for (const auto& [count, text] : counts)
        EXPECT_EQ(formatMetricCount(count), text) << count;
}

TEST(PlayerPanelMetrics, NothingLoadedAndNoSourcesReadsAsDashes)
{
    LocaleManager::getInstance().initialize("en");
    // All four sources may be null; the gathered values then keep their defaults, which the lines
    // and cells below show as dashes and zeros.
    const auto sources = gatherMetricsSources(nullptr, nullptr, nullptr, nullptr);
    // The unit keeps to its number: a no-break space between them.
    EXPECT_EQ(summaryLines(sources), (std::array<juce::String, 2>{"Audio", juce::String(L"--\u00a0kHz")}));
    const auto cells = cellTexts(sources);
    const std::array<juce::String, 10> expected{"File SR: --",
                                                "Type: -- 0ch/0",
                                                "In SR: --",
                                                "Out SR: --",
                                                "Buf I/D/O: 0/0/0",
                                                "Player: -- 0 0.00ms 0.0%",
                                                "DSP: -- 0 0.00ms 0.0%",
                                                juce::String::fromUTF8("Gain: 0.0/0.0/0.0\xc2\xa0"
                                                                       "dB"),
                                                "IO: -- -> --",
                                                "RA: 0 Lck:0 Gap:0 S:0.0s"};
    EXPECT_EQ(cells, expected);

    // The summary of no file, and its unit, are the shown language's.
    LocaleManager::getInstance().initialize("ru");
    // The same sources give other words: the text is made in the language set at the time of the
    // call and is not stored with the values.
    EXPECT_EQ(summaryLines(sources), (std::array<juce::String, 2>{juce::String(L"\u0410\u0443\u0434\u0438\u043e"),
                                                                  juce::String(L"--\u00a0\u043a\u0413\u0446")}));
    // The language belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT, which do not leave the function, so a failure still reaches this
    // line.
    LocaleManager::getInstance().initialize("en");
}

TEST(PlayerPanelMetrics, SummaryAndCellsOfALoadedFile)
{
    LocaleManager::getInstance().initialize("en");
    struct Case
    {
        juce::String format;
        int bits;
        double rate;
        const char* line1;
        juce::String line2;
    };
    // The summary has its own number form: 48000 reads "48" here, but "48.0k" in a sheet cell.
    const auto kHz = [](const char* number) { return juce::String(number) + juce::String(L"\u00a0kHz"); };
    // The format by its own name, without the audio library's English " file".
    const std::vector<Case> cases{{"WAV file", 24, 44100.0, "WAV 24-bit", kHz("44.1")},
                                  {"Ogg-Vorbis file", 0, 48000.0, "Ogg-Vorbis", kHz("48")},
                                  {"", 16, 96000.0, "Audio", kHz("96")},
                                  {"FLAC file", 16, 44056.0, "FLAC 16-bit", kHz("44.1")},
                                  {"CoreAudio", 16, 44100.0, "CoreAudio 16-bit", kHz("44.1")}};
    // Zero bits leave the bit depth out, and an empty format name gives "Audio" alone even with 16
    // bits known. 44056 Hz is 44.056 kHz and rounds to 44.1. A name without the " file" ending,
    // such as CoreAudio, is kept as it is.
    for (const auto& c : cases)
    {
        MetricsSources s;
        s.player.formatName = c.format;
        s.player.bitsPerSample = c.bits;
        s.player.fileSampleRate = c.rate;
        EXPECT_EQ(summaryLines(s), (std::array<juce::String, 2>{c.line1, c.line2})) << c.line1;
    }

    // A fully loaded player. The input side stays unset on purpose of the checks below: its rate
    // reads as dashes and its buffer as 0 beside 512 and 256.
    MetricsSources s;
    s.player.fileSampleRate = 44100.0;
    s.player.formatName = "WAV file";
    s.player.channelCount = 2;
    s.player.bitsPerSample = 24;
    s.player.readAheadSize = 8192;
    s.player.preparedSampleRate = 48000.0;
    s.player.preparedBlockSize = 512;
    // Values with more digits than the cells show, to fix the rounding: 1.234 ms becomes 1.23,
    // 11.52 percent 11.5, 0.26 seconds 0.3 and, further down, a gain of 1.26 becomes 1.3. The 1500
    // misses take the count form, 1.5k.
    s.player.blockTimeMs = 1.234;
    s.player.loadPercent = 11.52;
    s.player.lockMisses = 1500;
    s.player.gaps = 2;
    s.player.silentSeconds = 0.26;
    // An empty device name reads like an absent one, as dashes.
    s.inputDeviceName = "";
    // Of this name the devices cell shows only the first 18 characters, "A very long device".
    s.outputDeviceName = "A very long device name.."; // 25 characters
    s.outputRate = 48000.0;
    s.outputBufferSize = 256;
    s.dspRate = 48000.0;
    s.dspBlockSize = 512;
    s.inputGain = -3.0f;
    s.driveGain = 1.26f;
    s.outputGain = 0.0f;
    const auto cells = cellTexts(s);
    EXPECT_EQ(cells[PlayerFileInfoPanel::type], "Type: WAV 2ch/24");
    EXPECT_EQ(cells[PlayerFileInfoPanel::inputSampleRate], "In SR: --");
    EXPECT_EQ(cells[PlayerFileInfoPanel::outputSampleRate], "Out SR: 48.0k");
    EXPECT_EQ(cells[PlayerFileInfoPanel::buffers], "Buf I/D/O: 0/512/256");
    EXPECT_EQ(cells[PlayerFileInfoPanel::playerLoad], "Player: 48.0k 512 1.23ms 11.5%");
    // Comparing a juce::String with a plain literal reads the literal as UTF-8, so the two bytes
    // c2 a0 match one no-break space. Building a juce::String from such bytes needs fromUTF8, as
    // in the devices check below.
    EXPECT_EQ(cells[PlayerFileInfoPanel::gains], "Gain: -3.0/1.3/0.0\xc2\xa0"
                                                 "dB");
    // A device's name stays whole on its line: its spaces are no-break ones.
    EXPECT_EQ(cells[PlayerFileInfoPanel::devices], juce::String::fromUTF8("IO: -- -> A\xc2\xa0"
                                                                          "very\xc2\xa0"
                                                                          "long\xc2\xa0"
                                                                          "device"));
    EXPECT_EQ(cells[PlayerFileInfoPanel::readAheadAndDropouts], "RA: 8192 Lck:1.5k Gap:2 S:0.3s");
}

TEST(PlayerPanelMetrics, LoadsAndTroubleColourTheirCells)
{
    // The limit itself belongs to the danger side: 79.99 is still secondary, 80.0 is not. NaN
    // stays secondary, as any ordered comparison with it is false.
    const std::vector<std::pair<double, CellTone>> loads{
        {79.99, CellTone::secondary},
        {80.0, CellTone::danger},
        {250.0, CellTone::danger},
        {std::numeric_limits<double>::quiet_NaN(), CellTone::secondary}};
    for (const auto& [load, tone] : loads)
        EXPECT_EQ(loadTone(load), tone) << load;

    // Either counter alone is enough for attention. The misses go back to zero before a gap is
    // set, so the last check cannot pass because of them.
    AudioPlayerProcessor::MetricsSnapshot player;
    EXPECT_EQ(readAheadTone(player), CellTone::secondary);
    player.lockMisses = 1;
    EXPECT_EQ(readAheadTone(player), CellTone::attention);
    player.lockMisses = 0;
    player.gaps = 1;
    EXPECT_EQ(readAheadTone(player), CellTone::attention);

    PlayerFileInfoPanel sheet;
    PlayerPanelMetricsPresenter presenter;
    // One apply with three different outcomes: 80 percent in the player, 12 in the DSP and one
    // miss. Each cell takes the tone of its own value, so a busy player does not colour the DSP
    // cell. The summary may be null.
    MetricsSources s;
    s.player.loadPercent = 80.0;
    s.dspLoadPercent = 12.0;
    s.player.lockMisses = 1;
    presenter.apply(s, nullptr, &sheet);
    EXPECT_EQ(metricsCellColour(sheet, PlayerFileInfoPanel::playerLoad), TemplateConstantsV2::Status::DANGER);
    EXPECT_EQ(metricsCellColour(sheet, PlayerFileInfoPanel::dspLoad), TemplateConstantsV2::Text::SECONDARY);
    EXPECT_EQ(metricsCellColour(sheet, PlayerFileInfoPanel::readAheadAndDropouts),
              TemplateConstantsV2::Status::ATTENTION);
}

// A locked block counted by a real player colours the read-ahead cell until the next file is loaded.
TEST(PlayerPanelMetrics, ALockedBlockIsAttentionUntilTheNextLoad)
{
    LocaleManager::getInstance().initialize("en");
    tessaly::test::TempHome home;
    // The player gets bookmarks over a fake platform, so the test does not depend on the system's
    // real bookmark store.
    MacSecurityScopedBookmarks bookmarks{std::make_shared<FakeBookmarkPlatform>()};
    const auto folder = home.root.getChildFile("metrics");
    const auto first = writeTone(folder.getChildFile("first.wav"), {});
    // Differs from the first file in rate, channels and bit depth, so text left over from the
    // first load would show in the checks after the second. 4800 frames at 48 kHz last a tenth of
    // a second.
    ToneFile mono;
    mono.rate = 48000.0;
    mono.channels = 1;
    mono.frames = 4800;
    mono.bits = 16;
    const auto second = writeTone(folder.getChildFile("second.wav"), mono);

    AudioPlayerProcessor player(bookmarks);
    player.prepareToPlay(44100.0, 512);
    ASSERT_TRUE(player.loadAudioFile(first));
    {
        // Holding the lock on this same thread makes the block below find it taken. processBlock
        // must give up at once and count a miss: a SpinLock is not re-entrant, so waiting for it
        // here would never end. The inner scope frees the lock before the next load.
        const juce::SpinLock::ScopedLockType hold(player.getRenderLock());
        juce::AudioBuffer<float> block(2, 512);
        juce::MidiBuffer midi;
        player.processBlock(block, midi);
    }

    PlayerFileInfoPanel sheet;
    PlayerFileInfoSummaryButton summary;
    PlayerPanelMetricsPresenter presenter;
    // Only the player is given; the cells checked here draw on nothing else.
    presenter.apply(gatherMetricsSources(&player, nullptr, nullptr, nullptr), &summary, &sheet);
    EXPECT_EQ(summary.getLine1().getText(), "WAV 24-bit");
    EXPECT_EQ(summary.getLine2().getText(), juce::String(L"44.1\u00a0kHz"));
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::readAheadAndDropouts).getText(), "RA: 8192 Lck:1 Gap:0 S:0.0s");
    EXPECT_EQ(metricsCellColour(sheet, PlayerFileInfoPanel::readAheadAndDropouts),
              TemplateConstantsV2::Status::ATTENTION);

    // Loading clears the miss counter, and the same presenter must then return the cell from
    // attention to secondary. The read-ahead size of 8192 is unchanged by the new file.
    ASSERT_TRUE(player.loadAudioFile(second));
    presenter.apply(gatherMetricsSources(&player, nullptr, nullptr, nullptr), &summary, &sheet);
    EXPECT_EQ(summary.getLine1().getText(), "WAV 16-bit");
    EXPECT_EQ(summary.getLine2().getText(), juce::String(L"48\u00a0kHz"));
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::type).getText(), "Type: WAV 1ch/16");
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::readAheadAndDropouts).getText(), "RA: 8192 Lck:0 Gap:0 S:0.0s");
    EXPECT_EQ(metricsCellColour(sheet, PlayerFileInfoPanel::readAheadAndDropouts),
              TemplateConstantsV2::Text::SECONDARY);
}

// A label whose text has not changed is left alone: what was written into it stays.
TEST(PlayerPanelMetrics, LabelsChangeOnlyWithTheirText)
{
    LocaleManager::getInstance().initialize("en");
    PlayerFileInfoPanel sheet;
    PlayerFileInfoSummaryButton summary;
    PlayerPanelMetricsPresenter presenter;
    MetricsSources s;
    presenter.apply(s, &summary, &sheet);
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::fileSampleRate).getText(), "File SR: --");

    // Written past the presenter, which therefore does not know of it. The presenter compares new
    // text with what it wrote last, not with what the label holds, so applying the same values
    // again leaves the marker standing.
    sheet.setCellText(PlayerFileInfoPanel::fileSampleRate, "marker");
    sheet.setCellText(PlayerFileInfoPanel::gains, "marker");
    presenter.apply(s, &summary, &sheet);
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::fileSampleRate).getText(), "marker");

    // Only the gains text changes, from 0.0 to 2.0 in its first number, so only that marker is
    // overwritten. The comparison is made cell by cell: the file rate keeps its marker.
    s.inputGain = 2.0f;
    presenter.apply(s, &summary, &sheet);
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::gains).getText(), "Gain: 2.0/0.0/0.0\xc2\xa0"
                                                                   "dB");
    EXPECT_EQ(sheet.getCell(PlayerFileInfoPanel::fileSampleRate).getText(), "marker");
    EXPECT_EQ(presenter.getCachedSummaryLines()[0], "Audio");

    // Without a sheet the cells are skipped, the summary still follows.
    PlayerPanelMetricsPresenter summaryOnly;
    // A fresh presenter has nothing cached, so the first apply writes the summary. With no bits
    // set the line is "WAV" alone.
    s.player.formatName = "WAV file";
    summaryOnly.apply(s, &summary, nullptr);
    EXPECT_EQ(summary.getLine1().getText(), "WAV");
    // Texts that reached no label are not cached either; otherwise they would count as already
    // shown.
    EXPECT_TRUE(summaryOnly.getCachedCellTexts()[0].isEmpty());
}

TEST(PlayerPanelMetrics, TheTimerUpdatesOnceAtStartThenOnEveryTick)
{
    // Declared outside the block because the timer's callback holds a reference to it and the last
    // check reads it after the timer is gone.
    int updates = 0;
    {
        AudioPlayerPanel::MetricsUpdateTimer timer([&] { ++updates; });
        // The first update happens inside start itself, so the metrics need not wait 250 ms for
        // the first tick. Nothing runs the message loop here, so the second update comes from the
        // direct timerCallback call and the count stays exact.
        timer.start();
        EXPECT_EQ(updates, 1);
        EXPECT_TRUE(timer.isTimerRunning());
        EXPECT_EQ(timer.getTimerInterval(), 250);
        timer.timerCallback();
        EXPECT_EQ(updates, 2);
    }
    EXPECT_EQ(updates, 2);
}
