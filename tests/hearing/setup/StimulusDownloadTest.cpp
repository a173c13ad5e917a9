// The stimulus-set download: archives built here with the system's tar and served by the local
// HTTP server; progress, installation, the failures and the archives that must be refused.

#include "hearing/audio/SampleDownloadService.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/StimulusArchive.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace tessaly::test;

class StimulusDownload : public ::testing::Test
{
protected:
    StimulusDownload()
    {
        auto base = juce::String(server.baseUrl());
        home.set("TESSALY_STIMULUS_HOST", base.dropLastCharacters(1).toStdString());
        work = home.root.getChildFile("archives");
        work.createDirectory();
    }

    /** Writes a file (a stand-in WAV: the contents do not matter to the installer). */
    static void put(const juce::File& file, const juce::String& text = "RIFF....WAVE")
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(text));
    }

    /** tar -czf of the members, relative to folder (-P keeps ".." and absolute names). */
    std::string archiveOf(const juce::File& folder, const juce::StringArray& members, bool keepNames = false)
    {
        return hearingtest::tarGz(folder, members, work.getChildFile("a" + juce::String(++archives) + ".tar.gz"),
                                  keepNames);
    }

    /** A high-rate set under a top folder: the baseline file and two more. */
    std::string setArchive(const juce::String& top = "sounds_distribution_v2")
    {
        const auto root = work.getChildFile("set_" + juce::String(++archives));
        for (const auto* name : {"lfdsample1_1000.wav", "rfdsample1_1000.wav", "lfdsample2_125.wav"})
            put(root.getChildFile(top).getChildFile(name));
        put(root.getChildFile(top).getChildFile("deeper/rfdsample9_9.wav"));
        put(root.getChildFile(top).getChildFile("readme.txt"));
        return archiveOf(root, {top});
    }

    void serve(const std::string& path, const std::string& archive)
    {
        HttpReply reply = HttpReply::text(200, archive);
        reply.contentType = "application/gzip";
        server.on("GET", path, reply);
    }

    struct Outcome
    {
        int calls = 0;
        bool success = false;
        juce::String error;
        std::vector<float> progress;
    };

    Outcome download(int rate)
    {
        Outcome outcome;
        SampleDownloadService::downloadAndExtract(
            SampleDownloadService::getDownloadSpec(rate), [&](float p) { outcome.progress.push_back(p); },
            [&](bool ok, const juce::String& error) {
                ++outcome.calls;
                outcome.success = ok;
                outcome.error = error;
            });
        return outcome;
    }

    static juce::File synth() { return SampleDownloadService::synthFolder(); }

    static juce::StringArray namesIn(const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
            names.add(file.getFileName());
        names.sort(false);
        return names;
    }

    /** Every file under HOME, relative, to see that a refused archive left nothing behind. */
    juce::StringArray everythingUnderHome() const
    {
        juce::StringArray names;
        for (const auto& file : home.home.findChildFiles(juce::File::findFilesAndDirectories, true))
            names.add(file.getRelativePathFrom(home.home));
        names.sort(false);
        return names;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    LocalHttpServer server;
    juce::File work;
    int archives = 0;
};

TEST_F(StimulusDownload, ASetIsInstalledFromItsDistributionFolderOrTheArchiveTop)
{
    put(SampleDownloadService::setFolder(96000).getChildFile("old_only.wav"));
    serve("/96K/sounds_96k.tar.gz", setArchive());

    const auto installed = download(96000);
    ASSERT_TRUE(installed.success) << installed.error;
    EXPECT_EQ(installed.calls, 1);
    EXPECT_TRUE(installed.error.isEmpty());
    // Deeper folders and other files are not installed; the old set is replaced whole.
    EXPECT_EQ(namesIn(SampleDownloadService::setFolder(96000)),
              juce::StringArray({"lfdsample1_1000.wav", "lfdsample2_125.wav", "rfdsample1_1000.wav",
                                 "samples_version.txt"}));
    EXPECT_EQ(SampleDownloadService::setFolder(96000).getChildFile("samples_version.txt").loadFileAsString(), "0.9.26");
    EXPECT_EQ(namesIn(synth()), juce::StringArray("96000"));
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(96000));

    // The announced length gives received / total x 0.5 per chunk, then the three stages.
    ASSERT_GE(installed.progress.size(), 4u);
    EXPECT_EQ(std::vector<float>(installed.progress.end() - 3, installed.progress.end()),
              (std::vector<float>{0.5f, 0.8f, 1.0f}));
    EXPECT_FLOAT_EQ(installed.progress[installed.progress.size() - 4], 0.5f);

    // An archive without a distribution folder installs the WAV files lying at its top.
    const auto flat = work.getChildFile("flat");
    put(flat.getChildFile("lfdsample1_1000.wav"));
    put(flat.getChildFile("extra.wav"));
    serve("/192K/sounds_192k.tar.gz", archiveOf(flat, {"lfdsample1_1000.wav", "extra.wav"}));
    const auto outcome = download(176400);
    ASSERT_TRUE(outcome.success) << outcome.error;
    EXPECT_EQ(namesIn(SampleDownloadService::setFolder(192000)),
              juce::StringArray({"extra.wav", "lfdsample1_1000.wav", "samples_version.txt"}));
    EXPECT_FALSE(synth().getChildFile(".staging_176400").exists());
}

