/*
 * Runs the local preset generator end to end in a temporary home and inspects what it leaves on
 * disk. Each generator test writes a base preset, a hearing test file or both, calls generate, and
 * then reads back the preset XML, the profile CSV, the drive row in the test file and the drive
 * store. The anonymous profile id ties the CSV, the drive row and the store together, while the
 * preset's identifier depends on the device alone. Failures and unwritable folders are covered
 * too, since some results are still produced in those cases.
 */
#include "common/StimuliInstaller.h"
#include "common/PathConstants.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "net/ClientDeviceId.h"
#include "processor/ProfileBlobUtils.h"
#include "common/UuidUtils.h"
#include "tests/hearing/derivation/DerivationTestSupport.h"

#include "tests/support/ReadOverride.h"

#include <sys/stat.h>

#include <regex>

using LVR = LocalVeziRozozaGenerator;
using namespace derivationtest;

TEST(LocalPresetIdentifier, DerivedFromTheDeviceIdentifier)
{
    // MD5("onyr-one:local-pure-theory:<id>") = 28853829545926b47646999e32a954e0; characters 12 and
    // 16 become "5" and "8".
    const auto id = LVR::presetIdentifierForDevice("0f3c2a9e-1b4d-4c6e-8f7a-5b3c2d1e0f9a");
    // The digest is cut 8-4-4-4-12. Character 12 turns 26b4 into 56b4 and character 16 turns 7646
    // into 8646, which puts valid version and variant digits in the places where a UUID carries
    // them.
    EXPECT_EQ(id, "28853829-5459-56b4-8646-999e32a954e0");
    EXPECT_TRUE(UuidUtils::isValidUuid(id));
    EXPECT_NE(LVR::presetIdentifierForDevice("another"), id);
}

namespace
{
// Gives each test its own home directory and a device id that no other test has seen. The static
// helpers write into folders resolved through PathConstants, so they are meant to be called while
// home is alive.
class LocalPresetGenerator : public ::testing::Test
{
protected:
    // The home member is already constructed when this body runs, so the next id is looked up
    // under the temporary home and not taken from an earlier test's cache.
    LocalPresetGenerator() { ClientDeviceId::forgetCachedIdForTesting(); }
    // Runs before home is destroyed; an id cached here would otherwise outlive the directory it
    // belongs to.
    ~LocalPresetGenerator() override { ClientDeviceId::forgetCachedIdForTesting(); }

    tessaly::test::TempHome home;

    // Builds a base preset whose starting values differ from what the generator must write:
    // factory flag 1, htMode 2, profile name "old", drive 1.5. keepMe, ceiling and
    // CROSSFEED_PARAMS are there to show that unrelated content survives. The flags leave out one
    // element each, for the tests of incomplete presets.
    static juce::String basePresetText(bool withEq = true, bool withLimiter = true, const char* htMode = "2")
    {
        juce::String eq = "<EQ_PARAMS htMode=\"" + juce::String(htMode)
                          + "\" firSize=\"4096\" globCorrUp=\"0.6\" keepMe=\"1\" htProfile0Name=\"old\"";
        const char* families[] = {"Ref", "Htb", "MsM", "MsS", "LrP", "LrL", "LrR", "Cr"};
        // Five edges divide the range into six bands, hence k below 5 for the edges and i below 6
        // for the band parameters of each family.
        const double edges[] = {250, 1000, 4000, 8000, 16000};
        for (const char* f : families)
        {
            for (int k = 0; k < 5; ++k)
                eq << " cvBandFreq" << f << k << "=\"" << edges[k] << "\"";
            for (int i = 0; i < 6; ++i)
                eq << " bandParam" << f << "B" << i << "P0=\"1\"";
        }
        eq << "/>";
        juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ONYR_FULL_PRESET name=\"0_START\" "
                            "preset_uuid=\"00000000-0000-4000-8000-000000000000\" isFactory=\"1\">";
        if (withEq)
            text << eq;
        if (withLimiter)
            text << "<LIMITER_PARAMS drive=\"1.5\" ceiling=\"-1\"/>";
        text << "<CROSSFEED_PARAMS amount=\"0.25\"/></ONYR_FULL_PRESET>";
        return text;
    }

