/*
 * Turns the thresholds of one hearing test into a personal full preset and a profile CSV, and
 * chooses the drive its limiter gets. generate() starts from a tier drive based on the hearing
 * loss, then replaces it with the drive derived from the base preset's correction design when that
 * derivation succeeds. The CSV is settled before the drive row and the EQ slot, because its file
 * name supplies the profile name and the anonymous id they use. One GenerationResult is filled
 * along the way, so an early return still carries the values computed up to that point.
 */
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"

#include "params/ParamIds.h"
#include "services/hearing/results/HearingTestResult.h"

#include "common/StimuliInstaller.h"
#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "common/HearingJsonFile.h"
#include "common/Md5Digest.h"
#include "services/hearing/results/HeardDataCleaning.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "services/hearing/results/HearingReferenceLevels.h"
#include "net/ClientDeviceId.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "processor/HearingProfileSlots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const juce::String presetBaseName = "Vezi_Rozoza";

/** Notes where the result could not be kept (the first folder met), and says whether it was one
    in the way: false for a write that failed for any other reason. */
bool noteFolderInTheWay(LocalVeziRozozaGenerator::GenerationResult& result, const juce::File& folder)
{
    const auto inTheWay = StoredFile::folderInTheWay(folder);
    if (inTheWay == juce::File())
        return false;
    // generate() can come here twice, for the profile folder and then for the preset folder. The
    // first finding stays in the result, and the second call still answers true.
    if (result.notKeptIn == juce::File())
    {
        result.notKeptIn = inTheWay;
        result.notKeptInForeignFolder = StoredFile::belongsToAnotherUser(inTheWay);
    }
    return true;
}

std::vector<double> widen(const std::vector<float>& v)
{
    return std::vector<double>(v.begin(), v.end());
}

// The reference level (dB) of a frequency: the table's level index by index when the list is
// the table's own grid, else log-frequency interpolation clamped to the table's ends.
float interpolatedReference(double f)
{
    const auto& freqs = HearingDataCleaning::freqReduceRawList();
    const auto& levels = HearingDataCleaning::referenceList();
    // The two end clamps leave f strictly between the first and last table frequency, so the
    // search below stops on a pair of points that encloses it.
    if (f <= freqs.front())
        return (float) levels.front();
    if (f >= freqs.back())
        return (float) levels.back();
    size_t k = 1;
    while (k < freqs.size() - 1 && freqs[k] < f)
        ++k;
    // The 1e-9 floor keeps the logarithm finite for a zero frequency. The weight runs along the
    // logarithm: between points at 1000 and 4000 Hz, 2000 Hz gives t = 0.5, so the level is the
    // mean of the two.
    const double x0 = std::log10(std::max(freqs[k - 1], 1e-9));
    const double x1 = std::log10(std::max(freqs[k], 1e-9));
    const double x = std::log10(std::max(f, 1e-9));
    const double t = (x - x0) / (x1 - x0);
    return (float) (levels[k - 1] + t * (levels[k] - levels[k - 1]));
}

// The one-decibel bands in which chooseDriveTier() looks at its coin. The limits must match the
// ones there: outside these bands generate() passes 1.0, which cannot pick the upper tier.
bool isBoundaryBand(float m)
{
    return (m >= 8.0f && m < 9.0f) || (m >= 13.0f && m < 14.0f) || (m >= 18.0f && m < 19.0f);
}

