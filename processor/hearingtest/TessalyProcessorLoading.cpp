// Stimulus loading: the stimuli of the current test, read from the stimulus set of the playback
// rate under the product folder into the sampler, on the message thread.
//
// The row is frequencySelectionIndex of the tone matrix (toneType 0 and 1) or of the noise matrix
// (toneType 2 and 3). Each entry's resource name becomes a file: the mono set file of the set rate
// (44100 and 48000), copied into the channel of the entry's ear, or else the stereo file of the
// entry's own name in sounds/synth/<set rate>/ or sounds/. Any failure leaves the sampler empty and
// reports a localised message to the load-error callback.

#include "processor/hearingtest/TessalyProcessor.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/PathText.h"
#include "common/RegularFile.h"
#include "common/StimuliInstaller.h"
#include "common/StoredFile.h"
#include "processor/hearingtest/Sounds.h"
#include "processor/hearingtest/StimulusFileNames.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "processor/hearingtest/SampleDownloadService.h"

#include <cmath>
#include <limits>

namespace
{
// Every row loads whole: the longest holds 69 stimuli.
constexpr int maximumStimuli = 75;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** A folder in the way of the stimuli: one at or above the folder of a set that takes no writes
    (another user's, as a start with sudo leaves it, or made read-only), so that installing them
    again would not mend what is missing; none when there is no such folder. */
struct FolderInTheWay
{
    juce::File folder;
    bool foreign = false;

    static FolderInTheWay ofSets(const juce::StringArray& setRates)
    {
        FolderInTheWay inTheWay;
        for (const auto& rate : setRates)
            if (inTheWay.folder == juce::File())
                inTheWay.folder = StoredFile::folderInTheWay(SampleDownloadService::setFolder(rate.getIntValue()));
        inTheWay.foreign = inTheWay.folder != juce::File() && StoredFile::belongsToAnotherUser(inTheWay.folder);
        return inTheWay;
    }

    /** Why the stimuli cannot be installed, the folder whole on lines of its own, and the
        command that mends it and then installs them; what is said otherwise when there is no
        folder in the way. The installer is named by its full path, so that the command works
        typed as it is, whatever the terminal's PATH. */
    juce::String advice(const char* otherwise) const
    {
        if (folder == juce::File())
            return text(otherwise).replace("{installer}", StimuliInstaller::command());
        // The folder whole: the error box's layout breaks it after a folder's "/" where its width
        // must (TextFit).
        return text(foreign ? "sample_load_error_folder_foreign" : "sample_load_error_folder_refuses")
            .replace("{folder}", folder.getFullPathName())
            .replace("{command}", PathText::mendCommand(folder, foreign) + " && " + StimuliInstaller::command());
    }
};

/** The parameter's normalised value; 0 when it does not exist. */
float normalised(juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* parameter = tree.getParameter(id);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}
} // namespace

int TessalyProcessor::setRateForPlaybackRate(double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return 48000;
    const auto rounded = std::llround(std::min(sampleRate, 1.0e9)); // halves away from zero
    return rounded <= 0 ? 48000 : SampleDownloadService::nearestSetRate(static_cast<int>(rounded));
}

void TessalyProcessor::loadTestSamples()
{
    namespace Ids = TessalyTestParameterIds;
    {
        const juce::ScopedLock lock(errorLock);
        sampleLoadError.clear();
        sampleLoadErrorComposer = {};
    }
    loadedSampleCount.store(0);

    // calibrationType and the pulsed tone reach the row through frequencySelectionIndex.
    const int rowIndex = static_cast<int>(normalised(parameters, Ids::frequencySelectionIndex) * 27.0f);
    const bool noise = static_cast<int>(normalised(parameters, Ids::toneType) * 3.0f) > 1;

    sampler.clearAllSamples();

    // The mono sets of both rates must be installed, whatever the playback rate.
    juce::StringArray missingSets;
    for (const int rate : {44100, 48000})
        if (!SampleDownloadService::samplesExistForRate(rate))
            missingSets.add(juce::String(rate));
    if (!missingSets.isEmpty())
    {
        reportSampleLoadError([missingSets, inTheWay = FolderInTheWay::ofSets(missingSets)] {
            return missingSetsText(missingSets, inTheWay.folder, inTheWay.foreign);
        });
        return;
    }

    const auto matrix = noise ? Sounds::buildNoiseFDSampleDataMatrix() : Sounds::buildFDSampleDataMatrix();
    Sounds::Row row;
    if (rowIndex >= 0 && rowIndex < static_cast<int>(matrix.size()))
        row = matrix[static_cast<size_t>(rowIndex)];
    else if (!matrix.empty())
        row = matrix.front();
    if (row.empty())
    {
        reportSampleLoadError([] { return text("sample_load_error_sample_list"); });
        return;
    }

    const int count = std::min(static_cast<int>(row.size()), maximumStimuli);
    for (int k = 0; k < count; ++k)
    {
        const auto& entry = row[static_cast<size_t>(k)];
        const juce::String resourceName(entry.resourceName != nullptr ? entry.resourceName : "");
        if (!loadStimulus(k, entry.displayName, resourceName))
        {
            failLoad(entry.displayName);
            return;
        }
    }

    loadedSampleCount.store(count);
    // A saved test being resumed keeps the position it was saved at.
    if (testSession != nullptr && !(normalised(parameters, Ids::isResuming) > 0.5f))
        if (const auto& setup = testSessionMaker().setupInitialTestState)
            setup(*testSession);
}

bool TessalyProcessor::loadStimulus(int fdSampleNumber, const juce::String& displayName,
                                    const juce::String& resourceName)
{
    const int setRate = setRateForPlaybackRate(sampler.currentSampleRate.load());
    const auto setFolder = SampleDownloadService::setFolder(setRate);

    juce::File file;
    bool mono = false;
    int targetChannel = -1;
    if (setRate == 44100 || setRate == 48000)
    {
        const auto candidate =
            setFolder.getChildFile(StimulusFileNames::monoFileName(setRate, resourceName, targetChannel));
        mono = RegularFile::isRegular(candidate);
        if (mono)
            file = candidate;
    }
    if (!mono)
    {
        targetChannel = -1;
        const auto name = StimulusFileNames::stereoFileName(resourceName);
        for (const auto& candidate : {setFolder.getChildFile(name),
                                      PathConstants::getProductDirectory().getChildFile("sounds").getChildFile(name)})
            if (RegularFile::isRegular(candidate))
            {
                file = candidate;
                break;
            }
        if (file == juce::File())
            return false;
    }

    // A regular file only, opened without waiting: a FIFO named like a stimulus is refused.
    auto stream = RegularFile::openStream(file);
    if (stream == nullptr)
        return false;
    // Each format is offered the stream in registration order, from where it started.
    std::unique_ptr<juce::AudioFormatReader> reader(
        sampler.formatManager.createReaderFor(std::unique_ptr<juce::InputStream>(std::move(stream))));
    if (reader == nullptr)
        return false;
    if (static_cast<int>(reader->numChannels) != (mono ? 1 : 2) || std::abs(reader->sampleRate - setRate) > 0.5
        || reader->lengthInSamples < 0 || reader->lengthInSamples > std::numeric_limits<int>::max())
        return false;

    const auto length = static_cast<int>(reader->lengthInSamples);
    auto sample = std::make_shared<SimpleHearingTestSampler::SampleData>();
    sample->buffer.setSize(2, length);
    sample->buffer.clear();
    bool read = true;
    if (mono)
    {
        float* const destination[] = {sample->buffer.getWritePointer(targetChannel)};
        read = reader->read(destination, 1, 0, length);
    }
    else
    {
        read = reader->read(sample->buffer.getArrayOfWritePointers(), 2, 0, length);
    }
    if (!read)
        return false;

    sample->displayName = displayName;
    sample->resourceName = resourceName;
    sample->sourceSampleRate = reader->sampleRate;
    sample->setRate = setRate;
    sample->sourceChannels = static_cast<int>(reader->numChannels);
    sample->targetChannel = mono ? targetChannel : -1;
    sampler.storeSample(fdSampleNumber, std::move(sample));
    return true;
}

void TessalyProcessor::failLoad(const juce::String& displayName)
{
    sampler.clearAllSamples();
    loadedSampleCount.store(0);
    const int requiredRate = setRateForPlaybackRate(hostSampleRate.load());
    const bool highRate = requiredRate == 96000 || requiredRate == 192000;
    reportSampleLoadError(
        [displayName, requiredRate, highRate, inTheWay = FolderInTheWay::ofSets({juce::String(requiredRate)})] {
            return text("sample_load_error_required_audio") + "\n\n" + text("sample_load_error_sample_label") + " "
                   + displayName + "\n" + text("sample_load_error_required_rate_label") + " "
                   + juce::String(requiredRate) + text("audio_settings_hz_suffix") + "\n\n"
                   + inTheWay.advice(highRate ? "sample_load_error_download_high_rate"
                                              : "sample_load_error_reinstall_stimuli");
        });
}

juce::String TessalyProcessor::missingSetsText(const juce::StringArray& setRates, const juce::File& inTheWay,
                                               bool foreign)
{
    juce::StringArray sets;
    for (const auto& set : setRates)
        sets.add(set + text("audio_settings_hz_suffix"));
    return text("sample_load_error_installation_incomplete") + "\n\n" + text("sample_load_error_missing_sets") + " "
           + sets.joinIntoString(", ") + "\n\n"
           + FolderInTheWay{inTheWay, foreign}.advice("sample_load_error_missing_from_installation");
}

void TessalyProcessor::reportSampleLoadError(const juce::String& message)
{
    reportSampleLoadError([message] { return message; });
}

void TessalyProcessor::reportSampleLoadError(std::function<juce::String()> compose)
{
    std::function<void(const juce::String&)> callback;
    {
        const juce::ScopedLock lock(errorLock);
        sampleLoadError = compose();
        sampleLoadErrorComposer = std::move(compose);
        callback = onSampleLoadError;
    }
    // With no callback the text waits for the next one installed.
    if (callback)
        juce::MessageManager::callAsync([this, flag = alive.watch(), callback] {
            if (flag.isAlive())
                if (const auto text = sampleLoadErrorText(); text.isNotEmpty())
                    callback(text);
        });
}

juce::String TessalyProcessor::sampleLoadErrorText() const
{
    const juce::ScopedLock lock(errorLock);
    if (sampleLoadError.isEmpty())
        return {};
    return sampleLoadErrorComposer ? sampleLoadErrorComposer() : sampleLoadError;
}