    // The name only has to match "0_START*.xml", the pattern the generator's error message quotes.
    // A second call replaces the text, which the failure test relies on to swap presets between
    // runs.
    static void writeBasePreset(const juce::String& text)
    {
        writeRaw(PathConstants::getSharedQuozFullFactoryDirectory().getChildFile("0_START_Base.xml"), text);
    }

    // Writes a test whose loss is known at every grid frequency: lossDb plus a small slope that
    // differs between the ears, so swapped ears would show. At 1000 Hz with lossDb 12, left is
    // 8.5184 + 12 + 0.5 = 21.0184 and right is 21.2184.
    static juce::File writeTest(const juce::String& name, double lossDb)
    {
        // DynamicObject is reference counted; the juce::var built from root at the end takes
        // ownership, so there is no delete here.
        auto* root = new juce::DynamicObject();
        root->setProperty("id", 25001234);
        root->setProperty("mode", "anonymous");
        const auto& f = HearingDataCleaning::freqReduceRawList();
        const auto& r = HearingDataCleaning::referenceList();
        std::vector<double> freqs(f.begin(), f.end()), left, right;
        for (size_t i = 0; i < f.size(); ++i)
        {
            left.push_back(r[i] + lossDb + f[i] * 0.0005);
            right.push_back(r[i] + lossDb + f[i] * 0.0007);
        }
        root->setProperty("results_clean", resultsClean(freqs, left, right));
        return writeRaw(PathConstants::TessalyData::testsDirFile().getChildFile(name),
                        juce::JSON::toString(juce::var(root)));
    }

    static juce::Array<juce::File> csvFiles()
    {
        return PathConstants::OnyrExport::getLocalProfileDirectory().findChildFiles(juce::File::findFiles, false,
                                                                                    "*.csv");
    }
};
} // namespace

