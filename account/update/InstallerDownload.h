#pragma once
// The installer download behind the update dialog: which of the release record's addresses fits
// the running application, where the file goes and under which name, and the blocking download
// itself. The dialog runs download() on a thread of its own and shows its progress.
//
// Only https addresses are fetched or handed to the browser (plain http only for a loopback
// host, as everywhere the program talks to the web). The download keeps to the bounds of the
// stimulus downloads (a size cap, a deadline for the whole of it, a stall detector). The body is
// written into a hidden partial file (".tessaly-installer-<hex>.part", locked while it is
// written) in the download folder and gets its name only once all of it arrived with a 2xx
// status; otherwise nothing is left in the folder, and partial files that a crash left behind
// are removed at the next download and at start. The name is the program's own: the product's
// name and the release's version, with the extension of the name the server suggests when that
// is an installer's (".pkg", ".dmg", ...), else ".bin"; never a name the server chose. The
// installer is stored, never opened or run.

#include "account/update/VersionCheckService.h"
#include "net/DownloadGuard.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace InstallerDownload
{
/** Where the installer lands: "Downloads" in the user's home folder. */
juce::File downloadsFolder();

/** The bundle the installer choice looks at when the executable lies in none. */
inline constexpr const char* defaultBundlePath = "/Applications/ONYR ONE.app";

/** The ".app" folder that holds the executable (the executable itself, or the nearest parent
    folder with that extension), or an empty File when there is none. */
juce::File findApplicationBundle(const juce::File& executable);

/** The installer address for the running application: "mac" when its bundle (else
    fallbackBundle) holds a folder named "*.appex" in "Contents/PlugIns", or does not exist; otherwise
    "mac_auv2" (or "mac" when that is empty). Empty when the record has no fitting address. */
juce::String chooseAddress(const VersionCheckService::VersionInfo& info, const juce::File& executable,
                           const juce::File& fallbackBundle);

/** Whether an address may be fetched or opened: https with a host, or http to a loopback host;
    no blanks or control characters. */
bool isAcceptedAddress(const juce::String& address);

/** %XX sequences decoded as UTF-8 bytes ('+' stays as it is); a malformed sequence and "%00"
    stay as they are. */
juce::String percentDecode(const juce::String& text);

/** The file name a "Content-Disposition" value gives ("filename*=" before "filename="), reduced
    to its last path component; empty when there is none or it is not a usable file name. */
juce::String fileNameFromDisposition(const juce::String& disposition);

/** The last segment of an address's path when it holds a "." (decoded and reduced as above),
    else empty. */
juce::String fileNameFromAddress(const juce::String& address);

/** folder/name, or name_(1).ext, name_(2).ext ... when that exists. */
juce::File uniqueTarget(const juce::File& folder, const juce::String& name);

/** The stored name: "Tessaly-<version>" (the version's numbers joined by "."; "Tessaly-update"
    without any) and the extension of suggested when it is one an installer has (.pkg, .dmg,
    .zip, .deb, .rpm, .AppImage, .exe, .msi, .tar.gz, .tar.xz, .tgz; any case), else ".bin". */
juce::String storedName(const juce::String& version, const juce::String& suggested);

/** Removes the partial files of downloads that ended without finishing them (a crash, a kill):
    those no download holds locked. Returns how many went. */
int removeLeftoverPartials(const juce::File& folder);

/** The bounds and the version of a download. */
struct Options
{
    juce::String version; // the release's version, for the stored name
    DownloadLimits limits{juce::int64(1024) << 20, 60 * 60 * 1000, 60 * 1000, 64 * 1024, {}};
};

struct Progress
{
    juce::int64 bytes = 0;
    juce::int64 total = -1; // -1 when the answer announced no length
};

struct Result
{
    bool success = false;
    juce::File file;    // the stored installer, on success
    juce::String error; // why it failed, for logs and tests (not shown to the listener)
};

/** Downloads the address into the folder (created when missing), blocking: a probe without
    redirects that may move the address to its "Location", then the download with up to 10
    redirects, within the bounds of options. onProgress (may be empty) is called on this thread
    after every piece. */
Result download(const juce::String& address, const juce::File& folder, const std::function<void(Progress)>& onProgress,
                const Options& options = {});
} // namespace InstallerDownload
