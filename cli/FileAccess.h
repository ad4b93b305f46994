#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** Files as the renderer reads and writes them: by file descriptor, every call checked, and
    compared by what they are (device and inode), not by how they are spelt. */
namespace FileAccess
{
/** What a path names, for telling whether two paths are the same file. An existing file is
    known by device and inode; a file yet to be made by its folder's device and inode and its
    name. */
struct Identity
{
    bool known = false;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    juce::String name;   // only for a file that does not exist yet

    bool operator== (const Identity& other) const;
};

/** The identity of the file a path leads to (symbolic links followed). "-" is standard output. */
Identity identify (const juce::String& path);

/** The path a chain of symbolic links ends at (relative links resolved against their folder);
    the path itself when it is no link. Fails on a loop. */
juce::Result resolveLinks (const juce::String& path, juce::String& resolved);

/** errno as words. */
juce::String describeError (int error);

/** Reads a whole regular file into memory; fails with the cause (missing, not a regular file,
    unreadable, too large). */
juce::Result readWholeFile (const juce::String& path, juce::int64 sizeLimit, juce::MemoryBlock& destination);

/** Opens a regular file for reading and answers its descriptor (or -1 and the cause). A FIFO or
    device is refused before it is opened for real, so that nothing waits on a writer. */
int openForReading (const juce::String& path, juce::String& problem);

/** An input stream over a file descriptor that it owns. Short reads at the end of the file are
    normal; a read error is kept for the caller. */
class DescriptorInputStream final : public juce::InputStream
{
public:
    explicit DescriptorInputStream (int fileDescriptor);
    ~DescriptorInputStream() override;

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

    /** The errno of the first read that failed, or 0. */
    int readError() const { return error; }

private:
    int fd;
    juce::int64 length = 0, position = 0;
    int error = 0;
};

/** An output stream over a file descriptor (not owned). Every write is checked; the first
    failure is kept, and later writes fail too. Seeks only where the descriptor can. */
class DescriptorOutputStream final : public juce::OutputStream
{
public:
    /** A descriptor that may seek is used as a file; otherwise (or without allowSeeking) as
        a stream that only goes forward. */
    DescriptorOutputStream (int fileDescriptor, bool allowSeeking);

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t numBytes) override;

    bool canSeek() const { return seekable; }
    int writeError() const { return error; }

    /** For a WAV header written to a sink that cannot seek: the sizes in the header are patched
        for this many bytes of audio before anything leaves, since the writer cannot come back
        to them. */
    void patchWavHeaderFor (juce::uint64 audioBytes);

private:
    bool writeOut (const void* data, size_t numBytes);

    int fd;
    bool seekable = false;
    juce::int64 position = 0;
    int error = 0;
    bool seekRefused = false;

    bool holdingHeader = false;
    juce::uint64 wavAudioBytes = 0;
    juce::MemoryBlock heldHeader;
};

/** Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the renderer's unfinished
    temporary files before the process ends as the signal asks; ignores SIGPIPE and SIGXFSZ so
    that a closed pipe or a size limit shows up as a failed write with a cause. */
void installSignalCleanup();

/** Where something the renderer writes ends up.

    A regular file (new or existing, reached directly or through symbolic links) is written to
    a temporary file in the same folder and renamed over the final file only when commit()
    succeeds, with the old file's permissions; a character device or FIFO is written straight
    into and never removed; "-" is standard output. Until commit() succeeds, the temporary file
    is removed on every way out, signals included. */
class OutputTarget
{
public:
    OutputTarget() = default;
    ~OutputTarget();

    OutputTarget (const OutputTarget&) = delete;
    OutputTarget& operator= (const OutputTarget&) = delete;

    /** Decides what the path is and opens it (or its temporary file). `what` names it in
        messages ("OUTPUT", "the state file"). */
    juce::Result open (const juce::String& path, const juce::String& what);

    /** True for a device, a FIFO or standard output: written straight into, no rename. */
    bool isStream() const { return streaming; }
    /** The folder path the final file lives in, for messages. */
    const juce::String& finalPath() const { return target; }

    DescriptorOutputStream& stream() { return *output; }

    /** Checks everything written, flushes it to the disk and moves it into place. */
    juce::Result commit();

    /** Removes the temporary file, if any (also done by the destructor). */
    void discard();

private:
    juce::Result failed (const juce::String& doing, int error);

    juce::String described, target, temporary;
    int fd = -1;
    bool streaming = false, ownsDescriptor = false, committed = false;
    bool existed = false;
    mode_t existingMode = 0;
    uid_t existingOwner = 0;
    gid_t existingGroup = 0;
    int cleanupSlot = -1;
    std::unique_ptr<DescriptorOutputStream> output;
};
}   // namespace FileAccess
