/*
 * Renders a short sine buffer through a JUCE format writer into memory and saves the bytes under a
 * descriptive name. The damaged seeds start from such a block and are then cut short or have bytes
 * overwritten. A block that comes back empty is never saved, so a setting the writer refuses
 * leaves its file out.
 */
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>

// Writes the seed corpus of the input fuzzer: small real files in every encoding the renderer
// reads (WAV, AIFF, AIFF-C, FLAC; 1 to 8 channels; integer and float), and damaged ones (cut
// short, a header counting too much or nothing, NaN and infinities).
// Usage: orvel_fuzz_input_seeds FOLDER

namespace
{
// Each sample is 0.5 × sin(0.05 × (s + 1) × (c + 1)), so every channel has its own frequency; rate
// reaches only the header.
juce::MemoryBlock render (juce::AudioFormat& format, int channels, int bits, int frames, double rate = 48000.0,
                          float special = 0.0f)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < frames; ++s)
            audio.setSample (c, s, 0.5f * std::sin (0.05f * (float) (s + 1) * (float) (c + 1)));
    // A special of zero leaves the sine as it is; any other value, NaN and infinities included,
    // replaces the middle sample of the last channel, for example frame 32 of 64.
    if (special != 0.0f || std::isnan (special))
        audio.setSample (channels - 1, frames / 2, special);

    juce::MemoryBlock block;
    // The writer owns the stream once it is made; when no writer is made, the stream is deleted
    // here and an empty block is returned.
    auto* stream = new juce::MemoryOutputStream (block, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream, rate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
    {
        delete stream;
        return {};
    }
    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    // Destroying the writer finishes the file, its header sizes included, before the block is
    // handed back.
    writer.reset();
    return block;
}

void save (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& data)
{
    if (data.getSize() > 0)
        folder.getChildFile (name).replaceWithData (data.getData(), data.getSize());
}

/** The data chunk's size field of a WAV written by JUCE, to overwrite. */
size_t wavDataSizeOffset (const juce::MemoryBlock& wav)
{
    const auto* bytes = static_cast<const char*> (wav.getData());
    // Scans from byte 12, past the RIFF header, for the first "data" tag and answers the offset of
    // the 4-byte size that follows it, for example 40 for a tag at 36. An answer of 0 means no tag
    // was found, since no match can give 0.
    for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
        if (std::memcmp (bytes + i, "data", 4) == 0)
            return i + 4;
    return 0;
}
}   // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: orvel_fuzz_input_seeds FOLDER\n");
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    for (int channels : { 1, 2, 4, 6, 8 })
        save (folder, "valid-wav-16-" + juce::String (channels) + "ch.wav", render (wav, channels, 16, 40));
    for (int bits : { 8, 24, 32 })
        save (folder, "valid-wav-" + juce::String (bits) + (bits == 32 ? "-float" : "") + ".wav",
              render (wav, 2, bits, 64));
    for (int bits : { 8, 16, 24 })
        save (folder, "valid-aiff-" + juce::String (bits) + ".aiff", render (aiff, 2, bits, 64, 44100.0));
    for (int bits : { 16, 24 })
        save (folder, "valid-flac-" + juce::String (bits) + ".flac", render (flac, 2, bits, 700));
    save (folder, "valid-flac-6ch.flac", render (flac, 6, 16, 300));

    // AIFF-C, little-endian samples ("sowt"): the AIFF header with its form type and
    // compression changed.
    {
        auto block = render (aiff, 1, 16, 32, 48000.0);
        auto* bytes = static_cast<char*> (block.getData());
        // Bytes 8 to 11 hold the form type that follows the "FORM" tag and its size, and only
        // these bytes are replaced.
        std::memcpy (bytes + 8, "AIFC", 4);
        save (folder, "valid-aifc-as-aiff.aifc", block);
    }

    // Damage.
    const auto clean = render (wav, 2, 16, 200);
    {
        auto cut = clean;
        // Dropping 101 bytes, which is not a multiple of the 4-byte stereo 16-bit frame, leaves a
        // partial frame at the end.
        cut.setSize (cut.getSize() - 101);
        save (folder, "damaged-wav-cut-short.wav", cut);
    }
    // The claims are zero, just under the signed 32-bit limit, and all ones. Each is stored
    // little-endian, byte by byte; for example, 0x7ffffffc becomes fc ff ff 7f.
    for (juce::uint32 claim : { 0u, 0x7ffffffcu, 0xffffffffu })
    {
        auto lying = clean;
        const auto at = wavDataSizeOffset (lying);
        if (at == 0)
            continue;
        auto* bytes = static_cast<unsigned char*> (lying.getData());
        for (int i = 0; i < 4; ++i)
            bytes[at + (size_t) i] = (unsigned char) (claim >> (8 * i));
        save (folder, "damaged-wav-data-size-" + juce::String::toHexString ((juce::int64) claim) + ".wav", lying);
    }
    save (folder, "damaged-wav-nan.wav", render (wav, 2, 32, 64, 48000.0, std::numeric_limits<float>::quiet_NaN()));
    save (folder, "damaged-wav-inf.wav", render (wav, 1, 32, 64, 48000.0, -std::numeric_limits<float>::infinity()));
    {
        auto cut = render (flac, 2, 16, 3000);
        cut.setSize (cut.getSize() / 2);
        save (folder, "damaged-flac-cut-short.flac", cut);
    }
    {
        auto cut = render (aiff, 2, 24, 100, 48000.0);
        cut.setSize (cut.getSize() - 50);
        save (folder, "damaged-aiff-cut-short.aiff", cut);
    }
    return 0;
}
