// The calibration download against the local server: six gzip bodies into cal/, progress, and
// each way a run fails (the files already replaced stay, the staging folder goes).

#include "app/editor/CalibrationDataDownloader.h"

#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tessaly::test;

namespace
{
std::string gzip(const std::string& text)
{
    juce::MemoryOutputStream bytes;
    {
        // The compressor writes the end of the gzip stream when it is destroyed, so its scope has
        // to close before the bytes are read below; otherwise the body would be cut short.
        juce::GZIPCompressorOutputStream zipped(bytes, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zipped.write(text.data(), text.size());
    }
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getDataSize());
}

// A small JSON object that differs for each file, so a body stored under the wrong number is
// noticed: 3 gives {"103": {"file": 3}}.
std::string calibration(int n)
{
    return "{\"" + std::to_string(100 + n) + "\": {\"file\": " + std::to_string(n) + "}}";
}

// Each test runs the downloader against a local server and a temporary home. A test changes the
// answer for one file by setting its number in replies; the other files keep their good gzip body.
class CalibrationDownload : public ::testing::Test
{
protected:
    CalibrationDownload()
    {
        // Every address answers its own file unless a test says otherwise.
        server.onRegex("GET", "/tessaly/download/cal/fr/([0-9])/", [this](const RecordedRequest& request) {
            // The path ends in a slash, so the digit is the last character but one: ".../fr/4/"
            // gives 4.
            const int n = request.path[request.path.size() - 2] - '0';
            // The map is searched at each request, not when the handler is registered, so a reply
            // set later in a test still counts.
            if (auto it = replies.find(n); it != replies.end())
                return it->second;
            return HttpReply::text(200, gzip(calibration(n)));
        });
    }

    juce::File cal() const { return home.root.getChildFile("product/cal"); }
    juce::File file(int n) const { return CalibrationDataDownloader::finalFile(cal(), n); }
    juce::String base() const
    {
        // The downloader is given a base address that ends in a slash, so one is added only where
        // the server's address lacks it.
        return juce::String(server.baseUrl()) + (juce::String(server.baseUrl()).endsWithChar('/') ? "" : "/");
    }

    bool run(juce::String& message)
    {
        // Fractions of an earlier run in the same test would break the checks on order and on the
        // first values.
        fractions.clear();
        return CalibrationDataDownloader::run(
            cal(), base(), [this](float f) { fractions.push_back(f); }, message);
    }

    // The old text is itself a JSON object but equals no calibration(n), so a file left alone can
    // be told from a replaced one. The tests create cal() before calling this.
    void writeOld(int n) { ASSERT_TRUE(file(n).replaceWithText("{\"old\": {}}")); }

    TempHome home;
    LocalHttpServer server;
    std::map<int, HttpReply> replies;
    std::vector<float> fractions;
};
} // namespace

TEST_F(CalibrationDownload, SixFilesArriveAsJsonObjectsWithRisingProgress)
{
    cal().createDirectory();
    // One file is there beforehand, so a single run covers both replacing a file and creating the
    // other five.
    writeOld(2);
    // The text set here shows that a successful run empties the message and does not merely leave
    // it alone.
    juce::String message = "unset";
    ASSERT_TRUE(run(message)) << message;
    EXPECT_TRUE(message.isEmpty());
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(file(n).loadFileAsString().toStdString(), calibration(n)) << n;
    EXPECT_FALSE(cal().getChildFile(".staging").exists());
    ASSERT_FALSE(fractions.empty());
    EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
    // Equal neighbours are allowed, because the same fraction may be reported more than once.
    for (size_t i = 1; i < fractions.size(); ++i)
        EXPECT_GE(fractions[i], fractions[i - 1]);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    // Comparing by index also fixes the order: the files are asked for one after the other, from 0
    // to 5.
    for (size_t n = 0; n < 6; ++n)
    {
        EXPECT_EQ(requests[n].path, "/tessaly/download/cal/fr/" + std::to_string(n) + "/");
        EXPECT_EQ(requests[n].header("Accept"), "application/json");
    }
}