// Looks at direct children and returns the first match, or null. The element still belongs to its
// parent, so it must not outlive the preset tree.
juce::XmlElement* childIgnoringCase(juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

// name and path are filled even when nothing could be written, because the preset still carries
// the profile under them. csvPath is set together with ok.
struct ProfileCsvChoice
{
    juce::String csvPath, name, path;
    bool ok = false;
};

// Reuses a CSV of the local profile folder whose name begins with the test name, or writes a new
// one named by the test name and a fresh anonymous id.
ProfileCsvChoice findOrWriteProfileCsv(const juce::String& testName, const std::vector<float>& frequencies,
                                       const std::vector<float>& left, const std::vector<float>& right)
{
    ProfileCsvChoice c;
    // The same sanitized text serves the search and the new file name, so a CSV written by one run
    // is found by the next and its anonymous id stays the same.
    const auto t = PresetFilenameUtils::sanitizePresetFilenameKeepSpaces(testName);
    const auto folder = PathConstants::OnyrExport::getLocalProfileDirectory();

    if (folder.isDirectory())
    {
        for (const auto& file : FolderWalk::filesIn(folder, "*.csv"))
        {
            // A match is returned as it stands, without being rewritten; the first one in the
            // folder walk wins.
            if (file.getFileNameWithoutExtension().startsWith(t) && file.existsAsFile())
            {
                c.csvPath = file.getFullPathName();
                c.name = file.getFileNameWithoutExtension();
                // This is the profile's path as presets name it, with a fixed prefix, and not a
                // place on disk; csvPath holds the full disk path.
                c.path = "User/default/" + file.getFileName();
                c.ok = true;
                return c;
            }
        }
    }

    const juce::String id = "anon-" + juce::Uuid().toString().toLowerCase();
    const juce::String fileName = t + " [id=" + id + "].csv";
    // Removes the four characters of ".csv", so a test named T gives the profile name "T
    // [id=anon-...]", the form anonIdFromProfileName() reads back.
    c.name = fileName.dropLastCharacters(4);
    c.path = "User/default/" + fileName;

    if (c.path.isEmpty() || left.size() != frequencies.size() || right.size() != frequencies.size())
        return c;
    (void) PathConstants::createFolder(folder);
    // Just the part after the last slash is joined to the folder, since the prefix in c.path has
    // no counterpart on disk.
    const auto leaf = c.path.replaceCharacter('\\', '/').fromLastOccurrenceOf("/", false, false);
    const auto target = PathConstants::safeChildFile(folder, leaf);
    if (!target.has_value())
        return c;

    // The right ear is handed over before the left here, the reverse of this function's own
    // parameter order.
    const auto text = HearingProfileCsv::buildText(widen(frequencies), widen(right), widen(left));
    if (AtomicTextFile::write(*target, text) && target->existsAsFile())
    {
        c.csvPath = target->getFullPathName();
        c.ok = true;
    }
    return c;
}

// Takes "anon-12ab" out of "T [id=anon-12ab]". Without the marker, the closing bracket or any text
// between them the answer is empty, and persistLocalDriveRow() then leaves the id in the test file
// as it is.
juce::String anonIdFromProfileName(const juce::String& profileName)
{
    const juce::String marker = "[id=anon-";
    const int at = profileName.indexOf(marker);
    if (at < 0)
        return {};
    const auto rest = profileName.substring(at + marker.length());
    const int end = rest.indexOfChar(']');
    const auto inner = end < 0 ? juce::String() : rest.substring(0, end);
    if (inner.isEmpty())
        return {};
    return ("anon-" + inner).trim();
}
} // namespace

void LocalVeziRozozaGenerator::readOfflineDemographics(const juce::var& root, int& age, juce::String& gender)
{
    // Both outputs are reset before the first check, so a record without a usable profile cannot
    // leave the caller's old values standing.
    age = 0;
    gender = {};
    if (!root.isObject())
        return;
    const auto profile = root.getProperty("profile", {});
    if (!profile.isObject())
        return;
    if (HearingJsonFile::hasValue(profile, "age"))
        age = (int) profile.getProperty("age", 0);
    if (HearingJsonFile::hasValue(profile, "gender"))
        gender = profile.getProperty("gender", {}).toString();
}

bool LocalVeziRozozaGenerator::parseLocalTestFile(const juce::File& file, std::vector<float>& frequencies,
                                                  std::vector<float>& left, std::vector<float>& right,
                                                  juce::String& testName)
{
    frequencies.clear();
    left.clear();
    right.clear();
    testName = {};

    if (!file.existsAsFile())
        return false;
    const auto root = HearingJsonFile::readObject(file, StoredFile::Kind::item);
    if (!root.isObject())
        return false;
    // Set once the root is known to be an object, so the name can be filled even when the function
    // returns false for lack of thresholds.
    testName = file.getFileNameWithoutExtension();
    auto thresholds = HearingTestResult::thresholdsOf(root);
    frequencies = std::move(thresholds.frequencies);
    left = std::move(thresholds.left);
    right = std::move(thresholds.right);
    return !frequencies.empty();
}

