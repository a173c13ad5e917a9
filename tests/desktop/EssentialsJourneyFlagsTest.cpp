// The Essentials journey flags file and the post-DSP EQ's CSV check, both read on the message
// thread, with a special file in place of the file: neither waits, and nothing the listener
// kept is lost.

#include "desktop/EssentialsJourneyFlags.h"

#include "common/StoredFile.h"
#include "desktop/PostDSPEQCsvCheck.h"
#include "tests/common/TempHome.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessaly::test;

namespace
{
TEST(JourneyFlagsFile, ASpecialFileInPlaceOfTheFlagsIsNeitherWaitedForNorLost)
{
    TempHome home;
    const auto file = EssentialsJourneyFlags::stateFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    for (const auto& form : hostileFiles())
    {
        SCOPED_TRACE(form.what);
        StoredFile::forgetHolds(); // each form as at the start of a process
        StoredFile::besideOf(file).deleteFile();
        ASSERT_TRUE(form.make(file));
        struct stat before
        {};
        ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &before), 0);
        juce::var flags;
        EXPECT_LT(bytesReadBy("reading the flags", [&] { flags = EssentialsJourneyFlags::readAll(); }),
                  messageThreadReadBudget);
        ASSERT_NE(flags.getDynamicObject(), nullptr);
        EXPECT_EQ(flags.getDynamicObject()->getProperties().size(), 0);

        // None is replaced: what stands there stays, and the flags go beside it.
        bool marked = false;
        EXPECT_LT(
            bytesReadBy("marking a flag",
                        [&] { marked = EssentialsJourneyFlags::markSet(EssentialsJourneyFlags::kFirstOpenSeen); }),
            messageThreadReadBudget);
        EXPECT_TRUE(marked);
        EXPECT_TRUE(
            EssentialsJourneyFlags::isSet(EssentialsJourneyFlags::readAll(), EssentialsJourneyFlags::kFirstOpenSeen));
        struct stat after
        {};
        ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_TRUE(StoredFile::besideOf(file).existsAsFile());
    }
    StoredFile::forgetHolds();

    // A damaged file is kept aside byte for byte before the flag is written over it.
    file.deleteRecursively();
    ASSERT_TRUE(file.replaceWithText("{\"graduation_nudge_seen\": tr"));
    ASSERT_TRUE(EssentialsJourneyFlags::markSet(EssentialsJourneyFlags::kFirstOpenSeen));
    EXPECT_EQ(file.getSiblingFile("essentials_journey.json.unreadable").loadFileAsString(),
              "{\"graduation_nudge_seen\": tr");
    EXPECT_TRUE(
        EssentialsJourneyFlags::isSet(EssentialsJourneyFlags::readAll(), EssentialsJourneyFlags::kFirstOpenSeen));
}

TEST(PostDspCsvFile, ASpecialFileNamedLikeACurveIsRefusedAtOnce)
{
    TempHome home;
    const auto file = home.home.getChildFile("curve.csv");
    for (const auto& form : hostileFiles())
    {
        SCOPED_TRACE(form.what);
        ASSERT_TRUE(form.make(file));
        CsvValidationResult result;
        EXPECT_LT(bytesReadBy("checking the curve", [&] { result = validateCsvFile(file); }), messageThreadReadBudget);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.errorMessage.isNotEmpty());
    }
}
} // namespace