TEST_F(StimulusDownload, AnAnswerWithoutALengthReportsAQuarterPerChunk)
{
    auto reply = HttpReply::chunks({setArchive()});
    reply.contentType = "application/gzip";
    server.on("GET", "/96K/sounds_96k.tar.gz", reply);

    const auto outcome = download(96000);
    ASSERT_TRUE(outcome.success) << outcome.error;
    ASSERT_GE(outcome.progress.size(), 4u);
    for (size_t i = 0; i + 3 < outcome.progress.size(); ++i)
        EXPECT_EQ(outcome.progress[i], 0.25f);
    EXPECT_EQ(std::vector<float>(outcome.progress.end() - 3, outcome.progress.end()),
              (std::vector<float>{0.5f, 0.8f, 1.0f}));
}

TEST_F(StimulusDownload, RefusedOrFailedDownloadsLeaveTheInstalledSetAndHomeAsTheyWere)
{
    // The archives of the cases, built before the snapshot of HOME.
    const auto linkRoot = work.getChildFile("link");
    put(linkRoot.getChildFile("sounds_distribution/rfdsample1_1000.wav"));
    put(home.home.getChildFile("secret.txt"), "not a sound");
    ASSERT_TRUE(home.home.getChildFile("secret.txt").createSymbolicLink(
        linkRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"), true));
    const auto withLink = archiveOf(linkRoot, {"sounds_distribution"});

    const auto climbRoot = work.getChildFile("climb");
    put(climbRoot.getChildFile("lfdsample1_1000.wav"));
    put(work.getChildFile("escaped.wav"));
    const auto climbing = archiveOf(climbRoot, {"lfdsample1_1000.wav", "../escaped.wav"}, true);

    const auto emptyRoot = work.getChildFile("empty");
    put(emptyRoot.getChildFile("lfdsample1_1000.wav"));
    put(emptyRoot.getChildFile("sounds_distribution/notes.txt"));
    const auto emptyDistribution = archiveOf(emptyRoot, {"lfdsample1_1000.wav", "sounds_distribution"});

    const auto partRoot = work.getChildFile("part");
    put(partRoot.getChildFile("sounds_distribution/rfdsample1_1000.wav"));
    const auto noBaseline = archiveOf(partRoot, {"sounds_distribution"});

    // Large enough (incompressible) that the cut falls well after the answer's head.
    const auto bigRoot = work.getChildFile("big");
    put(bigRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"));
    {
        juce::MemoryBlock noise(400000);
        juce::Random random(7);
        random.fillBitsRandomly(noise.getData(), noise.getSize());
        ASSERT_TRUE(bigRoot.getChildFile("sounds_distribution/rfdsample1_1000.wav").replaceWithData(noise.getData(),
                                                                                                  noise.getSize()));
    }
    const auto whole = archiveOf(bigRoot, {"sounds_distribution"});

    put(SampleDownloadService::setFolder(96000).getChildFile("lfdsample1_1000.wav"), "the installed set");
    const auto before = everythingUnderHome();
    const auto address = juce::String(server.baseUrl()) + "96K/sounds_96k.tar.gz";

    struct Case
    {
        const char* what;
        HttpReply reply;
        juce::StringArray errors; // any of these
    };
    const Case cases[] = {
        {"a .wav link", HttpReply::text(200, withLink), juce::StringArray("Failed to extract archive")},
        {"a ../ member", HttpReply::text(200, climbing), juce::StringArray("Failed to extract archive")},
        {"an empty distribution folder", HttpReply::text(200, emptyDistribution), juce::StringArray("No audio files found in archive")},
        {"no baseline file", HttpReply::text(200, noBaseline), juce::StringArray("Archive does not hold a complete sample set")},
        // Depending on when the transport notices the cut, it reports a failed connection.
        {"fewer bytes than announced", HttpReply::text(200, whole).cutAfter(static_cast<int>(whole.size() / 2)),
         juce::StringArray("Download incomplete: " + address, "Connection failed: " + address)},
        {"an empty answer", HttpReply::text(200, ""), juce::StringArray("Download resulted in empty file")},
        {"not an archive", HttpReply::text(200, "<html>no</html>"), juce::StringArray("Failed to extract archive")},
        {"a 404", HttpReply::text(404, "gone"), juce::StringArray("HTTP error 404: " + address)},
    };
    for (const auto& c : cases)
    {
        server.on("GET", "/96K/sounds_96k.tar.gz", c.reply);
        const auto outcome = download(96000);
        EXPECT_FALSE(outcome.success) << c.what;
        EXPECT_EQ(outcome.calls, 1) << c.what;
        EXPECT_TRUE(c.errors.contains(outcome.error)) << c.what << ": " << outcome.error;
        EXPECT_EQ(everythingUnderHome(), before) << c.what;
        EXPECT_EQ(SampleDownloadService::setFolder(96000).getChildFile("lfdsample1_1000.wav").loadFileAsString(),
                  "the installed set")
            << c.what;
    }
    EXPECT_FALSE(work.getParentDirectory().getChildFile("escaped.wav").exists());

    // Nobody listening on the host.
    const auto closed = juce::String(LocalHttpServer::closedBaseUrl()).dropLastCharacters(1);
    home.set("TESSALY_STIMULUS_HOST", closed.toStdString());
    const auto outcome = download(96000);
    EXPECT_EQ(outcome.error, "Connection failed: " + closed + "/96K/sounds_96k.tar.gz");
    EXPECT_EQ(everythingUnderHome(), before);
}

TEST_F(StimulusDownload, BothHighRateSetsDownloadInTurnOffTheMessageThread)
{
    struct Run
    {
        std::vector<float> progress;
        int completions = 0;
        bool success = false;
        juce::String error;
        bool onMessageThread = true;
    };
    const auto runAll = [](Run& run) {
        SampleDownloadService::downloadAllCommonSamples(
            [&run](float p) {
                run.onMessageThread = run.onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                run.progress.push_back(p);
            },
            [&run](bool ok, const juce::String& error) {
                run.onMessageThread = run.onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                ++run.completions;
                run.success = ok;
                run.error = error;
            });
        EXPECT_TRUE(pumpUntil([&run] { return run.completions > 0; }, 30000));
    };

    serve("/96K/sounds_96k.tar.gz", setArchive());
    serve("/192K/sounds_192k.tar.gz", setArchive());
    Run both;
    runAll(both);
    ASSERT_TRUE(both.success) << both.error;
    EXPECT_TRUE(both.onMessageThread);
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(96000));
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(192000));
    // The first set runs from 0 to 0.5, the second from 0.5 to 1.
    const auto half = std::find(both.progress.begin(), both.progress.end(), 0.5f);
    ASSERT_NE(half, both.progress.end());
    EXPECT_TRUE(std::all_of(both.progress.begin(), half, [](float p) { return p < 0.5f; }));
    EXPECT_TRUE(std::is_sorted(half, both.progress.end()));
    EXPECT_EQ(std::vector<float>(both.progress.end() - 3, both.progress.end()), (std::vector<float>{0.75f, 0.9f, 1.0f}));

    // A failed 96 kHz set stops the job: the 192 kHz archive is not asked for.
    server.clearRequests();
    server.on("GET", "/96K/sounds_96k.tar.gz", HttpReply::text(404, "missing"));
    Run failed;
    runAll(failed);
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.completions, 1);
    EXPECT_EQ(failed.error, "HTTP error 404: " + juce::String(server.baseUrl()) + "96K/sounds_96k.tar.gz");
    EXPECT_TRUE(server.requestsTo("GET", "/192K/sounds_192k.tar.gz").empty());
}
} // namespace
