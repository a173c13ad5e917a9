// The installer download: which address fits the running application, how the stored file is
// named, and the download against the loopback server, where every failure leaves nothing behind.

#include "account/update/InstallerDownload.h"
#include "tests/account/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;

/** Every file and folder in a folder, hidden ones too. */
juce::StringArray entriesOf(const juce::File& folder)
{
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
        const auto bundle = root.getChildFile(name + ".app");
        const auto executable = bundle.getChildFile("Contents/MacOS/" + name);
        executable.getParentDirectory().createDirectory();
        executable.create();
        if (plugInsFolder)
            bundle.getChildFile("Contents/PlugIns").createDirectory();
        for (const auto& entry : plugInEntries)
        {
            const auto path = bundle.getChildFile("Contents/PlugIns").getChildFile(entry);
            if (entry.endsWithChar('/'))
                path.createDirectory();
            else
                path.create();
        }
        return executable;
    }

    tessaly::test::TempHome scratch;
    juce::File root = scratch.root;
    const juce::File missing = root.getChildFile("no/such/App.app");
    VersionCheckService::VersionInfo info = tessaly::test::releaseRecord();
};

TEST_F(InstallerChoice, TheBundleDecidesBetweenTheTwoMacAddresses)
{
    const auto mac = info.downloadUrlMac;
    const auto auv2 = info.downloadUrlMacAuv2;
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("WithExtension", {"Tessaly.appex/"}), missing), mac);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("FileNamedAppex", {"Tessaly.appex"}), missing), auv2);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("OtherPlugIn", {"Other.component/"}), missing), auv2);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("NestedAppex", {"Sub/", "Sub/X.appex/"}), missing), auv2);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, makeBundle("NoPlugIns", {}, false), missing), auv2);

    auto withoutAuv2 = info;
    withoutAuv2.downloadUrlMacAuv2 = {};
    EXPECT_EQ(InstallerDownload::chooseAddress(withoutAuv2, makeBundle("NoAuv2", {}, false), missing), mac);
}

TEST_F(InstallerChoice, AnExecutableOutsideAnyBundleLooksAtTheFixedBundle)
{
    const auto loose = root.getChildFile("bin/tessaly");
    loose.getParentDirectory().createDirectory();
    loose.create();

    EXPECT_EQ(InstallerDownload::findApplicationBundle(loose), juce::File());
    EXPECT_EQ(InstallerDownload::chooseAddress(info, loose, missing), info.downloadUrlMac);
    EXPECT_EQ(InstallerDownload::chooseAddress(info, root.getChildFile("gone/exe"), missing), info.downloadUrlMac);

    const auto fixedWithout = makeBundle("Fixed", {}, false).getParentDirectory().getParentDirectory().getParentDirectory();
    EXPECT_EQ(InstallerDownload::chooseAddress(info, loose, fixedWithout), info.downloadUrlMacAuv2);
    const auto fixedWith = makeBundle("FixedExt", {"A.appex/"}).getParentDirectory().getParentDirectory().getParentDirectory();
    EXPECT_EQ(InstallerDownload::chooseAddress(info, loose, fixedWith), info.downloadUrlMac);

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
    const Case cases[] = {
        {"attachment; filename*=UTF-8''Tessaly%20Installer%E2%9C%93.pkg", juce::String::fromUTF8("Tessaly Installer\xe2\x9c\x93.pkg")},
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
    for (const char* good : {"https://d.example/x.pkg", "HTTPS://d.example", "http://127.0.0.1:8080/x", "http://localhost/x",
                             "http://[::1]:9/x"})
        EXPECT_TRUE(InstallerDownload::isAcceptedAddress(good)) << good;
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
    InstallerDownload::Result run(const juce::String& from)
    {
        progress.clear();
        return InstallerDownload::download(from, folder, [this](InstallerDownload::Progress p) { progress.push_back(p); });
    }

    juce::File folder = home.home.getChildFile("Downloads");
    std::vector<InstallerDownload::Progress> progress;
};

TEST_F(Download, TheBodyIsStoredUnderTheNameItsAnswerGives)
{
    server.on("GET", "/files/a.pkg",
              withDisposition(HttpReply::text(200, "installer-bytes"), "attachment; filename*=UTF-8''Tessaly%20Setup.pkg"));
    const auto result = run(address("files/a.pkg"));

    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.file.getFullPathName(), folder.getChildFile("Tessaly Setup.pkg").getFullPathName());
    EXPECT_EQ(result.file.loadFileAsString(), "installer-bytes");
    EXPECT_EQ(entriesOf(folder).joinIntoString("|"), "Tessaly Setup.pkg");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().bytes, 15);
    EXPECT_EQ(progress.back().total, 15);

    // The probe and the download, both asking for any type.
    const auto requests = server.requestsTo("GET", "/files/a.pkg");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("Accept"), "*/*");
}