LocalVeziRozozaGenerator::HearingLossMetrics
LocalVeziRozozaGenerator::computeHearingLossMetrics(const std::vector<float>& frequencies,
                                                    const std::vector<float>& left, const std::vector<float>& right)
{
    HearingLossMetrics m;
    const size_t n = frequencies.size();
    if (n == 0 || left.size() != n || right.size() != n)
        return m;

    const auto& tableFreqs = HearingDataCleaning::freqReduceRawList();
    const auto& tableLevels = HearingDataCleaning::referenceList();
    // The comparison is exact and covers the whole list: one differing frequency or another length
    // sends all points through the interpolation.
    bool onTableGrid = n == tableFreqs.size();
    for (size_t i = 0; onTableGrid && i < n; ++i)
        onTableGrid = (double) frequencies[i] == tableFreqs[i];

    std::vector<float> losses(n);
    std::vector<float> speech;
    for (size_t i = 0; i < n; ++i)
    {
        const float ref = onTableGrid ? (float) tableLevels[i] : interpolatedReference(frequencies[i]);
        // The loss is the mean of both ears' distance from the reference: with a reference of 10,
        // 20 on the left and 30 on the right give 15.
        losses[i] = 0.5f * ((left[i] - ref) + (right[i] - ref));
        if (frequencies[i] >= 500.0f && frequencies[i] <= 4000.0f)
            speech.push_back(losses[i]);
    }

    m.maxLossDb = *std::max_element(losses.begin(), losses.end());
    float sum = 0.0f;
    for (float l : losses)
        sum += l;
    m.meanLossDb = sum / (float) n;
    // Without a frequency in the speech band the median stays 0, which chooseDriveTier() turns
    // into tier 1 with a drive of 0 dB.
    if (!speech.empty())
    {
        std::sort(speech.begin(), speech.end());
        const size_t s = speech.size();
        // An even count takes the mean of the two middle values: 4, 6, 10 and 12 give 8.
        m.medianSpeechLossDb = (s % 2 == 1) ? speech[s / 2] : 0.5f * (speech[s / 2 - 1] + speech[s / 2]);
    }
    return m;
}

// The coin can lift the tier by one just below a limit, and the drive then starts at the bottom of
// the higher tier. For a loss of 8.4 a coin of 0.2 gives tier 2 and 3.5 dB, while 0.7 gives tier 1
// and about 3.27 dB.
LocalVeziRozozaGenerator::DriveTierChoice LocalVeziRozozaGenerator::chooseDriveTier(float m, float coin)
{
    DriveTierChoice c;
    if (m < 9.0f)
        c.tier = (m >= 8.0f && coin < 0.5f) ? 2 : 1;
    else if (m < 14.0f)
        c.tier = (m >= 13.0f && coin < 0.5f) ? 3 : 2;
    else if (m < 19.0f)
        c.tier = (m >= 18.0f && coin < 0.5f) ? 4 : 3;
    else
        c.tier = 4;

    struct Tier
    {
        // start and span are in dB of loss, low and high in dB of drive.
        float start, span, low, high;
    };
    // Each row begins at the loss and the drive where the one before it ends, so the drive has no
    // jump at a tier limit. Changing one row means changing its neighbours.
    static constexpr Tier tiers[4] = {
        {0.0f, 9.0f, 0.0f, 3.5f}, {9.0f, 5.0f, 3.5f, 6.5f}, {14.0f, 5.0f, 6.5f, 8.2f}, {19.0f, 5.0f, 8.2f, 11.0f}};
    const auto& t = tiers[c.tier - 1];
    // The clamp holds a lifted tier at its low end and a loss above 24 at 11 dB. Inside a tier the
    // drive is linear: a loss of 16 gives x = 0.4 and 6.5 + 1.7 * 0.4 = 7.18 dB.
    const float x = std::clamp((m - t.start) / t.span, 0.0f, 1.0f);
    c.driveDb = t.low + (t.high - t.low) * x;
    return c;
}

