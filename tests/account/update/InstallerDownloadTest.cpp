// The installer download: which address fits the running application, how the stored file is
// named, and the download against the loopback server, where every failure leaves nothing behind.

#include "account/update/InstallerDownload.h"
#include "tests/account/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

namespace
{
using tessaly::test::HttpReply;

/** Every file and folder in a folder, hidden ones too. */
juce::StringArray entriesOf(const juce::File& folder)
{
    // The search goes through subfolders and no flag leaves out hidden entries, so a stray ".part"
    // file shows up too. A folder that does not exist gives an empty list, which lets a test
    // compare with an empty array whether or not the folder was made. Sorting keeps the result
    // independent of the order in which the disk lists its entries.
    juce::StringArray names;
    for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        names.add(entry.getRelativePathFrom(folder));
    names.sort(false);
    return names;
}

// ---- the choice of the address -------------------------------------------------------------

class InstallerChoice : public ::testing::Test
{
protected:
    /** A bundle "<name>.app" with its executable; returns the executable. */
    juce::File makeBundle(const juce::String& name, const juce::StringArray& plugInEntries = {},
                          bool plugInsFolder = true)
    {
        // For "WithExtension" and the entry "Tessaly.appex/" this makes
        // WithExtension.app/Contents/MacOS/WithExtension as an empty file and
        // Contents/PlugIns/Tessaly.appex as a folder. Only the layout matters to these tests,
        // nothing is ever run.
        const auto bundle = root.getChildFile(name + ".app");
        const auto executable = bundle.getChildFile("Contents/MacOS/" + name);
        executable.getParentDirectory().createDirectory();
        executable.create();
        if (plugInsFolder)
            bundle.getChildFile("Contents/PlugIns").createDirectory();
        for (const auto& entry : plugInEntries)
        {
            // The trailing slash in the list is the mark that asks for a folder; without it the
            // same name becomes an empty file. That is how "Tessaly.appex/" and "Tessaly.appex"
            // test two different answers.
            const auto path = bundle.getChildFile("Contents/PlugIns").getChildFile(entry);
            if (entry.endsWithChar('/'))
                path.createDirectory();
            else
                path.create();
        }
        return executable;
    }

    // Members are initialised in the order they are declared: root reads scratch, and missing
    // reads root. Moving scratch below them would make both paths read an object that does not
    // exist yet.
    tessaly::test::TempHome scratch;
    juce::File root = scratch.root;
    // This path is never created, so handing it over as the fixed bundle means there is no fixed
    // bundle to look at.
    const juce::File missing = root.getChildFile("no/such/App.app");
    VersionCheckService::VersionInfo info = tessaly::test::releaseRecord();
};

TEST_F(InstallerChoice, TheBundleDecidesBetweenTheTwoMacAddresses)
{
    // The ordinary address is expected only when Contents/PlugIns directly holds a folder ending
    // in ".appex". A plain file of that name, another kind of plug-in, an .appex one level deeper
    // or no PlugIns folder at all lead to the AUv2 address.
    const auto mac = info.downloadUrlMac;
    const auto auv2 = info.downloadUrlMacAuv2;
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("WithExtension", {"Tessaly.appex/"}), missing), mac);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("FileNamedAppex", {"Tessaly.appex"}), missing), auv2);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("OtherPlugIn", {"Other.component/"}), missing), auv2);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("NestedAppex", {"Sub/", "Sub/X.appex/"}), missing),
              auv2);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("NoPlugIns", {}, false), missing), auv2);

    // A record without the AUv2 address falls back to the ordinary one, even though this bundle
    // has no extension and would otherwise ask for AUv2.
    auto withoutAuv2 = info;
    withoutAuv2.downloadUrlMacAuv2 = {};
    EXPECT_EQ(InstallerDownload::chooseAddress(withoutAuv2, makeBundle("NoAuv2", {}, false), missing), mac);
}

