/*
 * Checks how an adjusted preset that arrives as the final event of a stream becomes a file in the
 * user's full preset folder. The fixture scripts the server with one event line, runs a real
 * request through the runner and returns the single result. The tests then compare the file named
 * in the result with what is on disk: its name, its place, its line ends and the cases where no
 * file may be handed on.
 */
#include "tests/net/ai_runner/RunnerFixture.h"

#include "services/cloud/AiPresetRequestRunner.h"

#include <gtest/gtest.h>

using tessaly::test::HttpReply;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
using Runner = AiPresetRequestRunner;

// Arguments are pasted into the JSON as they are, so callers must pass them already escaped. The
// \\n in the default XML reaches the stream as the two characters \n and turns into a line break
// only when the JSON is parsed; a real line break here would split the event over two lines.
std::string finalEvent(
    bool success, const juce::String& suggested, const juce::String& name,
    const juce::String& xml = "<QUOZ_FULL_PRESET name=\\\"New\\\">\\n  <LIMITER_PARAMS/>\\n</QUOZ_FULL_PRESET>\\n")
{
    return (R"({"event":"final","data":{"success":)" + juce::String(success ? "true" : "false")
            + R"(,"suggested_filename":")" + suggested + R"(","preset_name":")" + name + R"(","preset_xml":")" + xml
            + R"(","ai_change_summary":"warmer"}})")
        .toStdString();
}

class AdjustmentFiles : public tessaly::test::RunnerFixture
{
protected:
    // The reference alone selects the endpoint to script. The hearing test id is 12 either way, so
    // a request with both must go to the average profile stream.
    Runner::AdjustResult adjust(const std::string& finalLine, const juce::String& ref = {})
    {
        server.on("POST",
                  ref.isEmpty() ? "/api/v1/presets/ai-adjust-from-test-stream"
                                : "/api/v1/presets/ai-adjust-from-average-profile-stream",
                  HttpReply::ndjson({finalLine}));
        Runner::AdjustRequest request;
        request.goal = "warmer";
        request.averageProfileRef = ref;
        request.hearingTestId = 12;
        std::vector<Runner::AdjustResult> results;
        runner.adjust(request, "", nullptr, [&](const Runner::AdjustResult& r) {
            // The file is on disk before the result arrives.
            EXPECT_TRUE(r.preset_file == juce::File() || r.preset_file.existsAsFile());
            results.push_back(r);
        });
        EXPECT_TRUE(pumpUntil([&] { return !results.empty(); }));
        // Pumps a little longer so that a second delivery would show up in the count below.
        pumpFor(20);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? Runner::AdjustResult{} : results.front();
    }

    Runner runner;
};
} // namespace

TEST_F(AdjustmentFiles, TheAdjustedPresetIsWrittenInsideTheUserFullPresetFolderUnderASafeName)
{
    struct Case
    {
        juce::String suggested;
        juce::String name;
        juce::String file; // empty: nothing written
    };
    // The suggested name wins, and preset_name is used only when it is empty. Folder parts are
    // dropped for both kinds of slash, and the colon becomes an underscore. A suggestion of ".."
    // writes nothing and does not fall back to "Warm".
    const std::vector<Case> cases{
        {"Warm Bass.xml", "Other", "Warm Bass.xml"},
        {"", "Warm Bass", "Warm Bass.xml"},
        {"../../Warm Bass.xml", "", "Warm Bass.xml"},
        {"sub/Warm Bass.xml", "", "Warm Bass.xml"},
        {"C:\\\\Presets\\\\Night: Mode", "", "Night_ Mode.xml"},
        {"..", "Warm", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.suggested.toStdString());
        // Several cases end in the same file name, so a file left from the case before could pass
        // for a new one.
        fullUserFolder().deleteRecursively();
        const auto r = adjust(finalEvent(true, c.suggested, c.name));
        EXPECT_TRUE(r.success);
        const auto written = fullUserFolder().findChildFiles(juce::File::findFiles, true);
        if (c.file.isEmpty())
        {
            EXPECT_EQ(r.preset_file, juce::File());
            EXPECT_TRUE(written.isEmpty());
            continue;
        }
        EXPECT_EQ(r.preset_file, fullUserFolder().getChildFile(c.file));
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written[0], r.preset_file);
    }
    // With the proper folder gone, a remaining "Warm Bass.xml" could only have been written
    // elsewhere, for instance by the "../../" case.
    fullUserFolder().deleteRecursively();
    EXPECT_TRUE(home.root.findChildFiles(juce::File::findFiles, true, "Warm Bass.xml").isEmpty())
        << "nothing landed outside the folder";
}

TEST_F(AdjustmentFiles, TheFileIsReplacedWholeWithCrLfLineEnds)
{
    PathConstants::createFolder(fullUserFolder());
    const auto target = fullUserFolder().getChildFile("Warm Bass.xml");
    // The old file is longer than the new preset, so a write that did not cut it off would leave
    // old lines at the end.
    ASSERT_TRUE(target.replaceWithText(juce::String::repeatedString("old content\n", 200)));

    const auto r = adjust(finalEvent(true, "Warm Bass.xml", "Warm Bass"));
    EXPECT_EQ(r.preset_file, target);
    EXPECT_EQ(read(target), "<QUOZ_FULL_PRESET name=\"New\">\r\n  <LIMITER_PARAMS/>\r\n</QUOZ_FULL_PRESET>\r\n");
    EXPECT_EQ(r.ai_change_summary, "warmer");
}

TEST_F(AdjustmentFiles, NothingIsWrittenOrHandedOnWithoutASuccessfulPreset)
{
    auto r = adjust(finalEvent(false, "Warm Bass.xml", "Warm Bass"));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.preset_file, juce::File());
    r = adjust(finalEvent(true, "Warm Bass.xml", "Warm Bass", ""));
    EXPECT_EQ(r.preset_file, juce::File());
    EXPECT_FALSE(fullUserFolder().getChildFile("Warm Bass.xml").exists());

    // A write that fails hands on no file: an older file of that name must not pass for the new preset.
    const auto blocked = fullUserFolder().getChildFile("Blocked.xml");
    ASSERT_TRUE(PathConstants::createFolder(blocked));
    r = adjust(finalEvent(true, "Blocked.xml", "Blocked"));
    // Success tells what the service answered, not whether the file was saved; callers have to
    // look at preset_file as well.
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.preset_file, juce::File());
    EXPECT_TRUE(blocked.isDirectory());
}

TEST_F(AdjustmentFiles, AnAverageProfileAdjustmentWritesItsPresetToo)
{
    const auto r = adjust(finalEvent(true, "Average Warm.xml", ""), "avg-40");
    EXPECT_TRUE(r.from_average_profile);
    EXPECT_EQ(r.preset_file, fullUserFolder().getChildFile("Average Warm.xml"));
    EXPECT_TRUE(r.preset_file.existsAsFile());
}
