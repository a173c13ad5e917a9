/*
 * Works out where settings, presets and product data lie on disk, and creates those folders on
 * request. Paths grow from two bases: the home folder the system reports, and a real home built
 * from the login name under /Users or a parent set in the environment. The getters only compute a
 * path, some of them after looking at the disk, and keep nothing between calls, so an answer can
 * change once a folder appears. The ensure functions create folders from the top down and report
 * no failure. When no home is found, the empty File passes through child() and stays empty.
 */
#include "common/PathConstants.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace PathConstants
{
namespace
{
constexpr const char* kCorvane = "corvane";
// Names the environment variable that replaces /Users as the parent folder in getRealHomeRoot.
constexpr const char* kRealHomeParentVariable = "TESSALY_REAL_HOME_PARENT";

bool isUsableRoot(const juce::File& f)
{
    const auto path = f.getFullPathName();
    // The filesystem root is refused because the trees would otherwise be built straight under it,
    // as /Music/corvane.
    return path.isNotEmpty() && juce::File::isAbsolutePath(path) && path != "/";
}

// base / relative, where relative may descend several levels ("Music/corvane/shared").
// An empty base stays empty: a child of an empty File would otherwise land at the
// filesystem root.
juce::File child(const juce::File& base, const juce::String& relative)
{
    if (base == juce::File())
        return {};
    return base.getChildFile(relative);
}

bool exists(const juce::File& f)
{
    return f.getFullPathName().isNotEmpty() && f.exists();
}

// One creation step: creates the folder (with any missing parents) when nothing is there.
// The result is not examined; a later read or write finds out.
void createIfMissing(const juce::File& f)
{
    // A plain file of that name also counts as present and is left alone.
    if (f == juce::File() || exists(f))
        return;
    (void) createFolder(f);
}

// This process's user as the password file names it (login name and home folder), or nothing.
// Asked for on many threads at once (the preset lists and profile scans), so the file is read
// into a record of the caller's own: getpwuid() (behind juce::SystemStats::getLogonName() too)
// hands every caller one shared record, which a lookup on another thread rewrites while this one
// copies from it, and a text copied while it grows overruns the block measured for it.
struct Account
{
    juce::String name, home;
};

std::optional<Account> ownAccount()
{
    const auto suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed size to suggest; the buffer then starts at 16384
    // bytes.
    std::vector<char> buffer(suggested > 0 ? (size_t) suggested : (size_t) 16384);
    for (;;)
    {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means that the record did not fit. The buffer doubles and the lookup runs again
        // until the size reaches 1 MiB: from 16384 bytes that takes six doublings, and a further
        // ERANGE ends in nothing.
        if (error == ERANGE && buffer.size() < ((size_t) 1 << 20))
        {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A user without an entry is reported as error 0 with a null result, so both have to be
        // tested.
        if (error != 0 || found == nullptr)
            return std::nullopt;
        // The fields of entry point into buffer, which goes away on return, so the texts are
        // copied into Strings here.
        return Account{entry.pw_name != nullptr ? juce::String::fromUTF8(entry.pw_name) : juce::String(),
                       entry.pw_dir != nullptr ? juce::String::fromUTF8(entry.pw_dir) : juce::String()};
    }
}

// The login name: USER, else the password file's.
juce::String loginName()
{
    // USER counts as soon as it is set, even to an empty text; getRealHomeRoot then refuses the
    // empty name and falls back to getHomeRoot.
    if (const char* user = std::getenv("USER"); user != nullptr)
        return juce::String::fromUTF8(user);
    const auto account = ownAccount();
    return account.has_value() ? account->name : juce::String();
}

juce::File corvaneRoot()
{
    return child(getMusicRoot(), kCorvane);
}

juce::File realHomeCorvaneRoot()
{
    // The folder is literally Music here, while outside macOS getMusicRoot may take another one
    // from the system.
    return child(getRealHomeRoot(), "Music/corvane");
}

juce::File realHomeSharedDirectory()
{
    return child(realHomeCorvaneRoot(), "shared");
}

// The preferred-root rule: the real-home preset folder when it exists or when the real-home
// shared folder exists (so the folder would be created there); otherwise the home-rooted one.
juce::File preferredPresetFolder(const char* name)
{
    const auto candidate = child(realHomeSharedDirectory(), juce::String("preset/") + name);
    if (exists(candidate))
        return candidate;
    // The candidate is returned although it does not exist yet, so a caller that creates it does
    // so in the real home. Which root wins is decided by the disk at each call.
    if (exists(realHomeSharedDirectory()))
        return candidate;
    return child(getSharedDirectory(), juce::String("preset/") + name);
}

juce::String sanitisedComponent(const juce::String& text)
{
    juce::String out;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Replaces characters one for one instead of refusing the text: "en/../x" becomes
        // "en_.._x", which can no longer change folder.
        out += (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) ? juce::juce_wchar('_') : c;
    }
    return out;
}

juce::File layoutFolder(const juce::File& graphs, const char* branch, const char* layoutKind)
{
    const juce::String kind = layoutKind != nullptr ? juce::String::fromUTF8(layoutKind) : juce::String();
    // A null, empty or unsafe kind such as "../USER" becomes the folder "_", so the result stays
    // inside its branch.
    const auto safeKind = isSafeChildName(kind) ? kind : juce::String("_");
    return child(child(graphs, branch), safeKind);
}
}

// ---- roots -------------------------------------------------------------------------------------

juce::File getHomeRoot()
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    if (isUsableRoot(home))
        return home;

    // $HOME empty or relative: ask the password database before giving up.
    if (const auto account = ownAccount(); account.has_value())
        if (juce::File::isAbsolutePath(account->home) && isUsableRoot(juce::File(account->home)))
            return juce::File(account->home);
    // The empty File tells callers that there is no home; child() hands it on, and createIfMissing
    // then does nothing.
    return {};
}

