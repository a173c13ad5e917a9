/*
 * Runs programs and desktop daemons as child processes of a test and waits for them against
 * deadlines. Each child comes from spawn(), which gives it a process group of its own and sends
 * its output to files; runProgramWith() waits for the end and hands back what was written, while
 * BackgroundProgram holds the process until stop(). The keyring needs a session bus that is
 * already up, because it puts the bus's address into its environment; the sound server stands
 * alone. Clients find a private service through the variables its environment() returns. A service
 * that fails to start does not throw: the caller has to ask isRunning().
 */
#include "tests/support/PrivateServices.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tessaly::test
{
namespace
{
// Lays the changes over this process's own environment. The map holds each name once, so a change
// replaces the inherited value: with HOME=/root inherited, {HOME: /tmp/h, PULSE_SERVER: ""} gives
// the child HOME=/tmp/h and no PULSE_SERVER.
std::vector<std::string> environmentWith(const Environment& changes)
{
    std::map<std::string, std::string> values;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        // Only the first equals sign separates: "A=b=c" is the name A with the value "b=c". An
        // entry without one is dropped.
        const auto equals = entry.find('=');
        if (equals != std::string::npos)
            values[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : changes)
    {
        // Because empty means removal, a child cannot be given a variable that is set but empty.
        if (value.empty())
            values.erase(name);
        else
            values[name] = value;
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : values)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the strings' own buffers, so texts must outlive the result and stay
// unchanged while it is in use.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    // The exec family finds the end of argv and envp by this null.
    result.push_back(nullptr);
    return result;
}

/** Starts the program with standard output and error going to the files and standard input from
    the text; -1 when it cannot start. */
pid_t spawn(const std::vector<std::string>& command, const Environment& changes, const std::string& out,
            const std::string& err, const std::string& input)
{
    // Close-on-exec keeps both ends out of other children started meanwhile; one that held the
    // write end would keep this child from ever seeing the end of its input. The copy made by dup2
    // at descriptor 0 does not carry the flag.
    int inputPipe[2] = {-1, -1};
    if (::pipe2(inputPipe, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
    // O_TRUNC empties an earlier file of the same name, so a program started again on the same log
    // begins with a blank one.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A blocked or ignored signal would be inherited through exec. The child starts with nothing
    // blocked and default handling, so that the SIGTERM of stop() reaches it whatever the calling
    // thread has masked.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id as well, which is what lets kill(-pid) reach the
    // processes it started itself.
    posix_spawnattr_setpgroup(&attributes, 0);

    // A copy, since argv wants writable characters. It and the environment's strings must live
    // until posix_spawnp returns.
    auto arguments = command;
    auto argv = pointersTo(arguments);
    auto environment = environmentWith(changes);
    auto envp = pointersTo(environment);
    pid_t pid = -1;
    // Failure comes back as an error number, and pid is then unspecified, hence the reset to -1.
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(inputPipe[0]);
    // Closing the write end afterwards gives the child its end of file; with no input it sees that
    // at once.
    if (pid > 0 && !input.empty())
    {
        const auto* data = input.data();
        size_t left = input.size();
        while (left > 0)
        {
            // A write may take only part: if 4 of 10 bytes go, data moves on by 4 and the
            // remaining 6 are offered again.
            const auto n = ::write(inputPipe[1], data, left);
            if (n <= 0)
                break;
            data += n;
            left -= (size_t) n;
        }
    }
    ::close(inputPipe[1]);
    return pid;
}

// A file that cannot be opened reads as an empty string.
std::string readWhole(const juce::File& file)
{
    std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True only when this call collected the child, and only then does status mean anything. False
// covers both the deadline and a waitpid error, such as a child that was already collected. The
// child is asked before the clock, so even a timeout of 0 notices one that has ended.
bool waitForExit(pid_t pid, int timeoutMs, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0)
            return done == pid;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

juce::File uniqueFolder(const juce::String& prefix)
{
    // Short: socket paths have a limit of about a hundred bytes. Made by the system, which never
    // hands one name out twice: threads that start programs at once (the audits of one test, say)
    // each get their own, where a name drawn from a shared random generator could come out the same
    // in two of them, and one run's output be emptied by the other's.
    std::string pattern = ("/tmp/" + prefix + "XXXXXXXXXX").toStdString();
    // mkdtemp writes the name it chose over the X's, so pattern now holds the real path.
    if (::mkdtemp(pattern.data()) != nullptr)
        return juce::File(juce::String(pattern)); // made with mode 0700
    // Where the system makes none: this process's id and a count of its own.
    static std::atomic<int> made{0};
    // Process 412 with the prefix "tessaly-" gets /tmp/tessaly-412-1 first, then -2; the atomic
    // count keeps threads apart.
    auto folder = juce::File("/tmp").getChildFile(prefix + juce::String((int) ::getpid()) + "-" + juce::String(++made));
    folder.createDirectory();
    ::chmod(folder.getFullPathName().toRawUTF8(), 0700);
    return folder;
}

/** A call on a connection of its own to the bus; the reply, or null. */
GVariant* callOn(GDBusConnection* connection, const char* destination, const char* path, const char* interfaceName,
                 const char* method, GVariant* parameters, const char* replyType)
{
    // The error is not asked for, so a failure shows only as null. The caller owns the reply and
    // must unref it; floating parameters are taken over by the call.
    return g_dbus_connection_call_sync(connection, destination, path, interfaceName, method, parameters,
                                       replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
}

// The message bus flag makes GDBus register with the bus (Hello), without which the bus would not
// route calls. Null on failure; otherwise the caller closes and unrefs the connection.
GDBusConnection* connectTo(const std::string& address)
{
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                             | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

constexpr const char* loginCollection = "/org/freedesktop/secrets/collection/login";
} // namespace

ProgramResult runProgramWith(const std::vector<std::string>& command, const Environment& changes, int timeoutMs,
                             const std::string& input)
{
    // Files instead of pipes: a child that writes a lot never blocks waiting for a reader. The
    // folder goes when this function returns, so both files are read before that.
    TemporaryFolder logs;
    const auto out = logs.folder.getChildFile("out"), err = logs.folder.getChildFile("err");
    ProgramResult result;
    const pid_t pid =
        spawn(command, changes, out.getFullPathName().toStdString(), err.getFullPathName().toStdString(), input);
    if (pid <= 0)
    {
        result.errors = "could not start " + command.front();
        return result;
    }
    int status = 0;
    result.finished = waitForExit(pid, timeoutMs, status);
    if (!result.finished)
    {
        ::kill(-pid, SIGKILL);
        // Collects the killed child so that no zombie stays. Its status is left out of the result:
        // a timeout reads as finished false, exitCode -1 and signal 0.
        waitForExit(pid, 2000, status);
    }
    else
    {
        // A program that exits with 3 gives exitCode 3 and signal 0; one that aborts gives -1 and
        // SIGABRT. finished is true for both.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // Read after a timeout too, so the caller gets whatever was written up to then.
    result.output = readWhole(out);
    result.errors = readWhole(err);
    return result;
}

// check runs at least once, and once more after the deadline, so a condition that came true during
// the last sleep still counts. It is not interrupted: a slow check can carry the wait past
// timeoutMs.
bool waitUntil(const std::function<bool()>& check, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!check())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return check();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// ---- BackgroundProgram -----------------------------------------------------------------------

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& command, const Environment& changes,
                                     const juce::File& log, const std::string& input)
    : logFile(log)
{
    const auto path = log.getFullPathName().toStdString();
    // Standard error gets a file of its own, since two separate openings of one file would write
    // over each other. If the start fails, pid is -1 and isRunning() is false.
    pid = spawn(command, changes, path, path + ".err", input);
}

BackgroundProgram::~BackgroundProgram()
{
    stop();
}

bool BackgroundProgram::isRunning()
{
    if (pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
    {
        // The child is collected now and the system may reuse its number, so it is forgotten here;
        // otherwise stop() could signal a stranger.
        pid = -1;
        return false;
    }
    return true;
}

void BackgroundProgram::stop()
{
    if (pid <= 0)
        return;
    int status = 0;
    ::kill(pid, SIGTERM);
    // SIGTERM went to the program alone; after three seconds SIGKILL goes to its whole group.
    if (!waitForExit(pid, 3000, status))
    {
        ::kill(-pid, SIGKILL);
        waitForExit(pid, 3000, status);
    }
    pid = -1;
}

std::string BackgroundProgram::log() const
{
    // All of standard output comes first, then all of standard error, not in order of time.
    return readWhole(logFile) + readWhole(juce::File(logFile.getFullPathName() + ".err"));
}

TemporaryFolder::TemporaryFolder() : folder(uniqueFolder("tessaly-")) {}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

// ---- PrivateSessionBus -----------------------------------------------------------------------

PrivateSessionBus::PrivateSessionBus(const juce::File& keyringHome)
{
    // Stays empty without a keyringHome, and the bus then has no service folder to start anything
    // from.
    juce::String services;
    if (keyringHome != juce::File())
    {
        const auto folder = temporary.folder.getChildFile("services");
        folder.createDirectory();
        const auto runtime = keyringHome.getChildFile(".runtime");
        runtime.createDirectory();
        ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);
        // env removes XDG_DATA_HOME and sets HOME, so the keyring started on demand keeps its
        // files under keyringHome, as PrivateKeyring arranges for its own daemon.
        folder.getChildFile("org.freedesktop.secrets.service")
            .replaceWithText("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/usr/bin/env -u XDG_DATA_HOME HOME="
                             + keyringHome.getFullPathName() + " XDG_RUNTIME_DIR=" + runtime.getFullPathName()
                             + " /usr/bin/gnome-keyring-daemon --start --foreground --components=secrets\n");
        services = "  <servicedir>" + folder.getFullPathName() + "</servicedir>\n";
    }
    const auto config = temporary.folder.getChildFile("bus.conf");
    // With unix:dir the daemon picks the socket's name in that folder itself, so the address is
    // known only once it has been printed.
    config.replaceWithText(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + temporary.folder.getFullPathName()
                           + "</listen>\n" + services + R"(
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    // With --fork the launched process exits while the daemon lives on, which is why waiting for
    // its end works here.
    const auto started = runProgramWith({"dbus-daemon", "--config-file=" + config.getFullPathName().toStdString(),
                                         "--fork", "--print-address=1", "--print-pid=1"},
                                        {}, 10000);
    std::istringstream lines(started.output);
    std::string addressLine, pidLine;
    std::getline(lines, addressLine);
    std::getline(lines, pidLine);
    // On failure address stays empty and pid stays -1, which isRunning() and kill() rely on.
    if (!started.finished || started.exitCode != 0 || addressLine.empty() || pidLine.empty())
        return;
    address = addressLine;
    pid = (pid_t) std::stol(pidLine);
}

PrivateSessionBus::~PrivateSessionBus()
{
    kill();
}

void PrivateSessionBus::kill()
{
    // The daemon forked away from this process: whoever adopted it collects it.
    if (pid > 0)
        ::kill(pid, SIGKILL);
    // Makes a second call, such as the destructor's, do nothing. The check above matters as well:
    // kill with -1 would signal every process this one may signal.
    pid = -1;
}

bool PrivateSessionBus::hasOwner(const std::string& name) const
{
    if (address.empty())
        return false;
    // NameHasOwner is answered by the bus itself and does not start the service, so asking has no
    // effect on the answer.
    const auto result = runProgramWith({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                        "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                                       environment(), 5000);
    return result.exitCode == 0 && result.output.find("boolean true") != std::string::npos;
}

// ---- PrivateKeyring --------------------------------------------------------------------------

PrivateKeyring::PrivateKeyring(const PrivateSessionBus& b, const juce::File& h) : bus(b), home(h)
{
    // bus is held by reference and must outlive this object. runtime has to be set before
    // environment() is called below.
    runtime = home.getChildFile(".runtime");
    runtime.createDirectory();
    ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);
    daemon = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        environment(), home.getChildFile(".keyring.log"), std::string(password));
    // The wait also ends when the daemon dies, instead of lasting the full 15 seconds; the second
    // isRunning() tells that case from success.
    running = waitUntil([this] { return bus.hasOwner("org.freedesktop.secrets") || !daemon->isRunning(); }, 15000)
              && daemon->isRunning();
}

PrivateKeyring::~PrivateKeyring()
{
    daemon->stop();
}

Environment PrivateKeyring::environment() const
{
    return {{"DBUS_SESSION_BUS_ADDRESS", bus.address},
            {"HOME", home.getFullPathName().toStdString()},
            {"XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString()},
            {"XDG_DATA_HOME", ""}};
}

bool PrivateKeyring::lock() const
{
    const auto result = runProgramWith({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                        "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                                        std::string("array:objpath:") + loginCollection},
                                       environment(), 5000);
    // True means the service answered the call without an error.
    return result.exitCode == 0;
}

void PrivateKeyring::crash()
{
    if (daemon->getPid() > 0)
        ::kill(daemon->getPid(), SIGKILL);
    // isRunning() also collects the child and forgets its pid, so the later stop() in the
    // destructor has nothing left to signal.
    waitUntil([this] { return !daemon->isRunning(); }, 5000);
    running = false;
}

// Uses GDBus because dbus-send cannot express the nested structure with byte arrays that this call
// takes.
bool PrivateKeyring::unlock() const
{
    // Unlocking asks the user through a prompt; the keyring's own interface takes the password.
    GDBusConnection* connection = connectTo(bus.address);
    if (connection == nullptr)
        return false;
    bool ok = false;
    if (GVariant* opened =
            callOn(connection, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                   "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)"))
    {
        const gchar* session = nullptr;
        GVariant* output = nullptr;
        // session is borrowed from opened, which must therefore stay until secret is built; output
        // is a reference of its own.
        g_variant_get(opened, "(v&o)", &output, &session);
        // The fields are session, parameters (none for "plain"), value and content type. strlen
        // leaves out the terminating zero. The result is floating, and the next g_variant_new
        // takes it over.
        GVariant* secret = g_variant_new(
            "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1), "text/plain");
        if (GVariant* reply =
                callOn(connection, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                       "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
                       g_variant_new("(o@(oayays))", loginCollection, secret), nullptr))
        {
            ok = true;
            g_variant_unref(reply);
        }
        g_variant_unref(output);
        g_variant_unref(opened);
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return ok;
}

// ---- PrivateSoundServer ----------------------------------------------------------------------

PrivateSoundServer::PrivateSoundServer()
{
    start();
}

bool PrivateSoundServer::start()
{
    // Allows a restart, even of a hung server. The folder stays the same, so clients find the new
    // server at the old address.
    stop();
    const auto runtime = temporary.folder.getChildFile("run");
    runtime.createDirectory();
    ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);
    temporary.folder.getChildFile("home").createDirectory();
    // -n skips the default script, so just the two modules named here are loaded. Without
    // daemonizing, the process stays our child and its pid stays valid; the idle setting keeps it
    // from quitting when no client is connected.
    daemon = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                                 "--disable-shm=yes", "--log-target=stderr", "--realtime=no", "--high-priority=no",
                                 "--load=module-native-protocol-unix auth-anonymous=1",
                                 std::string("--load=module-null-sink sink_name=") + sinkName},
        Environment{{"XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString()},
                    {"HOME", temporary.folder.getChildFile("home").getFullPathName().toStdString()},
                    {"DBUS_SESSION_BUS_ADDRESS", ""},
                    {"PULSE_SERVER", ""}},
        temporary.folder.getChildFile("pulseaudio.log"));
    // isRunning() is asked first, so no pactl is started against a dead server. A successful
    // "info" proves that the socket answers.
    running = waitUntil([this] { return !daemon->isRunning() || pactl({"info"}).exitCode == 0; }, 15000)
              && daemon->isRunning();
    return running;
}

PrivateSoundServer::~PrivateSoundServer()
{
    // Done here because the temporary folder, a member, is removed only after this body: the
    // server is gone before its files are.
    stop();
}

void PrivateSoundServer::stop()
{
    // A process halted by SIGSTOP would not act on SIGTERM until continued, and stopping it would
    // cost the whole grace period.
    resume();
    if (daemon != nullptr)
        daemon->stop();
    running = false;
}

void PrivateSoundServer::hang()
{
    // isRunning() stays true meanwhile, as waitpid reports halted children only when asked to.
    if (daemon != nullptr && daemon->getPid() > 0)
        ::kill(daemon->getPid(), SIGSTOP);
}

void PrivateSoundServer::resume()
{
    if (daemon != nullptr && daemon->getPid() > 0)
        ::kill(daemon->getPid(), SIGCONT);
}

std::string PrivateSoundServer::serverAddress() const
{
    // pulseaudio puts its native socket at pulse/native under XDG_RUNTIME_DIR, so "run" must match
    // the folder made in start().
    return "unix:" + temporary.folder.getChildFile("run/pulse/native").getFullPathName().toStdString();
}

Environment PrivateSoundServer::environment() const
{
    return {{"PULSE_SERVER", serverAddress()},
            {"HOME", temporary.folder.getChildFile("home").getFullPathName().toStdString()}};
}

ProgramResult PrivateSoundServer::pactl(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Against a server halted by hang(), the time limit ends the call and finished is false.
    return runProgramWith(command, environment(), 10000);
}

std::string mprisPluginForMpv()
{
    // The first path that exists wins.
    for (const char* candidate : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so"})
        if (juce::File(candidate).existsAsFile())
            return candidate;
    return {};
}
} // namespace tessaly::test