juce::File LocalVeziRozozaGenerator::sessionFolder()
{
    return SessionPresetFolder::privateFolder(true);
}

// The file is parsed anew on each call and the caller owns the tree, so generate() can edit it
// without changing the factory file.
std::unique_ptr<juce::XmlElement> LocalVeziRozozaGenerator::loadBasePreset()
{
    const auto folder = PathConstants::getSharedQuozFullFactoryDirectory();
    if (!folder.isDirectory())
        return nullptr;
    const auto matches = FolderWalk::filesIn(folder, "0_START*.xml");
    if (matches.isEmpty())
        return nullptr;
    return PresetService::parsePresetFile(matches.getReference(0));
}

// The same device id gives the same identifier, hence the same preset file name in generate(), so
// a later run writes to the same target.
juce::String LocalVeziRozozaGenerator::presetIdentifierForDevice(const juce::String& deviceId)
{
    return Md5Digest::uuidLayoutOfUtf8("onyr-one:local-pure-theory:" + deviceId);
}

LocalVeziRozozaGenerator::GenerationResult LocalVeziRozozaGenerator::generate(const juce::File& testFile)
{
    if (const auto stored = HearingTestResult::readStored(testFile))
        return generate(*stored);
    GenerationResult result;
    result.errorMessage = parseError;
    return result;
}