TEST_F(CalibrationDownload, AnAnswerWithoutALengthReportsHalfSteps)
{
    const auto body = gzip(calibration(0));
    // Sent in chunks, the body has no announced length, so the share already received cannot be
    // worked out.
    replies[0] = HttpReply::chunks({body.substr(0, 10), body.substr(10)});
    juce::String message;
    ASSERT_TRUE(run(message)) << message;
    ASSERT_GE(fractions.size(), 3u);
    // While such a file arrives it counts as half done: 0.5 / 6, about 0.083, for both early
    // reports, then 1 / 6, about 0.167, once it is finished.
    EXPECT_FLOAT_EQ(fractions[0], 0.5f / 6.0f);
    EXPECT_FLOAT_EQ(fractions[1], 0.5f / 6.0f);
    EXPECT_FLOAT_EQ(fractions[2], 1.0f / 6.0f);
}

TEST_F(CalibrationDownload, AFailureEndsTheRunAndKeepsWhatWasReplaced)
{
    const auto address = [this](int n) { return CalibrationDataDownloader::addressFor(base(), n); };
    const auto good = gzip(calibration(1));
    struct Case
    {
        const char* what;
        HttpReply reply; // for the second file
        // A function, because some messages name a file in the staging folder and others only the
        // address. The path is only compared as text, as the folder itself is gone after the run.
        std::function<juce::String(const juce::File& staging)> expected;
    };
    const Case cases[] = {
        {"204", HttpReply::text(204, ""), [&](const juce::File&) { return "HTTP error 204: " + address(1); }},
        {"404", HttpReply::json(404, "{}"), [&](const juce::File&) { return "HTTP error 404: " + address(1); }},
        {"an empty body", HttpReply::text(200, ""),
         [&](const juce::File&) { return "Download failed - zero byte response for: " + address(1); }},
        {"a body shorter than its length", HttpReply::text(200, good).cutAfter(8),
         [&](const juce::File&) { return "Error reading from network stream: " + address(1); }},
        {"a cut-off gzip", HttpReply::text(200, good.substr(0, good.size() - 12)),
         [](const juce::File& staging) {
             // The announced length matches the shortened body, so the transfer succeeds and only
             // unpacking can notice the loss: the 8-byte gzip trailer and 4 bytes of compressed
             // data are missing.
             return "Decompression failed for: " + staging.getChildFile("fr_data_1.json.gz").getFullPathName();
         }},
        {"not gzip", HttpReply::text(200, calibration(1)),
         [](const juce::File& staging) {
             // The body is a valid calibration sent unzipped; plain JSON is not accepted in place
             // of gzip.
             return "Decompression failed for: " + staging.getChildFile("fr_data_1.json.gz").getFullPathName();
         }},
        {"not a JSON object", HttpReply::text(200, gzip("[1, 2, 3]")),
         [](const juce::File& staging) {
             // An array is valid JSON and unpacks without error, but the root has to be an object.
             return "Decompressed data is not a JSON object for: "
                    + staging.getChildFile("fr_data_1.json.gz").getFullPathName();
         }},
        // A gzip bomb: 80 MiB of blanks in a body of some 80 KiB, stopped at the JSON reader's cap.
        {"a gzip bomb", HttpReply::text(200, gzip("{\"a\": \"" + std::string(80 * 1024 * 1024, ' ') + "\"}")),
         [](const juce::File& staging) {
             return "Decompression failed for: " + staging.getChildFile("fr_data_1.json.gz").getFullPathName();
         }},
        {"an endless body", HttpReply::endless(std::string(1 << 20, 'x')),
         [&](const juce::File&) { return "Download larger than 64 MiB: " + address(1); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case before has replaced file 0, so the folder is built again with six old files.
        cal().deleteRecursively();
        cal().createDirectory();
        for (int n = 0; n < 6; ++n)
            writeOld(n);
        replies[1] = c.reply;
        // Without this the count of two below would include the requests of earlier cases.
        server.clearRequests();
        juce::String message;
        EXPECT_FALSE(run(message));
        EXPECT_EQ(message, c.expected(cal().getChildFile(".staging")));
        EXPECT_EQ(file(0).loadFileAsString().toStdString(), calibration(0)) << "the first file was replaced";
        for (int n = 1; n < 6; ++n)
            EXPECT_EQ(file(n).loadFileAsString(), "{\"old\": {}}") << n;
        EXPECT_FALSE(cal().getChildFile(".staging").exists());
        // Two requests are file 0 and the failing file 1, which also shows that the failed one is
        // not tried again.
        EXPECT_EQ(server.requests().size(), 2u) << "nothing after the failing file is asked for";
    }
}

TEST_F(CalibrationDownload, ARefusedConnectionAndFoldersInTheWay)
{
    juce::String message;
    // The progress callback is left empty, which the downloader has to accept.
    EXPECT_FALSE(
        CalibrationDataDownloader::run(cal(), juce::String(LocalHttpServer::closedBaseUrl()) + "/", {}, message));
    EXPECT_TRUE(message.startsWith("Connect failed: ")) << message;

    // An empty folder named as a final file is replaced; one holding files is not touched.
    cal().createDirectory();
    ASSERT_TRUE(file(0).createDirectory());
    ASSERT_TRUE(run(message)) << message;
    EXPECT_TRUE(file(0).existsAsFile());

    ASSERT_TRUE(file(0).deleteFile());
    // Creating the file also creates its parent, so the final file's name now belongs to a folder
    // that is not empty.
    ASSERT_TRUE(file(0).getChildFile("keep.txt").create());
    EXPECT_FALSE(run(message));
    EXPECT_EQ(message, "Failed to move decompressed file to final location: " + file(0).getFullPathName());
    // Deleting that folder with its contents would let the move succeed but lose what someone
    // keeps in it.
    EXPECT_TRUE(file(0).getChildFile("keep.txt").existsAsFile());
}

TEST_F(CalibrationDownload, APathWithShellCharactersIsUsedAsItIs)
{
    // A shell would expand or split this name, so the run succeeds only if paths reach the file
    // system literally. The folder does not exist yet; the run creates it.
    const auto odd = home.root.getChildFile("we\"ird $HOME `id`").getChildFile("cal");
    juce::String message;
    ASSERT_TRUE(CalibrationDataDownloader::run(odd, base(), {}, message)) << message;
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(CalibrationDataDownloader::finalFile(odd, n).loadFileAsString().toStdString(), calibration(n));
}

TEST_F(CalibrationDownload, TheBackgroundFetchReportsOnceOnTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The background fetch takes no address as an argument, so the local server is passed through
    // this setting.
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
    replies[4] = HttpReply::json(500, "{}");
    int completions = 0;
    // It starts as true, so the false checked below can only come from the completion callback.
    bool succeeded = true;
    juce::String message;
    std::vector<float> posted;
    CalibrationDataDownloader::fetchInBackground(
        [&posted](float f) {
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            posted.push_back(f);
        },
        [&](bool ok, juce::String text) {
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            ++completions;
            succeeded = ok;
            message = text;
        });
    // Both callbacks arrive through the message loop, so they run only while this thread pumps it.
    ASSERT_TRUE(pumpUntil([&completions] { return completions > 0; }, 20000));
    // Pumping a little longer gives a second completion the chance to arrive and be counted.
    pumpFor(100);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(message.startsWith("HTTP error 500: ")) << message;
    ASSERT_FALSE(posted.empty());
    // Files 0 to 3 were finished before file 4 failed, so progress stops at 4 / 6 and never
    // reaches 1.
    EXPECT_FLOAT_EQ(posted.back(), 4.0f / 6.0f);
}
