#pragma once
// The desktop services a test starts for itself, each private to the test: a D-Bus session bus
// (dbus-daemon with a configuration of its own: everything is allowed, and no service is started
// on demand but the keyring where asked), the keyring (gnome-keyring-daemon's Secret Service, unlocked with a test password) and
// a sound server (pulseaudio with one null sink). Also: running the real clients (playerctl,
// secret-tool, pactl, dbus-send, mpv) with a chosen environment, and waiting for a condition with
// a deadline.
//
// Children get an argument list, never a shell. Every process started here is ended when its
// object goes.

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tessaly::test
{
using Environment = std::map<std::string, std::string>; // an empty value removes the variable

struct ProgramResult
{
    bool finished = false;
    int exitCode = -1;  // -1 when it did not exit by itself
    int signal = 0;     // the signal that ended it, if one did
    std::string output; // standard output
    std::string errors; // standard error
};

/** Runs the program with the environment changed as given; waits at most timeoutMs. */
ProgramResult runProgramWith(const std::vector<std::string>& command, const Environment& changes = {},
                             int timeoutMs = 20000, const std::string& input = {});

/** Calls check every few milliseconds until it is true or timeoutMs have passed; returns check(). */
bool waitUntil(const std::function<bool()>& check, int timeoutMs = 10000);

/** A program running in the background, its standard output and error in a file. */
class BackgroundProgram
{
public:
    BackgroundProgram(const std::vector<std::string>& command, const Environment& changes, const juce::File& log,
                      const std::string& input = {});
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool isRunning();
    /** SIGTERM, then SIGKILL after a moment; waits for the end. */
    void stop();
    pid_t getPid() const { return pid; }
    std::string log() const;

private:
    pid_t pid = -1;
    juce::File logFile;
};

/** A folder of the test's own, removed at the end. */
struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();
    juce::File folder;
};

class PrivateSessionBus
{
public:
    /** With a keyringHome, the bus starts the keyring on demand as a desktop's does (its Secret
        Service named in a service file: gnome-keyring-daemon --start, no password), with that home
        as its HOME. */
    explicit PrivateSessionBus(const juce::File& keyringHome = {});
    ~PrivateSessionBus();

    bool isRunning() const { return !address.empty(); }
    /** Ends the daemon at once (SIGKILL), as a crashed bus would. */
    void kill();
    /** True when a connection owns the name. */
    bool hasOwner(const std::string& name) const;
    /** DBUS_SESSION_BUS_ADDRESS for a child. */
    Environment environment() const { return {{"DBUS_SESSION_BUS_ADDRESS", address}}; }

    std::string address;
    pid_t pid = -1;

private:
    TemporaryFolder temporary;
};

class PrivateKeyring
{
public:
    static constexpr const char* password = "tessaly-test-password";

    /** gnome-keyring-daemon's secrets component on the bus, with home as its HOME (the login
        keyring, created on first start, lives there) and unlocked. */
    PrivateKeyring(const PrivateSessionBus& bus, const juce::File& home);
    ~PrivateKeyring();

    bool isRunning() const { return running; }
    Environment environment() const;

    /** Locks or unlocks the login collection through the keyring's own D-Bus methods (of the
        daemon that answers on the bus now). */
    bool lock() const;
    bool unlock() const;
    /** Ends the daemon at once (SIGKILL), as a crash does; the bus stays. */
    void crash();

private:
    const PrivateSessionBus& bus;
    juce::File home, runtime;
    std::unique_ptr<BackgroundProgram> daemon;
    bool running = false;
};

class PrivateSoundServer
{
public:
    static constexpr const char* sinkName = "tessaly_test_sink";

    /** pulseaudio with the native protocol and one null sink, under a runtime folder of its own. */
    PrivateSoundServer();
    ~PrivateSoundServer();

    bool isRunning() const { return running; }
    /** PULSE_SERVER (and HOME) for a client. */
    Environment environment() const;
    std::string serverAddress() const;
    /** pactl with the server's environment. */
    ProgramResult pactl(const std::vector<std::string>& arguments) const;
    /** Ends the server as `pulseaudio --kill` does (SIGTERM; SIGKILL after a moment). */
    void stop();
    /** Starts it (again) on the same socket, with a fresh null sink; true once it answers. */
    bool start();
    /** Stops it where it is (SIGSTOP): it holds its clients and answers none, as a server that
        hangs; resume() continues it. */
    void hang();
    void resume();

private:
    TemporaryFolder temporary;
    std::unique_ptr<BackgroundProgram> daemon;
    bool running = false;
};

/** The mpv-mpris plug-in's file; empty when it is not installed. */
std::string mprisPluginForMpv();
} // namespace tessaly::test