TEST_F(InstallerChoice, AnExecutableOutsideAnyBundleLooksAtTheFixedBundle)
{
    // An executable with no bundle around it hands the decision to the third argument. If that
    // bundle is missing too, the ordinary address is the answer, and the same holds for an
    // executable path that does not exist.
    const auto loose = root.getChildFile("bin/tessaly");
    loose.getParentDirectory().createDirectory();
    loose.create();

    EXPECT_EQ(InstallerDownload::findApplicationBundle(loose), juce::File());
    EXPECT_EQ(InstallerDownload::chooseAddress(info, loose, missing), info.downloadUrlMac);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, root.getChildFile("gone/exe"), missing), info.downloadUrlMac);

    // makeBundle returns the executable, Fixed.app/Contents/MacOS/Fixed, so three steps up (MacOS,
    // Contents, Fixed.app) give the bundle itself.
    const auto fixedWithout =
        makeBundle("Fixed", {}, false).getParentDirectory().getParentDirectory().getParentDirectory();
    EXPECT_EQ(InstallerDownload::chooseAddress(info, loose, fixedWithout), info.downloadUrlMacAuv2);
    const auto fixedWith =
        makeBundle("FixedExt", {"A.appex/"}).getParentDirectory().getParentDirectory().getParentDirectory();
    EXPECT_EQ(InstallerDownload::chooseAddress(info, loose, fixedWith), info.downloadUrlMac);

    // The AUv2 address is still set in this record, yet the result is empty: a missing ordinary
    // address is not replaced by the AUv2 one.
    auto empty = info;
    empty.downloadUrlMac = {};
    EXPECT_EQ(InstallerDownload::chooseAddress(empty, loose, missing), "");
}

// ---- names ---------------------------------------------------------------------------------

TEST(InstallerNames, TheDispositionNamesTheFileInsideTheFolder)
{
    struct Case
    {
        const char* disposition;
        juce::String name;
    };
    // The extended form filename* is percent-decoded and wins over a plain filename, whose percent
    // signs and plus signs stay as they are. Decoding comes before the cut to the last path part:
    // "..%2F..%2Fx.pkg" becomes "../../x.pkg" and then "x.pkg". Backslashes separate folders as
    // well, a name that ends up as ".." or nothing is given back empty, and a value with an
    // encoded zero byte is left undecoded.
    const Case cases[] = {
        {"attachment; filename*=UTF-8''Tessaly%20Installer%E2%9C%93.pkg",
         juce::String::fromUTF8("Tessaly Installer\xe2\x9c\x93.pkg")},
        {"attachment; FILENAME*=utf-8''%22Quoted.pkg%22; size=4", "Quoted.pkg"},
        {"attachment; filename=\"Tessaly 1.0.pkg\"", "Tessaly 1.0.pkg"},
        {"attachment; filename=a+b%20c.pkg", "a+b%20c.pkg"},
        {"attachment; filename=\"fallback.pkg\"; filename*=UTF-8''real.pkg", "real.pkg"},
        {"attachment; filename=../../x.pkg", "x.pkg"},
        {"attachment; filename*=UTF-8''..%2F..%2Fx.pkg", "x.pkg"},
        {"attachment; filename=\"C:\\\\Temp\\\\y.pkg\"", "y.pkg"},
        {"attachment; filename=\"..\"", ""},
        {"attachment; filename=\"dir/\"", ""},
        {"attachment; filename*=UTF-8''bad%00name.pkg", "bad%00name.pkg"},
        {"inline", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallerDownload::fileNameFromDisposition(c.disposition), c.name) << c.disposition;
}

TEST(InstallerNames, TheAddressNamesTheFileWhenItsLastSegmentHasADot)
{
    struct Case
    {
        const char* address;
        juce::String name;
    };
    // The query and the fragment have to go before the last segment is taken, or
    // "Tessaly.pkg?sig=a/b.c" would yield "b.c". "download" has no dot and so gives no name, and
    // neither does the dot in a bare host. The segment is decoded and then cut again, which turns
    // "..%2F..%2Fx.pkg" into "x.pkg" and "%2E%2E" into nothing.
    const Case cases[] = {
        {"https://d.example/files/Tessaly.pkg?sig=a/b.c", "Tessaly.pkg"},
        {"https://d.example/files/Tessaly%201.0.pkg#part", "Tessaly 1.0.pkg"},
        {"https://d.example/files/", ""},
        {"https://d.example/download", ""},
        {"https://d.example", ""},
        {"https://d.example/a/..%2F..%2Fx.pkg", "x.pkg"},
        {"https://d.example/a/%2E%2E", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallerDownload::fileNameFromAddress(c.address), c.name) << c.address;
}

TEST(InstallerNames, OnlyHttpsOrLoopbackHttpIsAccepted)
{
    // The scheme is matched without regard to case. Plain http passes only with a loopback host,
    // here in its IPv4, named and IPv6 forms.
    for (const char* good : {"https://d.example/x.pkg", "HTTPS://d.example", "http://127.0.0.1:8080/x",
                             "http://localhost/x", "http://[::1]:9/x"})
        EXPECT_TRUE(InstallerDownload::isAcceptedAddress(good)) << good;
    // Besides other schemes, an https address is refused when it has no host or holds a space or a
    // line break, and an address without a scheme is refused as well.
    for (const char* bad : {"http://d.example/x.pkg", "ftp://d.example/x", "file:///etc/passwd", "javascript:alert(1)",
                            "https://d.example/a b", "https:///x", "https://d.example/\n", "", "//d.example/x"})
        EXPECT_FALSE(InstallerDownload::isAcceptedAddress(bad)) << bad;
}

// ---- the download --------------------------------------------------------------------------

/** An answer with a Content-Disposition. JUCE 7.0.5's curl transport loses the first header line
    of every answer, and the test server sends its headers in alphabetical order; a real server
    leads with others (Date, Server), as this answer does with Accept-Ranges. */
HttpReply withDisposition(HttpReply reply, const std::string& disposition)
{
    return reply.withHeader("Accept-Ranges", "bytes").withHeader("Content-Disposition", disposition);
}

class Download : public tessaly::test::UpdateFixture
{
protected:
    InstallerDownload::Result run(const juce::String& from, const InstallerDownload::Options& options = versioned())
    {
        // Clearing first makes progress.front() and progress.back() belong to the latest run when
        // a test downloads more than once. The tests read the list after download() has returned.
        progress.clear();
        return InstallerDownload::download(
            from, folder, [this](InstallerDownload::Progress p) { progress.push_back(p); }, options);
    }

    static InstallerDownload::Options versioned()
    {
        // The version becomes part of the stored name, so the tests below expect "Tessaly-1.2.3"
        // plus an extension.
        InstallerDownload::Options options;
        options.version = "1.2.3";
        return options;
    }

    // The base class builds home before this member is initialised, so the path is inside the
    // temporary home. Tests that put files here beforehand create the folder themselves.
    juce::File folder = home.home.getChildFile("Downloads");
    std::vector<InstallerDownload::Progress> progress;
};

TEST_F(Download, TheBodyIsStoredUnderTheProgramsOwnName)
{
    server.on(
        "GET", "/files/a.pkg",
        withDisposition(HttpReply::text(200, "installer-bytes"), "attachment; filename*=UTF-8''Tessaly%20Setup.pkg"));
    // The server proposes "Tessaly Setup.pkg", but only its ".pkg" survives in the stored name.
    // "installer-bytes" is 15 bytes long, which is both the final count and the announced total.
    const auto result = run(address("files/a.pkg"));

    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.file.getFullPathName(), folder.getChildFile("Tessaly-1.2.3.pkg").getFullPathName());
    EXPECT_EQ(result.file.loadFileAsString(), "installer-bytes");
    EXPECT_EQ(entriesOf(folder).joinIntoString("|"), "Tessaly-1.2.3.pkg");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().bytes, 15);
    EXPECT_EQ(progress.back().total, 15);

    // The probe and the download, both asking for any type.
    const auto requests = server.requestsTo("GET", "/files/a.pkg");
    // The size is asserted rather than expected because the next line indexes the second request.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("Accept"), "*/*");
}

