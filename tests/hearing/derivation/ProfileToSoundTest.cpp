// The personal sound against the profile it is made from, through the chain a listener uses
// offline: a stored hearing test, the local generator PERSONALIZE runs, the full-preset loader and
// the real processor. Pink noise is rendered with PERSONAL and with ORIGINAL, and what PERSONAL
// adds in each octave band is set against the hearing correction the design kernel computes for
// that profile with the personal preset's own settings.

#include "common/PathConstants.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/presets/FactoryPresets.h"
#include "services/presets/PresetService.h"
#include "tests/hearing/derivation/DerivationTestSupport.h"
#include "tests/hearing/derivation/PersonalSoundFixture.h"
#include "tests/support/PinkNoise.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <functional>
#include <map>

using namespace derivationtest;

namespace
{
using personalsound::kBlock;
using personalsound::kRate;
constexpr int kFftOrder = 13; // 8192 points, 5.9 Hz apart
constexpr int kFftSize = 1 << kFftOrder;
const double kOctaves[] = {125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0};
constexpr int kBands = 7;

/** A hearing loss in dB HL, straight in log frequency between the points given and level with
    the nearest point outside them. */
struct Profile
{
    const char* name;
    std::vector<std::pair<double, double>> points;

    double lossAt(double hz) const
    {
        if (hz <= points.front().first)
            return points.front().second;
        for (size_t i = 1; i < points.size(); ++i)
            if (hz <= points[i].first)
            {
                const auto [f0, l0] = points[i - 1];
                const auto [f1, l1] = points[i];
                return l0 + (l1 - l0) * std::log(hz / f0) / std::log(f1 / f0);
            }
        return points.back().second;
    }
};

/** Per octave band, in dB. */
using Bands = std::array<double, kBands>;

/** Averaged power spectrum of the left channel (Hann windows, half overlapping). */
class Spectrum
{
public:
    void add(const std::vector<float>& x)
    {
        juce::dsp::FFT fft(kFftOrder);
        std::vector<float> frame(2 * kFftSize);
        for (size_t start = 0; start + kFftSize <= x.size(); start += kFftSize / 2)
        {
            std::fill(frame.begin(), frame.end(), 0.0f);
            for (int i = 0; i < kFftSize; ++i)
                frame[(size_t) i] =
                    x[start + (size_t) i]
                    * (float) (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / kFftSize));
            fft.performFrequencyOnlyForwardTransform(frame.data());
            for (int k = 0; k <= kFftSize / 2; ++k)
                power[(size_t) k] += (double) frame[(size_t) k] * frame[(size_t) k];
        }
    }
    static double binHz(int k) { return k * kRate / kFftSize; }
    std::vector<double> power = std::vector<double>(kFftSize / 2 + 1, 0.0);
};

/** The band's edges: an octave around its centre. */
bool inBand(double hz, double centre)
{
    return hz >= centre / std::sqrt(2.0) && hz < centre * std::sqrt(2.0);
}

/** What each band gains from one spectrum to the other. */
Bands bandGains(const Spectrum& from, const Spectrum& to)
{
    Bands out{};
    for (int b = 0; b < kBands; ++b)
    {
        double a = 0.0, c = 0.0;
        for (int k = 1; k <= kFftSize / 2; ++k)
            if (inBand(Spectrum::binHz(k), kOctaves[b]))
            {
                a += from.power[(size_t) k];
                c += to.power[(size_t) k];
            }
        out[(size_t) b] = 10.0 * std::log10(c / a);
    }
    return out;
}

/** What a correction (dB at the kernel's grid frequencies) gives each band of this input. */
Bands bandGainsOf(const std::vector<double>& gridHz, const std::vector<double>& gridDb, const Spectrum& input)
{
    Bands out{};
    for (int b = 0; b < kBands; ++b)
    {
        double a = 0.0, c = 0.0;
        for (int k = 1; k <= kFftSize / 2; ++k)
        {
            const double hz = Spectrum::binHz(k);
            if (!inBand(hz, kOctaves[b]))
                continue;
            const auto above = std::lower_bound(gridHz.begin(), gridHz.end(), hz);
            const auto i =
                (size_t) std::clamp<std::ptrdiff_t>(above - gridHz.begin(), 1, (std::ptrdiff_t) gridHz.size() - 1);
            const double t = (hz - gridHz[i - 1]) / (gridHz[i] - gridHz[i - 1]);
            const double db = gridDb[i - 1] + t * (gridDb[i] - gridDb[i - 1]);
            a += input.power[(size_t) k];
            c += input.power[(size_t) k] * std::pow(10.0, db / 10.0);
        }
        out[(size_t) b] = 10.0 * std::log10(c / a);
    }
    return out;
}

