#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Every per-user folder of the product and a few of its files. All of them lie in two trees
// inside the user's Music folder: the product tree "corvane/product/TESSALY" and the shared tree
// "corvane/shared" (presets and hearing-profile libraries shared by the maker's products).
//
// The functions keep no state: each call builds its path again from the platform's answers, so
// they may be called from any thread. Getters only compose paths (some look at what exists to
// choose between two roots); the ensure...Exists functions create the folders of one branch when
// they are missing and report nothing: a folder that cannot be created is simply absent.
//
// Two roots:
//  - the home root: the user's home folder as JUCE reports it (on Linux from $HOME); the trees
//    sit in the Music folder JUCE reports for it (on Linux the XDG music folder, by default
//    ~/Music);
//  - the real-home root: "/Users/<login name>", built on every call and independent of the home
//    root. Several preset folders prefer it once its shared folder exists there. It is a
//    preference only: where the platform has no such folder (Linux has no "/Users"), nothing is
//    ever made there and the home root serves instead (getPreferredProductDirectory). The parent
//    "/Users" may be replaced through the environment variable TESSALY_REAL_HOME_PARENT (an
//    absolute path), which tests use to keep everything inside a temporary folder.
//
// A name that comes from outside never leads out of its folder: see safeChildFile().
namespace PathConstants
{
// ---- roots ---------------------------------------------------------------------------------
juce::File getHomeRoot();     // empty File when the platform reports no usable home
juce::File getMusicRoot();    // the Music folder of the home root
juce::File getRealHomeRoot(); // "/Users/<login>"; the home root when the login name is unusable

// ---- names from outside --------------------------------------------------------------------
// True when the text can be used as one file or folder name inside a folder: not empty, not
// "." or "..", no path separator ('/' or '\\'), no control character, and not absolute.
bool isSafeChildName(const juce::String& name);

// folder / name when the name is safe (isSafeChildName) and the result lies directly inside
// the folder; std::nullopt otherwise, so a caller never builds a path outside the folder.
std::optional<juce::File> safeChildFile(const juce::File& folder, const juce::String& name);

// A name that isSafeChildName accepts, made from any text (a playlist's name, say): trimmed;
// path separators, the characters Windows refuses (: * ? " < > |) and control characters
// become '_', as does a leading '~' (which JUCE takes for the home folder) or '.' (which
// hides the file); the fallback when nothing is left. A result longer than maxBytes of UTF-8
// keeps its beginning and gets 8 hexadecimal digits of a digest of the whole text, so two
// long texts that share their beginning still give two names.
juce::String childNameFor(const juce::String& text, const juce::String& fallback, int maxBytes = 160);

// ---- creating folders ----------------------------------------------------------------------
// Creates the folder and any missing parents; true when it is a folder afterwards. Another
// process or thread creating part of the same chain at the same moment is not a failure
// (juce::File::createDirectory gives up on the rest of the chain when it loses such a race).
bool createFolder(const juce::File& folder);

// ---- product tree ---------------------------------------------------------------------------
juce::File getProductDirectory();         // Music/corvane/product/TESSALY
juce::File getProductDirectoryRealPath(); // the same under the real-home root; never checks
juce::File getFreeTokenDataFile();        // product / data / token_data.json
juce::File getDemoAudioDirectory();       // product / data / demo_audio
juce::File getUnsentSavesDirectory();     // product / data / unsent: saves the service has not yet had
// Where the stores kept under the real-home root go: getProductDirectoryRealPath() where the
// real-home root stands as a folder, else getProductDirectory(). Creates nothing.
juce::File getPreferredProductDirectory();
juce::File getManualFileForLanguage(const juce::String& language);

void ensureStateDirectoryExists();   // Music/corvane, product, TESSALY, state
void ensureAppDataDirectoryExists(); // product / data

namespace TessalyData
{
juce::File testsDirFile(); // product / data / tests
}

// The folders the program keeps its settings and small stores in, written at start or on a
// change: the product folder's "state" and "data" (and the preferred product folder's "state"
// where that is another folder, which it is only where the real-home root exists), the shared
// folder itself (the preset deletions), and its "state" (the migrations) and "inbox" (the inbox
// caches). Whether each takes writes is checked at the start
// (StoredFile::checkFolders).
std::vector<juce::File> getSettingsFolders();

// What the program keeps in each settings folder, as a listener knows it.
enum class SettingsContent
{
    state,         // product / state: the settings, the window, the audio device
    tests,         // product / data: the saved tests
    sharedPresets, // shared: the shared presets
    migrations,    // shared / state: the migration records
    inbox,         // shared / inbox: the inbox
    layout         // preferred product / state, where that is another folder: the views' layout
};
struct SettingsFolder
{
    juce::File folder;
    SettingsContent content;
};
// The settings folders of getSettingsFolders(), in its order, each with what it keeps.
std::vector<SettingsFolder> getSettingsFolderContents();

// ---- shared tree ----------------------------------------------------------------------------
juce::File getSharedDirectory(); // Music/corvane/shared
void ensureSharedDirectoryExists();
void ensureSharedPresetDirectoryExists();

juce::File getSharedQuozDirectory(); // preset/OnyrOne, real-home preferred
juce::File getSharedQuozFullFactoryDirectory();
juce::File getSharedQuozFullUserDirectory();
juce::File getSharedMobileUserDirectory();
juce::File getSharedMacroFactoryDirectory();
juce::File getSharedMacroUserDirectory();
juce::File getSharedMetaFactoryDirectory();
juce::File getSharedMetaUserDirectory();
void ensureSharedQuozDirectoryExists();
void ensureSharedMobileDirectoryExists();
void ensureSharedMacroDirectoryExists();
void ensureSharedMetaDirectoryExists();

juce::File getSharedLimiterPresetDirectory();   // home root only
juce::File getLimiterPresetDirectoryRealPath(); // real-home preferred
juce::File getEQPresetDirectoryRealPath();      // real-home preferred

juce::File getSharedCrossfeedPresetDirectory();
void ensureSharedCrossfeedDirectoryExists();

juce::File getSharedPostDSPEQPresetDirectory();
void ensureSharedPostDSPEQDirectoryExists();

juce::File getSharedGraphsPresetDirectory();
// layoutKind is "FULL" or "SPLIT"; a kind that is not a safe folder name is replaced by "_".
juce::File getSharedGraphsFactoryDirectory(const char* layoutKind);
juce::File getSharedGraphsUserDirectory(const char* layoutKind);
void ensureSharedGraphsDirectoryExists();

juce::File getSharedColorPresetDirectory();
juce::File getSharedColorUserDirectory(); // Color / USER / COLOR
void ensureSharedColorDirectoryExists();

namespace CloudSync
{
juce::File getServerDirectory();        // shared / lib/profile / Server
juce::File getSyncedProfileDirectory(); // shared / lib/profile / Server/synced
}

namespace OnyrExport
{
juce::File getLocalProfileDirectory(); // shared / lib/profile / User/default
}
}
