// The drive derivation from the base preset's hearing-correction settings, the large-stack
// thread it runs on, and the drive row written into the local test file.

#include "services/hearing/drive/LocalVeziRozozaGenerator.h"

#include "engine/kernels/hearing_correction_design.h"
#include "params/ParamFamilies.h"
#include "params/ParamIds.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HearingReferenceLevels.h"
#include "processor/HearingCorrectionDesign.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <numeric>

namespace
{
// The loop that fills the design grid reads this many entries from the reference frequency table,
// so the table must hold at least 37.
constexpr int kGridPoints = 37;
constexpr int kResponsePoints = 8193;
// Room in samples for each of the four impulse responses the kernel writes.
constexpr int kImpulseCapacity = 65536;
constexpr double kDesignRate = 48000.0;

// Used for a family whose band count attribute is absent. The order is that of
// ParamFamilies::bandFamilies, index by index.
constexpr double kDefaultBandCounts[8] = {4, 4, 3, 3, 3, 1, 1, 4};

// The design buffers come from calloc, so they must go back through free and not through delete.
struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};

// A number attribute: its leading numeric text (0 when there is none), or the default when absent.
double numberAttribute(const juce::XmlElement& e, const char* name, double fallback)
{
    return e.hasAttribute(name) ? e.getDoubleAttribute(name, 0.0) : fallback;
}

// A thread for a single call of body. The stack size has to be given to the juce::Thread
// constructor, because it is fixed when the thread starts.
class DesignThread final : public juce::Thread
{
public:
    explicit DesignThread(std::function<void()> fn)
        : juce::Thread("HC-LargeStack", LocalVeziRozozaGenerator::largeStackBytes), body(std::move(fn))
    {
    }

    void run() override
    {
        // Called from inside run() because it acts on the thread that calls it.
        ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::design, getThreadName().toStdString());
        // Calling an empty std::function would throw, so an empty one is skipped.
        if (body)
            body();
    }

private:
    std::function<void()> body;
};

// One ear's thresholds on the design grid: linear in frequency between the measured points, the
// first point's value below them, and the line through the last two points continued above them.
double onGrid(double g, const std::vector<double>& F, const std::vector<double>& V)
{
    // F must be ascending and V as long as F. When no measured point is left, the 0.0 below makes
    // the whole grid flat.
    const size_t n = F.size();
    if (n == 0)
        return 0.0;
    if (g <= F[0])
        return V[0];
    if (g >= F[n - 1])
    {
        if (n == 1)
            return V[n - 1];
        // With 20 at 8000 Hz and 30 at 10000 Hz, 12000 Hz gives 40. The 1e-12 keeps the division
        // defined when the last two points share a frequency, and a single point, which has no
        // slope, is held constant above.
        return V[n - 1] + (V[n - 1] - V[n - 2]) / (F[n - 1] - F[n - 2] + 1e-12) * (g - F[n - 1]);
    }
    // g lies strictly between the first and last point here, so the loop stops at the first point
    // above g with k at most n - 1. With 10 at 1000 Hz and 30 at 2000 Hz, 1500 Hz gives 20.
    size_t k = 1;
    while (k < n && !(F[k] > g))
        ++k;
    return V[k - 1] + (g - F[k - 1]) / (F[k] - F[k - 1] + 1e-12) * (V[k] - V[k - 1]);
}
} // namespace

std::mutex& LocalVeziRozozaGenerator::localHcMutex()
{
    // The design kernel is not re-entrant: this is the same lock the hearing-correction
    // processor's design worker holds around its own calls.
    return HearingCorrectionDesign::firKernelMutex();
}

void LocalVeziRozozaGenerator::runOnLargeStack(std::function<void()> fn)
{
    auto thread = std::make_unique<DesignThread>(std::move(fn));
    // A thread that did not start returns at once without running fn, so callers need a default
    // result that reads as a failure.
    if (!thread->startThread())
        return;
    // Waits for the end of run() by polling every 2 ms. The wait is what lets fn capture the
    // caller's locals by reference.
    while (thread->isThreadRunning())
        juce::Thread::sleep(2);
    thread.reset();
}

// out must have room for five values; all five are written, even for a null element.
void LocalVeziRozozaGenerator::copyXmlBandFreqs5(const juce::XmlElement* element, int bandCountRow, double* out)
{
    for (int k = 0; k < 5; ++k)
        out[k] = element != nullptr ? element->getDoubleAttribute(
                     onyr_param_table[ParamFamilies::crossoverRow(bandCountRow, k)].identifier, 0.0)
                                    : 0.0;
}