LocalVeziRozozaGenerator::GenerationResult LocalVeziRozozaGenerator::generate(const HearingTestResult& test)
{
    GenerationResult result;
    const auto& frequencies = test.thresholds.frequencies;
    const auto& left = test.thresholds.left;
    const auto& right = test.thresholds.right;
    const auto& testFile = test.testFile;
    if (test.thresholds.empty())
    {
        result.errorMessage = parseError;
        return result;
    }

    const auto metrics = computeHearingLossMetrics(frequencies, left, right);
    result.maxLossDb = metrics.maxLossDb;
    result.meanLossDb = metrics.meanLossDb;
    result.medianSpeechLossDb = metrics.medianSpeechLossDb;
    // A random number is drawn just for the boundary bands, where two runs on the same test may
    // land in different tiers. The 1.0 used elsewhere keeps the lower tier.
    const float coin = isBoundaryBand(metrics.medianSpeechLossDb) ? juce::Random::getSystemRandom().nextFloat() : 1.0f;
    const auto tier = chooseDriveTier(metrics.medianSpeechLossDb, coin);
    result.driveTier = tier.tier;
    result.forecastDriveDb = tier.driveDb;
    // The tier drive stands in until the derivation below succeeds; forecastDriveDb keeps it
    // either way.
    result.driveDb = tier.driveDb;
    result.driveAlgorithmVersion = "threshold_v1";

    auto preset = loadBasePreset();
    if (preset == nullptr)
    {
        // Says what was not found, where, and how the factory presets come back.
        const auto folder = PathConstants::getSharedQuozFullFactoryDirectory();
        // loadBasePreset() returns null both for a missing and for an unreadable preset, so the
        // folder is looked at again to tell the two apart in the message.
        const bool present = folder.isDirectory() && !FolderWalk::filesIn(folder, "0_START*.xml").isEmpty();
        result.errorMessage =
            juce::String(baseTemplateError) + ": "
            + (present
                   ? "the factory preset matching \"0_START*.xml\" in " + folder.getFullPathName() + " cannot be read"
                   : "no factory preset matching \"0_START*.xml\" in " + folder.getFullPathName())
            + ". " + juce::String(baseTemplateRemedy).replace("{installer}", StimuliInstaller::command());
        return result;
    }

    // Runs on the base preset before its EQ settings are edited below. A failed derivation does
    // not end the generation: the tier drive and "threshold_v1" remain.
    const auto derivation = computeIrDriveFromVeziRozozaPreset(preset.get(), frequencies, left, right);
    if (derivation.ok)
    {
        result.irRecommendedDriveDb = derivation.recommendedDriveDb;
        result.driveDb = derivation.recommendedDriveDb;
        result.driveAlgorithmVersion = "ir_v1";
    }

    const auto userFolder = PathConstants::getSharedQuozFullUserDirectory();
    if (!userFolder.isDirectory())
        (void) PathConstants::createFolder(userFolder);
    result.presetName = presetBaseName;

    const auto identifier = presetIdentifierForDevice(ClientDeviceId::getOrCreate());
    preset->setAttribute("name", result.presetName);
    preset->setAttribute("preset_uuid", identifier);
    preset->setAttribute("isFactory", 0);

    const auto csv = findOrWriteProfileCsv(test.testName(), frequencies, left, right);
    result.profileName = csv.name;
    result.profilePath = csv.path;
    result.profileCsvPath = csv.csvPath;
    // A profile folder that takes no writes keeps no CSV: the preset carries the profile all the
    // same, and the listener is told that it is not kept.
    if (!csv.ok && !noteFolderInTheWay(result, PathConstants::OnyrExport::getLocalProfileDirectory()))
    {
        result.errorMessage = "Failed to write profile CSV for local Vezi Rozoza generation";
        return result;
    }

    juce::String ignoredError;
    // The return value and the error text are left unused, so a test file that cannot take the
    // drive row does not stop the preset from being made.
    persistLocalDriveRow(testFile, anonIdFromProfileName(result.profileName), result.forecastDriveDb, derivation,
                         "local_vezi_rozoza", ignoredError);

    auto* eq = childIgnoringCase(*preset, "EQ_PARAMS");
    if (eq == nullptr)
    {
        result.errorMessage = "Failed to update preset with hearing profile data";
        return result;
    }
    result.profile.name = result.profileName;
    result.profile.path = result.profilePath;
    result.profile.frequencies.addArray(frequencies.data(), static_cast<int>(frequencies.size()));
    result.profile.leftEarDb.addArray(left.data(), static_cast<int>(left.size()));
    result.profile.rightEarDb.addArray(right.data(), static_cast<int>(right.size()));
    HearingProfileSlots::writeLocal(*eq, 0, result.profile);
    // A mode other than 0 is set back to 0; an absent attribute stays absent.
    if (eq->hasAttribute(ParamIds::htMode) && eq->getIntAttribute(ParamIds::htMode) != 0)
        eq->setAttribute(ParamIds::htMode, 0);

    if (auto* limiter = childIgnoringCase(*preset, "LIMITER_PARAMS"))
        limiter->setAttribute(ParamIds::drive, (double) result.driveDb);

    const auto fileName =
        PresetFilenameUtils::sanitizePresetFilenameKeepSpaces(result.presetName) + " [id=" + identifier + "].xml";
    const auto target = PathConstants::safeChildFile(userFolder, fileName);
    // The preset goes to the user folder first. The session folder is tried when that write failed
    // because a folder is in the way; any other failure just records the target that was not
    // written.
    if (target.has_value() && PresetService::writePresetFile(*target, *preset))
        result.presetPath = target->getFullPathName();
    else if (target.has_value() && noteFolderInTheWay(result, userFolder))
    {
        // Its folder takes no writes: made for this session, in its own folder, which goes with it.
        const auto session = SessionPresetFolder::forThisSession();
        // Without a session folder there is no target, so presetPath and presetNotWritten both
        // stay empty and sessionRefusal carries the reason.
        const auto there =
            session.folder != juce::File() ? PathConstants::safeChildFile(session.folder, fileName) : std::nullopt;
        // 0600 is octal: reading and writing for the owner, nothing for others.
        if (there.has_value() && AtomicTextFile::write(*there, preset->toString(), 0600))
            result.presetPath = there->getFullPathName();
        else if (there.has_value())
            result.presetNotWritten = *there;
        result.sessionRefusal = session.why;
        result.sessionFolder = session.folder != juce::File() ? session.folder : session.privateFolder;
    }
    else if (target.has_value())
        result.presetNotWritten = *target;

    // The one check behind all the branches above, including a file name that gave no target. The
    // file must exist on disk, whatever the writer reported.
    if (result.presetPath.isEmpty() || !juce::File(result.presetPath).existsAsFile())
    {
        // What failed is in the result, for the listener to be told why.
        result.errorMessage = "Failed to save Vezi Rozoza preset";
        return result;
    }
    result.success = true;
    return result;
}
