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
    std::mutex readLock; // held across a first read, so that concurrent first reads read once
    std::atomic<bool> stepSizeLoaded{false};
    std::atomic<double> stepSizePercent{MobileStepperPreferences::defaultStepSizePercent};
    std::atomic<int> introCollapsed{-1}; // -1 until read, then 0 or 1
    std::atomic<int> fileReads{0};
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// The file in juce::PropertiesFile's XML form (createPropertiesOptions), read as a regular file
// of bounded size without waiting.
std::unique_ptr<SettingsFile> openFile()
{
    return std::make_unique<SettingsFile>(MobileStepperPreferences::getSettingsFile());
}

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
    const auto state = PathConstants::getPreferredProductDirectory().getChildFile("state");
    if (!state.isDirectory())
        PathConstants::createFolder(state);
    return state.getChildFile("mobile_ui.settings");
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
    options.processLock = nullptr;
    return options;
}

double MobileStepperPreferences::normaliseStepSize(double percent)
{
    if (!std::isfinite(percent))
        return defaultStepSizePercent;
    static constexpr std::array<double, 5> choices{4.0, 8.0, 10.0, 15.0, 20.0};
    const double clamped = juce::jlimit(4.0, 20.0, percent);
    double best = choices[0];
    for (const double choice : choices)
        if (std::abs(choice - clamped) < std::abs(best - clamped))
            best = choice;
    return best;
}

double MobileStepperPreferences::getStepSizePercent()
{
    auto& c = cache();
    if (!c.stepSizeLoaded.load(std::memory_order_acquire))
    {
        const std::lock_guard<std::mutex> lock(c.readLock);
        if (!c.stepSizeLoaded.load(std::memory_order_relaxed))
        {
            const auto file = openFileForRead();
            c.stepSizePercent.store(normaliseStepSize(file->getDoubleValue(stepSizeKey, defaultStepSizePercent)),
                                    std::memory_order_relaxed);
            c.stepSizeLoaded.store(true, std::memory_order_release);
        }
    }
    return c.stepSizePercent.load(std::memory_order_relaxed);
}

void MobileStepperPreferences::setStepSizePercent(double percent)
{
    const double normalised = normaliseStepSize(percent);
    auto& c = cache();
    {
        const std::lock_guard<std::mutex> lock(c.readLock);
        c.stepSizePercent.store(normalised, std::memory_order_relaxed);
        c.stepSizeLoaded.store(true, std::memory_order_release);
    }
    writeValue(stepSizeKey, normalised);
}

bool MobileStepperPreferences::isSoundIntroCollapsed()
{
    auto& c = cache();
    int state = c.introCollapsed.load(std::memory_order_acquire);
    if (state < 0)
    {
        const std::lock_guard<std::mutex> lock(c.readLock);
        state = c.introCollapsed.load(std::memory_order_relaxed);
        if (state < 0)
        {
            const auto file = openFileForRead();
            state = file->getBoolValue(introCollapsedKey, true) ? 1 : 0;
            c.introCollapsed.store(state, std::memory_order_release);
        }
    }
    return state == 1;
}

void MobileStepperPreferences::setSoundIntroCollapsed(bool collapsed)
{
    auto& c = cache();
    {
        const std::lock_guard<std::mutex> lock(c.readLock);
        c.introCollapsed.store(collapsed ? 1 : 0, std::memory_order_release);
    }
    writeValue(introCollapsedKey, collapsed ? 1 : 0);
}

void MobileStepperPreferences::reloadFromFile()
{
    auto& c = cache();
    const std::lock_guard<std::mutex> lock(c.readLock);
    c.stepSizeLoaded.store(false, std::memory_order_release);
    c.stepSizePercent.store(defaultStepSizePercent, std::memory_order_relaxed);
    c.introCollapsed.store(-1, std::memory_order_release);
}

int MobileStepperPreferences::getFileReadCount()
{
    return cache().fileReads.load(std::memory_order_relaxed);
}
