// The user manual's web view child, the application's own executable started again as JUCE starts
// it ("--juce-gtkwebkitfork-child" and the ends of its command pipes), ends with the process that
// started it: when that process is killed, when it had gone before the child could ask to be told,
// and when the far end of the command pipe closes, where JUCE's reading loop would spin for ever.

#include "app/standalone/WebViewChildGuard.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The child's parent: a shell that starts the child reading its commands from descriptor 4 (the
// pipe this test writes into), tells the child's id, and then waits as `sleep`.
const char* const parentScript = "\"$0\" --juce-gtkwebkitfork-child 0 3 0<&4 3>/dev/null >/dev/null 2>&1 &\n"
                                 "echo \"$!\"\n"
                                 "exec sleep 600 4<&-\n";

bool runs(pid_t pid)
{
    const juce::File stat("/proc/" + juce::String(pid) + "/stat");
    if (!stat.existsAsFile())
        return false;
    const auto fields =
        juce::StringArray::fromTokens(stat.loadFileAsString().fromLastOccurrenceOf(")", false, false), " ", "");
    return fields.size() > 1 && fields[1] != "Z";
}

bool endsWithin(pid_t pid, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (runs(pid))
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

/** The shell with the child under it, and this test's end of the child's command pipe. */
struct Family
{
    pid_t parent = -1;
    pid_t child = -1;
    int commands = -1; // the write end the child reads its commands from

    ~Family()
    {
        if (commands >= 0)
            ::close(commands);
        for (const pid_t pid : {child, parent})
            if (pid > 0 && runs(pid))
                ::kill(pid, SIGKILL);
        if (parent > 0)
            ::waitpid(parent, nullptr, 0);
    }

    /** Starts the shell; the child's parent is told to be the process named by expectedParent
        (the program's own process notes itself so), "" for the shell's own id. */
    bool start(const std::string& expectedParent)
    {
        int commandPipe[2], idPipe[2];
        if (::pipe2(commandPipe, O_CLOEXEC) != 0 || ::pipe2(idPipe, O_CLOEXEC) != 0)
            return false;
        commands = commandPipe[1];

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, commandPipe[0], 4);
        posix_spawn_file_actions_adddup2(&actions, idPipe[1], 1);

        std::vector<std::string> environment;
        for (char** e = ::environ; *e != nullptr; ++e)
            if (std::string(*e).rfind(std::string(WebViewChildGuard::parentVariable) + "=", 0) != 0)
                environment.emplace_back(*e);
        if (!expectedParent.empty())
            environment.push_back(std::string(WebViewChildGuard::parentVariable) + "=" + expectedParent);
        std::vector<char*> envp;
        for (auto& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        std::string shell = "/bin/sh", dashC = "-c", script = parentScript, program = TESSALY_STANDALONE_BINARY;
        char* argv[] = {shell.data(), dashC.data(), script.data(), program.data(), nullptr};
        const bool spawned = ::posix_spawn(&parent, "/bin/sh", &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(commandPipe[0]);
        ::close(idPipe[1]);
        if (!spawned)
        {
            ::close(idPipe[0]);
            return false;
        }
        std::string line;
        char c = 0;
        while (::read(idPipe[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(idPipe[0]);
        child = static_cast<pid_t>(std::atol(line.c_str()));
        return child > 0;
    }
};

class WebViewChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The child draws its page into a window of the display: without one it would end by itself.
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && *display != '\0') << "runs under a virtual display (xvfb-run)";
    }
};
} // namespace

TEST_F(WebViewChild, ItEndsWhenTheProgramIsKilledAndWhenItsCommandPipeCloses)
{
    enum class End
    {
        parentKilled,
        pipeClosed
    };
    for (const auto end : {End::parentKilled, End::pipeClosed})
    {
        SCOPED_TRACE(end == End::parentKilled ? "the program killed" : "the command pipe closed");
        Family family;
        ASSERT_TRUE(family.start(""));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_TRUE(runs(family.child)) << "the child runs its page while the program is there";

        if (end == End::parentKilled)
        {
            // This test keeps the command pipe open: only the child's own request can end it.
            ::kill(family.parent, SIGKILL);
        }
        else
        {
            ::close(family.commands);
            family.commands = -1;
        }
        EXPECT_TRUE(endsWithin(family.child, 2000));
        if (end == End::pipeClosed)
        {
            EXPECT_TRUE(runs(family.parent)) << "it ended by itself, its parent still there";
        }
    }
}

TEST_F(WebViewChild, ItEndsAtOnceWhenTheProgramHadGoneBeforeTheChildCouldAskToBeTold)
{
    // The process it was started by is not its parent any more: its parent ended before the child
    // made its request, and it was handed to another.
    Family family;
    ASSERT_TRUE(family.start(std::to_string(::getpid())));
    EXPECT_TRUE(endsWithin(family.child, 1500));
    EXPECT_TRUE(runs(family.parent));
}