TEST_F(LocalPresetGenerator, WritesThePersonalPresetProfileAndDriveRow)
{
    writeBasePreset(basePresetText());
    const auto test = writeTest("anonymous-test-20250101-101010.json", 12.0);

    const auto r = LVR::generate(test);
    ASSERT_TRUE(r.success) << r.errorMessage;
    EXPECT_TRUE(r.errorMessage.isEmpty());
    EXPECT_EQ(r.presetName, "Vezi_Rozoza");
    EXPECT_EQ(r.driveAlgorithmVersion, "ir_v1");
    EXPECT_GT(r.irRecommendedDriveDb, 0.0f);
    // With a full base preset the final drive is the impulse-response recommendation itself; the
    // "ir_v1" version string marks that path, as against "threshold_v1" in the failure test.
    EXPECT_EQ(r.driveDb, r.irRecommendedDriveDb);
    EXPECT_GE(r.driveTier, 1);
    // Each loss is 12 dB plus the mean slope of the two ears, 0.0006 dB per Hz, for example 12.6
    // at 1000 Hz, so the median has to lie above 12.
    EXPECT_GT(r.medianSpeechLossDb, 12.0f);

    // The preset file: named by the installation's identifier, carrying profile and drive.
    const auto identifier = LVR::presetIdentifierForDevice(ClientDeviceId::getOrCreate());
    // Asked for after generate, this must return the id the generator itself used; a new id on
    // each call would break the file name check below.
    const auto presetFile = juce::File(r.presetPath);
    EXPECT_EQ(presetFile.getParentDirectory(), PathConstants::getSharedQuozFullUserDirectory());
    EXPECT_EQ(presetFile.getFileName(), "Vezi_Rozoza [id=" + identifier + "].xml");
    const auto xml = juce::parseXML(presetFile);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("name"), "Vezi_Rozoza");
    EXPECT_EQ(xml->getStringAttribute("preset_uuid"), identifier);
    EXPECT_EQ(xml->getStringAttribute("isFactory"), "0");
    const auto* eq = xml->getChildByName("EQ_PARAMS");
    ASSERT_NE(eq, nullptr);
    // The base preset carried htMode 2, so 0 shows that the generator rewrote it.
    EXPECT_EQ(eq->getStringAttribute("htMode"), "0");
    EXPECT_EQ(eq->getStringAttribute("keepMe"), "1");
    EXPECT_EQ(eq->getStringAttribute("htProfile0Name"), r.profileName);
    EXPECT_EQ(eq->getStringAttribute("htProfile0Path"), r.profilePath);
    // getStringAttribute also returns an empty string for an attribute that does not exist, so its
    // presence needs a check of its own before the empty value means anything.
    EXPECT_TRUE(eq->hasAttribute("htProfile0Ref"));
    EXPECT_EQ(eq->getStringAttribute("htProfile0Ref"), "");
    std::vector<float> bf, bl, br;
    ASSERT_TRUE(ProfileBlobUtils::decode(eq->getStringAttribute("profile0_blob"), bf, bl, br));
    EXPECT_EQ(bf.size(), 37u);
    EXPECT_EQ(bf.front(), 125.0f);
    // Index 4 is 1000 Hz on the 37-point grid. The blob stores floats, hence the wider tolerance,
    // and decodes to left before right, the reverse of the CSV's column order.
    EXPECT_NEAR(bl[4], 8.518437775716636 + 12.0 + 0.5, 1e-4);
    EXPECT_NEAR(br[4], 8.518437775716636 + 12.0 + 0.7, 1e-4);
    // Only the drive in this element is replaced; the base value was 1.5, and the ceiling next to
    // it must stay.
    EXPECT_DOUBLE_EQ(xml->getChildByName("LIMITER_PARAMS")->getDoubleAttribute("drive"), (double) r.driveDb);
    EXPECT_EQ(xml->getChildByName("LIMITER_PARAMS")->getStringAttribute("ceiling"), "-1");
    EXPECT_EQ(xml->getChildByName("CROSSFEED_PARAMS")->getStringAttribute("amount"), "0.25");

    // The hearing-profile CSV: named by the test and a fresh anonymous id, right ear first.
    EXPECT_TRUE(std::regex_match(r.profileName.toStdString(),
                                 std::regex(R"(anonymous-test-20250101-101010 \[id=anon-[0-9a-f]{32}\])")))
        << r.profileName;
    // profilePath is the short form stored in the preset, while profileCsvPath is the full path
    // used to open the file.
    EXPECT_EQ(r.profilePath, "User/default/" + r.profileName + ".csv");
    const juce::File csv(r.profileCsvPath);
    EXPECT_EQ(csv.getParentDirectory(), PathConstants::OnyrExport::getLocalProfileDirectory());
    const auto lines = juce::StringArray::fromTokens(csv.loadFileAsString(), "\n", "");
    ASSERT_EQ(lines.size(), 39); // header, 37 rows, the empty rest after the last line end
    // The file uses CRLF line ends; splitting at "\n" alone leaves the "\r" at the end of each
    // row.
    EXPECT_EQ(lines[0], "freqReducedClean,rightResultsClean,leftResultsClean\r");
    EXPECT_EQ(lines[1], "125,40.3742,40.3492\r"); // 28.2867 + 12 + 125 * 0.0007 and * 0.0005
    EXPECT_EQ(lines[5], "1000,21.2184,21.0184\r");
    EXPECT_TRUE(lines[38].isEmpty());

    // The drive row in the test file names the same anonymous id; the store has the drive.
    const auto root = readJson(test);
    // Cuts the id out of the profile name, for example "anon-" and 32 hex digits from between
    // "[id=" and "]", to follow it into the test file and the store.
    const auto anonId =
        r.profileName.fromFirstOccurrenceOf("[id=", false, false).upToFirstOccurrenceOf("]", false, false);
    EXPECT_EQ(root["anon_profile_id"].toString(), anonId);
    EXPECT_NEAR((double) root["drive_db"], (double) r.driveDb, 1e-9);
    EXPECT_NEAR((double) root["forecast_drive_db"], (double) r.forecastDriveDb, 1e-9);
    EXPECT_EQ(root["drive_extra_metrics"]["seed_source"].toString(), "local_vezi_rozoza");
    double stored = 0;
    // The store is keyed by the anonymous profile id and not by the preset's identifier.
    ASSERT_TRUE(ServerProfileDriveStore::readDriveDb(anonId, stored));
    EXPECT_NEAR(stored, (double) r.driveDb, 1e-9);
}

