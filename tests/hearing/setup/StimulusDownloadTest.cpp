// The stimulus-set download: archives built here with the system's tar and served by the local
// HTTP server; progress, installation, the failures and the archives that must be refused.

#include "processor/hearingtest/SampleDownloadService.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/StimulusArchive.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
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

    Outcome download(int rate, const SampleDownloadService::Limits& limits = {})
    {
        Outcome outcome;
        SampleDownloadService::downloadAndExtract(
            SampleDownloadService::getDownloadSpec(rate), [&](float p) { outcome.progress.push_back(p); },
            [&](bool ok, const juce::String& error) {
                ++outcome.calls;
                outcome.success = ok;
                outcome.error = error;
            },
            limits);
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
    EXPECT_EQ(
        namesIn(SampleDownloadService::setFolder(96000)),
        juce::StringArray({"lfdsample1_1000.wav", "lfdsample2_125.wav", "rfdsample1_1000.wav", "samples_version.txt"}));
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

// A download holds its staging folder while it works in it: a start's sweep meanwhile (in this
// process or another) keeps it, and removes what downloads that did not end left, never following
// a link out of it; a download of a rate whose killed download left its folder starts it afresh.
TEST_F(StimulusDownload, ADownloadUnderWayKeepsItsStagingFolderAndWhatAKilledOneLeftGoes)
{
    const auto outside = home.root.getChildFile("thesis/chapter.txt");
    put(outside, "chapter one");
    const auto killed = synth().getChildFile(".staging_192000");
    put(killed.getChildFile("sounds_192k.tar.gz"), "the first 5.9 MB");
    put(killed.getChildFile("extracted/sounds_distribution_v2/lfdsample1_1000.wav"));
    ASSERT_EQ(::symlink(outside.getParentDirectory().getFullPathName().toRawUTF8(),
                        killed.getChildFile("extracted/linked").getFullPathName().toRawUTF8()),
              0);
    put(synth().getChildFile(".staging_96000/sounds_96k.tar.gz"), "left by a killed download of the same rate");
    const auto notStaging = synth().getChildFile(".staging_notes/keep.txt");
    put(notStaging);
    serve("/96K/sounds_96k.tar.gz", setArchive());

    int sweeps = 0, kept = 0, removed = 0;
    Outcome outcome;
    SampleDownloadService::downloadAndExtract(
        SampleDownloadService::getDownloadSpec(96000),
        [&](float) {
            FolderWalk::Budget budget(1000, 10000, 0);
            removed += SampleDownloadService::removeLeftoverStaging(budget);
            ++sweeps;
            kept += synth().getChildFile(".staging_96000").isDirectory() ? 1 : 0;
        },
        [&](bool ok, const juce::String& error) {
            outcome.success = ok;
            outcome.error = error;
        });
    ASSERT_TRUE(outcome.success) << outcome.error;
    EXPECT_GT(sweeps, 0);
    // Held until its end (the last report comes once it is gone).
    EXPECT_EQ(kept, sweeps - 1);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(killed.exists());
    EXPECT_EQ(outside.loadFileAsString(), "chapter one");
    EXPECT_TRUE(notStaging.existsAsFile());
    EXPECT_EQ(namesIn(synth()), juce::StringArray({".staging_notes", "96000"}));
}

// Across processes: the download of another instance, under way, keeps its staging folder through
// a sweep; killed part-way, what it left goes at the next sweep.
TEST_F(StimulusDownload, AnotherInstancesDownloadKeepsItsStagingFolderUntilItIsKilled)
{
    server.on("GET", "/96K/sounds_96k.tar.gz", HttpReply::endless(std::string(65536, 'x'), 20));
    juce::ChildProcess child;
    ASSERT_TRUE(child.start(juce::StringArray{TESSALY_STIMULUS_DOWNLOAD_CHILD}, juce::ChildProcess::wantStdOut));
    juce::String said;
    char c = 0;
    while (!said.endsWithChar('\n') && child.readProcessOutput(&c, 1) == 1)
        said += c;
    ASSERT_EQ(said, "receiving\n");
    const auto staging = synth().getChildFile(".staging_96000");
    FolderWalk::Budget budget(1000, 10000, 0);
    EXPECT_EQ(SampleDownloadService::removeLeftoverStaging(budget), 0);
    EXPECT_TRUE(staging.getChildFile("sounds_96k.tar.gz").existsAsFile()) << "a download under way lost its folder";

    ASSERT_TRUE(child.kill());
    (void) child.waitForProcessToFinish(10000);
    EXPECT_TRUE(staging.isDirectory());
    FolderWalk::Budget next(1000, 10000, 0);
    EXPECT_EQ(SampleDownloadService::removeLeftoverStaging(next), 1);
    EXPECT_FALSE(staging.exists());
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
    ASSERT_TRUE(home.home.getChildFile("secret.txt")
                    .createSymbolicLink(linkRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"), true));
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
        ASSERT_TRUE(bigRoot.getChildFile("sounds_distribution/rfdsample1_1000.wav")
                        .replaceWithData(noise.getData(), noise.getSize()));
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
        {"a .wav link", HttpReply::text(200, withLink),
         juce::StringArray("Failed to extract archive: a member that is neither a file nor a folder")},
        {"a ../ member", HttpReply::text(200, climbing),
         juce::StringArray("Failed to extract archive: a member outside the set folder or too deep in it")},
        {"an empty distribution folder", HttpReply::text(200, emptyDistribution),
         juce::StringArray("No audio files found in archive")},
        {"no baseline file", HttpReply::text(200, noBaseline),
         juce::StringArray("Archive does not hold a complete sample set")},
        // Depending on when the transport notices the cut, it reports a failed connection.
        {"fewer bytes than announced", HttpReply::text(200, whole).cutAfter(static_cast<int>(whole.size() / 2)),
         juce::StringArray("Download incomplete: " + address, "Connection failed: " + address)},
        {"an empty answer", HttpReply::text(200, ""), juce::StringArray("Download resulted in empty file")},
        {"not an archive", HttpReply::text(200, "<html>no</html>"),
         juce::StringArray("Failed to extract archive: not a readable archive")},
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
    EXPECT_EQ(std::vector<float>(both.progress.end() - 3, both.progress.end()),
              (std::vector<float>{0.75f, 0.9f, 1.0f}));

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

// Hostile archives against the caps of the listing and the unpacking (small caps stand for the
// real ones): each is refused with its reason, nothing lands outside the staging folder, the
// staging folder goes and the installed set stays.
TEST_F(StimulusDownload, HostileArchivesAreRefusedWithinTheCaps)
{
    SampleDownloadService::Limits caps;
    caps.maxUnpackedBytes = 600 * 1024;
    caps.maxMemberBytes = 256 * 1024;
    caps.maxMembers = 100;
    caps.maxNameDepth = 8;
    caps.maxUnpackRatio = 64;

    const auto zeros = [](const juce::File& file, size_t bytes) {
        file.getParentDirectory().createDirectory();
        juce::MemoryBlock block(bytes, true);
        ASSERT_TRUE(file.replaceWithData(block.getData(), block.getSize()));
    };
    const auto noise = [](const juce::File& file, size_t bytes, int seed) {
        file.getParentDirectory().createDirectory();
        juce::MemoryBlock block(bytes);
        juce::Random(seed).fillBitsRandomly(block.getData(), block.getSize());
        ASSERT_TRUE(file.replaceWithData(block.getData(), block.getSize()));
    };

    // Bomb by size, three ways: one member above the member cap; members each below it that
    // together pass the total; and a member that inflates far beyond the archive's own size.
    const auto bigRoot = work.getChildFile("bomb_member");
    zeros(bigRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"), 300 * 1024);
    const auto bigMember = archiveOf(bigRoot, {"sounds_distribution"});
    const auto sumRoot = work.getChildFile("bomb_total");
    for (int i = 0; i < 4; ++i)
        noise(sumRoot.getChildFile("sounds_distribution/lfdsample" + juce::String(i + 1) + "_1000.wav"), 200 * 1024, i);
    const auto bigTotal = archiveOf(sumRoot, {"sounds_distribution"});
    const auto ratioRoot = work.getChildFile("bomb_ratio");
    zeros(ratioRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"), 200 * 1024);
    const auto inflating = archiveOf(ratioRoot, {"sounds_distribution"});
    // Bomb by count: 300 empty members.
    const auto countRoot = work.getChildFile("bomb_count");
    for (int i = 0; i < 300; ++i)
        put(countRoot.getChildFile("sounds_distribution/f" + juce::String(i) + ".wav"), "");
    put(countRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"));
    const auto manyMembers = archiveOf(countRoot, {"sounds_distribution"});
    // Deep paths: twelve folders down.
    const auto deepRoot = work.getChildFile("deep");
    put(deepRoot.getChildFile("sounds_distribution/a/b/c/d/e/f/g/h/i/j/k/lfdsample1_1000.wav"));
    const auto deep = archiveOf(deepRoot, {"sounds_distribution"});
    // The earlier traversal cases: a climbing member, an absolute one, a link, a hard link.
    const auto climbRoot = work.getChildFile("climb");
    put(climbRoot.getChildFile("lfdsample1_1000.wav"));
    put(work.getChildFile("escaped.wav"));
    const auto climbing = archiveOf(climbRoot, {"lfdsample1_1000.wav", "../escaped.wav"}, true);
    const auto absoluteTarget = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getChildFile("tessaly_absolute_" + juce::Uuid().toString() + ".wav");
    put(absoluteTarget);
    const auto absolute = archiveOf(climbRoot, {"lfdsample1_1000.wav", absoluteTarget.getFullPathName()}, true);
    absoluteTarget.deleteFile();
    const auto linkRoot = work.getChildFile("links");
    put(linkRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"));
    ASSERT_TRUE(juce::File("/etc/passwd")
                    .createSymbolicLink(linkRoot.getChildFile("sounds_distribution/rfdsample1_1000.wav"), true));
    const auto withLink = archiveOf(linkRoot, {"sounds_distribution"});
    const auto hardRoot = work.getChildFile("hard");
    put(hardRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav"));
    ASSERT_EQ(::link(hardRoot.getChildFile("sounds_distribution/lfdsample1_1000.wav").getFullPathName().toRawUTF8(),
                     hardRoot.getChildFile("sounds_distribution/rfdsample1_1000.wav").getFullPathName().toRawUTF8()),
              0);
    const auto hardLink = archiveOf(hardRoot, {"sounds_distribution"});

    put(SampleDownloadService::setFolder(96000).getChildFile("lfdsample1_1000.wav"), "the installed set");
    const auto before = everythingUnderHome();

    struct Case
    {
        const char* what;
        const std::string& archive;
        const char* reason;
    };
    const Case cases[] = {
        {"one member above the member cap", bigMember, "a member larger than 256 KiB"},
        {"members that together pass the total", bigTotal, "it unpacks to more than 600 KiB"},
        {"a member that inflates 64 times its archive", inflating, "it unpacks to more than 64 times its size"},
        {"300 members", manyMembers, "more than 100 members"},
        {"twelve folders deep", deep, "a member outside the set folder or too deep in it"},
        {"a ../ member", climbing, "a member outside the set folder or too deep in it"},
        {"an absolute member", absolute, "a member outside the set folder or too deep in it"},
        {"a link", withLink, "a member that is neither a file nor a folder"},
        {"a hard link", hardLink, "a member that is neither a file nor a folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        serve("/96K/sounds_96k.tar.gz", c.archive);
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = download(96000, caps);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.error, juce::String("Failed to extract archive: ") + c.reason);
        EXPECT_EQ(everythingUnderHome(), before);
        EXPECT_EQ(SampleDownloadService::setFolder(96000).getChildFile("lfdsample1_1000.wav").loadFileAsString(),
                  "the installed set");
    }
    EXPECT_FALSE(work.getParentDirectory().getChildFile("escaped.wav").exists());
    EXPECT_FALSE(absoluteTarget.exists());

    // The same caps let an ordinary set through.
    serve("/96K/sounds_96k.tar.gz", setArchive());
    const auto fine = download(96000, caps);
    EXPECT_TRUE(fine.success) << fine.error;
}

// Downloads against the local server, within small bounds that stand for the real ones: a drip,
// a stall after the head, an endless answer, one announced too large, a slow one past the whole
// deadline, one cut short and one whose gzip check fails. Each ends within its bound with a clear
// text, the installed set stays, and the download lock is free for the next one.
TEST_F(StimulusDownload, HostileDownloadsEndWithinTheirBoundsAndFreeTheLock)
{
    SampleDownloadService::Limits bounds;
    bounds.maxArchiveBytes = 1024 * 1024;
    bounds.deadlineMs = 3000;
    bounds.stallWindowMs = 600;
    bounds.stallMinBytes = 4096;

    const auto good = setArchive();
    auto damaged = good;
    damaged[damaged.size() - 6] = static_cast<char>(damaged[damaged.size() - 6] ^ 0x5a); // the gzip CRC
    put(SampleDownloadService::setFolder(96000).getChildFile("lfdsample1_1000.wav"), "the installed set");
    const auto before = everythingUnderHome();
    const auto address = juce::String(server.baseUrl()) + "96K/sounds_96k.tar.gz";

    struct Case
    {
        const char* what;
        HttpReply reply;
        juce::StringArray errors; // any of these
        double atMostSeconds;
    };
    const Case cases[] = {
        {"a byte every 100 ms", HttpReply::endless("x", 100),
         juce::StringArray("Download stalled (less than 4 KiB in 600 ms): " + address), 2.0},
        {"the head, then nothing", HttpReply::chunks({"\x1f\x8b", "rest"}, 20000),
         juce::StringArray("Download stalled (less than 4 KiB in 600 ms): " + address), 2.0},
        {"an endless flood", HttpReply::endless(std::string(64 * 1024, 'x')),
         juce::StringArray("Download larger than 1 MiB: " + address), 3.0},
        {"two MiB announced", HttpReply::text(200, std::string(2 * 1024 * 1024, 'x')),
         juce::StringArray("Download larger than 1 MiB: " + address), 2.0},
        {"steady but too slow for the deadline", HttpReply::endless(std::string(2048, 'x'), 100),
         juce::StringArray("Download took longer than 3 seconds: " + address), 4.5},
        {"cut short", HttpReply::text(200, good).cutAfter(static_cast<int>(good.size() / 2)),
         juce::StringArray("Download incomplete: " + address, "Connection failed: " + address), 2.0},
        {"a failing gzip check", HttpReply::text(200, damaged),
         juce::StringArray("Failed to extract archive: not a readable archive"), 3.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.on("GET", "/96K/sounds_96k.tar.gz", c.reply);
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = download(96000, bounds);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), c.atMostSeconds);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(c.errors.contains(outcome.error)) << outcome.error;
        EXPECT_EQ(everythingUnderHome(), before);
        EXPECT_EQ(SampleDownloadService::setFolder(96000).getChildFile("lfdsample1_1000.wav").loadFileAsString(),
                  "the installed set");
    }

    // A drip holds the process's download lock only until its bound: a second download started
    // meanwhile waits for it and then goes through.
    server.on("GET", "/96K/sounds_96k.tar.gz", HttpReply::endless("x", 100));
    serve("/192K/sounds_192k.tar.gz", good);
    std::thread dripping([&] { (void) download(96000, bounds); });
    ASSERT_TRUE(server.waitForRequests(server.requestCount() + 1, 5000));
    const auto start = std::chrono::steady_clock::now();
    const auto next = download(192000, bounds);
    dripping.join();
    EXPECT_TRUE(next.success) << next.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(SampleDownloadService::samplesExistForRate(192000));
}

} // namespace