juce::File getMusicRoot()
{
    const auto home = getHomeRoot();
    if (home == juce::File())
        return {};

#if JUCE_MAC
    return home.getChildFile("Music");
#else
    const auto music = juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    // The system's music folder need not lie under the home folder; an unusable answer falls back
    // to Music in the home folder.
    return isUsableRoot(music) ? music : home.getChildFile("Music");
#endif
}

juce::File getRealHomeRoot()
{
    const auto login = loginName();
    // The login becomes one folder name, so one that is empty or holds a separator cannot be used
    // and the home root stands in for it.
    if (!isSafeChildName(login))
        return getHomeRoot();

    juce::File parent("/Users");
    // An unset, empty or relative value leaves /Users in place. With the value /data/homes, the
    // login "user1" gives /data/homes/user1.
    if (const char* override = std::getenv(kRealHomeParentVariable); override != nullptr && *override != 0)
    {
        const auto path = juce::String::fromUTF8(override);
        if (juce::File::isAbsolutePath(path))
            parent = juce::File(path);
    }
    // Whether this folder exists is not tested here; getPreferredProductDirectory does that for
    // itself.
    return parent.getChildFile(login);
}

// ---- names from outside --------------------------------------------------------------------------

bool isSafeChildName(const juce::String& name)
{
    // These two would resolve to the folder itself or its parent instead of a child.
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    // getChildFile returns an absolute path as it stands and ignores the folder it was called on,
    // so such names must be stopped before that.
    if (juce::File::isAbsolutePath(name) || name.startsWithChar('~'))
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// Turns free text into one file name, where isSafeChildName would only refuse it: "Rock: Live?"
// becomes "Rock_ Live_". A name built from the text passes isSafeChildName. The fallback is not
// filtered, so the caller must give one that is usable as a name.
juce::String childNameFor(const juce::String& text, const juce::String& fallback, int maxBytes)
{
    juce::String name;
    const auto trimmed = text.trim();
    for (auto p = trimmed.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool refused =
            c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || juce::String("\\/:*?\"<>|").containsChar(c);
        name << juce::String::charToString(refused ? juce::juce_wchar('_') : c);
    }
    // Only the first character is replaced, which is enough to rule out home paths, hidden files
    // and the names "." and "..": the last becomes "_.".
    if (name.startsWithChar('~') || name.startsWithChar('.'))
        name = "_" + name.substring(1);
    if (name.isEmpty())
        name = fallback;

    // The limit counts UTF-8 bytes, not characters: an accented letter often takes two. The digest
    // separates long texts that share a beginning. Leading zeros are padded back to 16 digits
    // first, so that dropping eight leaves exactly eight.
    if (static_cast<int>(name.getNumBytesAsUTF8()) > maxBytes)
    {
        // The beginning, cut between characters, and a digest of the whole text.
        const auto digest =
            juce::String::toHexString(static_cast<juce::int64>(text.hashCode64())).paddedLeft('0', 16).substring(8);
        juce::String kept;
        for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        {
            const auto next = kept + juce::String::charToString(*p);
            // Nine bytes stay reserved for the space and the eight digits: a limit of 60 leaves 51
            // for the beginning. The size is tested with the next character added, so none is cut
            // in half.
            if (static_cast<int>(next.getNumBytesAsUTF8()) > juce::jmax(1, maxBytes - 9))
                break;
            kept = next;
        }
        // Trimmed so that a cut just after a space does not leave two spaces before the digest.
        name = kept.trimEnd() + " " + digest;
    }
    return name;
}

std::optional<juce::File> safeChildFile(const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || !isSafeChildName(name))
        return std::nullopt;
    const auto result = folder.getChildFile(name);
    // Checks the outcome as well as the name: the file must lie directly in the given folder, or
    // nothing is returned.
    if (result.getParentDirectory() != folder)
        return std::nullopt;
    return result;
}