TEST_F(LocalPresetGenerator, SecondRunReplacesTheSamePresetAndReusesTheProfile)
{
    writeBasePreset(basePresetText());
    const auto test = writeTest("Morning test.json", 5.0);
    const auto first = LVR::generate(test);
    ASSERT_TRUE(first.success) << first.errorMessage;
    const auto second = LVR::generate(test);
    ASSERT_TRUE(second.success) << second.errorMessage;

    // Both runs share one device id and therefore one preset file name, so the second run
    // overwrites the first.
    EXPECT_EQ(second.presetPath, first.presetPath);
    EXPECT_EQ(second.profileCsvPath, first.profileCsvPath);
    EXPECT_EQ(second.profileName, first.profileName);
    // Comparing the returned names would not reveal a stray extra file, so the folders are counted
    // as well.
    EXPECT_EQ(csvFiles().size(), 1);
    EXPECT_EQ(PathConstants::getSharedQuozFullUserDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.xml"), 1);
}

TEST_F(LocalPresetGenerator, KeepsWhatTheBasePresetDoesNotCarry)
{
    // htMode 0 stays; without LIMITER_PARAMS the preset still saves, with no drive written.
    writeBasePreset(basePresetText(true, false, "0"));
    const auto r = LVR::generate(writeTest("t.json", 20.0));
    ASSERT_TRUE(r.success) << r.errorMessage;
    const auto xml = juce::parseXML(juce::File(r.presetPath));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildByName("EQ_PARAMS")->getStringAttribute("htMode"), "0");
    // The generator does not add a LIMITER_PARAMS element just to have a place for the drive.
    EXPECT_EQ(xml->getChildByName("LIMITER_PARAMS"), nullptr);
}

TEST_F(LocalPresetGenerator, FailuresSayWhereTheyStopped)
{
    // No base preset: the metrics and tier are known, nothing is written.
    const auto test = writeTest("t.json", 10.0);
    // Kept to show at the end of this step that a run without a base preset does not touch the
    // test file, not even to add a drive row.
    const auto before = test.loadFileAsString();
    auto r = LVR::generate(test);
    EXPECT_FALSE(r.success);
    const auto folder = PathConstants::getSharedQuozFullFactoryDirectory().getFullPathName();
    EXPECT_EQ(r.errorMessage, "Failed to load base preset template (0_START.xml): no factory preset matching "
                              "\"0_START*.xml\" in "
                                  + folder + ". Restart Tessaly, or run " + StimuliInstaller::command()
                                  + ", to install the missing factory presets");
    EXPECT_FALSE(r.errorMessage.contains("hearing test")) << "the test was read: it is not what is missing";
    // The loss metrics and the tier come from the thresholds alone, so they are filled in although
    // the base preset is missing; only the drive derivation falls back, to "threshold_v1".
    EXPECT_GT(r.medianSpeechLossDb, 0.0f);
    EXPECT_GE(r.driveTier, 1);
    EXPECT_EQ(r.driveAlgorithmVersion, "threshold_v1");
    EXPECT_TRUE(r.presetName.isEmpty());
    EXPECT_EQ(test.loadFileAsString(), before);

    // An unparsable base preset fails the same way, saying that it cannot be read.
    writeBasePreset("this is not XML");
    EXPECT_EQ(LVR::generate(test).errorMessage,
              "Failed to load base preset template (0_START.xml): the factory preset matching \"0_START*.xml\" in "
                  + folder + " cannot be read. "
                  + juce::String(LVR::baseTemplateRemedy).replace("{installer}", StimuliInstaller::command()));

    // An unreadable test file.
    writeBasePreset(basePresetText());
    const auto bad = writeRaw(PathConstants::TessalyData::testsDirFile().getChildFile("bad.json"), "{ nope");
    r = LVR::generate(bad);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.errorMessage, "Failed to parse hearing test data from local file");
    // Parsing comes first: with no thresholds, no tier is chosen and the field keeps 0, which is
    // outside the real tiers 1 to 4.
    EXPECT_EQ(r.driveTier, 0);

    // No EQ_PARAMS: the profile and the drive row are written, the preset is not.
    writeBasePreset(basePresetText(false));
    r = LVR::generate(test);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.errorMessage, "Failed to update preset with hearing profile data");
    // These results are written before the preset is updated and are not rolled back when that
    // update fails, so a caller may find a profile on disk after success is false.
    EXPECT_TRUE(juce::File(r.profileCsvPath).existsAsFile());
    EXPECT_TRUE(readJson(test).hasProperty("drive_db"));
    EXPECT_EQ(r.driveAlgorithmVersion, "threshold_v1"); // the derivation needs EQ_PARAMS too
    EXPECT_TRUE(r.presetPath.isEmpty());
    EXPECT_EQ(PathConstants::getSharedQuozFullUserDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.xml"), 0);
}