// out must have room for 18 values, six bands by three parameters, with the bands of one parameter
// side by side: band 2, parameter 1 goes to out[8].
void LocalVeziRozozaGenerator::copyXmlBandParams18(const juce::XmlElement* element, int bandCountRow, double* out)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j)
            out[j * 6 + i] = element != nullptr ? element->getDoubleAttribute(
                                 onyr_param_table[ParamFamilies::bandParameterRow(bandCountRow, i, j)].identifier, 0.0)
                                                : 0.0;
}

LocalVeziRozozaGenerator::IrDriveDerivation LocalVeziRozozaGenerator::computeIrDriveFromVeziRozozaPreset(
    const juce::XmlElement* preset, const std::vector<float>& frequencies, const std::vector<float>& left,
    const std::vector<float>& right)
{
    // Starts with ok false. If the thread cannot be started, this default is returned with an
    // empty error, and generate() keeps the tier drive.
    IrDriveDerivation result;
    runOnLargeStack(
        [&] { result = computeIrDriveFromVeziRozozaPresetOnCurrentStack(preset, frequencies, left, right); });
    return result;
}

LocalVeziRozozaGenerator::TargetResponses
LocalVeziRozozaGenerator::designTargetsOnCurrentStack(const juce::XmlElement* preset,
                                                      const std::vector<float>& frequencies,
                                                      const std::vector<float>& left, const std::vector<float>& right)
{
    TargetResponses d;
    if (preset == nullptr)
    {
        d.error = "Missing Vezi Rozoza preset XML";
        return d;
    }
    const juce::XmlElement* eq = nullptr;
    for (auto* child : preset->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("EQ_PARAMS"))
        {
            eq = child;
            break;
        }
    if (eq == nullptr)
    {
        d.error = "Missing EQ_PARAMS in Vezi Rozoza preset XML";
        return d;
    }
    if (frequencies.empty() || left.size() != frequencies.size() || right.size() != frequencies.size())
    {
        d.error = "Invalid local hearing test threshold arrays";
        return d;
    }

    // An absent length becomes 4096, and so does one below 1, which includes text without a
    // leading number because that reads as 0.
    int firSize = eq->hasAttribute(ParamIds::firSize) ? eq->getIntAttribute(ParamIds::firSize, 0) : 4096;
    if (firSize < 1)
        firSize = 4096;
    // Rounds up to a power of two: 3000 becomes 4096, and 4096 stays.
    const double firLength = std::pow(2.0, std::ceil(std::log2((double) firSize)));
    const double hqFactor = numberAttribute(*eq, ParamIds::stdHq, 0.0) != 0.0 ? 2.0 : 1.0;

    // The measured points, by ascending frequency, then both ears on the design grid.
    std::vector<size_t> kept;
    // A point is dropped for both ears at once, so F, L and R stay aligned by index. Infinite or
    // NaN values must not reach the interpolation.
    for (size_t i = 0; i < frequencies.size(); ++i)
        if (std::isfinite(frequencies[i]) && std::isfinite(left[i]) && std::isfinite(right[i]) && frequencies[i] > 0.0f)
            kept.push_back(i);
    // onGrid() needs ascending frequencies. Indices are sorted instead of values so that both ears
    // follow the same order, and equal frequencies keep their input order.
    std::stable_sort(kept.begin(), kept.end(), [&](size_t a, size_t b) { return frequencies[a] < frequencies[b]; });
    std::vector<double> F, L, R;
    for (size_t i : kept)
    {
        F.push_back(frequencies[i]);
        L.push_back(left[i]);
        R.push_back(right[i]);
    }
    const auto& grid = HearingDataCleaning::freqReduceRawList();
    std::array<double, kGridPoints> gridF{}, gridL{}, gridR{};
    for (int g = 0; g < kGridPoints; ++g)
    {
        gridF[(size_t) g] = grid[(size_t) g];
        gridL[(size_t) g] = onGrid(grid[(size_t) g], F, L);
        gridR[(size_t) g] = onGrid(grid[(size_t) g], F, R);
    }

    const double lrMono = numberAttribute(*eq, ParamIds::globLrMono, 0.0);
    // The sign of this setting swaps the ears and its size lowers the mono weight further down:
    // -0.25 swaps them and gives a weight of 0.75. After a swap leftDb is designed from the right
    // ear's thresholds, which does not matter to the drive, since its range spans both responses.
    if (lrMono < 0.0)
        std::swap(gridL, gridR);

    std::array<std::array<double, 5>, 8> bandFreqs{};
    std::array<std::array<double, 18>, 8> bandParams{};
    // f stands for the same family in bandFreqs, bandParams, bandCounts and kDefaultBandCounts,
    // and the kernel takes the families in this order by position.
    for (int f = 0; f < 8; ++f)
    {
        copyXmlBandFreqs5(eq, ParamFamilies::bandFamilies[f], bandFreqs[(size_t) f].data());
        copyXmlBandParams18(eq, ParamFamilies::bandFamilies[f], bandParams[(size_t) f].data());
    }

    std::unique_ptr<void, FreeDeleter> workspace(std::calloc(1, GENERATE_HEARING_CORRECTION_V2_WORKSPACE_BYTES));
    // One zeroed block holds four impulse responses and three response arrays: 4 * 65536 + 3 *
    // 8193 = 286723 doubles, about 2.2 MiB. On the heap it adds nothing to the stack the kernel
    // needs.
    std::unique_ptr<void, FreeDeleter> buffers(
        std::calloc(4 * (size_t) kImpulseCapacity + 3 * (size_t) kResponsePoints, sizeof(double)));
    if (workspace == nullptr || buffers == nullptr)
    {
        d.error = "Not enough memory for the hearing-correction design";
        return d;
    }
    // The pointers below are slices of the block laid end to end, so their offsets must add up to
    // the size allocated above; responseFreq begins at element 262144.
    auto* ir = static_cast<double*>(buffers.get());
    double* irLinearLeft = ir;
    double* irLinearRight = ir + kImpulseCapacity;
    double* irMinimumLeft = ir + 2 * kImpulseCapacity;
    double* irMinimumRight = ir + 3 * kImpulseCapacity;
    double* responseFreq = ir + 4 * kImpulseCapacity;
    double* responseLeft = responseFreq + kResponsePoints;
    double* responseRight = responseLeft + kResponsePoints;
    // The kernel reports the impulse response lengths here. The drive needs just the magnitude
    // responses, so the lengths are not read again.
    int32_t nLinearLeft = 0, nLinearRight = 0, nMinimumLeft = 0, nMinimumRight = 0;

    {
        // Held until the closing brace of this block, over the argument checks and the kernel
        // call, and released on each early return as well.
        std::lock_guard<std::mutex> lock(localHcMutex());
        const double subProfile0 = numberAttribute(*eq, ParamIds::htSubProfile0, 1.0);
        const double subProfile1 = numberAttribute(*eq, ParamIds::htSubProfile1, 1.0);
        const double corrUp = numberAttribute(*eq, ParamIds::globCorrUp, 0.4);
        const double corrDown = numberAttribute(*eq, ParamIds::globCorrDown, 0.4);
        const double smooth = numberAttribute(*eq, ParamIds::smooth, 0.3);
        const double outlierThreshold = numberAttribute(*eq, ParamIds::outlierThresholdDb, 45.0);
        const double maxCorr = numberAttribute(*eq, ParamIds::maxCorrDb, 24.0);
        const double maxStereo = numberAttribute(*eq, ParamIds::maxStereoCorr, 10.0);
        const double stereoMode = numberAttribute(*eq, ParamIds::stereoMode, 0.0);
        const double blend = numberAttribute(*eq, ParamIds::htBlend, 0.5);
        const double lowFreqMode = numberAttribute(*eq, ParamIds::lowFreqMode, 0.0);
        const double monoWeight = 1.0 - std::fabs(lrMono);
        double bandCounts[8];
        for (int f = 0; f < 8; ++f)
            bandCounts[f] = numberAttribute(*eq, onyr_param_table[ParamFamilies::bandFamilies[f]].identifier,
                                            kDefaultBandCounts[f]);

        // The kernel trusts its arguments; settings from a preset file are checked first. Any FIR
        // length is safe for it (one it cannot design gives no impulse response, and the magnitude
        // responses read here are computed regardless), so the check is given a valid length.
        const genfirhcv2_target_settings settings{0.0,    blend,    stereoMode, monoWeight, maxStereo,
                                                  corrUp, corrDown, maxCorr,    smooth};
        auto status = generate_hearing_correction_v2_check_profile(gridF.data(), kGridPoints, gridL.data(), kGridPoints,
                                                                   gridR.data(), kGridPoints);
        // Runs after a good profile check, so status keeps the first failure and the error text
        // names that one.
        if (status == HEARING_CORRECTION_ARGUMENTS_OK)
            status = generate_hearing_correction_v2_check_settings(
                hqFactor, 4096.0, kDesignRate, &settings, subProfile0, subProfile1, outlierThreshold, lowFreqMode);
        // The settings check is not given the band counts, so they are tested here for NaN and
        // infinity before the kernel receives them.
        for (int f = 0; f < 8 && status == HEARING_CORRECTION_ARGUMENTS_OK; ++f)
            if (!std::isfinite(bandCounts[f]))
                status = HEARING_CORRECTION_BAD_SETTING;
        if (status != HEARING_CORRECTION_ARGUMENTS_OK)
        {
            d.error = generate_hearing_correction_v2_status_text(status);
            return d;
        }

        // An exception becomes an error text here, so callers see ok false just as they do for a
        // rejected setting.
        try
        {
            // The arguments go by position and many are plain doubles, so the compiler does not
            // notice two that are exchanged. The grid and both ears' thresholds are passed twice,
            // filling two sets of parameters.
            generate_hearing_correction_v2(
                workspace.get(), gridF.data(), kGridPoints, gridL.data(), kGridPoints, gridR.data(), kGridPoints,
                gridF.data(), hqFactor, subProfile0, subProfile1, corrUp, corrDown, monoWeight, smooth, firLength,
                kGridPoints, gridL.data(), kGridPoints, gridR.data(), kGridPoints, outlierThreshold, maxCorr, maxStereo,
                stereoMode, 0.0, blend, lowFreqMode, kDesignRate, bandCounts[0], bandCounts[1], bandCounts[2],
                bandCounts[3], bandCounts[4], bandCounts[5], bandCounts[6], bandCounts[7], bandFreqs[0].data(),
                bandFreqs[1].data(), bandFreqs[2].data(), bandFreqs[3].data(), bandFreqs[4].data(), bandFreqs[5].data(),
                bandFreqs[6].data(), bandFreqs[7].data(), bandParams[0].data(), bandParams[1].data(),
                bandParams[2].data(), bandParams[3].data(), bandParams[4].data(), bandParams[5].data(),
                bandParams[6].data(), bandParams[7].data(), responseFreq, responseLeft, responseRight, irLinearLeft,
                &nLinearLeft, irLinearRight, &nLinearRight, irMinimumLeft, &nMinimumLeft, irMinimumRight,
                &nMinimumRight);
        }
        catch (const std::exception& e)
        {
            d.error = e.what();
            return d;
        }
        catch (...)
        {
            d.error = "Unknown HC error";
            return d;
        }
    }

    // The buffers belong to this call alone, so copying them out no longer needs the kernel lock.
    d.frequencies.assign(responseFreq, responseFreq + kResponsePoints);
    d.leftDb.assign(responseLeft, responseLeft + kResponsePoints);
    d.rightDb.assign(responseRight, responseRight + kResponsePoints);
    d.ok = true;
    return d;
}