TEST_F(Download, AProbeRedirectMovesTheDownloadAndItsNameGivesTheKindOfFile)
{
    // The probe follows the redirect, and the download then goes straight to the final address, so
    // "/start" is asked once and not twice. The query is left out of the name, which leaves ".dmg"
    // as the extension.
    server.on("GET", "/start", HttpReply::redirect(302, server.baseUrl() + "files/Real-One.dmg?token=1"));
    server.on("GET", "/files/Real-One.dmg", HttpReply::text(200, "real"));
    const auto result = run(address("start"));

    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.file.getFileName(), "Tessaly-1.2.3.dmg");
    EXPECT_EQ(server.requestsTo("GET", "/start").size(), 1u);

    // A relative Location is read against the probed address.
    server.on("GET", "/relative", HttpReply::redirect(302, "/files/Real-One.dmg"));
    // The file of the first run is still in the folder, so this one is stored with the suffix
    // "_(1)".
    EXPECT_EQ(run(address("relative")).file.getFileName(), "Tessaly-1.2.3_(1).dmg");
}

// Whatever the server suggests, the stored name is the program's: the product's name, the
// release's version, and an installer's extension or ".bin".
TEST_F(Download, TheServerNeverChoosesTheStoredName)
{
    struct Case
    {
        const char* what;
        std::string disposition; // empty: none
        const char* path;
        const char* stored;
    };
    // Only the ending of a suggested name can matter. ".bashrc" and "Tessaly.desktop" have no
    // installer's extension and become ".bin", while ".tar.gz" is kept as one double extension and
    // the "9.9" before it is dropped in favour of the release's version.
    const Case cases[] = {
        {"a climbing name", "attachment; filename=../../x.pkg", "climb", "Tessaly-1.2.3.pkg"},
        {"a dot file", "attachment; filename=.bashrc", "dot", "Tessaly-1.2.3.bin"},
        {"a right-to-left override", "attachment; filename*=UTF-8''evil%E2%80%AEgkp.exe", "rtl", "Tessaly-1.2.3.exe"},
        {"a name of the desktop", "attachment; filename=Tessaly.desktop", "desktop", "Tessaly-1.2.3.bin"},
        {"an address ending in a folder", "", "folder/", "Tessaly-1.2.3.bin"},
        {"an address naming a tarball", "", "files/Tessaly-9.9.tar.gz", "Tessaly-1.2.3.tar.gz"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto reply = HttpReply::text(200, "x");
        // A case without a disposition sends no such header at all, which leaves the address as
        // the source of the extension.
        server.on("GET", std::string("/") + c.path,
                  c.disposition.empty() ? reply : withDisposition(reply, c.disposition));
        const auto result = run(address(c.path));
        ASSERT_TRUE(result.success) << result.error;
        EXPECT_EQ(result.file, folder.getChildFile(c.stored));
        // Several cases end in "Tessaly-1.2.3.bin". Without this deletion the second of them would
        // be stored as "Tessaly-1.2.3_(1).bin" and fail the comparison.
        result.file.deleteFile();
    }
    EXPECT_EQ(entriesOf(folder), juce::StringArray());
    EXPECT_FALSE(home.home.getChildFile("x.pkg").exists());

    // With no version set, the word "update" takes its place in the name.
    InstallerDownload::Options unknown;
    server.on("GET", "/plain.pkg", HttpReply::text(200, "y"));
    EXPECT_EQ(run(address("plain.pkg"), unknown).file.getFileName(), "Tessaly-update.pkg");
    // The invisible direction mark inside the version is removed, so "2.0", the mark and ".1" join
    // to "2.0.1". The extension keeps its mixed case.
    EXPECT_EQ(InstallerDownload::storedName(juce::String::fromUTF8("2.0\xe2\x80\xae.1"), "a.AppImage"),
              "Tessaly-2.0.1.AppImage");
}

TEST_F(Download, ExistingFilesGetNumberedNames)
{
    server.on("GET", "/Tessaly.pkg", HttpReply::text(200, "new"));
    folder.createDirectory();
    // The first download finds this file and takes "_(1)", the second finds both and takes "_(2)".
    // The old text must survive, since a download never overwrites a file already there.
    folder.getChildFile("Tessaly-1.2.3.pkg").replaceWithText("old");

    EXPECT_EQ(run(address("Tessaly.pkg")).file.getFileName(), "Tessaly-1.2.3_(1).pkg");
    EXPECT_EQ(run(address("Tessaly.pkg")).file.getFileName(), "Tessaly-1.2.3_(2).pkg");
    EXPECT_EQ(folder.getChildFile("Tessaly-1.2.3.pkg").loadFileAsString(), "old");
    EXPECT_EQ(folder.getChildFile("Tessaly-1.2.3_(2).pkg").loadFileAsString(), "new");
}

TEST_F(Download, ABodyWithoutALengthIsStreamedInPieces)
{
    // Four pieces of 40000 bytes make 160000. Without a length the total is reported as -1, and at
    // least two reports show that progress is told during the transfer and not just at its end.
    const std::string piece(40000, 'p');
    server.on("GET", "/big.pkg", HttpReply::chunks({piece, piece, piece, piece}, 5));
    const auto result = run(address("big.pkg"));

    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.file.getSize(), 160000);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front().total, -1);
    EXPECT_EQ(progress.back().bytes, 160000);
}

