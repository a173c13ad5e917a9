#include "common/media/FfmpegAudioFormat.h"

#include "common/media/Mp3InfoTag.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

namespace
{
constexpr int ioBufferBytes = 64 * 1024;
/** Time budgets of one open (with the packet count a lying header needs) and of one read. */
constexpr double openBudgetMs = 10000.0;
constexpr double readBudgetMs = 20000.0;
constexpr int maxChannels = 64;
constexpr int maxFrameSamples = 1 << 20;
/** Packets, broken frames and frames without samples in a row after which a stream counts as
    ended: a loop of empty frames ends here. */
constexpr int maxIdleSteps = 1 << 14;
/** Failed packet reads in a row after which a stream counts as ended. */
constexpr int maxReadFailures = 64;
constexpr int maxPictures = 8;
constexpr size_t maxPictureTotal = 32 * 1024 * 1024;
constexpr size_t maxTagBytes = 4096;
/** No codec stores a second of sound in fewer bytes; a header claiming more audio than the file
    holds at this rate (plus a minute) is not believed. */
constexpr double minBytesPerSecond = 8.0;
/** The largest single allocation the demuxers and decoders may make: far above the index of a
    day-long file, far below what a header of lies would ask for. */
constexpr size_t maxSingleAllocation = 256u * 1024 * 1024;
/** Timestamps beyond this many units are taken as damage. */
constexpr juce::int64 maxTimestamp = juce::int64(1) << 52;
/** The containers read here; WAV and AIFF stay with JUCE's readers alone. */
constexpr const char* demuxers = "mp3,mov,ogg,asf,flac";

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(maxSingleAllocation);
    });
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool isAllowedCodec(AVCodecID id)
{
    switch (id)
    {
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3:
        case AV_CODEC_ID_AAC:
        case AV_CODEC_ID_ALAC:
        case AV_CODEC_ID_OPUS:
        case AV_CODEC_ID_VORBIS:
        case AV_CODEC_ID_FLAC:
        case AV_CODEC_ID_WMAV1:
        case AV_CODEC_ID_WMAV2:
        case AV_CODEC_ID_WMAPRO:
        case AV_CODEC_ID_WMALOSSLESS: return true;
        default: return id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT;
    }
}

juce::String readerName(AVCodecID id)
{
    switch (id)
    {
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3: return "MP3 file";
        case AV_CODEC_ID_AAC: return "AAC file";
        case AV_CODEC_ID_ALAC: return "ALAC file";
        case AV_CODEC_ID_OPUS: return "Opus file";
        case AV_CODEC_ID_VORBIS: return "Ogg-Vorbis file";
        case AV_CODEC_ID_FLAC: return "FLAC file";
        case AV_CODEC_ID_WMAV1:
        case AV_CODEC_ID_WMAV2:
        case AV_CODEC_ID_WMAPRO:
        case AV_CODEC_ID_WMALOSSLESS: return "WMA file";
        default: return juce::String(avcodec_get_name(id)).toUpperCase() + " file";
    }
}

/** A tag's text: UTF-8 where it is valid UTF-8, else each byte as a Latin-1 character. */
juce::String tagText(const AVDictionary* dictionary, const char* key)
{
    const auto* entry = av_dict_get(dictionary, key, nullptr, 0);
    if (entry == nullptr || entry->value == nullptr)
        return {};
    const auto bytes = (int) std::min(std::strlen(entry->value), maxTagBytes);
    if (juce::CharPointer_UTF8::isValidString(entry->value, bytes))
        return juce::String::fromUTF8(entry->value, bytes).trim();
    juce::String text;
    text.preallocateBytes((size_t) bytes * 2);
    for (int i = 0; i < bytes; ++i)
        text += juce::String::charToString((juce::juce_wchar)(unsigned char) entry->value[i]);
    return text.trim();
}

// ---- input through a juce::InputStream ----------------------------------------------------------

