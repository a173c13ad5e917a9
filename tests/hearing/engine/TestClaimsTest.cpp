// One test, one window: a test's claim is held by one window at a time across the processes that
// share the home, ends with its holder (also one that was killed), and carries the mark of a delete
// made elsewhere to its holder; nothing is left behind once nobody holds it.

#include "common/PathConstants.h"
#include "services/hearing/engine/TestClaims.h"
#include "tests/common/TempHome.h"
#include "tests/support/ForkedChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using tessaly::test::TempHome;

/** Another instance of the program holding the test's claim as the program does (a lock on the
    claim's file, its record in it), until it is killed. */
class OtherInstance : public tessaly::test::ForkedChild
{
public:
    explicit OtherInstance(const juce::File& claimFile)
        : ForkedChild([path = claimFile.getFullPathName().toStdString()] {
              const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
              if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                  return false;
              const auto record = "{\"pid\": " + std::to_string(::getpid()) + ", \"host\": \"elsewhere\"}\n";
              return ::write(fd, record.data(), record.size()) >= 0;
          })
    {
    }

    void kill() { end(); }
};

class TestClaimsTest : public ::testing::Test
{
protected:
    TestClaimsTest() { TestClaims::forgetGoneInProcess(); }
    ~TestClaimsTest() override { TestClaims::forgetGoneInProcess(); }

    static juce::File claimFile(const juce::String& key)
    {
        juce::String stem = key.replaceCharacter(':', '_');
        return TestClaims::folder().getChildFile(stem + ".claim");
    }

    static int filesLeft() { return TestClaims::folder().findChildFiles(juce::File::findFiles, false, "*").size(); }

    TempHome home;
};
} // namespace

TEST_F(TestClaimsTest, ATestIsTakenByOneWindowAtATimeAndItsClaimEndsWithItsHolder)
{
    const auto key = TestClaims::keyOf(55, false);
    EXPECT_EQ(key, "hearing-test:55");
    EXPECT_EQ(TestClaims::keyOf(55, true), "local-test:55") << "a local test is another test";

    // Two windows of one process (two plug-ins in one host): the second hears the first holds it.
    auto first = TestClaims::Claim::take(key);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->shared());
    EXPECT_EQ(TestClaims::Claim::take(key), nullptr);
    EXPECT_FALSE(TestClaims::heldElsewhere(key, first.get()).has_value()) << "its own claim is not elsewhere";
    const auto held = TestClaims::heldElsewhere(key);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->pid, static_cast<int>(::getpid()));
    EXPECT_NE(TestClaims::Claim::take(TestClaims::keyOf(55, true)), nullptr);
    first.reset();
    EXPECT_FALSE(claimFile(key).exists()) << "released, its file goes";
    EXPECT_FALSE(TestClaims::heldElsewhere(key).has_value());

    // Another instance holds it: taken there, told here; once it is killed, the test is free
    // again, and what it left goes.
    {
        OtherInstance other(claimFile(key));
        TestClaims::Holder who;
        EXPECT_EQ(TestClaims::Claim::take(key, &who), nullptr);
        EXPECT_EQ(who.pid, static_cast<int>(other.pid));
        EXPECT_EQ(who.host, "elsewhere");
        TestClaims::tidy();
        EXPECT_TRUE(claimFile(key).exists()) << "a held claim stays";
        other.kill();
    }
    EXPECT_TRUE(claimFile(key).exists()) << "a killed holder leaves its file";
    TestClaims::tidy();
    EXPECT_EQ(filesLeft(), 0);
    auto again = TestClaims::Claim::take(key);
    ASSERT_NE(again, nullptr);
    again.reset();
    EXPECT_EQ(filesLeft(), 0);
}

TEST_F(TestClaimsTest, ADeleteOfAHeldTestReachesItsHolderAndOfAFreeOneLeavesNothing)
{
    const auto key = TestClaims::keyOf(56, false);
    const auto mark = claimFile(key).withFileExtension(".gone");

    // Nobody takes it: nothing is written, nothing stays.
    TestClaims::markGone(TestClaims::keyOf(57, false));
    EXPECT_EQ(filesLeft(), 0);

    // Taken in another instance: a mark beside its claim, which its holder finds and which goes
    // when the holder lets the test go.
    {
        OtherInstance other(claimFile(key));
        TestClaims::markGone(key);
        EXPECT_TRUE(mark.existsAsFile());
        TestClaims::tidy();
        EXPECT_TRUE(mark.existsAsFile()) << "the mark stays while its claim is held";
        other.kill();
    }
    TestClaims::tidy();
    EXPECT_EQ(filesLeft(), 0) << "its holder gone, the mark goes with the claim";

    // Taken here (another window of this process, or a save that found the test gone): the claim
    // is gone, and a new claim of the test starts without the old mark.
    TestClaims::forgetGoneInProcess();
    auto claim = TestClaims::Claim::take(key);
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->gone());
    TestClaims::markGone(key);
    EXPECT_TRUE(claim->gone());
    EXPECT_TRUE(TestClaims::isGone(key));
    claim.reset();
    EXPECT_EQ(filesLeft(), 0);
}

TEST_F(TestClaimsTest, ADeleteThatMeetsItsHolderLettingGoLeavesNoMarkBehind)
{
    // The other instance lets the test go (its conclusion accepted) just as the delete here, having
    // found its claim held, writes its mark: it goes the moment the mark's file is begun, as the
    // program's claim goes (its file, then its mark). Nobody is left to tell: no mark stays.
    const auto key = TestClaims::keyOf(58, false);
    const auto file = claimFile(key);
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const auto path = file.getFullPathName().toStdString();
        const auto markPath = file.withFileExtension(".gone").getFullPathName().toStdString();
        const auto folderPath = TestClaims::folder().getFullPathName().toStdString();
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            const int watch = ::inotify_init1(0);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
            if (watch < 0 || fd < 0 || ::flock(fd, LOCK_EX) != 0
                || ::inotify_add_watch(watch, folderPath.c_str(), IN_CREATE) < 0 || ::write(ready[1], "x", 1) != 1)
                ::_exit(1);
            alignas(inotify_event) char events[4096];
            if (::read(watch, events, sizeof(events)) <= 0)
                ::_exit(1);
            ::unlink(path.c_str());
            ::unlink(markPath.c_str());
            ::_exit(0);
        }
        char got = 0;
        ::close(ready[1]);
        ASSERT_EQ(::read(ready[0], &got, 1), 1);
        ::close(ready[0]);
        TestClaims::markGone(key);
        ::waitpid(pid, nullptr, 0);
        EXPECT_FALSE(file.withFileExtension(".gone").exists());
        EXPECT_EQ(filesLeft(), 0);
        TestClaims::forgetGoneInProcess();
    }
}