TEST_F(Download, FailuresLeaveNothingInTheFolder)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
    };
    const std::string body(100000, 'b');
    // In the third case 30000 of 100000 bytes arrive, which must count as a failure and not as a
    // shorter installer. The last case redirects to plain http on a host that is not loopback,
    // which the address rule refuses.
    const Case cases[] = {
        {"404 with a page", HttpReply::text(404, "<html>not here</html>")},
        {"500", HttpReply::text(500, "oops")},
        {"a body cut off", HttpReply::text(200, body).cutAfter(30000)},
        {"a redirect it may not follow", HttpReply::redirect(302, "http://downloads.example/x.pkg")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.on("GET", "/x.pkg", c.reply);
        const auto result = run(address("x.pkg"));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.file, juce::File());
        EXPECT_EQ(entriesOf(folder), juce::StringArray());
    }

    // From here on nothing answers: first an address whose port is closed, then two that the
    // address rule turns down, plain http to another host and a file address.
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    EXPECT_FALSE(run(juce::String(tessaly::test::LocalHttpServer::closedBaseUrl()) + "x.pkg").success);
    EXPECT_FALSE(run("http://downloads.example/x.pkg").success);
    EXPECT_FALSE(run("file:///etc/hostname").success);
    EXPECT_EQ(entriesOf(folder), juce::StringArray());
}
// Hostile answers within small bounds that stand for the real ones (those of the stimulus
// downloads): each ends within its bound with a clear text and leaves nothing in the folder; a
// partial file a crash left is removed at the next download, one a download holds is not.
TEST_F(Download, HostileAnswersEndWithinTheBoundsAndLeaveNoPartialFile)
{
    // The limits are 1 MiB in total, 3 seconds overall, and at least 4096 bytes in every 600 ms.
    // They are small so that each case ends quickly, and the expected error texts are built from
    // these very numbers.
    auto bounded = versioned();
    bounded.limits.maxBytes = 1024 * 1024;
    bounded.limits.deadlineMs = 3000;
    bounded.limits.stallWindowMs = 600;
    bounded.limits.stallMinBytes = 4096;
    struct Case
    {
        const char* what;
        HttpReply reply;
        const char* error;
        double atMostSeconds;
    };
    // Each answer must trip its own limit and none of the others. The steady one needs two pieces
    // of 2048 bytes per 600 ms to avoid the stall limit and fewer than 512 pieces in all to stay
    // under 1 MiB, so that the deadline is what ends it. Changing a limit or a piece size can make
    // another error come first.
    const Case cases[] = {
        {"an endless body", HttpReply::endless(std::string(64 * 1024, 'x')), "Download larger than 1 MiB", 3.0},
        {"too large, announced", HttpReply::text(200, std::string(2 * 1024 * 1024, 'x')), "Download larger than 1 MiB",
         2.0},
        {"a drip", HttpReply::endless("x", 100), "Download stalled (less than 4 KiB in 600 ms)", 2.0},
        {"steady but slow", HttpReply::endless(std::string(2048, 'x'), 100), "Download took longer than 3 seconds",
         4.5},
        {"the head, then nothing", HttpReply::chunks({"a", "b"}, 20000), "Download stalled (less than 4 KiB in 600 ms)",
         2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.on("GET", "/hostile.pkg", c.reply);
        // A steady clock does not jump when the system time is set, so the measured span can be
        // compared with the bound.
        const auto start = std::chrono::steady_clock::now();
        const auto result = run(address("hostile.pkg"), bounded);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, c.error);
        EXPECT_LT(took.count(), c.atMostSeconds);
        EXPECT_EQ(entriesOf(folder), juce::StringArray());
    }

    // Leftovers: one of a crashed download goes, one held by a running download stays.
    folder.createDirectory();
    const auto crashed = folder.getChildFile(".tessaly-installer-0123456789abcdef.part");
    ASSERT_TRUE(crashed.replaceWithText("half an installer"));
    const auto held = folder.getChildFile(".tessaly-installer-fedcba9876543210.part");
    ASSERT_TRUE(held.replaceWithText("being written"));
    // An flock lock belongs to the open file description, so it also blocks an attempt made
    // through another open() in this same process. That lets the test play the part of a second
    // running download.
    const int fd = ::open(held.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    server.on("GET", "/fine.pkg", HttpReply::text(200, "fine"));
    // The cleanup is part of an ordinary download: the unlocked leftover disappears while the
    // locked one is passed over.
    const auto fine = run(address("fine.pkg"));
    EXPECT_TRUE(fine.success) << fine.error;
    EXPECT_FALSE(crashed.exists());
    EXPECT_TRUE(held.exists());
    ::close(fd);
    // Closing the descriptor released the lock, so the same file now counts as a leftover. The
    // result is the number of files removed, 1, because the crashed one went earlier.
    EXPECT_EQ(InstallerDownload::removeLeftoverPartials(folder), 1);
    EXPECT_EQ(entriesOf(folder), juce::StringArray("Tessaly-1.2.3.pkg"));
}
} // namespace