double mean(const Bands& b)
{
    double s = 0.0;
    for (const double v : b)
        s += v;
    return s / kBands;
}

juce::String row(const Bands& b)
{
    juce::StringArray cells;
    for (const double v : b)
        cells.add(juce::String(v, 1));
    return cells.joinIntoString(" ");
}

class ProfileToSound : public personalsound::Fixture
{
protected:
    tessaly::test::PinkNoise noise{7};

    /** The same pink noise in both channels, at about rmsDb dBFS. */
    void fillPink(juce::AudioBuffer<float>& buffer, double rmsDb)
    {
        const auto gain = (float) std::pow(10.0, rmsDb / 20.0) / tessaly::test::PinkNoise::typicalRms;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = noise.next() * gain;
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
    }

    /** Renders blocks of pink noise; the left input and output of the last `keep` blocks. */
    std::pair<std::vector<float>, std::vector<float>> render(int blocks, int keep, double rmsDb)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        std::vector<float> in, out;
        for (int b = 0; b < blocks; ++b)
        {
            fillPink(buffer, rmsDb);
            const bool kept = blocks - b <= keep;
            if (kept)
                in.insert(in.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
            processor->processBlock(buffer, midi);
            if (kept)
                out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return {in, out};
    }

    /** Stores a completed test of the profile and makes and loads its personal preset as
        PERSONALIZE does offline; the kernel's correction for the profile with the preset's own
        settings, and the drive the preset was given. */
    struct Made
    {
        LocalVeziRozozaGenerator::TargetResponses correction;
        float driveDb = 0.0f;
    };
    Made personalise(const Profile& profile)
    {
        const auto& f = HearingDataCleaning::freqReduceRawList();
        const auto& r = HearingDataCleaning::referenceList();
        std::vector<double> freqs(f.begin(), f.end()), thresholds;
        for (size_t i = 0; i < f.size(); ++i)
            thresholds.push_back(r[i] + profile.lossAt(f[i]));
        auto* root = new juce::DynamicObject();
        root->setProperty("id", 25009876);
        root->setProperty("mode", "anonymous");
        root->setProperty("status", "completed");
        root->setProperty("results_clean", resultsClean(freqs, thresholds, thresholds));
        const auto test =
            writeRaw(PathConstants::TessalyData::testsDirFile().getChildFile(juce::String(profile.name) + ".json"),
                     juce::JSON::toString(juce::var(root)));

        Made made;
        const auto generated = LocalVeziRozozaGenerator::generate(test);
        EXPECT_TRUE(generated.success) << generated.errorMessage;
        made.driveDb = generated.driveDb;
        const auto file = juce::File(generated.presetPath);
        waitForCorrection(0, 5);
        const auto before = processor->getConvolutionProcessor()->submittedGeneration();
        const auto loaded = PresetService::loadQuozFullPreset(
            file, processor->getMainTree(), processor->getConvolutionTree(), *processor, processor->getCrossfeedTree());
        EXPECT_TRUE(loaded.success) << loaded.errorMessage;
        EXPECT_TRUE(waitForCorrection(before));

        std::vector<float> pf, pl, pr;
        juce::String name;
        EXPECT_TRUE(LocalVeziRozozaGenerator::parseLocalTestFile(test, pf, pl, pr, name));
        const auto preset = juce::parseXML(file);
        LocalVeziRozozaGenerator::runOnLargeStack(
            [&] { made.correction = LocalVeziRozozaGenerator::designTargetsOnCurrentStack(preset.get(), pf, pl, pr); });
        EXPECT_TRUE(made.correction.ok) << made.correction.error;
        return made;
    }

    struct Heard
    {
        Bands personal{}, expected{};
        double inputDb = 0.0;
    };

    /** Pink noise at about rmsDb through PERSONAL and ORIGINAL: what PERSONAL adds per band, and
        what the correction gives each band of the same input. */
    Heard hear(const Made& made, double rmsDb)
    {
        setBypass(0.0f);       // PERSONAL
        render(200, 0, rmsDb); // the level stages settle
        const auto personal = render(500, 400, rmsDb);
        setBypass(1.0f); // ORIGINAL
        render(100, 0, rmsDb);
        const auto original = render(500, 400, rmsDb);
        setBypass(0.0f); // the correction is designed only while it runs

        Spectrum personalIn, personalOut, originalIn, originalOut;
        personalIn.add(personal.first);
        personalOut.add(personal.second);
        originalIn.add(original.first);
        originalOut.add(original.second);
        Heard heard;
        const auto personalGain = bandGains(personalIn, personalOut), originalGain = bandGains(originalIn, originalOut);
        for (int b = 0; b < kBands; ++b)
            heard.personal[(size_t) b] = personalGain[(size_t) b] - originalGain[(size_t) b];
        if (made.correction.ok)
            heard.expected = bandGainsOf(made.correction.frequencies, made.correction.leftDb, originalIn);
        double energy = 0.0;
        for (const float v : original.first)
            energy += (double) v * v;
        heard.inputDb = 10.0 * std::log10(energy / (double) original.first.size());
        return heard;
    }
};
} // namespace

