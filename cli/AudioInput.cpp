/*
 * Opens WAV, AIFF and FLAC input for the renderer and reads it as float blocks. open sniffs the
 * first 12 bytes for the container, wraps the stream in a TrackingStream, and builds either a
 * StrictFlacReader or JUCE's WAV or AIFF reader over it. When no reader results, it parses the
 * format chunk to say why. It then checks the sample format, channel count and rate, and records
 * both the declared length and the frames actually present: decoded for FLAC, measured from the
 * data start for WAV and AIFF. read fills blocks, silences the extra channels, and zeroes
 * non-finite samples while counting them; readFailure explains a failed read.
 */
#include "AudioInput.h"

#include "FileAccess.h"

#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
enum class Container
{
    unknown,
    wav,
    aiff,
    flac,
    ogg
};

// Each tag test needs four bytes at its offset, so a short head yields unknown instead of reading
// past the end. A file that begins with an ID3 tag is taken as FLAC.
Container containerOf (const unsigned char* head, size_t size)
{
    const auto is = [&] (size_t offset, const char* tag)
    { return size >= offset + 4 && std::memcmp (head + offset, tag, 4) == 0; };

    if ((is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE"))
        return Container::wav;
    if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
        return Container::aiff;
    if (is (0, "fLaC") || (size >= 3 && std::memcmp (head, "ID3", 3) == 0))
        return Container::flac;
    if (is (0, "OggS"))
        return Container::ogg;
    return Container::unknown;
}

// Makes a four-character code printable, putting "?" in place of any byte outside printable ASCII.
juce::String fourCharacters (const unsigned char* bytes)
{
    juce::String text;
    for (int i = 0; i < 4; ++i)
        text << (bytes[i] >= 32 && bytes[i] < 127 ? juce::String::charToString ((juce::juce_wchar) bytes[i]) : "?");
    return text;
}

/** Why a WAV file the reader refused cannot be rendered, from its format chunk. */
juce::String describeWavEncoding (juce::InputStream& in)
{
    // Skips the 12-byte RIFF header. Chunks then follow as a 4-byte id and a 4-byte little-endian
    // length.
    in.setPosition (12);
    // The walk is capped at 1000 chunks and stops when fewer than 8 bytes remain for a header.
    for (int chunks = 0; chunks < 1000 && in.getPosition() + 8 <= in.getTotalLength(); ++chunks)
    {
        unsigned char header[8];
        if (in.read (header, 8) != 8)
            break;
        const auto length = (juce::int64) juce::ByteOrder::littleEndianInt (header + 4);
        // Chunks are padded to an even length: a 5-byte chunk whose data starts at 20 is followed
        // by the next header at 26.
        const auto next = in.getPosition() + length + (length & 1);
        if (std::memcmp (header, "fmt ", 4) != 0)
        {
            in.setPosition (next);
            continue;
        }

        // Zero-filled, so a short fmt chunk reads as zero in the fields it lacks. 26 bytes reach
        // the sub-format tag of an extensible header.
        unsigned char fmt[26] = {};
        in.read (fmt, (int) juce::jmin ((juce::int64) sizeof (fmt), length));
        auto tag = juce::ByteOrder::littleEndianShort (fmt);
        const auto channels = juce::ByteOrder::littleEndianShort (fmt + 2);
        const auto rate = juce::ByteOrder::littleEndianInt (fmt + 4);
        const auto bits = juce::ByteOrder::littleEndianShort (fmt + 14);
        if (tag == 0xfffe && length >= 26)
            tag = juce::ByteOrder::littleEndianShort (fmt + 24);   // the sub-format's own tag

        // Checked before the tag, so a header with no channels or no rate gets this message
        // instead of one about its encoding.
        if (channels == 0 || rate == 0)
            return "its header gives no channels or no sample rate";
        switch (tag)
        {
            case 1: return juce::String (bits) + "-bit integer samples are not supported";
            case 2: return "Microsoft ADPCM is not supported";
            case 3: return juce::String (bits) + "-bit floating point is not supported (32-bit is)";
            case 6: return "a-law is not supported";
            case 7: return "µ-law is not supported";
            case 0x11: return "IMA ADPCM is not supported";
            case 0x55: return "MPEG audio in WAV is not supported";
            default:
                return "its encoding (format tag 0x" + juce::String::toHexString ((int) tag).paddedLeft ('0', 4) +
                       ") is not supported";
        }
    }
    return "it has no format chunk";
}

/** Why an AIFF file the reader refused cannot be rendered. */
juce::String describeAiffEncoding (juce::InputStream& in)
{
    // The same walk as for WAV, but with big-endian lengths, looking for the COMM chunk.
    in.setPosition (12);
    for (int chunks = 0; chunks < 1000 && in.getPosition() + 8 <= in.getTotalLength(); ++chunks)
    {
        unsigned char header[8];
        if (in.read (header, 8) != 8)
            break;
        const auto length = (juce::int64) juce::ByteOrder::bigEndianInt (header + 4);
        const auto next = in.getPosition() + length + (length & 1);
        if (std::memcmp (header, "COMM", 4) != 0)
        {
            in.setPosition (next);
            continue;
        }
        unsigned char comm[22] = {};
        in.read (comm, (int) juce::jmin ((juce::int64) sizeof (comm), length));
        // The compression id sits at bytes 18 to 21 of COMM, so a chunk shorter than 22 bytes has
        // none to report.
        if (length < 22)
            return "its header is damaged";
        const juce::String compression = fourCharacters (comm + 18);
        if (compression.equalsIgnoreCase ("ulaw"))
            return "µ-law is not supported";
        if (compression.equalsIgnoreCase ("alaw"))
            return "a-law is not supported";
        if (compression.equalsIgnoreCase ("fl64"))
            return "64-bit floating point is not supported (32-bit is)";
        if (compression.equalsIgnoreCase ("ima4"))
            return "IMA ADPCM is not supported";
        return "its compression \"" + compression + "\" is not supported";
    }
    return "it has no COMM chunk";
}
}   // namespace

/** FLAC through libFLAC directly, stricter than JUCE's reader: a frame whose channel count or
    sample size differs from the stream's, or any decoding error, ends the audio there instead
    of being read past (JUCE's reader then follows pointers the frame does not have). Opening
    decodes the whole stream once to count the frames it really holds. */
class StrictFlacReader final : public juce::AudioFormatReader
{
public:
    // Works in three passes in order. First it reads the metadata, which sets the rate, channels,
    // bits and counted. Then a counting pass to the end only tallies frames into decoded. Then it
    // resets back to the first frame. If any step fails, usable stays false. Breakage found by the
    // counting pass is kept in damaged, and broken is cleared so that reading starts afresh.
    explicit StrictFlacReader (juce::InputStream* in)
        : juce::AudioFormatReader (in, "FLAC file")
    {
        decoder = FLAC__stream_decoder_new();
        if (decoder == nullptr ||
            FLAC__stream_decoder_init_stream (decoder, readCallback, seekCallback, tellCallback, lengthCallback,
                                              eofCallback, writeCallback, metadataCallback, errorCallback,
                                              this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return;

        if (! FLAC__stream_decoder_process_until_end_of_metadata (decoder) || ! gotStreamInfo)
            return;

        // While counting is set, writeCallback only checks sample numbers and adds up block sizes;
        // it copies no samples.
        counting = true;
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
        counting = false;
        damaged = broken;
        broken = false;

        // Back to the first frame for reading.
        if (! FLAC__stream_decoder_reset (decoder) || ! FLAC__stream_decoder_process_until_end_of_metadata (decoder))
            return;
        usable = true;
    }

    ~StrictFlacReader() override
    {
        if (decoder != nullptr)
            FLAC__stream_decoder_delete (decoder);
    }

    bool isUsable() const { return usable; }
    /** The frames the stream decodes to, up to the first damage. */
    juce::int64 decodableFrames() const { return decoded; }
    /** The frames the stream information counts (0: not given). */
    juce::int64 countedFrames() const { return counted; }

    // Serves samples from pending, the last decoded frame, copying whatever part of the request it
    // covers. If the request continues exactly where pending ends, it decodes the next frame;
    // otherwise it seeks. Example: pending covers 4096..8191 and 1000 samples from 8000 are asked
    // for. 192 are copied, then the next frame is decoded for the other 808. Once the stream is
    // broken, or no frame comes, the rest is filled with zeros.
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        while (numSamples > 0)
        {
            if (startSampleInFile >= pendingStart && startSampleInFile < pendingStart + pendingLength)
            {
                const int offset = (int) (startSampleInFile - pendingStart);
                const int n = juce::jmin (numSamples, pendingLength - offset);
                for (int c = 0; c < numDestChannels; ++c)
                    if (destChannels[c] != nullptr)
                    {
                        // Destination channels beyond the stream's own are zeroed.
                        if (c < (int) pending.size())
                            std::memcpy (destChannels[c] + startOffsetInDestBuffer, pending[(size_t) c].data() + offset,
                                         (size_t) n * sizeof (int));
                        else
                            std::memset (destChannels[c] + startOffsetInDestBuffer, 0, (size_t) n * sizeof (int));
                    }
                startOffsetInDestBuffer += n;
                startSampleInFile += n;
                numSamples -= n;
                continue;
            }

            const bool next = startSampleInFile == pendingStart + pendingLength;
            // Cleared first, so a decode that writes no frame leaves the length at 0, which counts
            // as failure.
            pendingLength = 0;
            bool decodedOne = false;
            if (! broken)
            {
                if (next)
                {
                    pendingStart = startSampleInFile;
                    decodedOne = FLAC__stream_decoder_process_single (decoder) && pendingLength > 0;
                }
                else
                {
                    pendingStart = startSampleInFile;
                    // After a seek, libFLAC hands the frame holding the target to writeCallback,
                    // which sets pendingStart to that frame's first sample.
                    decodedOne = FLAC__stream_decoder_seek_absolute (decoder, (FLAC__uint64) startSampleInFile) &&
                                 pendingLength > 0;
                }
            }
            // A frame that does not hold the sample asked for is damage too: the audio ends.
            if (decodedOne && ! (startSampleInFile >= pendingStart && startSampleInFile < pendingStart + pendingLength))
            {
                broken = true;
                decodedOne = false;
            }
            if (! decodedOne)
            {
                // Past the end or the damage: silence (the renderer never asks for it).
                for (int c = 0; c < numDestChannels; ++c)
                    if (destChannels[c] != nullptr)
                        std::memset (destChannels[c] + startOffsetInDestBuffer, 0, (size_t) numSamples * sizeof (int));
                return true;
            }
        }
        return true;
    }

private:
    static StrictFlacReader& self (void* data) { return *static_cast<StrictFlacReader*> (data); }

    static FLAC__StreamDecoderReadStatus readCallback (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                       void* data)
    {
        auto& r = self (data);
        // Reads at most 1 MiB per call, so the count fits the int that read takes. Zero bytes
        // reports the end of the stream.
        const int got = r.input->read (buffer, (int) juce::jmin (*bytes, (size_t) (1 << 20)));
        *bytes = (size_t) juce::jmax (0, got);
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderSeekStatus seekCallback (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data)
    {
        auto& r = self (data);
        // An offset beyond the stream's length fails here instead of being passed on.
        if (offset > (FLAC__uint64) r.input->getTotalLength())
            return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        return r.input->setPosition ((juce::int64) offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                           : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tellCallback (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
    {
        *offset = (FLAC__uint64) self (data).input->getPosition();
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus lengthCallback (const FLAC__StreamDecoder*, FLAC__uint64* length, void* data)
    {
        *length = (FLAC__uint64) self (data).input->getTotalLength();
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool eofCallback (const FLAC__StreamDecoder*, void* data) { return self (data).input->isExhausted(); }

    static FLAC__StreamDecoderWriteStatus writeCallback (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const buffer[], void* data)
    {
        auto& r = self (data);
        const auto& header = frame->header;
        // A frame whose channels or sample size differ from STREAMINFO stops decoding and marks
        // the stream broken. Once it is broken, every later frame is refused too.
        if (r.broken || header.channels != r.numChannels || header.bits_per_sample != r.bitsPerSample)
        {
            r.broken = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        const int n = (int) header.blocksize;
        if (r.counting)
        {
            // Frames follow each other without gaps or overlaps; anything else is damage.
            if ((juce::int64) header.number.sample_number != r.decoded)
            {
                r.broken = true;
                return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
            }
            r.decoded += n;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }

        // Left-justified in 32 bits, as the other readers give integer samples.
        const unsigned shift = 32u - r.bitsPerSample;
        // One vector per stream channel, each resized to this frame's block size.
        r.pending.resize (r.numChannels);
        for (unsigned c = 0; c < r.numChannels; ++c)
        {
            auto& channel = r.pending[c];
            channel.resize ((size_t) n);
            for (int i = 0; i < n; ++i)
                channel[(size_t) i] = (int) ((juce::uint32) buffer[c][i] << shift);
        }
        // Only frames numbered by sample carry a start. Any other frame keeps the pendingStart
        // that readSamples set before decoding.
        if (header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER)
            r.pendingStart = (juce::int64) header.number.sample_number;
        r.pendingLength = n;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadataCallback (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
    {
        auto& r = self (data);
        // Only the first STREAMINFO block is taken; later ones are ignored.
        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || r.gotStreamInfo)
            return;
        const auto& info = metadata->data.stream_info;
        r.gotStreamInfo = true;
        r.sampleRate = info.sample_rate;
        r.numChannels = info.channels;
        r.bitsPerSample = info.bits_per_sample;
        // total_samples is an unsigned 64-bit value. It is capped at half the int64 maximum, so it
        // stays a positive int64 with headroom.
        r.counted =
            (juce::int64) juce::jmin (info.total_samples, (FLAC__uint64) std::numeric_limits<juce::int64>::max() / 2);
        r.usesFloatingPointData = false;
    }

    static void errorCallback (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        // Lost sync, a bad header or a bad checksum: the audio ends at the damage.
        self (data).broken = true;
    }

    FLAC__StreamDecoder* decoder = nullptr;
    bool gotStreamInfo = false, counting = false, broken = false, usable = false;
    juce::int64 decoded = 0, counted = 0;
    // The single decoded frame that readSamples serves from: pending holds its samples per
    // channel, pendingStart its first sample, and pendingLength its length (0 means none).
    std::vector<std::vector<int>> pending;
    juce::int64 pendingStart = 0;
    int pendingLength = 0;

public:
    // True when the counting pass met damage, so decodableFrames stops short of the end of the
    // stream.
    bool damaged = false;
};

/** Passes reads through and remembers where the reader last moved to: for WAV and AIFF that is
    where the audio data starts when frame 0 is read. */
class AudioInput::TrackingStream final : public juce::InputStream
{
public:
    explicit TrackingStream (std::unique_ptr<juce::InputStream> s)
        : source (std::move (s))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    // Applies the patches that clampChunkLengths recorded to whatever part of each falls inside
    // the bytes just read, so the reader sees corrected lengths while the file stays unchanged.
    // For example, a patch at offset 40, read in a call that starts at 32, lands at
    // destination[8].
    int read (void* destination, int maxBytes) override
    {
        const auto start = source->getPosition();
        const int got = source->read (destination, maxBytes);
        for (const auto& patch : patches)
            for (int i = 0; i < patch.size; ++i)
                if (const auto at = patch.offset + i - start; at >= 0 && at < got)
                    static_cast<unsigned char*> (destination)[at] = patch.bytes[i];
        return got;
    }

    /** Chunk headers whose length runs past the end of the file are read with the length that
        the file really has left: the readers allocate what a chunk claims, and a damaged
        header must not make them ask for gigabytes. The audio data chunk is left as it is: its
        claim is measured, and reported, separately. */
    void clampChunkLengths (bool bigEndian, const char* audioChunk)
    {
        // Walks the chunks on the source directly, so neither the patches nor lastSeek take part,
        // and rewinds to 0 at the end.
        const auto total = source->getTotalLength();
        juce::int64 position = 12;
        for (int chunks = 0; chunks < 100000 && position + 8 <= total; ++chunks)
        {
            unsigned char header[8];
            source->setPosition (position);
            if (source->read (header, 8) != 8)
                break;
            const auto length = (juce::int64) (bigEndian ? juce::ByteOrder::bigEndianInt (header + 4)
                                                         : juce::ByteOrder::littleEndianInt (header + 4));
            // The bytes left in the file after this chunk's header.
            const auto left = total - position - 8;

            // An AIFF marker list counts its markers itself; each takes at least 8 bytes, so a
            // count the chunk cannot hold is cut to what it can (the reader would otherwise
            // walk up to 65535 markers past the end of the file).
            if (bigEndian && std::memcmp (header, "MARK", 4) == 0 && left >= 2)
            {
                unsigned char count[2];
                source->setPosition (position + 8);
                if (source->read (count, 2) == 2)
                {
                    // A MARK chunk that claims 100 bytes with only 50 left can hold (50 - 2) / 8 =
                    // 6 markers, written back as a big-endian count.
                    const auto fits = (juce::jmin (length, left) - 2) / 8;
                    if (juce::ByteOrder::bigEndianShort (count) > fits)
                        patches.push_back (
                            { position + 8, { (unsigned char) (fits >> 8), (unsigned char) (fits & 0xff), 0, 0 }, 2 });
                }
            }

            // Only the first overlong chunk that is not the audio chunk gets patched. The walk
            // ends there, because the rest of its claim is not in the file.
            if (length > left && std::memcmp (header, audioChunk, 4) != 0)
            {
                Patch patch { position + 4, {}, 4 };
                for (int i = 0; i < 4; ++i)
                    patch.bytes[i] = (unsigned char) ((juce::uint32) left >> (8 * (bigEndian ? 3 - i : i)));
                patches.push_back (patch);
                break;
            }
            position += 8 + length + (length & 1);
        }
        source->setPosition (0);
    }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override
    {
        // Records every seek. measureFramesPresent resets this to -1 and reads it after the
        // reader's first read.
        lastSeek = position;
        return source->setPosition (position);
    }

    juce::InputStream& inner() { return *source; }
    // -1 means no seek since it was last reset.
    juce::int64 lastSeek = -1;

private:
    struct Patch
    {
        juce::int64 offset;
        unsigned char bytes[4];
        int size;
    };
    std::unique_ptr<juce::InputStream> source;
    std::vector<Patch> patches;
};

AudioInput::AudioInput() = default;
AudioInput::~AudioInput() = default;

bool AudioInput::isSupportedChannelCount (int n) { return n == 1 || n == 2 || n == 4 || n == 6 || n == 8; }

// FileAccess opens the descriptor and gives a message on failure; the stream then goes on to open.
juce::Result AudioInput::openFile (const juce::String& path)
{
    juce::String problem;
    const int fd = FileAccess::openForReading (path, problem);
    if (fd < 0)
        return juce::Result::fail (problem);
    return open (std::make_unique<FileAccess::DescriptorInputStream> (fd), path);
}

juce::Result AudioInput::open (std::unique_ptr<juce::InputStream> stream, const juce::String& inputName)
{
    // Drops any previous reader. The old tracking stream belonged to that reader, so only the
    // pointer is cleared here.
    name = inputName;
    reader.reset();
    tracking = nullptr;

    unsigned char head[12] = {};
    stream->setPosition (0);
    const int got = stream->read (head, (int) sizeof (head));
    // A failed descriptor read is reported with its system error instead of as an unknown format.
    if (auto* descriptor = dynamic_cast<FileAccess::DescriptorInputStream*> (stream.get());
        descriptor != nullptr && descriptor->readError() != 0)
        return juce::Result::fail ("cannot read " + name + ": " + FileAccess::describeError (descriptor->readError()));
    stream->setPosition (0);

    // got can be below 12; containerOf then matches only the tags that fit.
    const auto container = containerOf (head, (size_t) juce::jmax (0, got));
    if (got == 0)
        return juce::Result::fail (name + " is empty, not audio");
    if (container == Container::ogg)
        return juce::Result::fail (name + " is an Ogg file; give a WAV, AIFF or FLAC file");
    if (container == Container::unknown)
        return juce::Result::fail ("cannot read " + name + ": not a WAV, AIFF or FLAC file");

    format = container == Container::wav ? "WAV" : container == Container::aiff ? "AIFF" : "FLAC";
    // FLAC lengths come from decoding; for the other formats they are measured from the bytes
    // present.
    uncompressed = container != Container::flac;

    auto tracked = std::make_unique<TrackingStream> (std::move (stream));
    juce::int64 flacFrames = -1;
    if (container == Container::flac)
    {
        // Built on the tracked stream's raw pointer; tracked keeps ownership until a reader is
        // accepted.
        auto flac = std::make_unique<StrictFlacReader> (tracked.get());
        if (flac->isUsable() && flac->sampleRate > 0 && flac->numChannels > 0)
        {
            // Counted frames beyond what decodes are damage; no count at all means "all of it".
            flacFrames = flac->decodableFrames();
            // If STREAMINFO says 100000 frames but only 80000 decode, the length is 100000 and
            // present becomes 80000 below. With no count given, both are 80000.
            flac->lengthInSamples = flac->countedFrames() > 0 ? flac->countedFrames() : flacFrames;
            reader = std::move (flac);
        }
        else
        {
            flac->input = nullptr;   // the stream is still ours
        }
    }
    else
    {
        std::unique_ptr<juce::AudioFormat> audioFormat;
        if (container == Container::wav)
            audioFormat = std::make_unique<juce::WavAudioFormat>();
        else
            audioFormat = std::make_unique<juce::AiffAudioFormat>();
        tracked->clampChunkLengths (container == Container::aiff, container == Container::wav ? "data" : "SSND");
        // Passing false leaves the stream with tracked when no reader is made, and tracked is then
        // used to explain the failure.
        reader.reset (audioFormat->createReaderFor (tracked.get(), false));
    }
    if (reader == nullptr)
    {
        // The explanation walks the raw stream, not the patched view the reader saw.
        const auto why = container == Container::wav    ? describeWavEncoding (tracked->inner())
                         : container == Container::aiff ? describeAiffEncoding (tracked->inner())
                                                        : juce::String ("its FLAC header is damaged");
        return juce::Result::fail ("cannot read " + name + " (" + format + "): " + why);
    }
    tracking = tracked.release();   // the reader owns it now

    const auto bits = (int) reader->bitsPerSample;
    const bool floating = reader->usesFloatingPointData;
    // Uncompressed input must be 8, 16, 24 or 32-bit integer, or 32-bit float; 64-bit float is
    // refused here.
    if (uncompressed &&
        ((floating && bits != 32) || (! floating && bits != 8 && bits != 16 && bits != 24 && bits != 32)))
        return juce::Result::fail ("cannot read " + name + " (" + format + "): " + juce::String (bits) + "-bit " +
                                   (floating ? "floating point" : "integer samples") + " are not supported");
    // FLAC is accepted from 4 to 32 bits per sample.
    if (! uncompressed && (bits < 4 || bits > 32))
        return juce::Result::fail ("cannot read " + name + " (FLAC): " + juce::String (bits) +
                                   "-bit samples are not supported");

    if (! isSupportedChannelCount ((int) reader->numChannels))
        return juce::Result::fail (name + " has " + juce::String (reader->numChannels) +
                                   " channels; Orvel Pan takes 1, 2, 4, 6 or 8");
    // The negated range test also refuses a NaN rate.
    if (! (reader->sampleRate >= 1.0 && reader->sampleRate <= 1.0e6) || reader->lengthInSamples < 0)
        return juce::Result::fail (name + " has no usable sample rate or length");

    declared = present = reader->lengthInSamples;
    if (flacFrames >= 0)
    {
        // For FLAC, present is what decodes, capped at the declared length.
        present = juce::jmin (declared, flacFrames);
        return juce::Result::ok();
    }
    return measureFramesPresent();
}

juce::Result AudioInput::measureFramesPresent()
{
    // Only WAV and AIFF with a positive declared length are measured; otherwise present stays
    // equal to declared.
    if (! uncompressed || declared <= 0)
        return juce::Result::ok();

    // Reading frame 0 makes the reader seek to the start of its audio data; what the file holds
    // from there is what can be rendered.
    juce::AudioBuffer<float> first ((int) reader->numChannels, 1);
    // Reset so that the reader's seek to its data start, made while reading frame 0, is the one
    // seen. If the reader does not seek, dataStart stays -1 and present stays at declared.
    tracking->lastSeek = -1;
    reader->read (&first, 0, 1, 0, true, true);
    const auto dataStart = tracking->lastSeek;
    // Two channels of 24-bit give 6 bytes per frame. A sample size below 8 bits gives 0, and no
    // measuring is done.
    const auto bytesPerFrame = (juce::int64) reader->numChannels * (juce::int64) (reader->bitsPerSample / 8);
    if (dataStart < 0 || bytesPerFrame <= 0)
        return juce::Result::ok();

    // 6000 bytes after the data start at 6 bytes per frame means 1000 frames present, even when
    // the header declares more.
    const auto available = juce::jmax ((juce::int64) 0, tracking->getTotalLength() - dataStart) / bytesPerFrame;
    present = juce::jmin (declared, available);
    return juce::Result::ok();
}

bool AudioInput::read (juce::AudioBuffer<float>& buffer, juce::int64 position, int n)
{
    buffer.clear (0, n);
    if (! reader->read (&buffer, 0, n, position, true, true))
        return false;
    // A descriptor read error fails the block even when the reader reported success; readFailure
    // then gives that error.
    if (auto* descriptor = dynamic_cast<FileAccess::DescriptorInputStream*> (&tracking->inner());
        descriptor != nullptr && descriptor->readError() != 0)
        return false;

    // The reader fills channels beyond the file's with copies of its last one: the engine gets
    // silence there instead, so that nothing of the input reaches an output channel unencoded.
    const int numChannels = juce::jmin (channels(), buffer.getNumChannels());
    for (int c = numChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);

    for (int c = 0; c < numChannels; ++c)
    {
        float* samples = buffer.getWritePointer (c);
        for (int s = 0; s < n; ++s)
        {
            if (std::isfinite (samples[s]))
                continue;
            ++nonFinite;
            const auto frame = position + s;
            // Keeps the earliest bad sample, by frame and then by channel, numbered from 1. A NaN
            // at frame 10 on channel 2 replaces an earlier record of frame 10 on channel 3.
            if (firstBadFrame < 0 || frame < firstBadFrame || (frame == firstBadFrame && c + 1 < firstBadChannel))
            {
                firstBadFrame = frame;
                firstBadChannel = c + 1;
            }
            // Zeroed, so infinities and NaNs never reach the engine.
            samples[s] = 0.0f;
        }
    }
    return true;
}

juce::String AudioInput::readFailure() const
{
    // Without a tracking stream, or without a descriptor error, the message falls back to naming
    // the format's reader.
    if (tracking != nullptr)
        if (auto* descriptor = dynamic_cast<FileAccess::DescriptorInputStream*> (&tracking->inner());
            descriptor != nullptr && descriptor->readError() != 0)
            return FileAccess::describeError (descriptor->readError());
    return "the " + format + " reader failed";
}
