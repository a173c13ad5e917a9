/*
 * Keeps a process-wide table from a profile's reference to its drive in dB, with one mutex that
 * setDriveDb holds while it writes.
 */
#include "services/hearing/drive/AverageProfileDriveStore.h"

namespace AverageProfileDriveStore
{
std::mutex& mutex()
{
    static std::mutex storeMutex;
    return storeMutex;
}

std::map<std::string, double>& table()
{
    static std::map<std::string, double> drives;
    return drives;
}

void setDriveDb(const juce::String& refId, double driveDb)
{
    if (refId.isEmpty())
        return;
    const std::lock_guard<std::mutex> guard(mutex());
    table()[refId.toStdString()] = driveDb;
}
}
