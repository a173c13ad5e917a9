// The one preset reader and the one preset writer: hostile preset files (generated, of every
// class) are refused quickly and left as they were; writes leave no temporary that could pass
// for a preset; temporaries of earlier cut-short writes are removed.

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "services/cloud/PresetSyncJob.h"
#include "services/presets/PresetService.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace
{
// Gathers the copies in one memory stream, so the largest use, 1 << 20 copies, does not extend a
// String once per copy.
juce::String repeated(const juce::String& piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

// A well-formed preset with CRLF line ends and version 3. Two hostile cases are cut from it, one
// before its closing tag and one after its "?>", so a change to either marker changes those cases
// too.
const juce::String realPreset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                "<QUOZ_FULL_PRESET name=\"Warm\" preset_uuid=\"0f8fad5b-d9cb-469f-a165-70867728950e\" "
                                "version=\"3\">\r\n  <EQ_PARAMS msMode=\"0\"/>\r\n  <LIMITER_PARAMS drive=\"2.5\"/>\r\n"
                                "</QUOZ_FULL_PRESET>\r\n";

class PresetFileAccess : public ::testing::Test
{
protected:
    // Depends on home, which is constructed before SetUp runs and destroyed after the test body.
    juce::File folder() const { return PathConstants::getSharedQuozFullUserDirectory(); }
    void SetUp() override { ASSERT_TRUE(folder().createDirectory()); }

    // Lists hidden files as well, so a leftover temporary shows up as an extra name. Sorted
    // because a directory scan promises no order.
    juce::StringArray names() const
    {
        juce::StringArray found;
        for (const auto& f : folder().findChildFiles(juce::File::findFiles, false, "*"))
            found.add(f.getFileName());
        found.sort(false);
        return found;
    }

    tessaly::test::TempHome home;
};

TEST_F(PresetFileAccess, HostilePresetFilesAreRefusedQuicklyAndLeftAsTheyWere)
{
    // The text is a function, so each large document is built only when its turn comes and is
    // released before the next one.
    struct Case
    {
        const char* what;
        std::function<juce::String()> text;
    };
    // The sizes follow from the counts: 1 << 20 copies of the four characters "&lt;" make 4 MB,
    // and 17 << 20 characters lie just above the 16 MB named in the last case.
    const Case cases[] = {
        {"10 000 nested elements",
         [] {
             return "<QUOZ_FULL_PRESET>" + repeated("<a>", 10000) + repeated("</a>", 10000) + "</QUOZ_FULL_PRESET>";
         }},
        {"4 MB of entity references", [] { return "<QUOZ_FULL_PRESET name=\"" + repeated("&lt;", 1 << 20) + "\"/>"; }},
        {"cut off inside its closing tag",
         [] { return realPreset.upToLastOccurrenceOf("</QUOZ_FULL_PRESET>", false, false) + "</QUOZ_FULL"; }},
        {"an entity declaration",
         [] { return "<!DOCTYPE x [<!ENTITY e \"e\">]>" + realPreset.fromFirstOccurrenceOf("?>", false, false); }},
        {"larger than 16 MB",
         [] { return "<QUOZ_FULL_PRESET a=\"" + juce::String::repeatedString("x", 17 << 20) + "\"/>"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = folder().getChildFile("Hostile [id=0f8fad5b-d9cb-469f-a165-70867728950e].xml");
        const auto text = c.text();
        ASSERT_TRUE(file.replaceWithText(text));
        // Building and writing the text stay outside the measured time; the two seconds cover only
        // the three calls below.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(PresetService::parsePresetFile(file), nullptr);
        EXPECT_FALSE(PresetSyncJob::parsePresetFileInfo(file).valid) << "the upload reads with the same limits";
        EXPECT_FALSE(PresetSyncJob::updatePresetFileVersion(file, 9));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // The version write-back was asked for 9 and refused, so it must give up before it
        // replaces anything.
        EXPECT_EQ(file.loadFileAsString(), text);
    }

    // A path that names a FIFO (a state blob's current preset path, say) never blocks a reader.
    const auto fifo = folder().getChildFile("Pipe.xml");
    // An ordinary blocking open of a FIFO for reading waits for a writer, and none ever comes
    // here. A reader that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PresetService::parsePresetFile(fifo), nullptr);
    EXPECT_FALSE(PresetSyncJob::parsePresetFileInfo(fifo).valid);
    EXPECT_FALSE(PresetSyncJob::updatePresetFileVersion(fifo, 2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(PresetFileAccess, TheProductsOwnPresetsReadAndRewriteAsBefore)
{
    const auto file = folder().getChildFile("Warm [id=0f8fad5b-d9cb-469f-a165-70867728950e].xml");
    ASSERT_TRUE(file.replaceWithText(realPreset));
    // Read before the version changes, because this tree is the base of the expected text further
    // down.
    const auto root = PresetService::parsePresetFile(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("name"), "Warm");

    // The version write-back: JUCE's default text form, and nothing left beside the preset.
    ASSERT_TRUE(PresetSyncJob::updatePresetFileVersion(file, 4));
    // Only the version moves, from 3 to 4. Comparing the whole text also catches a lost attribute
    // or child element, or another layout.
    juce::XmlElement expected(*root);
    expected.setAttribute("version", 4);
    EXPECT_EQ(file.loadFileAsString(), expected.toString());
    // A temporary left behind by the write would make this list longer than one name.
    EXPECT_EQ(names(), juce::StringArray(file.getFileName()));
}

TEST_F(PresetFileAccess, TheWritersTemporariesOfCutShortWritesAreRemovedAndNoPresetNamedLikeOne)
{
    const auto preset = folder().getChildFile("Warm [id=0f8fad5b-d9cb-469f-a165-70867728950e].xml");
    // A listener's preset saved under a name like a framework's temporary of the one beside it.
    const auto lookalike = folder().getChildFile("Warm [id=0f8fad5b-d9cb-469f-a165-70867728950e]_temp6a1f0c2e.xml");
    // Two calls for the same preset have to give two names. With one shared name, the lock taken
    // below would also cover the file that stands for the killed write.
    const auto killed = AtomicTextFile::temporaryNameFor(preset);
    const auto underWay = AtomicTextFile::temporaryNameFor(preset);
    for (const auto& f : {preset, lookalike, killed, underWay})
        ASSERT_TRUE(f.replaceWithText(realPreset));
    // Two hours old, so a sweep that went by age or by a loose name pattern would take it; its
    // name alone must keep it.
    ASSERT_TRUE(lookalike.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(2)));
    // A save of another process holds its temporary's lock while it is under way.
    const int writer = ::open(underWay.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);

    // Of the four files only the unlocked temporary goes, although it is brand new: a free lock,
    // not age, marks a write as dead.
    EXPECT_EQ(PresetService::removeStaleTemporaryFiles(), 1);
    EXPECT_EQ(lookalike.loadFileAsString(), realPreset);
    EXPECT_FALSE(killed.exists()) << "a save killed a moment ago left it";
    EXPECT_TRUE(underWay.exists()) << "a save of another process is still under way";
    EXPECT_EQ(preset.loadFileAsString(), realPreset);
    ::close(writer);
}
} // namespace
