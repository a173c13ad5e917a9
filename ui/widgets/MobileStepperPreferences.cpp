/*
 * Keeps two user preferences, a step size in percent and a collapsed flag, in a settings file with
 * an in-memory copy in front of it. Getters lock the process-wide cache, drop values belonging to
 * another path, and open the file only when the wanted value isn't loaded. Setters update the
 * cache first and then write the file, so a getter that follows sees the new value without a read.
 * The cached fields other than the read counter may be touched only under the cache's lock.
 */
#include "ui/widgets/MobileStepperPreferences.h"

#include "common/PathConstants.h"
#include "common/SettingsFile.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

namespace
{
struct Cache
{
    std::mutex readLock; // held across a read, so that concurrent first reads read once
    juce::String file;   // the settings file the values below belong to, under readLock
    bool stepSizeLoaded = false;
    double stepSizePercent = MobileStepperPreferences::defaultStepSizePercent;
    int introCollapsed = -1; // -1 until read, then 0 or 1
    std::atomic<int> fileReads{0};

    /** Forgets the values when they were read from, or set for, another file than the one the
        home folder names now: a value belongs to the file it was read from. Called under readLock. */
    void keepFor(const juce::String& current)
    {
        // An unchanged path keeps both values; a changed one drops both together, so neither can
        // be carried over to the new file.
        if (current == file)
            return;
        file = current;
        stepSizeLoaded = false;
        stepSizePercent = MobileStepperPreferences::defaultStepSizePercent;
        introCollapsed = -1;
    }
};

Cache& cache()
{
    // Built on first use; C++ makes this initialisation thread-safe.
    static Cache instance;
    return instance;
}

/** The settings file's path, without making its folder. */
juce::String settingsPath()
{
    // Getters call this even on a cache hit, so it only builds the path.
    return PathConstants::getPreferredProductDirectory().getChildFile("state/mobile_ui.settings").getFullPathName();
}

// The file in juce::PropertiesFile's XML form (createPropertiesOptions), read as a regular file
// of bounded size without waiting.
std::unique_ptr<SettingsFile> openFile()
{
    return std::make_unique<SettingsFile>(MobileStepperPreferences::getSettingsFile());
}

// Counts only opens made by getters; writes go through openFile directly and leave the count
// alone.
std::unique_ptr<SettingsFile> openFileForRead()
{
    cache().fileReads.fetch_add(1, std::memory_order_relaxed);
    return openFile();
}

void writeValue(const char* key, const juce::var& value)
{
    auto file = openFile();
    file->setValue(key, value);
    file->saveIfNeeded();
}
} // namespace

juce::File MobileStepperPreferences::getSettingsFile()
{
    const juce::File file(settingsPath());
    if (const auto state = file.getParentDirectory(); !state.isDirectory())
        PathConstants::createFolder(state);
    return file;
}

juce::PropertiesFile::Options MobileStepperPreferences::createPropertiesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ONYRLimiterBeta";
    options.filenameSuffix = ".settings";
    options.folderName = PathConstants::getPreferredProductDirectory().getChildFile("state").getFullPathName();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    // Without a process lock, JUCE does not guard the file against other processes.
    options.processLock = nullptr;
    return options;
}

double MobileStepperPreferences::normaliseStepSize(double percent)
{
    // NaN would fail each comparison below and end up as 4, so non-finite input takes the default
    // instead.
    if (!std::isfinite(percent))
        return defaultStepSizePercent;
    static constexpr std::array<double, 5> choices{4.0, 8.0, 10.0, 15.0, 20.0};
    const double clamped = juce::jlimit(4.0, 20.0, percent);
    double best = choices[0];
    // The strict comparison lets the smaller choice win a tie: 9 is 1 away from both 8 and 10 and
    // gives 8, while 30 is clamped to 20.
    for (const double choice : choices)
        if (std::abs(choice - clamped) < std::abs(best - clamped))
            best = choice;
    return best;
}

double MobileStepperPreferences::getStepSizePercent()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock(c.readLock);
    c.keepFor(settingsPath());
    if (!c.stepSizeLoaded)
    {
        const auto file = openFileForRead();
        // The stored number is normalised too, so an edited file holding 9 still yields 8.
        c.stepSizePercent = normaliseStepSize(file->getDoubleValue(stepSizeKey, defaultStepSizePercent));
        c.stepSizeLoaded = true;
    }
    return c.stepSizePercent;
}

void MobileStepperPreferences::setStepSizePercent(double percent)
{
    const double normalised = normaliseStepSize(percent);
    auto& c = cache();
    {
        // The lock covers only the cache update, so getters need not wait for the file write
        // below.
        const std::lock_guard<std::mutex> lock(c.readLock);
        c.keepFor(settingsPath());
        c.stepSizePercent = normalised;
        c.stepSizeLoaded = true;
    }
    writeValue(stepSizeKey, normalised);
}

bool MobileStepperPreferences::isSoundIntroCollapsed()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock(c.readLock);
    c.keepFor(settingsPath());
    if (c.introCollapsed < 0)
    {
        const auto file = openFileForRead();
        // A missing key counts as collapsed.
        c.introCollapsed = file->getBoolValue(introCollapsedKey, true) ? 1 : 0;
    }
    return c.introCollapsed == 1;
}

void MobileStepperPreferences::setSoundIntroCollapsed(bool collapsed)
{
    auto& c = cache();
    {
        const std::lock_guard<std::mutex> lock(c.readLock);
        c.keepFor(settingsPath());
        c.introCollapsed = collapsed ? 1 : 0;
    }
    writeValue(introCollapsedKey, collapsed ? 1 : 0);
}

void MobileStepperPreferences::reloadFromFile()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock(c.readLock);
    // The empty path differs from a loaded file's path, so the values are dropped here and the
    // next getter reads again.
    c.keepFor({});
}

int MobileStepperPreferences::getFileReadCount()
{
    // Needs no lock: the counter is atomic, and relaxed order suffices because no other data
    // depends on it.
    return cache().fileReads.load(std::memory_order_relaxed);
}