// ---- product tree --------------------------------------------------------------------------------

juce::File getProductDirectory()
{
    return child(corvaneRoot(), "product/TESSALY");
}

juce::File getProductDirectoryRealPath()
{
    return child(realHomeCorvaneRoot(), "product/TESSALY");
}

juce::File getPreferredProductDirectory()
{
    // The real path is preferred only when that home is another folder than the home root and is
    // present on disk; a login without a folder under the parent falls back to the home-rooted
    // tree.
    if (const auto real = getRealHomeRoot(); real != getHomeRoot() && real.isDirectory())
        return getProductDirectoryRealPath();
    return getProductDirectory();
}

juce::File getFreeTokenDataFile()
{
    // Stays in the home-rooted tree even when getPreferredProductDirectory answers with the real
    // home.
    return child(getProductDirectory(), "data/token_data.json");
}

juce::File getUnsentSavesDirectory()
{
    return child(getProductDirectory(), "data/unsent");
}

juce::File getDemoAudioDirectory()
{
    return child(getProductDirectory(), "data/demo_audio");
}

juce::File getManualFileForLanguage(const juce::String& language)
{
    // The language is part of one file name; separators in it could otherwise descend or climb.
    const auto fileName = "Tessaly_UserManual_" + sanitisedComponent(language) + "_Embed.html";

    const auto real = child(child(getProductDirectoryRealPath(), "data/manual"), fileName);
    if (exists(real) && !real.isDirectory())
        return real;
    // Returned whether or not the file exists, so the caller has to test it.
    return child(child(getProductDirectory(), "data/manual"), fileName);
}

void ensureStateDirectoryExists()
{
    const auto root = corvaneRoot();
    // Each step also makes missing parents through createFolder, so a step that failed is tried
    // again by the next one.
    createIfMissing(root);
    createIfMissing(child(root, "product"));
    createIfMissing(child(root, "product/TESSALY"));
    createIfMissing(child(getProductDirectory(), "state"));
}

void ensureAppDataDirectoryExists()
{
    createIfMissing(child(getProductDirectory(), "data"));
}

bool createFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    // Climbs until it meets a folder that exists, then creates downwards as the calls return. The
    // filesystem root is its own parent, which ends the climb there.
    if (parent == folder || !createFolder(parent))
        return false;
    // The parent exists now, so this is a single mkdir; losing it to a concurrent creator leaves
    // the folder there all the same.
    (void) folder.createDirectory();
    // The answer comes from the disk, so a folder made by another process counts as success and a
    // plain file at that path as failure.
    return folder.isDirectory();
}