struct StreamIo
{
    juce::InputStream* stream = nullptr;
    juce::int64 base = 0;  // the stream's position when it was handed over: byte 0 for FFmpeg
    juce::int64 size = -1; // bytes from there on; -1 when the stream cannot tell
    double deadline = 0.0;

    bool expired() const { return nowMs() > deadline; }
};

int readIo(void* opaque, uint8_t* buffer, int size)
{
    auto* io = static_cast<StreamIo*>(opaque);
    if (io->expired())
        return AVERROR_EXIT;
    if (size <= 0)
        return 0;
    const int got = io->stream->read(buffer, size);
    return got > 0 ? got : AVERROR_EOF;
}

int64_t seekIo(void* opaque, int64_t offset, int whence)
{
    auto* io = static_cast<StreamIo*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return io->size >= 0 ? io->size : AVERROR(ENOSYS);
    if (io->expired())
        return AVERROR_EXIT;
    juce::int64 from = 0;
    if (whence == SEEK_CUR)
        from = io->stream->getPosition() - io->base;
    else if (whence == SEEK_END)
    {
        if (io->size < 0)
            return AVERROR(ENOSYS);
        from = io->size;
    }
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    if ((offset > 0 && from > std::numeric_limits<juce::int64>::max() / 2 - offset) || from + offset < 0)
        return AVERROR(EINVAL);
    const auto target = from + offset;
    if (!io->stream->setPosition(io->base + target))
        return AVERROR(EIO);
    return target;
}

int interrupted(void* opaque)
{
    return static_cast<StreamIo*>(opaque)->expired() ? 1 : 0;
}

/** FFmpeg opens nothing beyond the stream it was given (references inside a container to other
    files or URLs are refused). */
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

/** The demuxer on a stream, with the audio stream it reads chosen. */
struct Demuxer
{
    StreamIo io;
    AVIOContext* avio = nullptr;
    AVFormatContext* context = nullptr;
    int streamIndex = -1;

    Demuxer() = default;
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    ~Demuxer() { release(); }

    AVStream* stream() const { return context->streams[streamIndex]; }
    void setBudget(double ms) { io.deadline = nowMs() + ms; }