LocalVeziRozozaGenerator::IrDriveDerivation LocalVeziRozozaGenerator::computeIrDriveFromVeziRozozaPresetOnCurrentStack(
    const juce::XmlElement* preset, const std::vector<float>& frequencies, const std::vector<float>& left,
    const std::vector<float>& right)
{
    IrDriveDerivation d;
    const auto targets = designTargetsOnCurrentStack(preset, frequencies, left, right);
    if (!targets.ok)
    {
        d.error = targets.error;
        return d;
    }

    bool anyFinite = false;
    double largest = 0.0, smallest = 0.0;
    for (const auto* response : {&targets.leftDb, &targets.rightDb})
        for (const double v : *response)
        {
            if (!std::isfinite(v))
                continue;
            // The first finite value seeds both ends, so the initial zeros do not count: responses
            // between 5 and 9 dB give a range of 4, not 9.
            if (!anyFinite)
            {
                largest = smallest = v;
                anyFinite = true;
            }
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }

    // The range spans both ears together: -2 to 10 on the left and 1 to 14 on the right give 16
    // dB. Without a finite value it is taken as 6, which leads to a scale of 1 and a drive of 6
    // dB.
    d.magnitudeRangeDb = anyFinite ? (float) (largest - smallest) : 6.0f;
    d.scaleFactor = d.magnitudeRangeDb > 0.0f ? d.magnitudeRangeDb / 6.0f : 0.5f;
    // A range of 16 gives a scale of about 2.67 and a drive of 16 dB. A range of 30 is cut to a
    // drive of 20, while the range and the scale keep their full values. A completely flat
    // response has a range of 0 and gets 3 dB.
    d.recommendedDriveDb = std::clamp(d.magnitudeRangeDb > 0.0f ? d.scaleFactor * 6.0f : 3.0f, 0.0f, 20.0f);
    d.ok = true;
    return d;
}