TEST_F(LocalPresetGenerator, AFolderInTheWayMakesThePresetForTheSessionAloneAndSaysWhichFolder)
{
    // As after a start with sudo: the folder the preset, or its profile, belongs in takes no writes.
    // The thread may write only where an ordinary user may.
    const auto runtime = home.root.getChildFile("run");
    // Mode 0700 matters: the generator refuses a private folder that is open to others, as the end
    // of this test shows for the folder inside this one.
    ASSERT_EQ(::mkdir(runtime.getFullPathName().toRawUTF8(), 0700), 0);
    // Must be set before the first generate call, because the session folder is placed under this
    // directory.
    home.set("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());
    writeBasePreset(basePresetText());
    const auto test = writeTest("t.json", 12.0);
    const auto presets = PathConstants::getSharedQuozFullUserDirectory();
    const auto profiles = PathConstants::OnyrExport::getLocalProfileDirectory();
    // Both folders have to exist now, since chmod needs something to act on and the generator
    // could not create them below a read-only parent.
    ASSERT_TRUE(presets.createDirectory().wasOk() && profiles.createDirectory().wasOk());
    // readOnly is the folder that loses its write permission; inTheWay is the folder the result
    // must name. They differ in the last case, where both targets are blocked and the profiles'
    // folder is the one reported.
    struct Case
    {
        const char* label;
        juce::File readOnly, inTheWay;
    };
    for (const auto& c :
         {Case{"the presets' folder", presets, presets}, Case{"the profiles' folder", profiles, profiles},
          Case{"the whole shared folder", PathConstants::getSharedDirectory(), profiles}})
    {
        SCOPED_TRACE(c.label);
        // Clears the previous round's files so that the counts at the end of the loop describe
        // this round alone. It needs the folders writable again, which the previous round took
        // care of.
        for (const auto& folder : {presets, profiles})
            for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
                ASSERT_TRUE(file.deleteFile());
        // The whole shared folder: every folder in it takes no writes either.
        const auto readOnly = c.readOnly == PathConstants::getSharedDirectory()
                                  ? juce::Array<juce::File>{presets, profiles, c.readOnly}
                                  : juce::Array<juce::File>{c.readOnly};
        for (const auto& folder : readOnly)
            ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0555), 0);
        // Declared outside the block so that the result outlives the permission override.
        LVR::GenerationResult r;
        {
            // Root is not bound by permission bits, so without this the 0555 modes would prove
            // nothing in a run as root. The scope holds generate alone, and the chmod calls run
            // with the thread's usual rights.
            const tessaly::test::ScopedReadOverride ordinaryUser(false);
            r = LVR::generate(test);
        }
        // Restored before any check on the result: a failing ASSERT leaves the test at once, and
        // an ordinary user cannot delete files from a folder left at 0555.
        for (const auto& folder : readOnly)
            ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0755), 0);

        ASSERT_TRUE(r.success) << r.errorMessage;
        // An unwritable folder does not make the run fail. success stays true and notKeptIn tells
        // the caller what was not kept.
        EXPECT_EQ(r.notKeptIn, c.inTheWay);
        EXPECT_FALSE(r.notKeptInForeignFolder) << "the listener's own folder, made read-only";
        const juce::File preset(r.presetPath);
        // True in the second case only; there the preset goes to its normal folder and just the
        // CSV is missing.
        const bool presetsTakeWrites = c.readOnly == profiles;
        // The process id in the name keeps the folders of processes running at the same time
        // apart.
        const auto session = runtime.getChildFile("tessaly/session-" + juce::String((int) ::getpid()));
        EXPECT_EQ(preset.getParentDirectory(), presetsTakeWrites ? presets : session);
        // The struct keyword is required because a function named stat hides the type name.
        struct stat info
        {};
        ASSERT_EQ(::stat(r.presetPath.toRawUTF8(), &info), 0);
        if (!presetsTakeWrites)
            EXPECT_EQ(info.st_mode & 0777, 0600u) << "the listener's hearing, readable by the listener alone";
        const auto xml = juce::parseXML(preset);
        ASSERT_NE(xml, nullptr);
        std::vector<float> f, left, right;
        EXPECT_TRUE(ProfileBlobUtils::decode(xml->getChildByName("EQ_PARAMS")->getStringAttribute("profile0_blob"), f,
                                             left, right))
            << "the preset carries the profile, kept or not";
        // The result carries the profile itself, so a caller can use all 37 points even when no
        // CSV was kept.
        EXPECT_EQ(r.profile.frequencies.size(), 37);
        EXPECT_EQ(presets.getNumberOfChildFiles(juce::File::findFiles), presetsTakeWrites ? 1 : 0);
        // The CSV is written only when the presets' folder alone is blocked; the other two cases
        // close the profiles' folder.
        EXPECT_EQ(csvFiles().size(), c.readOnly == presets ? 1 : 0);
    }

    // The session's own folder goes, with the preset it holds, when the session ends.
    const auto privateFolder = LVR::sessionFolder();
    const auto session = privateFolder.getChildFile("session-" + juce::String((int) ::getpid()));
    // Two of the rounds saved here, but under the same device-based name, so one file remains.
    ASSERT_EQ(session.getNumberOfChildFiles(juce::File::findFiles, "*.xml"), 1);
    // Removes this process's session folder only; the private folder above it stays for other
    // sessions.
    SessionPresetFolder::endThisSession();
    EXPECT_FALSE(session.exists());
    EXPECT_TRUE(privateFolder.isDirectory());

    // A private folder that is not the listener's private one is never used, and the failure to
    // make the preset says why.
    ASSERT_EQ(::chmod(privateFolder.getFullPathName().toRawUTF8(), 0755), 0);
    EXPECT_EQ(LVR::sessionFolder(), juce::File());
    // With the presets' folder blocked as well, there is no place left for the preset, and the run
    // has to fail.
    ASSERT_EQ(::chmod(presets.getFullPathName().toRawUTF8(), 0555), 0);
    LVR::GenerationResult r;
    {
        const tessaly::test::ScopedReadOverride ordinaryUser(false);
        r = LVR::generate(test);
    }
    ASSERT_EQ(::chmod(presets.getFullPathName().toRawUTF8(), 0755), 0);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.notKeptIn, presets);
    EXPECT_EQ(r.sessionRefusal, SessionPresetFolder::Refusal::openToOthers);
    // The result names the refused folder although LVR::sessionFolder() now returns an empty File,
    // so a message can still point at it. This is why privateFolder was fetched before its mode
    // changed.
    EXPECT_EQ(r.sessionFolder, privateFolder);
    EXPECT_EQ(privateFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << "nothing went into it";
}