namespace TessalyData
{
juce::File testsDirFile()
{
    return child(getProductDirectory(), "data/tests");
}
}

std::vector<SettingsFolder> getSettingsFolderContents()
{
    const auto product = getProductDirectory();
    const auto shared = getSharedDirectory();
    // The state folder must stay first, since the test below compares against folders.front().
    std::vector<SettingsFolder> folders{{child(product, "state"), SettingsContent::state},
                                        {child(product, "data"), SettingsContent::tests},
                                        {shared, SettingsContent::sharedPresets},
                                        {child(shared, "state"), SettingsContent::migrations},
                                        {child(shared, "inbox"), SettingsContent::inbox}};
    // The layout entry is added only when the preferred product tree is not the home-rooted one,
    // so the list has five entries or six and the state folder is not listed twice.
    if (const auto realState = child(getPreferredProductDirectory(), "state"); realState != folders.front().folder)
        folders.push_back({realState, SettingsContent::layout});
    return folders;
}

std::vector<juce::File> getSettingsFolders()
{
    std::vector<juce::File> folders;
    for (const auto& entry : getSettingsFolderContents())
        folders.push_back(entry.folder);
    return folders;
}

// ---- shared tree ---------------------------------------------------------------------------------

juce::File getSharedDirectory()
{
    return child(corvaneRoot(), "shared");
}

void ensureSharedDirectoryExists()
{
    createIfMissing(corvaneRoot());
    createIfMissing(getSharedDirectory());
}

void ensureSharedPresetDirectoryExists()
{
    ensureSharedDirectoryExists();
    createIfMissing(child(getSharedDirectory(), "preset"));
}

juce::File getSharedQuozDirectory()
{
    // The factory and user getters below build on this call, so they all move together between the
    // real home and the home-rooted tree.
    return preferredPresetFolder("OnyrOne");
}
juce::File getSharedQuozFullFactoryDirectory()
{
    return child(getSharedQuozDirectory(), "FACTORY/FULL");
}
juce::File getSharedQuozFullUserDirectory()
{
    return child(getSharedQuozDirectory(), "USER/FULL");
}
juce::File getSharedMobileUserDirectory()
{
    return child(getSharedQuozDirectory(), "USER/MOBILE");
}
juce::File getSharedMacroFactoryDirectory()
{
    return child(getSharedQuozDirectory(), "FACTORY/MACRO");
}
juce::File getSharedMacroUserDirectory()
{
    return child(getSharedQuozDirectory(), "USER/MACRO");
}
juce::File getSharedMetaFactoryDirectory()
{
    return child(getSharedQuozDirectory(), "FACTORY/META");
}
juce::File getSharedMetaUserDirectory()
{
    return child(getSharedQuozDirectory(), "USER/META");
}

void ensureSharedQuozDirectoryExists()
{
    // Fetched once, so that all the steps work under the same root even if the preferred one
    // changes meanwhile. createFolder supplies the missing shared and preset folders above it.
    const auto quoz = getSharedQuozDirectory();
    createIfMissing(quoz);
    createIfMissing(child(quoz, "FACTORY"));
    createIfMissing(child(quoz, "USER"));
    createIfMissing(child(quoz, "FACTORY/FULL"));
    createIfMissing(child(quoz, "USER/FULL"));
}

void ensureSharedMobileDirectoryExists()
{
    ensureSharedQuozDirectoryExists();
    const auto quoz = getSharedQuozDirectory();
    createIfMissing(child(quoz, "FACTORY/MOBILE"));
    createIfMissing(child(quoz, "USER/MOBILE"));
}

void ensureSharedMacroDirectoryExists()
{
    ensureSharedQuozDirectoryExists();
    const auto quoz = getSharedQuozDirectory();
    createIfMissing(child(quoz, "FACTORY/MACRO"));
    createIfMissing(child(quoz, "USER/MACRO"));
}

void ensureSharedMetaDirectoryExists()
{
    ensureSharedQuozDirectoryExists();
    const auto quoz = getSharedQuozDirectory();
    createIfMissing(child(quoz, "FACTORY/META"));
    createIfMissing(child(quoz, "USER/META"));
}

