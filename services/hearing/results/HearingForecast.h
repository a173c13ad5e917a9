#pragma once

#include <string>
#include <vector>

// Forecast of the untested upper band (11.2 to 20 kHz) from an embedded average hearing profile
// that matches the listener's age, anchored at the listener's own 10 kHz thresholds, and the
// conversion of thresholds on the test's level scale into dB HL. Pure functions; frequencies are
// compared exactly.
namespace HearingForecast
{
struct AverageProfile
{
    std::string name;
    std::vector<double> frequencies;
    std::vector<double> firstEar;
    std::vector<double> secondEar;
    int minAge = -1;
    int maxAge = -1;
    std::string gender; // empty: any

    /** The first- or second-ear column at exactly this frequency; NaN when it is not listed. */
    double valueAt(bool firstEarColumn, double frequency) const;
};

struct Result
{
    std::vector<double> frequencies;
    std::vector<double> firstEar;
    std::vector<double> secondEar;
    std::vector<bool> isForecast;
    bool applied = false;
    std::string profileName;
    std::string method;
    std::vector<double> addedFrequencies;
};

inline constexpr const char* methodName = "upper_band_avgprofile_v1";

/** The 37 frequencies of the embedded profiles (those of the reference table). */
const std::vector<double>& snapshotFrequencies();

/** avg_minimum, avg_general, avg_20_39, avg_40_59 and avg_60_99, built once. */
const std::vector<AverageProfile>& embeddedAverageProfiles();

/** Trimmed of ASCII white space and with ASCII capitals lowered. */
std::string normaliseGender(std::string gender);

/** The profile for an age and gender, or null; avg_minimum is never chosen. */
const AverageProfile* selectAverageProfile(const std::vector<AverageProfile>& profiles, int age,
                                           const std::string& gender);

/** Adds the unmeasured frequencies of 11200..20000 Hz for a test that stopped below 20 kHz and
     *  was heard at 10 kHz in both ears; otherwise returns the input unchanged. */
Result extendUpperBand(const std::vector<double>& frequencies, const std::vector<double>& firstEar,
                       const std::vector<double>& secondEar, const AverageProfile* profile);

/** Threshold minus the reference level (log-frequency interpolated), floored at 0; NaN stays NaN. */
std::vector<double> thresholdsToDbhl(const std::vector<double>& frequencies, const std::vector<double>& thresholds,
                                     const std::vector<double>& referenceFrequencies,
                                     const std::vector<double>& referenceLevels);
}
