// Linked into every test executable: the process runs under a home of its own, a fresh folder in
// the temporary folder made before any test runs, and removed when the process ends. What a test
// writes below the home, and every program it starts that inherits the environment (the program
// itself, a shell, a web view, a sound server), lands there, never in the home of whoever runs the
// tests, whether CTest runs one test or a developer runs the whole binary. The XDG folders of
// configuration, data and state follow HOME (their variables are unset), also where a test gives
// itself a home of its own (TempHome); the cache's is named, for the readers that take the
// password file's home where it is not (Mesa's shader cache, in every program that draws with GL). A
// test executable a test starts (itself again, with a HOME chosen for it) keeps the home it is
// given. A child started with an empty environment is given its HOME by its test: a shell takes the
// password file's otherwise. The suite's check (tests/support/check_real_home.py, the fixture
// RealHome) compares the real home before and after a run. The desktop session's bus and runtime
// folder are not handed on either (tests/common/OwnHomeTest.cpp).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
class OwnHome
{
public:
    OwnHome()
    {
        // Started by a test that moved its own home away already: the home it was given is its.
        if (std::getenv(guardedVariable) != nullptr)
            return;
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = (temporary != nullptr && *temporary == '/' ? std::string(temporary) : "/tmp");
        pattern += "/tessaly_test_home_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::fprintf(stderr, "tests: no home of their own could be made in %s; they run in HOME\n",
                         pattern.c_str());
            return;
        }
        // Readable as a home is, for the programs a test starts as another user.
        ::chmod(pattern.c_str(), 0755);
        folder = pattern;
        maker = ::getpid();
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            ::unsetenv(variable);
        // Nor the desktop's session: its bus leads to the keyring daemon, which keeps the secrets
        // a test stores in the real home (and its sign-in in place of the developer's), and its
        // runtime folder to that bus, the sound server and the session's own folders. A test
        // that needs a bus or a sound server starts one of its own (tests/support/PrivateServices).
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        const auto runtime = folder + "/run";
        if (::mkdir(runtime.c_str(), 0700) == 0)
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv(guardedVariable, folder.c_str(), 1);
    }

    ~OwnHome()
    {
        // A child forked by a test that ends through exit() leaves its parent's home alone.
        if (folder.empty() || ::getpid() != maker)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

private:
    /** Set for the programs a test process starts: the home of its own it made. */
    static constexpr const char* guardedVariable = "TESSALY_TEST_OWN_HOME";
    std::string folder;
    pid_t maker = 0;
};

// Before the other objects of the executable are made, some of which read the home.
__attribute__((init_priority(101))) OwnHome ownHome;
} // namespace