juce::File getSharedLimiterPresetDirectory()
{
    // Fixed to the home-rooted tree without a look at the real home, so it can differ from
    // getLimiterPresetDirectoryRealPath.
    return child(getSharedDirectory(), "preset/Limiter");
}
juce::File getLimiterPresetDirectoryRealPath()
{
    // Can still be the home-rooted folder, when the real home has no shared folder.
    return preferredPresetFolder("Limiter");
}
juce::File getEQPresetDirectoryRealPath()
{
    return preferredPresetFolder("Eq");
}

juce::File getSharedCrossfeedPresetDirectory()
{
    return preferredPresetFolder("Crossfeed");
}

void ensureSharedCrossfeedDirectoryExists()
{
    // Prepares the home-rooted preset folder, even when the folder chosen next lies in the real
    // home.
    ensureSharedPresetDirectoryExists();
    const auto folder = getSharedCrossfeedPresetDirectory();
    createIfMissing(folder);
    createIfMissing(child(folder, "FACTORY"));
    createIfMissing(child(folder, "USER"));
    createIfMissing(child(folder, "FACTORY/CROSSFEED"));
    createIfMissing(child(folder, "USER/CROSSFEED"));
}

juce::File getSharedPostDSPEQPresetDirectory()
{
    return preferredPresetFolder("CorrectiveEq");
}

void ensureSharedPostDSPEQDirectoryExists()
{
    ensureSharedPresetDirectoryExists();
    const auto folder = getSharedPostDSPEQPresetDirectory();
    createIfMissing(folder);
    createIfMissing(child(folder, "FACTORY"));
    createIfMissing(child(folder, "USER"));
    createIfMissing(child(folder, "FACTORY/POSTDSPEQ"));
    createIfMissing(child(folder, "USER/POSTDSPEQ"));
}

juce::File getSharedGraphsPresetDirectory()
{
    return preferredPresetFolder("Graphs");
}

juce::File getSharedGraphsFactoryDirectory(const char* layoutKind)
{
    // Any safe kind gives a path, but ensureSharedGraphsDirectoryExists creates only FULL and
    // SPLIT.
    return layoutFolder(getSharedGraphsPresetDirectory(), "FACTORY", layoutKind);
}

juce::File getSharedGraphsUserDirectory(const char* layoutKind)
{
    return layoutFolder(getSharedGraphsPresetDirectory(), "USER", layoutKind);
}

void ensureSharedGraphsDirectoryExists()
{
    ensureSharedPresetDirectoryExists();
    const auto folder = getSharedGraphsPresetDirectory();
    createIfMissing(folder);
    createIfMissing(child(folder, "FACTORY"));
    createIfMissing(child(folder, "FACTORY/FULL"));
    createIfMissing(child(folder, "FACTORY/SPLIT"));
    createIfMissing(child(folder, "USER"));
    createIfMissing(child(folder, "USER/FULL"));
    createIfMissing(child(folder, "USER/SPLIT"));
}

juce::File getSharedColorPresetDirectory()
{
    return preferredPresetFolder("Color");
}
juce::File getSharedColorUserDirectory()
{
    return child(getSharedColorPresetDirectory(), "USER/COLOR");
}

void ensureSharedColorDirectoryExists()
{
    ensureSharedPresetDirectoryExists();
    const auto folder = getSharedColorPresetDirectory();
    createIfMissing(folder);
    createIfMissing(child(folder, "FACTORY"));
    createIfMissing(child(folder, "FACTORY/COLOR"));
    createIfMissing(child(folder, "USER"));
    createIfMissing(child(folder, "USER/COLOR"));
}

namespace CloudSync
{
juce::File getServerDirectory()
{
    // Built on the home-rooted shared folder, with no preference for the real home. The ensure
    // functions above do not create it; createFolder makes the whole chain in one call.
    return child(getSharedDirectory(), "lib/profile/Server");
}
juce::File getSyncedProfileDirectory()
{
    return child(getSharedDirectory(), "lib/profile/Server/synced");
}
}

namespace OnyrExport
{
juce::File getLocalProfileDirectory()
{
    return child(getSharedDirectory(), "lib/profile/User/default");
}
}
}