bool LocalVeziRozozaGenerator::persistLocalDriveRow(const juce::File& testFile, const juce::String& anonProfileId,
                                                    float forecastDriveDb, const IrDriveDerivation& derivation,
                                                    const juce::String& seedSource, juce::String& error)
{
    error = {};
    if (!testFile.existsAsFile())
    {
        error = "Local hearing test JSON does not exist";
        return false;
    }

    // Held to the end of the function, so the file and the drive store change together as seen by
    // other holders of this lock. The store is called inside it, which keeps the order in which
    // the two locks are taken.
    const juce::ScopedLock fileLock(LocalHearingTestDriveSettings::driveJsonLock());
    const juce::String algorithm = derivation.ok ? "ir_v1" : "threshold_v1";
    double writtenDrive = 0.0;
    bool hasWrittenDrive = false;
    juce::String fileAnonId;

    const auto status = TessalyLocalTestFile::update(testFile, [&](juce::DynamicObject& root) {
        if (anonProfileId.isNotEmpty())
            root.setProperty("anon_profile_id", anonProfileId);

        // A JSON null arrives as a void value and counts as no drive, so such a row gets a new one
        // even when it is marked as edited.
        const auto& existingDrive = root.getProperty("drive_db");
        const bool hadDrive = root.hasProperty("drive_db") && !existingDrive.isVoid() && !existingDrive.isUndefined();

        // Existing metrics are extended in place and entries not set below survive. Anything that
        // is not an object is replaced by a new one.
        juce::var metrics = root.getProperty("drive_extra_metrics");
        if (!metrics.isObject() || metrics.getDynamicObject() == nullptr)
            metrics = juce::var(new juce::DynamicObject());
        auto* m = metrics.getDynamicObject();
        // Read before the row is rewritten, since it decides whether drive_db may change. It is
        // written back below, so an absent flag becomes an explicit false.
        const bool userEdited = m->hasProperty("user_edited") && (bool) m->getProperty("user_edited");

        root.setProperty("forecast_drive_db", (double) forecastDriveDb);
        if (derivation.ok)
            root.setProperty("ir_recommended_drive_db", (double) derivation.recommendedDriveDb);
        // A stored drive of 5 marked as edited stays 5 whatever was derived. Without the mark it
        // is replaced by the derived drive, or by the forecast when the derivation failed.
        if (!hadDrive || !userEdited)
            root.setProperty("drive_db", (double) (derivation.ok ? derivation.recommendedDriveDb : forecastDriveDb));
        root.setProperty("drive_algorithm_version", algorithm);

        m->setProperty("seed_source", seedSource);
        m->setProperty("seed_algorithm", algorithm);
        m->setProperty("seeded_at", juce::Time::getCurrentTime().toISO8601(true));
        m->setProperty("legacy_forecast_drive_db", (double) forecastDriveDb);
        m->setProperty("user_edited", userEdited);
        if (derivation.ok)
        {
            m->setProperty("ir_magnitude_range_db", (double) derivation.magnitudeRangeDb);
            m->setProperty("drive_scale_factor", (double) derivation.scaleFactor);
        }
        root.setProperty("drive_extra_metrics", metrics);

        // Read back after the decision above, so the store receives the drive the file really
        // holds: with an edited 5 and a derived 12, it gets 5.
        const auto& drive = root.getProperty("drive_db");
        hasWrittenDrive = !drive.isVoid() && !drive.isUndefined();
        writtenDrive = (double) drive;
        fileAnonId = root.getProperty("anon_profile_id").toString();
    });

    // Just a completed update goes on to the store. After a failure the values captured by the
    // lambda are dropped, so the store does not run ahead of the file.
    switch (status)
    {
        case TessalyLocalTestFile::UpdateStatus::updated: break;
        case TessalyLocalTestFile::UpdateStatus::missing:
            error = "Local hearing test JSON does not exist";
            return false;
        case TessalyLocalTestFile::UpdateStatus::notAnObject:
            error = "Local hearing test JSON could not be parsed";
            return false;
        case TessalyLocalTestFile::UpdateStatus::writeFailed:
            error = "Failed to write local hearing test drive row";
            return false;
    }

    // A caller without an id falls back on the one already in the file. With neither, the row
    // still counts as written and the store is left alone.
    const auto id = anonProfileId.isNotEmpty() ? anonProfileId : fileAnonId;
    if (id.isNotEmpty() && hasWrittenDrive)
        ServerProfileDriveStore::setDriveDb(id, writtenDrive, "anon");
    return true;
}
