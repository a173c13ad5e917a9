// Decoding an hour-long MP3 and M4A through the registered formats in the read-ahead's chunks of
// 4096 frames, reading the tags of every file of a folder of 5000, as a library scan would, and
// opening a reader on each of them, as playlist items are built.
// The hour-long files are made here, once, by the ffmpeg command from a generated two-tone
// signal, and kept in the temporary folder for later runs (TESSALY_MEDIA_BENCH_DIR chooses
// another folder). Counters: "realtime_factor" (audio seconds per second of decoding),
// "peak_rss_growth_MiB" (the largest resident memory above the level before the file opened),
// "files_per_second" and "files".

#include "common/media/AudioFormats.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
juce::File benchFolder()
{
    const char* chosen = std::getenv("TESSALY_MEDIA_BENCH_DIR");
    auto folder = chosen != nullptr
                      ? juce::File(chosen)
                      : juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tessaly_media_bench");
    folder.createDirectory();
    return folder;
}

bool ffmpeg(const juce::StringArray& args)
{
    juce::StringArray command{"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    command.addArray(args);
    juce::ChildProcess process;
    if (!process.start(command))
        return false;
    process.readAllProcessOutput();
    return process.getExitCode() == 0;
}

/** seconds of a generated signal, encoded with the codec arguments; made once. */
juce::File generated(const juce::String& name, double seconds, const juce::StringArray& codec,
                     const juce::StringArray& tags = {})
{
    const auto file = benchFolder().getChildFile(name);
    if (file.existsAsFile())
        return file;
    const auto partial = file.getSiblingFile("partial-" + name);
    juce::StringArray args{
        "-f", "lavfi", "-i",
        "aevalsrc=0.3*sin(2*PI*997*t)+0.2*sin(2*PI*(40+t)*t)|0.3*sin(2*PI*661*t)+0.1*sin(2*PI*5000*t):s=44100:d="
            + juce::String(seconds)};
    args.addArray(codec);
    args.addArray(tags);
    args.addArray({"-f", name.endsWith(".m4a")    ? "mp4"
                         : name.endsWith(".mp3")  ? "mp3"
                         : name.endsWith(".flac") ? "flac"
                                                  : "ogg"});
    args.add(partial.getFullPathName());
    if (!ffmpeg(args) || !partial.moveFileTo(file))
        return {};
    return file;
}

std::int64_t residentBytes()
{
    juce::StringArray lines;
    lines.addLines(juce::File("/proc/self/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith("VmRSS:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue() * 1024;
    return 0;
}

void decodeHour(benchmark::State& state, const juce::String& name, const juce::StringArray& codec)
{
    const auto file = generated(name, 3600.0, codec);
    if (!file.existsAsFile())
    {
        state.SkipWithError("the ffmpeg command could not make the file");
        return;
    }
    juce::AudioFormatManager formats;
    AudioFormats::registerAll(formats);
    double audioSeconds = 0.0, wallSeconds = 0.0;
    std::int64_t growth = 0;
    juce::AudioBuffer<float> chunk(2, 4096);
    for (auto _ : state)
    {
        const auto before = residentBytes();
        const auto began = std::chrono::steady_clock::now();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        if (reader == nullptr)
        {
            state.SkipWithError("no reader");
            return;
        }
        for (juce::int64 at = 0; at < reader->lengthInSamples; at += chunk.getNumSamples())
        {
            reader->read(&chunk, 0, chunk.getNumSamples(), at, true, true);
            if ((at / chunk.getNumSamples()) % 256 == 0)
                growth = std::max(growth, residentBytes() - before);
        }
        benchmark::DoNotOptimize(chunk.getReadPointer(0));
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        audioSeconds += (double) reader->lengthInSamples / reader->sampleRate;
    }
    state.counters["realtime_factor"] = audioSeconds / wallSeconds;
    state.counters["peak_rss_growth_MiB"] = (double) growth / (1024.0 * 1024.0);
}

void BM_DecodeHourMp3(benchmark::State& state)
{
    decodeHour(state, "hour-vbr.mp3", {"-c:a", "libmp3lame", "-q:a", "2"});
}

void BM_DecodeHourM4a(benchmark::State& state)
{
    decodeHour(state, "hour.m4a", {"-c:a", "aac", "-b:a", "192k"});
}

/** A folder of 5000 tagged files of four kinds in 50 sub-folders; made once. */
juce::File libraryFolder()
{
    const auto folder = benchFolder().getChildFile("library-5000");
    if (folder.getChildFile("done").existsAsFile())
        return folder;
    folder.deleteRecursively();
    const juce::StringArray tags{"-metadata", "title=Song", "-metadata", "artist=Band", "-metadata", "album=Record"};
    const juce::File kinds[] = {
        generated("tagged.mp3", 0.5, {"-c:a", "libmp3lame", "-b:a", "128k"}, tags),
        generated("tagged.m4a", 0.5, {"-c:a", "aac", "-b:a", "128k"}, tags),
        generated("tagged.ogg", 0.5, {"-c:a", "libopus", "-b:a", "96k"}, tags),
        generated("tagged.flac", 0.5, {"-c:a", "flac"}, tags),
    };
    for (int i = 0; i < 5000; ++i)
    {
        const auto& kind = kinds[i % 4];
        const auto sub = folder.getChildFile("album " + juce::String(i % 50));
        sub.createDirectory();
        kind.copyFileTo(sub.getChildFile("track " + juce::String(i) + kind.getFileExtension()));
    }
    folder.getChildFile("done").create();
    return folder;
}

void BM_TagsOfAFolderOf5000Files(benchmark::State& state)
{
    const auto folder = libraryFolder();
    int files = 0;
    double wallSeconds = 0.0;
    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();
        files = 0;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        {
            const auto tags = AudioFormats::readTags(entry.getFile());
            benchmark::DoNotOptimize(tags.title.length());
            files += tags.title.isNotEmpty() ? 1 : 0;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    state.counters["files"] = files;
    state.counters["files_per_second"] = files * (double) state.iterations() / wallSeconds;
}

/** The same folder opened with a reader per file, as playlist items are built (length, tags and
    covers; the first frame decoded). */
void BM_ReadersOfAFolderOf5000Files(benchmark::State& state)
{
    const auto folder = libraryFolder();
    juce::AudioFormatManager formats;
    AudioFormats::registerAll(formats);
    int files = 0;
    double wallSeconds = 0.0;
    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();
        files = 0;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        {
            std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(entry.getFile()));
            files += reader != nullptr && reader->lengthInSamples > 0 ? 1 : 0;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    state.counters["files"] = files;
    state.counters["files_per_second"] = files * (double) state.iterations() / wallSeconds;
}
} // namespace

BENCHMARK(BM_DecodeHourMp3)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DecodeHourM4a)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TagsOfAFolderOf5000Files)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadersOfAFolderOf5000Files)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
