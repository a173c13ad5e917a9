// The sweep at start: what cut-short writes left beside the stores of the product and shared
// trees goes, however fresh, unless a writer still holds it (a write of another process under
// way), the token folder keeps no temporary at all, and the installer's abandoned partial files go.

#include "app/LeftoverSweep.h"
#include "common/FileTimes.h"
#include "common/PathConstants.h"
#include "net/SessionKeychain.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
TEST(LeftoverSweep, EveryStoreIsSweptNotOnlyThePresetFolders)
{
    tessaly::test::TempHome home;
    home.set("XDG_DATA_HOME", home.home.getChildFile(".local/share").getFullPathName().toStdString());
    const auto product = PathConstants::getProductDirectory();
    const auto shared = PathConstants::getSharedDirectory();
    const auto old = juce::Time::currentTimeMillis() - 60 * 60 * 1000;
    const auto put = [](const juce::File& file, juce::int64 modifiedMs) {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText("{\"access_token\": \"secret\"}"));
        if (modifiedMs > 0)
        {
            EXPECT_TRUE(FileTimes::setModificationTimeMs(file, modifiedMs));
        }
        return file;
    };

    const juce::File leftovers[] = {
        put(product.getChildFile("state/.player_queue.json.0123456789abcdef.tmp"), old),
        put(product.getChildFile("playlists/.Road.json.00000000000000aa.tmp"), old),
        put(product.getChildFile("data/.client_device_id.json.1.tmp"), old),
        // Killed a moment ago, during a test, a preset save and a device save.
        put(product.getChildFile("data/tests/.anonymous-test-1.json.3c9a0d12e4f5b677.tmp"), 0),
        put(shared.getChildFile("preset/OnyrOne/.Warm [id=5].xml.9f.tmp"), 0),
        put(product.getChildFile("state/.audio_device_state.xml.a0b1c2d3e4f50617.tmp"), 0),
        put(shared.getChildFile("inbox/.cache-x.json.abc.tmp"), old),
        put(shared.getChildFile("state/.migrations.json.ff.tmp"), old),
        put(shared.getChildFile("preset/OnyrOne/.a.xml.12.tmp"), old),
        put(SessionKeychain::FileStore::defaultFile().getSiblingFile(".session_tokens.json.0123456789abcdef.tmp"), 0),
        put(home.home.getChildFile("Downloads/.tessaly-installer-0123456789abcdef.part"), 0),
    };
    // A write under way in another process holds its temporary's lock.
    const auto underWay = put(product.getChildFile("state/.color_theme.json.fedcba9876543210.tmp"), 0);
    const int writer = ::open(underWay.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    const juce::File kept[] = {
        underWay,
        put(product.getChildFile("state/player_queue.json"), old),
        put(shared.getChildFile("state/migrations.json"), old),
        put(product.getChildFile("state/notes.tmp"), old),
    };

    EXPECT_EQ(LeftoverSweep::removeNow(), (int) std::size(leftovers));
    for (const auto& file : leftovers)
        EXPECT_FALSE(file.exists()) << file.getFullPathName();
    for (const auto& file : kept)
        EXPECT_TRUE(file.existsAsFile()) << file.getFullPathName();
    ::close(writer);
}
} // namespace