    bool open(juce::InputStream& in, const juce::String& nameHint)
    {
        initialiseOnce();
        io.stream = &in;
        io.base = in.getPosition();
        const auto total = in.getTotalLength();
        io.size = total >= 0 ? std::max<juce::int64>(0, total - io.base) : -1;
        setBudget(openBudgetMs);
        // The name guides the probe by its extension; nothing is opened by it. When the probe
        // takes the bytes for a container not read here, the one the extension names is tried.
        const auto name = nameHint.isNotEmpty() ? nameHint : juce::String("stream");
        if (!openAs(name, nullptr))
        {
            const auto* named = demuxerForExtension(name.fromLastOccurrenceOf(".", true, false).toLowerCase());
            if (named == nullptr || !in.setPosition(io.base) || !openAs(name, named))
                return false;
        }
        for (unsigned int i = 0; i < context->nb_streams; ++i)
        {
            const auto* st = context->streams[i];
            if (streamIndex < 0 && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO
                && (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0 && isAllowedCodec(st->codecpar->codec_id))
                streamIndex = (int) i;
        }
        for (unsigned int i = 0; i < context->nb_streams; ++i)
            if ((int) i != streamIndex)
                context->streams[i]->discard = AVDISCARD_ALL;
        return streamIndex >= 0;
    }

    static const AVInputFormat* demuxerForExtension(const juce::String& extension)
    {
        const std::pair<const char*, const char*> table[] = {
            {".mp3", "mp3"}, {".m4a", "mov"}, {".ogg", "ogg"}, {".wma", "asf"}, {".flac", "flac"}};
        for (const auto& [ext, demuxer] : table)
            if (extension == ext)
                return av_find_input_format(demuxer);
        return nullptr;
    }

    bool openAs(const juce::String& name, const AVInputFormat* forced)
    {
        release();
        auto* buffer = static_cast<uint8_t*>(av_malloc(ioBufferBytes));
        if (buffer == nullptr)
            return false;
        avio = avio_alloc_context(buffer, ioBufferBytes, 0, &io, readIo, nullptr, seekIo);
        if (avio == nullptr)
        {
            av_free(buffer);
            return false;
        }
        if (io.size < 0)
            avio->seekable = 0;
        context = avformat_alloc_context();
        if (context == nullptr)
            return false;
        context->pb = avio;
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        context->interrupt_callback.callback = interrupted;
        context->interrupt_callback.opaque = &io;
        context->format_whitelist = av_strdup(demuxers);
        context->io_open = refuseOpen;
        if (avformat_open_input(&context, name.toRawUTF8(), forced, nullptr) < 0)
        {
            context = nullptr; // freed by the failed open
            return false;
        }
        return true;
    }

    void release()
    {
        if (context != nullptr)
            avformat_close_input(&context);
        if (avio != nullptr)
        {
            av_freep(&avio->buffer);
            avio_context_free(&avio);
        }
    }

    /** Title, artist and album under JUCE's keys. */
    void collectTags(juce::StringPairArray& out) const
    {
        const std::pair<const char*, const char*> keys[] = {{"title", juce::OggVorbisAudioFormat::id3title},
                                                            {"artist", juce::OggVorbisAudioFormat::id3artist},
                                                            {"album", juce::OggVorbisAudioFormat::id3album}};
        for (const auto& [ours, theirs] : keys)
        {
            auto text = tagText(context->metadata, ours);
            if (text.isEmpty())
                text = tagText(stream()->metadata, ours);
            if (text.isNotEmpty())
                out.set(theirs, text);
        }
    }

    /** Every attached picture within the limits, in stream order. */
    void collectPictures(juce::StringPairArray& out) const
    {
        int count = 0;
        size_t total = 0;
        for (unsigned int i = 0; i < context->nb_streams && count < maxPictures; ++i)
        {
            const auto* st = context->streams[i];
            const auto size = st->attached_pic.size > 0 ? (size_t) st->attached_pic.size : 0;
            if ((st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0 || st->attached_pic.data == nullptr || size == 0
                || size > FfmpegAudioFormat::maxPictureBytes || total + size > maxPictureTotal)
                continue;
            const juce::MemoryBlock bytes(st->attached_pic.data, size);
            const juce::String key(FfmpegAudioFormat::coverArtKey);
            out.set(count == 0 ? key : key + " " + juce::String(count + 1), bytes.toBase64Encoding());
            ++count;
            total += size;
        }
    }
};

// ---- the reader ----------------------------------------------------------------------------------

class FfmpegReader final : public juce::AudioFormatReader
{
public:
    /** A reader on the stream, or null (the stream not deleted) when it cannot be read. */
    static std::unique_ptr<FfmpegReader> open(juce::InputStream* in, const juce::String& nameHint)
    {
        auto demuxer = std::make_unique<Demuxer>();
        if (!demuxer->open(*in, nameHint))
            return nullptr;
        const auto codecId = demuxer->stream()->codecpar->codec_id;
        std::unique_ptr<FfmpegReader> reader(new FfmpegReader(in, readerName(codecId), std::move(demuxer)));
        if (!reader->start())
        {
            reader->input = nullptr; // the caller decides what becomes of the stream
            return nullptr;
        }
        return reader;
    }

    ~FfmpegReader() override
    {
        swr_free(&resampler);
        av_channel_layout_uninit(&outLayout);
        av_channel_layout_uninit(&resamplerLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        demux.reset(); // before the base deletes the stream it reads
    }

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override
    {
        demux->setBudget(readBudgetMs);
        int done = 0;
        while (done < numSamples)
        {
            const auto pos = startSampleInFile + done;
            const int left = numSamples - done;
            if (pos < 0 || pos >= lengthInSamples)
            {
                const int run = pos < 0 ? (int) std::min<juce::int64>(left, -pos) : left;
                clear(destChannels, numDestChannels, startOffsetInDestBuffer + done, run);
                done += run;
                continue;
            }
            const int inRange = (int) std::min<juce::int64>(left, lengthInSamples - pos);
            int run = 0;
            if ((pos < readPos && !holds(pos)) || pos - std::max(decodedEnd(), readPos) > forwardLimit)
                seekTo(pos);
            if (holds(pos))
            {
                run = (int) std::min<juce::int64>(inRange, decodedEnd() - pos);
                copy(destChannels, numDestChannels, startOffsetInDestBuffer + done, (int) (pos - curPos), run);
            }
            else if (curCount > 0 && pos < curPos)
            {
                // Nothing decodes to these samples (a gap in the stream's timestamps).
                run = (int) std::min<juce::int64>(inRange, curPos - pos);
                clear(destChannels, numDestChannels, startOffsetInDestBuffer + done, run);
            }
            else if (atEnd)
            {
                // Past what decodes: the rest of a damaged or cut file is silence.
                run = inRange;
                clear(destChannels, numDestChannels, startOffsetInDestBuffer + done, run);
            }
            else
            {
                if (!decodeNextFrame())
                    atEnd = true;
                continue;
            }
            done += run;
            readPos = pos + run;
        }
        return true;
    }

private:
    FfmpegReader(juce::InputStream* in, const juce::String& name, std::unique_ptr<Demuxer> d)
        : juce::AudioFormatReader(in, name), demux(std::move(d))
    {
        usesFloatingPointData = true;
    }

    juce::int64 decodedEnd() const { return curPos + curCount; }
    bool holds(juce::int64 pos) const { return curCount > 0 && pos >= curPos && pos < decodedEnd(); }

    juce::int64 toSamples(juce::int64 timestamp) const
    {
        return av_rescale_q(timestamp, demux->stream()->time_base, AVRational{1, rate});
    }

    static bool usable(juce::int64 timestamp)
    {
        return timestamp != AV_NOPTS_VALUE && timestamp > -maxTimestamp && timestamp < maxTimestamp;
    }

    bool start()
    {
        auto* st = demux->stream();
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (packet == nullptr || frame == nullptr || !openDecoder())
            return false;

        // The first frame tells the rate and the channels (some containers leave them to the
        // stream itself); it stays as the first decoded frame.
        if (!receiveFrame())
            return false;
        rate = frame->sample_rate;
        const int channels = frame->ch_layout.nb_channels;
        if (rate < 1000 || rate > 768000 || channels < 1 || channels > maxChannels)
            return false;
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&outLayout, channels);
        else if (av_channel_layout_copy(&outLayout, &frame->ch_layout) < 0)
            return false;
        sampleRate = rate;
        numChannels = (unsigned int) channels;
        bitsPerSample = st->codecpar->bits_per_raw_sample > 0 ? (unsigned int) st->codecpar->bits_per_raw_sample : 32;

        const auto firstTimestamp = frameTimestamp();
        if (usable(st->start_time))
            startOffset = toSamples(st->start_time);
        else if (usable(firstTimestamp))
            startOffset = toSamples(firstTimestamp);
        preroll = std::max<juce::int64>(rate / 5, st->codecpar->seek_preroll);
        pagedTimestamps = juce::String(demux->context->iformat->name) == "ogg";
        // A layer III frame takes up to 511 bytes from the frames before it, and the decoder
        // needs a few frames more to find its footing again after a seek.
        if (st->codecpar->codec_id == AV_CODEC_ID_MP3)
            prerollBytes = 4096;
        forwardLimit = std::max<juce::int64>(2 * preroll, 2 * (juce::int64) rate);
        if (!takeFrame(0))
            curCount = 0;

        demux->collectTags(metadataValues);
        demux->collectPictures(metadataValues);

        auto length = claimedLength();
        const auto plausible = plausibleLength();
        if (length < 0 || (plausible >= 0 && length > plausible))
        {
            // The header does not say, or claims more than the file can hold: count instead.
            if (demux->io.size < 0)
                return false;
            length = countedLength();
            if (plausible >= 0)
                length = std::min(length, plausible);
            lengthInSamples = std::max<juce::int64>(0, length);
            seekTo(0);
        }
        lengthInSamples = std::max<juce::int64>(0, length);
        readPos = 0;
        return true;
    }

    /** A decoder in its first state. The reader removes the encoder's delay and padding itself,
        by the frames' timestamps and the length, so the decoder leaves every sample in. */
    bool openDecoder()
    {
        avcodec_free_context(&codec);
        const auto* st = demux->stream();
        const auto* decoder = avcodec_find_decoder(st->codecpar->codec_id);
        if (decoder == nullptr)
            return false;
        codec = avcodec_alloc_context3(decoder);
        if (codec == nullptr || avcodec_parameters_to_context(codec, st->codecpar) < 0)
            return false;
        codec->pkt_timebase = st->time_base;
        codec->thread_count = 1;
        codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
        return avcodec_open2(codec, decoder, nullptr) >= 0;
    }

    /** What the container says, with the encoder's delay and padding removed; -1 when it does
        not say. */
    juce::int64 claimedLength()
    {
        const auto* st = demux->stream();
        const juce::String container(demux->context->iformat->name);
        if (container == "mp3")
            return mp3Length();
        juce::int64 length = -1;
        if (usable(st->duration) && st->duration > 0)
            length = toSamples(st->duration);
        else if (demux->context->duration != AV_NOPTS_VALUE && demux->context->duration > 0)
            length = av_rescale(demux->context->duration, rate, AV_TIME_BASE);
        if (length < 0)
            return -1;
        if (container == "ogg")
            length -= std::max(0, st->codecpar->initial_padding); // Opus pre-skip
        return std::max<juce::int64>(0, length);
    }

    /** The most samples the file's size can hold; -1 when its size is not known. */
    juce::int64 plausibleLength() const
    {
        if (demux->io.size < 0)
            return -1;
        return (juce::int64)(((double) demux->io.size / minBytesPerSecond + 60.0) * rate);
    }

    /** An MP3 stream's length from its first frame, after the ID3v2 tags: exact from the
        Xing/Info and LAME tags when the demuxer read the same delay (it starts the stream after
        the delay and the decoder's own 529 samples), the tag's frames without them, and else an
        estimate from the frame's bit rate and the bytes that follow. -1 when no frame is there. */
    juce::int64 mp3Length()
    {
        auto& in = *input;
        const auto saved = in.getPosition();
        juce::int64 at = 0;
        unsigned char head[10];
        for (int tags = 0; tags < 16; ++tags)
        {
            if (!in.setPosition(demux->io.base + at) || in.read(head, 10) != 10)
                break;
            const auto length = Mp3InfoTag::id3v2TagLength(head, 10);
            if (length == 0)
                break;
            at += (juce::int64) length;
        }
        unsigned char bytes[Mp3InfoTag::maxFrameBytes];
        int got = 0;
        if (in.setPosition(demux->io.base + at))
            got = std::max(0, in.read(bytes, (int) sizeof(bytes)));
        in.setPosition(saved);

        Mp3InfoTag::Info info;
        if (Mp3InfoTag::parseInfoFrame(bytes, (size_t) got, info) && info.header.sampleRate == rate)
        {
            if (info.hasDelayAndPadding && startOffset == info.encoderDelay + 529)
                return Mp3InfoTag::gaplessLength(info);
            if (info.frames > 0 && info.header.samplesPerFrame > 0)
                return std::max<juce::int64>(0, info.frames * info.header.samplesPerFrame - startOffset);
        }
        Mp3InfoTag::FrameHeader header;
        if (demux->io.size < 0 || !Mp3InfoTag::parseFrameHeader(bytes, (size_t) got, header)
            || header.sampleRate != rate || header.bitrate <= 0)
            return -1;
        const auto audioBytes = std::max<juce::int64>(0, demux->io.size - at);
        return (juce::int64)((double) audioBytes * 8.0 / header.bitrate * rate);
    }

    /** The end of the last packet, counted through the whole stream without decoding. */
    juce::int64 countedLength()
    {
        auto end = decodedEnd();
        if (packetPending)
            av_packet_unref(packet);
        packetPending = false;
        int failures = 0;
        for (juce::int64 packets = 0; packets < (juce::int64(1) << 24); ++packets)
        {
            const int read = av_read_frame(demux->context, packet);
            if (read == AVERROR_EOF || read == AVERROR_EXIT || (read < 0 && ++failures > maxReadFailures))
                break;
            if (read < 0)
                continue;
            if (packet->stream_index == demux->streamIndex)
            {
                const auto ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                if (usable(ts) && packet->duration >= 0 && packet->duration < maxTimestamp)
                    end = std::max(end, toSamples(ts + packet->duration) - startOffset);
            }
            av_packet_unref(packet);
        }
        return end;
    }

    juce::int64 frameTimestamp() const
    {
        return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    }

    /** The next decoded frame into `frame`; false at the end of the stream or after too many
        steps without one. */
    bool receiveFrame()
    {
        for (int idle = 0; idle < maxIdleSteps; ++idle)
        {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
            {
                if (frame->nb_samples > 0)
                    return true;
                av_frame_unref(frame);
                continue;
            }
            if (received == AVERROR_EOF)
                return false;
            if (received != AVERROR(EAGAIN))
                continue; // a frame that did not decode
            if (demuxEnded)
                return false;
            if (!packetPending)
            {
                const int read = av_read_frame(demux->context, packet);
                if (read < 0)
                {
                    // Damaged data (an Ogg page whose check sum fails, say) is skipped: the demuxer
                    // finds its footing at the next packet. The end, the time budget or a run of
                    // failures ends the stream.
                    if (read != AVERROR_EOF && read != AVERROR_EXIT && ++readFailures <= maxReadFailures)
                        continue;
                    demuxEnded = true;
                    avcodec_send_packet(codec, nullptr); // drain what the decoder holds
                    continue;
                }
                readFailures = 0;
                if (packet->stream_index != demux->streamIndex || packet->size <= 0)
                {
                    // Never handed on: an empty packet would tell the decoder the stream ended.
                    av_packet_unref(packet);
                    continue;
                }
                packetPending = true;
            }
            if (avcodec_send_packet(codec, packet) == AVERROR(EAGAIN))
                continue; // the decoder wants its frames taken first; the packet waits
            bytesFed += packet->size;
            av_packet_unref(packet);
            packetPending = false;
        }
        return false;
    }

    /** The next frame with samples, converted and placed; false at the end. */
    bool decodeNextFrame()
    {
        for (int idle = 0; idle < maxIdleSteps; ++idle)
        {
            if (!receiveFrame())
                return false;
            if (takeFrame(fallbackPosition))
                return true;
        }
        return false;
    }

    /** Converts `frame` into the current samples and places them; unknownAt is the position of a
        first frame whose timestamp is missing. False when nothing of it is kept. */
    bool takeFrame(juce::int64 unknownAt)
    {
        int count = convert();
        av_frame_unref(frame);
        if (count <= 0)
            return false;
        if (awaitingPage)
        {
            // After a seek the Ogg demuxer knows no timestamp inside the page it lands on (it
            // guesses them from the page's end); the first packet of the next page carries that
            // page's end exactly. Until then frames only bring the decoder up to date.
            if (landedPage < 0)
                landedPage = lastPacketPos;
            if (lastPacketPos < 0 || lastPacketPos == landedPage)
                return false;
            awaitingPage = false;
        }
        // The first frame after the start or a seek is placed by its timestamp; the ones after it
        // follow on (demuxers guess some timestamps and round those of WMA to milliseconds).
        const auto ts = lastTimestamp;
        const auto at = haveExpected ? expected : usable(ts) ? toSamples(ts) - startOffset : unknownAt;
        curPos = at;
        curCount = count;
        expected = at + count;
        haveExpected = true;
        return true;
    }

    /** The frame's samples as planar float in the reader's channels and rate; their count. */
    int convert()
    {
        lastTimestamp = frameTimestamp();
        lastPacketPos = frame->pkt_pos;
        const int n = frame->nb_samples;
        const int inChannels = frame->ch_layout.nb_channels;
        if (n <= 0 || n > maxFrameSamples || inChannels < 1 || inChannels > maxChannels || frame->sample_rate <= 0
            || frame->sample_rate > 768000)
            return 0;
        const int out = (int) numChannels;
        if (frame->format == AV_SAMPLE_FMT_FLTP && inChannels == out && frame->sample_rate == rate)
        {
            current.setSize(out, n, false, false, true);
            for (int ch = 0; ch < out; ++ch)
                std::memcpy(current.getWritePointer(ch), frame->extended_data[ch], sizeof(float) * (size_t) n);
            return n;
        }
        if (!prepareResampler())
            return 0;
        const int capacity = std::min(maxFrameSamples, swr_get_out_samples(resampler, n));
        if (capacity <= 0)
            return 0;
        current.setSize(out, capacity, false, false, true);
        uint8_t* planes[maxChannels];
        for (int ch = 0; ch < out; ++ch)
            planes[ch] = reinterpret_cast<uint8_t*>(current.getWritePointer(ch));
        const int got = swr_convert(resampler, planes, capacity, const_cast<const uint8_t**>(frame->extended_data), n);
        return std::max(0, got);
    }

    /** A converter from this frame's layout, format and rate; made again when they change. */
    bool prepareResampler()
    {
        AVChannelLayout in{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, frame->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
            return false;
        const bool same = resampler != nullptr && resamplerFormat == frame->format
                          && resamplerRate == frame->sample_rate
                          && av_channel_layout_compare(&in, &resamplerLayout) == 0;
        if (same)
        {
            av_channel_layout_uninit(&in);
            return true;
        }
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        resamplerLayout = in;
        resamplerFormat = frame->format;
        resamplerRate = frame->sample_rate;
        if (swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLTP, rate, &resamplerLayout,
                                (AVSampleFormat) frame->format, frame->sample_rate, 0, nullptr)
                < 0
            || swr_init(resampler) < 0)
        {
            swr_free(&resampler);
            return false;
        }
        return true;
    }

    /** Moves the demuxer to ts samples (or just before; to the first packet when ts lies before
        it) and forgets what the decoder held. */
    bool seekDemuxer(juce::int64 ts)
    {
        auto* st = demux->stream();
        auto target = av_rescale_q(ts + startOffset, AVRational{1, rate}, st->time_base);
        if (avformat_index_get_entries_count(st) > 0)
            target = std::max(target, avformat_index_get_entry(st, 0)->timestamp);
        if (av_seek_frame(demux->context, demux->streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // A new decoder rather than a flushed one: flushing leaves some of a decoder's state (the
        // noise generator of AAC's noise-coded bands, the last window shape), so that decoding
        // from the start would not give what it gave when the file was opened.
        if (!openDecoder())
            return false;
        if (packetPending)
            av_packet_unref(packet);
        packetPending = false;
        demuxEnded = false;
        readFailures = 0;
        atEnd = false;
        haveExpected = false;
        curCount = 0;
        bytesFed = 0;
        return true;
    }

    /** Places the decoder on the frame that holds target, decoded from a pre-roll before it: at
        least `preroll` samples, and for MP3 at least `prerollBytes` of frames, whose bit
        reservoir reaches back over several frames at low bit rates. When the demuxer lands after
        the target or too close to it, longer pre-rolls are tried, then the start. */
    void seekTo(juce::int64 target)
    {
        readPos = target;
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            auto ts = target - (preroll << (3 * attempt));
            const bool fromStart = ts < 0 || attempt == 3;
            if (fromStart)
                ts = -preroll; // before the first packet: the demuxer starts at it
            fallbackPosition = std::max<juce::int64>(0, ts);
            const bool seeked = seekDemuxer(ts);
            awaitingPage = seeked && pagedTimestamps && !fromStart;
            landedPage = -1;
            if (!seeked || !decodeNextFrame())
            {
                if (fromStart)
                {
                    atEnd = true;
                    curCount = 0;
                    return;
                }
                continue;
            }
            if (curPos > target && !fromStart)
                continue;
            juce::int64 bytesBefore = 0;
            while (decodedEnd() <= target)
            {
                bytesBefore = bytesFed;
                if (!decodeNextFrame())
                {
                    atEnd = true;
                    return;
                }
            }
            if (fromStart || bytesBefore >= prerollBytes)
                return;
        }
    }

    void clear(int* const* dest, int numDest, int offset, int count) const
    {
        for (int ch = 0; ch < numDest; ++ch)
            if (dest[ch] != nullptr)
                std::fill_n(reinterpret_cast<float*>(dest[ch]) + offset, count, 0.0f);
    }

    void copy(int* const* dest, int numDest, int offset, int from, int count) const
    {
        for (int ch = 0; ch < numDest; ++ch)
        {
            if (dest[ch] == nullptr)
                continue;
            auto* out = reinterpret_cast<float*>(dest[ch]) + offset;
            if (ch < (int) numChannels)
                std::memcpy(out, current.getReadPointer(ch, from), sizeof(float) * (size_t) count);
            else
                std::fill_n(out, count, 0.0f);
        }
    }

    std::unique_ptr<Demuxer> demux;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    AVChannelLayout outLayout{};
    AVChannelLayout resamplerLayout{};
    int resamplerFormat = -1;
    int resamplerRate = 0;
    bool packetPending = false;
    bool demuxEnded = false;
    int readFailures = 0; // in a row

    int rate = 0;
    juce::int64 startOffset = 0; // the stream's timestamp of sample 0, in samples
    juce::int64 preroll = 0;
    juce::int64 prerollBytes = 0;
    juce::int64 bytesFed = 0; // packet bytes handed to the decoder since the last seek
    juce::int64 forwardLimit = 0;

    // The latest decoded frame: samples [curPos, curPos + curCount) of the file.
    juce::AudioBuffer<float> current;
    juce::int64 curPos = 0;
    int curCount = 0;
    juce::int64 lastTimestamp = AV_NOPTS_VALUE;
    juce::int64 lastPacketPos = -1;
    bool pagedTimestamps = false; // Ogg: exact timestamps only from the second page after a seek
    bool awaitingPage = false;
    juce::int64 landedPage = -1;
    bool haveExpected = false;
    juce::int64 expected = 0; // where the next frame should start
    juce::int64 fallbackPosition = 0;
    juce::int64 readPos = 0; // the next position served without a seek
    bool atEnd = false;
};
} // namespace

FfmpegAudioFormat::FfmpegAudioFormat()
    : juce::AudioFormat("FFmpeg audio", juce::StringArray(".mp3", ".m4a", ".ogg", ".wma", ".flac"))
{
}

FfmpegAudioFormat::~FfmpegAudioFormat() = default;

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor(juce::InputStream* sourceStream,
                                                            bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;
    juce::String hint;
    if (auto* file = dynamic_cast<juce::FileInputStream*>(sourceStream))
        hint = file->getFile().getFileName();
    const auto start = sourceStream->getPosition();
    if (auto reader = FfmpegReader::open(sourceStream, hint))
        return reader.release();
    if (deleteStreamIfOpeningFails)
        delete sourceStream;
    else
        sourceStream->setPosition(start);
    return nullptr;
}

bool FfmpegAudioFormat::readTags(juce::InputStream& stream, juce::StringPairArray& tags, const juce::String& nameHint)
{
    const auto start = stream.getPosition();
    bool opened = false;
    {
        Demuxer demuxer;
        opened = demuxer.open(stream, nameHint);
        if (opened)
            demuxer.collectTags(tags);
    }
    stream.setPosition(start);
    return opened;
}