TEST_F(ProfileToSound, PersonalLiftsEachOctaveAsTheFittingComputesForTheProfile)
{
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    processor->prepareToPlay(kRate, kBlock);

    const Profile profiles[] = {
        // The listener of the report: the largest loss at 2 to 4 kHz, the smallest at 500 Hz.
        {"reported",
         {{125, 25}, {250, 24}, {500, 23}, {1000, 27}, {2000, 35}, {3000, 37}, {4000, 39}, {6000, 34}, {8000, 30}}},
        {"flat", {{125, 30}, {20000, 30}}},
        {"treble", {{1000, 0}, {4000, 45}}},
    };
    std::map<std::string, Bands> quiet;
    for (const auto& profile : profiles)
    {
        SCOPED_TRACE(profile.name);
        const auto made = personalise(profile);
        ASSERT_TRUE(made.correction.ok);

        // The processor designs the correction the kernel computes from the preset: the preset,
        // not what the processor held before, decides it.
        std::vector<float> tf, tl, tr;
        ASSERT_TRUE(processor->getConvolutionProcessor()->getTargetResponse(tf, tl, tr));
        ASSERT_EQ(tf.size(), made.correction.frequencies.size());
        for (const double hz : kOctaves)
        {
            const auto k = (size_t) std::lround(hz / 2.44140625);
            EXPECT_NEAR(tl[k], made.correction.leftDb[k], 0.05) << hz << " Hz";
        }
        EXPECT_GT(made.driveDb, 3.5f) << "the drive follows the correction's range, not the flat fallback";

        // At a quiet level and at a music level (peaks near -6 dBFS) PERSONAL adds the correction
        // in every octave, give or take one level change for all bands (the FIR's level, the
        // drive and the limiter).
        for (const double level : {-30.0, -16.0})
        {
            const auto heard = hear(made, level);
            SCOPED_TRACE(juce::String(heard.inputDb, 1) + " dBFS");
            Bands apart{};
            for (int b = 0; b < kBands; ++b)
                apart[(size_t) b] = heard.personal[(size_t) b] - heard.expected[(size_t) b];
            const double offset = mean(apart);
            for (int b = 0; b < kBands; ++b)
                EXPECT_NEAR(apart[(size_t) b], offset, 1.0)
                    << kOctaves[b] << " Hz: heard " << row(heard.personal) << ", computed " << row(heard.expected);
            const auto key = juce::String(profile.name) + "_" + juce::String((int) std::lround(heard.inputDb)) + "dBFS";
            RecordProperty((key + "_heard").toStdString(), row(heard.personal).toStdString());
            RecordProperty((key + "_computed").toStdString(), row(heard.expected).toStdString());
            RecordProperty((key + "_drive").toStdString(), juce::String(made.driveDb, 2).toStdString());
            if (level < -20.0)
                quiet[profile.name] = heard.personal;
        }
    }

    // And so it follows the profile: the report's listener gets more where the loss is larger,
    // a flat loss an even lift, a treble loss a lift of the treble alone.
    const auto at = [&](const char* name, double hz) {
        return quiet[name][(size_t) (std::find(std::begin(kOctaves), std::end(kOctaves), hz) - std::begin(kOctaves))];
    };
    EXPECT_GT(at("reported", 4000), at("reported", 500) + 2.0);
    EXPECT_GT(at("reported", 2000), at("reported", 500) + 1.0);
    for (const double hz : {500.0, 1000.0, 2000.0, 4000.0, 8000.0})
        EXPECT_NEAR(at("flat", hz), at("flat", 250), 1.5) << hz << " Hz";
    EXPECT_NEAR(at("treble", 500), at("treble", 250), 1.0);
    EXPECT_GT(at("treble", 4000), at("treble", 500) + 6.0);
}