TEST_F(Download, AProbeRedirectMovesTheDownloadAndNamesTheFile)
{
    server.on("GET", "/start", HttpReply::redirect(302, server.baseUrl() + "files/Real-One.pkg?token=1"));
    server.on("GET", "/files/Real-One.pkg", HttpReply::text(200, "real"));
    const auto result = run(address("start"));

    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.file.getFileName(), "Real-One.pkg");
    EXPECT_EQ(server.requestsTo("GET", "/start").size(), 1u);

    // A relative Location is read against the probed address.
    server.on("GET", "/relative", HttpReply::redirect(302, "/files/Real-One.pkg"));
    EXPECT_EQ(run(address("relative")).file.getFileName(), "Real-One_(1).pkg");
}

TEST_F(Download, NamesComeFromTheDispositionThenTheAddressesThenAFixedName)
{
    server.on("GET", "/climb", withDisposition(HttpReply::text(200, "x"), "attachment; filename=../../x.pkg"));
    server.on("GET", "/folder/", HttpReply::text(200, "y"));
    server.on("GET", "/moved/", HttpReply::redirect(302, server.baseUrl() + "folder/"));
    server.on("GET", "/Tessaly.pkg", HttpReply::redirect(302, server.baseUrl() + "folder/"));

    EXPECT_EQ(run(address("climb")).file, folder.getChildFile("x.pkg"));
    EXPECT_FALSE(home.home.getChildFile("x.pkg").exists());
    EXPECT_EQ(run(address("folder/")).file.getFileName(), "download.bin");
    EXPECT_EQ(run(address("moved/")).file.getFileName(), "download_(1).bin");
    // The address the dialog chose names the file when the moved one cannot.
    EXPECT_EQ(run(address("Tessaly.pkg")).file.getFileName(), "Tessaly.pkg");
}

TEST_F(Download, ExistingFilesGetNumberedNames)
{
    server.on("GET", "/Tessaly.pkg", HttpReply::text(200, "new"));
    folder.createDirectory();
    folder.getChildFile("Tessaly.pkg").replaceWithText("old");

    EXPECT_EQ(run(address("Tessaly.pkg")).file.getFileName(), "Tessaly_(1).pkg");
    EXPECT_EQ(run(address("Tessaly.pkg")).file.getFileName(), "Tessaly_(2).pkg");
    EXPECT_EQ(folder.getChildFile("Tessaly.pkg").loadFileAsString(), "old");
    EXPECT_EQ(folder.getChildFile("Tessaly_(2).pkg").loadFileAsString(), "new");
}

TEST_F(Download, ABodyWithoutALengthIsStreamedInPieces)
{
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

    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    EXPECT_FALSE(run(juce::String(tessaly::test::LocalHttpServer::closedBaseUrl()) + "x.pkg").success);
    EXPECT_FALSE(run("http://downloads.example/x.pkg").success);
    EXPECT_FALSE(run("file:///etc/hostname").success);
    EXPECT_EQ(entriesOf(folder), juce::StringArray());
}
} // namespace
