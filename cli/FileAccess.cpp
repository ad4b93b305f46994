/*
 * Wraps POSIX file access for the command-line renderer. Reading goes through openForReading,
 * which opens only regular files, and DescriptorInputStream, which reads with pread from its own
 * position. Writing goes through OutputTarget: standard output, character devices and FIFOs are
 * written directly, while a regular path gets a hidden temporary file in its folder that commit
 * moves over the path with rename and discard removes. Temporaries are listed in fixed slots that
 * the signal handler set up by installSignalCleanup unlinks before the process ends.
 * DescriptorOutputStream can hold back a WAV header until the data chunk's header has arrived and
 * patch its sizes, for streams that cannot seek back.
 */
#include "FileAccess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileAccess
{
namespace
{
    // Temporary files to remove when a signal ends the process: plain arrays, so that the handler
    // touches nothing but async-signal-safe calls.
    constexpr int cleanupSlots = 4;
    // Each slot holds a path of up to PATH_MAX bytes and its terminating null; cleanupInUse is set
    // only after the copy, so the handler reads only whole paths.
    char cleanupPaths[cleanupSlots][PATH_MAX + 1];
    volatile sig_atomic_t cleanupInUse[cleanupSlots] = {};

    // The signals whose arrival removes the registered temporaries.
    const int cleanupSignals[] = { SIGINT, SIGTERM, SIGHUP };

    // After unlinking, the default action is restored and the signal raised again, so the process
    // ends by that signal as it would without the handler.
    extern "C" void removeTemporariesAndEnd (int signalNumber)
    {
        for (int i = 0; i < cleanupSlots; ++i)
            if (cleanupInUse[i] != 0)
                ::unlink (cleanupPaths[i]);

        ::signal (signalNumber, SIG_DFL);
        ::raise (signalNumber);
    }

    /** Holds back the cleanup signals while a temporary file is registered or moved into place, so
    that the handler never sees a half-made entry nor removes a file that has just become OUTPUT. */
    class SignalsHeld
    {
    public:
        SignalsHeld()
        {
            sigset_t held;
            sigemptyset (&held);
            for (auto s : cleanupSignals)
                sigaddset (&held, s);
            // previous keeps the earlier mask, which the destructor restores as it was, whether or
            // not these signals were already blocked.
            sigprocmask (SIG_BLOCK, &held, &previous);
        }

        ~SignalsHeld() { sigprocmask (SIG_SETMASK, &previous, nullptr); }

    private:
        sigset_t previous;
    };

    int registerForCleanup (const std::string& path)
    {
        // A path longer than PATH_MAX, or one arriving when all four slots are taken, gets -1: it
        // is then removed by discard but not by the handler.
        if (path.size() > PATH_MAX)
            return -1;
        const SignalsHeld held;
        for (int i = 0; i < cleanupSlots; ++i)
        {
            if (cleanupInUse[i] == 0)
            {
                std::memcpy (cleanupPaths[i], path.c_str(), path.size() + 1);
                cleanupInUse[i] = 1;
                return i;
            }
        }
        return -1;
    }

    void unregisterCleanup (int slot)
    {
        if (slot >= 0)
            cleanupInUse[slot] = 0;
    }

    juce::String absolute (const juce::String& path)
    {
        // Relative paths are taken from the current working directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
    }

    std::string folderOf (const std::string& path)
    {
        // Examples: "a/b/c.wav" gives "a/b", "c.wav" gives "." and "/c.wav" gives "/".
        const auto slash = path.find_last_of ('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr (0, slash);
    }

    std::string nameOf (const std::string& path)
    {
        const auto slash = path.find_last_of ('/');
        return slash == std::string::npos ? path : path.substr (slash + 1);
    }

    juce::String kindOf (mode_t mode)
    {
        if (S_ISDIR (mode))
            return "a folder";
        if (S_ISBLK (mode))
            return "a block device";
        if (S_ISSOCK (mode))
            return "a socket";
        if (S_ISFIFO (mode))
            return "a FIFO";
        if (S_ISCHR (mode))
            return "a character device";
        return "not a regular file";
    }

    mode_t currentUmask()
    {
        // The umask can only be read by setting it, so it is set and put back once and the value
        // cached; installSignalCleanup makes that first call.
        static const mode_t mask = []
        {
            const mode_t m = ::umask (022);
            ::umask (m);
            return m;
        }();
        return mask;
    }
}   // namespace

//==============================================================================
bool Identity::operator== (const Identity& other) const
{
    // Unknown identities never compare equal, not even to themselves; existing files match on
    // device and inode, while a missing file matches on its folder's device and inode plus its
    // name.
    if (! known || ! other.known || exists != other.exists)
        return false;
    return device == other.device && inode == other.inode && (exists || name == other.name);
}

juce::String describeError (int error) { return juce::String (std::strerror (error)); }

juce::Result resolveLinks (const juce::String& path, juce::String& resolved)
{
    std::string current = absolute (path).toStdString();
    // Each hop lstats the current path and stops at the first that is missing or not a link; a
    // relative link target is joined to the link's folder, so /a/o.wav pointing to ../b/x.wav
    // becomes /a/../b/x.wav.
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info;
        if (::lstat (current.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
        {
            resolved = juce::String (juce::CharPointer_UTF8 (current.c_str()));
            return juce::Result::ok();
        }

        // readlink adds no null, and a result that fills the whole buffer may be cut short, so
        // that case fails.
        std::string link (PATH_MAX + 1, '\0');
        const auto length = ::readlink (current.c_str(), link.data(), link.size());
        if (length < 0 || (size_t) length >= link.size())
            return juce::Result::fail ("cannot follow the symbolic link " + path + ": " + describeError (errno));
        link.resize ((size_t) length);
        current = (! link.empty() && link[0] == '/') ? link : folderOf (current) + "/" + link;
    }
    return juce::Result::fail ("too many symbolic links in " + path);
}

Identity identify (const juce::String& path)
{
    Identity identity;
    struct stat info;
    // "-" is identified by what standard output's descriptor refers to.
    if (path == "-")
    {
        if (::fstat (STDOUT_FILENO, &info) == 0)
        {
            identity.known = identity.exists = true;
            identity.device = info.st_dev;
            identity.inode = info.st_ino;
        }
        return identity;
    }

    juce::String resolved;
    if (resolveLinks (path, resolved).failed())
        return identity;

    const auto utf8 = resolved.toStdString();
    if (::stat (utf8.c_str(), &info) == 0)
    {
        identity.known = identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        return identity;
    }
    // A path that does not exist yet is identified by its folder plus its name.
    if (::stat (folderOf (utf8).c_str(), &info) == 0)
    {
        identity.known = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        identity.name = juce::String (juce::CharPointer_UTF8 (nameOf (utf8).c_str()));
    }
    return identity;
}

int openForReading (const juce::String& path, juce::String& problem)
{
    const auto utf8 = absolute (path).toStdString();
    struct stat info;
    // stat follows links, so a link to a regular file is accepted.
    if (::stat (utf8.c_str(), &info) != 0)
    {
        problem = errno == ENOENT ? "no such file: " + path : "cannot read " + path + ": " + describeError (errno);
        return -1;
    }
    if (! S_ISREG (info.st_mode))
    {
        problem = path + " is " + kindOf (info.st_mode) + ", not a file to read";
        return -1;
    }

    // O_NONBLOCK: should the path have become a FIFO since the check, opening does not wait.
    const int fd = ::open (utf8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        problem = "cannot read " + path + ": " + describeError (errno);
        return -1;
    }
    // The type is checked again on the opened descriptor, since the path may have changed between
    // stat and open.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        problem = path + " is not a file to read";
        ::close (fd);
        return -1;
    }
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

juce::Result readWholeFile (const juce::String& path, juce::int64 sizeLimit, juce::MemoryBlock& destination)
{
    juce::String problem;
    const int fd = openForReading (path, problem);
    if (fd < 0)
        return juce::Result::fail (problem);

    DescriptorInputStream stream (fd);
    // The size comes from fstat in the constructor and is checked before anything is allocated.
    if (stream.getTotalLength() > sizeLimit)
        return juce::Result::fail (path + " is too large (" + juce::String (stream.getTotalLength()) + " bytes)");

    destination.setSize ((size_t) stream.getTotalLength());
    const int got = stream.read (destination.getData(), (int) destination.getSize());
    if (stream.readError() != 0)
        return juce::Result::fail ("cannot read " + path + ": " + describeError (stream.readError()));
    // Fewer bytes than the size, as when the file shrinks after fstat, trim the block to what was
    // read.
    destination.setSize ((size_t) juce::jmax (0, got));
    return juce::Result::ok();
}

//==============================================================================
DescriptorInputStream::DescriptorInputStream (int fileDescriptor)
    : fd (fileDescriptor)
{
    struct stat info;
    // If fstat fails, length keeps its initial value.
    if (::fstat (fd, &info) == 0)
        length = (juce::int64) info.st_size;
}

DescriptorInputStream::~DescriptorInputStream()
{
    if (fd >= 0)
        ::close (fd);
}

int DescriptorInputStream::read (void* destination, int maxBytes)
{
    int total = 0;
    if (maxBytes <= 0)
        return 0;
    auto* bytes = static_cast<char*> (destination);
    while (total < maxBytes)
    {
        // pread leaves the descriptor's offset alone; the loop goes on after short reads and
        // EINTR, keeps only the first error and stops at end of file.
        const auto got = ::pread (fd, bytes + total, (size_t) (maxBytes - total), (off_t) position);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            if (error == 0)
                error = errno;
            break;
        }
        if (got == 0)
            break;
        total += (int) got;
        position += got;
    }
    return total;
}

bool DescriptorInputStream::setPosition (juce::int64 newPosition)
{
    // Positions are clamped to 0..length and always reported as reached.
    position = juce::jlimit ((juce::int64) 0, length, newPosition);
    return true;
}

//==============================================================================
DescriptorOutputStream::DescriptorOutputStream (int fileDescriptor, bool allowSeeking)
    : fd (fileDescriptor)
{
    struct stat info;
    // Seeking is allowed only when asked for, on a regular file whose offset lseek can read.
    seekable = allowSeeking && ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && ::lseek (fd, 0, SEEK_CUR) >= 0;
}

bool DescriptorOutputStream::setPosition (juce::int64 newPosition)
{
    // Asking for the current position succeeds even without seeking, so a writer that checks where
    // it is can carry on.
    if (newPosition == position)
        return true;
    if (! seekable)
    {
        // A writer that cannot go back to its header is done with the stream: what it would
        // write now belongs at an earlier place, so it is left out rather than appended.
        seekRefused = true;
        return false;
    }
    if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
        return false;
    position = newPosition;
    return true;
}

bool DescriptorOutputStream::writeOut (const void* data, size_t numBytes)
{
    auto* bytes = static_cast<const char*> (data);
    while (numBytes > 0)
    {
        // Partial writes are continued and EINTR retried; any other error is kept and ends the
        // write.
        const auto written = ::write (fd, bytes, numBytes);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        bytes += written;
        numBytes -= (size_t) written;
    }
    return true;
}

void DescriptorOutputStream::patchWavHeaderFor (juce::uint64 audioBytes)
{
    // From here writes are collected until the header up to the data chunk's size field is
    // complete.
    holdingHeader = true;
    wavAudioBytes = audioBytes;
}

bool DescriptorOutputStream::write (const void* data, size_t numBytes)
{
    // After an error every write fails; after a refused seek writes are dropped but reported as
    // done.
    if (error != 0)
        return false;
    if (seekRefused)
        return true;

    // position counts every byte accepted, held ones included.
    position += (juce::int64) numBytes;
    if (! holdingHeader)
        return writeOut (data, numBytes);

    heldHeader.append (data, numBytes);
    auto* header = static_cast<unsigned char*> (heldHeader.getData());
    const auto size = heldHeader.getSize();

    // RIFF <size> WAVE, then chunks up to the header of the data chunk.
    size_t chunk = 12;
    // The walk starts after RIFF, its size and WAVE; each chunk is an 8-byte ID and size plus its
    // body. Example: a fmt chunk of size 16 at 12 puts the next at 36, and data found there gives
    // headerBytes 44.
    while (chunk + 8 <= size && std::memcmp (header + chunk, "data", 4) != 0)
        chunk += 8 + juce::ByteOrder::littleEndianInt (header + chunk + 4);
    // Too few bytes yet to hold the data chunk's header: keep holding and report success.
    if (chunk + 8 > size)
        return true;

    const auto headerBytes = (juce::uint64) chunk + 8;
    // The RIFF size counts everything after its first 8 bytes plus a pad byte for odd data; 44
    // header bytes and 1000 audio bytes give 1036. Both sizes are capped at the 32-bit maximum.
    const auto riffSize = headerBytes - 8 + wavAudioBytes + (wavAudioBytes & 1);
    const auto clamp = [] (juce::uint64 v) { return (juce::uint32) juce::jmin (v, (juce::uint64) 0xffffffffu); };
    const juce::uint32 riff = clamp (riffSize), dataSize = clamp (wavAudioBytes);
    for (int i = 0; i < 4; ++i)
    {
        header[4 + i] = (unsigned char) (riff >> (8 * i));
        header[chunk + 4 + (size_t) i] = (unsigned char) (dataSize >> (8 * i));
    }
    holdingHeader = false;
    // The whole held buffer goes out at once, including any audio bytes that came after the
    // header.
    return writeOut (header, size);
}

//==============================================================================
void installSignalCleanup()
{
    // Each handler blocks all three cleanup signals while it runs. SIGPIPE and SIGXFSZ are
    // ignored, so a write to a closed pipe or past the file size limit fails with an error instead
    // of ending the process.
    for (auto s : cleanupSignals)
    {
        struct sigaction action
        {
        };
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset (&action.sa_mask);
        for (auto other : cleanupSignals)
            sigaddset (&action.sa_mask, other);
        ::sigaction (s, &action, nullptr);
    }
    ::signal (SIGPIPE, SIG_IGN);
    ::signal (SIGXFSZ, SIG_IGN);
    currentUmask();
}

OutputTarget::~OutputTarget() { discard(); }

// Every failure reported through here first discards the target.
juce::Result OutputTarget::failed (const juce::String& doing, int error)
{
    discard();
    return juce::Result::fail (doing + ": " + describeError (error));
}

juce::Result OutputTarget::open (const juce::String& path, const juce::String& what)
{
    described = what;
    if (path == "-")
    {
        // A terminal is refused as standard output.
        if (::isatty (STDOUT_FILENO) != 0)
            return juce::Result::fail ("standard output is a terminal; redirect it to a file or a program, or name " +
                                       what + " as a file");
        target = "standard output";
        streaming = true;
        fd = STDOUT_FILENO;
        output = std::make_unique<DescriptorOutputStream> (fd, false);
        return juce::Result::ok();
    }

    if (auto resolved = resolveLinks (path, target); resolved.failed())
        return resolved;
    const auto utf8 = target.toStdString();

    struct stat info;
    if (::stat (utf8.c_str(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return juce::Result::fail (what + " is a folder: " + path);
        if (S_ISCHR (info.st_mode) || S_ISFIFO (info.st_mode))
        {
            // A sink: written straight into, never replaced. A FIFO waits here for its reader.
            fd = ::open (utf8.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0)
                return failed ("cannot write " + what + " " + path, errno);
            streaming = ownsDescriptor = true;
            output = std::make_unique<DescriptorOutputStream> (fd, false);
            return juce::Result::ok();
        }
        if (! S_ISREG (info.st_mode))
            return juce::Result::fail (what + " " + path + " is " + kindOf (info.st_mode) + "; it is left alone");

        // An existing regular file's mode, owner and group are kept for commit to give the
        // replacement.
        existed = true;
        existingMode = info.st_mode & 07777;
        existingOwner = info.st_uid;
        existingGroup = info.st_gid;
    }
    else if (errno != ENOENT)
    {
        // stat failing for any reason other than absence is reported.
        return failed ("cannot write " + what + " " + path, errno);
    }

    const auto folder = folderOf (utf8);
    // The temporary goes in the target's own folder, so rename moves it within one file system.
    if (struct stat folderInfo; ::stat (folder.c_str(), &folderInfo) != 0 || ! S_ISDIR (folderInfo.st_mode))
        return juce::Result::fail ("the folder of " + what + " does not exist: " + path);

    // A short name of its own, so that a long OUTPUT name never makes it too long; hidden, and
    // removed on every way out until it becomes the file.
    std::string pattern = folder + "/.orvel-pan-render-XXXXXX";
    {
        // Signals are held so that the handler cannot run between the file's creation and its
        // registration.
        const SignalsHeld held;
        fd = ::mkostemp (pattern.data(), O_CLOEXEC);
        if (fd >= 0)
        {
            temporary = juce::String (juce::CharPointer_UTF8 (pattern.c_str()));
            cleanupSlot = registerForCleanup (pattern);
        }
    }
    if (fd < 0)
        return failed ("cannot write in the folder of " + what + " " + path, errno);
    ownsDescriptor = true;
    // Only the temporary file gets a seekable stream.
    output = std::make_unique<DescriptorOutputStream> (fd, true);
    return juce::Result::ok();
}

juce::Result OutputTarget::commit()
{
    if (output == nullptr)
        return juce::Result::fail ("nothing was opened for " + described);
    if (output->writeError() != 0)
        return failed ("writing " + described + " " + target + " failed", output->writeError());

    // Streaming targets have nothing to move; standard output is not closed, only descriptors this
    // target opened.
    if (streaming)
    {
        committed = true;
        if (ownsDescriptor && ::close (fd) != 0)
        {
            fd = -1;
            return juce::Result::fail ("writing " + described + " " + target + " failed: " + describeError (errno));
        }
        fd = -1;
        return juce::Result::ok();
    }

    // The final file keeps the permissions (and, where allowed, the owner) of the one it
    // replaces; a new file gets what the umask allows.
    const mode_t mode = existed ? existingMode : (mode_t) (0666 & ~currentUmask());
    // Ownership is changed only when it differs from the process's own, and a failure is ignored.
    if (existed && (existingOwner != ::geteuid() || existingGroup != ::getegid())) [[maybe_unused]]
        const int ignored = ::fchown (fd, existingOwner, existingGroup);
    if (::fchmod (fd, mode) != 0)
        return failed ("cannot set the permissions of " + described + " " + target, errno);
    // fsync comes before rename, so the contents are on disk before the name points to them.
    if (::fsync (fd) != 0)
        return failed ("writing " + described + " " + target + " failed", errno);
    const int closing = ::close (fd);
    fd = -1;
    if (closing != 0)
        return failed ("writing " + described + " " + target + " failed", errno);

    {
        const SignalsHeld held;
        if (::rename (temporary.toRawUTF8(), target.toRawUTF8()) != 0)
        {
            // errno is saved first, since failed() calls discard, which can change it.
            const int error = errno;
            return failed ("cannot move the finished file to " + target, error);
        }
        unregisterCleanup (cleanupSlot);
        cleanupSlot = -1;
        committed = true;
    }

    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open (folderOf (target.toStdString()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync (folderFd);
        ::close (folderFd);
    }
    return juce::Result::ok();
}

void OutputTarget::discard()
{
    // Standard output is never closed here, as the target does not own it.
    if (ownsDescriptor && fd >= 0)
        ::close (fd);
    fd = -1;
    // A committed temporary is now the target itself and is left in place.
    if (! committed && temporary.isNotEmpty())
    {
        const SignalsHeld held;
        ::unlink (temporary.toRawUTF8());
        unregisterCleanup (cleanupSlot);
        cleanupSlot = -1;
        temporary.clear();
    }
}
}   // namespace FileAccess
