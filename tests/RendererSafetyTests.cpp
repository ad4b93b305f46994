/*
 * Starts the renderer through posix_spawn, or through fork and setuid when a case must run as
 * another user, in a folder prepared for each case, then checks the exit status, stderr and the
 * folder's contents afterwards. Input files are assembled byte by byte with wavBytes, aifcBytes
 * and the sample builders. snapshot records each entry's kind, permission bits, device number and
 * bytes before and after a run, and the comparison skips only the names a case lists in mayChange.
 * runRenderer polls the child every 2 ms and hands its pid to a callback, which the signal cases
 * use to send a signal once a temporary file appears. A FifoReader drains a FIFO OUTPUT on its own
 * thread, and a 64 KiB tmpfs filled to the last byte gives the full-disk cases.
 */
#include "engine/CorvaneAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <poll.h>
#include <atomic>
#include <random>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, passed as it is to execve and posix_spawn so the renderer sees the
// tests' environment.
extern char** environ;

// orvel-pan-render run as a hostile but realistic user would: devices, FIFOs and links as
// OUTPUT, one file named twice, a full disk, damaged and odd input, signals mid-render. Every
// case checks the exit status and what stderr says, and that nothing but the files the case
// may change is different afterwards: same names, same kinds, same bytes, same permissions,
// no temporary file left behind.

namespace
{
namespace fs = std::filesystem;

//==============================================================================
// Files made here, byte by byte where a writer would not make them.

void appendLE (std::string& s, juce::uint32 value, int bytes)
{
    // Least significant byte first: 0x12345678 over 4 bytes gives 78 56 34 12.
    for (int i = 0; i < bytes; ++i)
        s.push_back ((char) ((value >> (8 * i)) & 0xff));
}

void appendBE (std::string& s, juce::uint32 value, int bytes)
{
    // Most significant byte first: 48000 over 4 bytes gives 00 00 bb 80.
    for (int i = bytes - 1; i >= 0; --i)
        s.push_back ((char) ((value >> (8 * i)) & 0xff));
}

/** A canonical WAV: fmt chunk with the given tag, then the data as given. */
std::string wavBytes (int tag, int channels, int bits, const std::string& data, juce::uint32 claimedDataSize)
{
    std::string s = "RIFF";
    // The RIFF size counts everything after itself: 4 for WAVE, 24 for the fmt chunk's header and
    // body, 8 for the data header, then the data.
    appendLE (s, (juce::uint32) (4 + 24 + 8 + data.size()), 4);
    s += "WAVEfmt ";
    // A 16-byte fmt body: tag, channels, rate, byte rate, block align and bits.
    appendLE (s, 16, 4);
    appendLE (s, (juce::uint32) tag, 2);
    appendLE (s, (juce::uint32) channels, 2);
    appendLE (s, 48000, 4);
    // Byte rate and block align follow from the format: stereo 32-bit gives 384000 bytes a second
    // and 8 bytes a frame.
    appendLE (s, (juce::uint32) (48000 * channels * bits / 8), 4);
    appendLE (s, (juce::uint32) (channels * bits / 8), 2);
    appendLE (s, (juce::uint32) bits, 2);
    s += "data";
    // The data size is given apart from the data, so a header can claim more or fewer bytes than
    // follow, as the lying, cut-short and empty cases need.
    appendLE (s, claimedDataSize, 4);
    return s + data;
}

/** 32-bit float samples, interleaved, from a function of (frame, channel). */
std::string floatData (int frames, int channels, const std::function<float (int, int)>& sample)
{
    // Frames outer and channels inner give the interleaved order; each float's bits are copied
    // into an integer so appendLE writes them little-endian.
    std::string s;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            const float v = sample (f, c);
            juce::uint32 bits;
            std::memcpy (&bits, &v, 4);
            appendLE (s, bits, 4);
        }
    return s;
}

std::string int16Data (int frames, int channels, bool bigEndian)
{
    // The fixed seed 5 makes every file built from the same sizes hold the same samples.
    std::mt19937 random (5);
    std::uniform_int_distribution<int> noise (-8000, 8000);
    std::string s;
    for (int i = 0; i < frames * channels; ++i)
    {
        // Casting through int16 and uint16 keeps a negative sample's two's-complement bits in the
        // low 16, so −1 becomes 0xffff and only those two bytes are written.
        const auto v = (juce::uint32) (juce::uint16) (juce::int16) noise (random);
        bigEndian ? appendBE (s, v, 2) : appendLE (s, v, 2);
    }
    return s;
}

/** An AIFF-C file with uncompressed big-endian 16-bit samples. */
std::string aifcBytes (int channels, int frames)
{
    // Samples are big-endian, as AIFF stores them.
    const auto data = int16Data (frames, channels, true);
    std::string body = "AIFCFVER";
    appendBE (body, 4, 4);
    appendBE (body, 0xa2805140, 4);
    body += "COMM";
    // The COMM content is 24 bytes: channels 2, frames 4, bits 2, rate 10, compression type 4 and
    // a padded empty name 2.
    appendBE (body, 24, 4);
    appendBE (body, (juce::uint32) channels, 2);
    appendBE (body, (juce::uint32) frames, 4);
    appendBE (body, 16, 2);
    appendBE (body, 0x400e, 2);   // 48000 as an 80-bit extended number
    appendBE (body, 0xbb800000, 4);
    appendBE (body, 0, 4);
    body += "NONE";
    body += std::string (2, '\0');   // empty compression name, padded
    body += "SSND";
    // The SSND size counts its offset and block-size fields, both 0, before the samples.
    appendBE (body, (juce::uint32) (8 + data.size()), 4);
    appendBE (body, 0, 4);
    appendBE (body, 0, 4);
    body += data;
    // The FORM size counts everything after it, from AIFC on.
    std::string s = "FORM";
    appendBE (s, (juce::uint32) body.size(), 4);
    return s + body;
}

void writeBytes (const fs::path& path, const std::string& bytes)
{
    // A failed write records a fatal failure for the calling test.
    ASSERT_TRUE (juce::File (path.string()).replaceWithData (bytes.data(), bytes.size()));
}

/** Everything a file, FIFO or device gives until its end. */
std::string readBytes (const fs::path& path)
{
    std::string bytes;
    // A plain blocking open, so a FIFO with no writer would wait here; snapshot calls this only on
    // regular files.
    const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char chunk[65536];
    // Stops at end of file (read giving 0); EINTR retries, and any other error keeps what was read
    // so far.
    for (ssize_t got; (got = ::read (fd, chunk, sizeof (chunk))) != 0;)
    {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        bytes.append (chunk, (size_t) got);
    }
    ::close (fd);
    return bytes;
}

//==============================================================================
/** A folder's entries, links not followed: kind, permissions, device number, link target and
    the bytes of regular files. */
struct Entry
{
    // The kind of the entry itself, not of a link's target.
    fs::file_type type {};
    mode_t mode = 0;
    // Set only for character and block devices, so a device swapped for another shows as changed.
    dev_t rdev = 0;
    // Bytes of a regular file or a link's target path; empty for other kinds.
    std::string content;

    bool operator!= (const Entry& o) const { return ! (*this == o); }
    // Only kind, permission bits, device number and content are compared, not timestamps or
    // owners.
    bool operator== (const Entry& o) const
    {
        return type == o.type && mode == o.mode && rdev == o.rdev && content == o.content;
    }
};

// Keys are paths relative to the folder, so the before and after maps compare name by name,
// entries inside subfolders such as full/ included.
std::map<std::string, Entry> snapshot (const fs::path& folder)
{
    std::map<std::string, Entry> entries;
    // The iterator does not follow links to folders by default, so such a link is recorded, not
    // entered.
    for (auto it = fs::recursive_directory_iterator (folder); it != fs::recursive_directory_iterator(); ++it)
    {
        struct stat info;
        // An entry gone between listing and lstat is left out.
        if (::lstat (it->path().c_str(), &info) != 0)
            continue;
        Entry e;
        e.type = it->symlink_status().type();
        // Permission bits with setuid, setgid and sticky; the type bits are dropped since type
        // holds the kind.
        e.mode = info.st_mode & 07777;
        if (e.type == fs::file_type::symlink)
            e.content = fs::read_symlink (it->path()).string();
        else if (e.type == fs::file_type::regular)
            e.content = readBytes (it->path());
        else if (e.type == fs::file_type::character || e.type == fs::file_type::block)
            e.rdev = info.st_rdev;
        entries[fs::relative (it->path(), folder).string()] = e;
    }
    return entries;
}

//==============================================================================
struct RenderRun
{
    int exitCode = -1;   // the status, or minus the signal that ended it
    std::string out, err;
};

// The user id runRenderer switches to for asOtherUser cases when the tests run as root.
constexpr uid_t nobody = 65534;

/** Starts the renderer with stdout and stderr in files beside (not in) the folder, as root or
    (user != 0, when the tests run as root) as that user. Until the process ends, `whileRunning`
    is called every few milliseconds with its id. */
RenderRun runRenderer (const std::vector<std::string>& arguments, const fs::path& logs,
                       const std::function<void (pid_t)>& whileRunning = {}, uid_t user = 0)
{
    // argv[0] is the renderer's path; the char pointers point into words, which lives until the
    // function returns.
    std::vector<std::string> words { ORVEL_RENDERER_PATH };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (w.data());
    argv.push_back (nullptr);

    // Logs go under base/logs, outside the case folder, so they never appear in a snapshot.
    const auto outPath = (logs / "stdout").string(), errPath = (logs / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // stdin comes from /dev/null, so a renderer that reads it gets end of file at once.
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    RenderRun run;
    pid_t pid = 0;
    // posix_spawn has no standard attribute for changing user, so this path forks and drops to
    // user itself.
    if (user != 0)
    {
        posix_spawn_file_actions_destroy (&actions);
        // The parent opens the log files, so the child writes through inherited descriptors
        // whatever its own permissions on logs.
        const int out = ::open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = ::open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid = fork();
        if (pid == 0)
        {
            // Only async-signal-safe calls between fork and exec.
            const int in = ::open ("/dev/null", O_RDONLY);
            dup2 (in, STDIN_FILENO);
            dup2 (out, STDOUT_FILENO);
            dup2 (err, STDERR_FILENO);
            // Group before user, since once the user id is dropped the group can no longer change;
            // the same number serves as both ids, and failure exits with 127.
            if (setgid (user) != 0 || setuid (user) != 0)
                _exit (127);
            execve (argv[0], argv.data(), environ);
            _exit (127);
        }
        ::close (out);
        ::close (err);
        // A failed fork leaves exitCode at -1.
        if (pid < 0)
            return run;
    }
    else
    {
        const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        // A failed spawn likewise leaves exitCode at -1.
        if (spawned != 0)
            return run;
    }

    int status = 0;
    // A render running past 120 s is killed and reaped, with err set to (timed out) and exitCode
    // left at -1.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    // WNOHANG gives 0 while the child runs; the loop ends once it has been reaped.
    while (waitpid (pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            run.err = "(timed out)";
            return run;
        }
        if (whileRunning)
            whileRunning (pid);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    // The exit status as given, a signal as its negative (SIGTERM gives −15), anything else −1000.
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : WIFSIGNALED (status) ? -WTERMSIG (status) : -1000;
    // Logs are read only after the process has ended, so they hold all it wrote.
    run.out = readBytes (logs / "stdout");
    run.err = readBytes (logs / "stderr");
    return run;
}

// Tries WAV, then FLAC, on an in-memory copy of the bytes; null if neither reads them.
std::unique_ptr<juce::AudioFormatReader> readerFor (const std::string& bytes)
{
    // The stream keeps its own copy of the bytes, so the reader does not depend on the caller's
    // string.
    auto* stream = new juce::MemoryInputStream (bytes.data(), bytes.size(), true);
    for (auto* format :
         std::initializer_list<juce::AudioFormat*> { new juce::WavAudioFormat(), new juce::FlacAudioFormat() })
    {
        std::unique_ptr<juce::AudioFormat> owned (format);
        stream->setPosition (0);
        // deleteStreamIfOpeningFails is false, so a failed attempt leaves the stream for the next
        // format; a reader that opens takes the stream with it.
        if (auto* reader = owned->createReaderFor (stream, false))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    }
    // No reader took the stream, so it is freed here.
    delete stream;
    return nullptr;
}

/** A 4-channel file of the given frames, every sample finite; answers its largest magnitude. */
float checkRendered (const std::string& bytes, juce::int64 frames, const char* what)
{
    // Unreadable bytes fail the test without ending it, and the function gives 0.
    auto reader = readerFor (bytes);
    EXPECT_NE (reader, nullptr) << what;
    if (reader == nullptr)
        return 0.0f;
    EXPECT_EQ (reader->numChannels, 4u) << what;
    EXPECT_EQ (reader->lengthInSamples, frames) << what;
    juce::AudioBuffer<float> audio (4, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    float largest = 0.0f;
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < audio.getNumSamples(); ++s)
        {
            EXPECT_TRUE (std::isfinite (audio.getSample (c, s))) << what << ": channel " << c << ", frame " << s;
            largest = std::max (largest, std::abs (audio.getSample (c, s)));
        }
    return largest;
}

bool isRoot() { return geteuid() == 0; }

/** Whether another user can reach files in the folder (every folder above it searchable). */
bool othersCanReach (const fs::path& folder)
{
    // Walks from the folder up to just below the root; every folder on the way needs the
    // others-execute bit for another user to reach a file inside.
    for (auto p = folder; ! p.empty() && p != p.root_path(); p = p.parent_path())
        if ((fs::status (p).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
    return true;
}

//==============================================================================
class RendererSafety : public testing::Test
{
protected:
    void SetUp() override
    {
        // Named by process id, so suites running as parallel processes each get their own base; a
        // leftover from an earlier process with the same id is removed first.
        base = fs::temp_directory_path() / ("orvel-render-safety-" + std::to_string (getpid()));
        fs::remove_all (base);
        fs::create_directories (base / "logs");
    }

    void TearDown() override
    {
        // Unmounts first so remove_all does not meet a mounted tmpfs inside the folder.
        unmountFullDisk();
        std::error_code ignored;
        fs::remove_all (base, ignored);
    }

public:
    /** A fresh folder with the files every case starts from. */
    void makeFolder (int index)
    {
        // A full disk left by the previous case is unmounted before the new folder is made.
        unmountFullDisk();
        dir = base / ("case-" + std::to_string (index));
        fs::create_directories (dir);

        // in.wav: 2000 frames of stereo 32-bit float sines peaking at 0.5, with the claimed size
        // matching 2000 × 2 × 4 bytes.
        writeBytes (
            dir / "in.wav",
            wavBytes (3, 2, 32,
                      floatData (2000, 2,
                                 [] (int f, int c) { return 0.5f * std::sin (0.01f * (float) f * (float) (c + 1)); }),
                      2000 * 8));
        // old.wav holds text, not audio, so any render written over it shows as changed bytes.
        writeBytes (dir / "old.wav", "an earlier render");

        // A saved processor state with the stereo input configuration, for the --state cases and
        // the demo's layout.
        CorvaneAudioProcessor processor;
        processor.setInputConfiguration (1);   // Stereo
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        writeBytes (dir / "stereo.state", std::string ((const char*) state.getData(), state.getSize()));
    }

    std::string path (const std::string& name) const { return (dir / name).string(); }

    /** A small filesystem that is full, at dir/full, holding prev.state and old.wav. */
    bool makeFullDisk()
    {
        const auto mountPoint = dir / "full";
        fs::create_directories (mountPoint);
        // Mounting needs privilege; a failure reports the case as not set up.
        if (mount ("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            return false;
        mounted = mountPoint;
        // prev.state and old.wav are written before the filler, so they exist on the disk that is
        // then full.
        fs::copy_file (dir / "stereo.state", mountPoint / "prev.state");
        writeBytes (mountPoint / "old.wav", "an earlier render");
        const int fd = ::open ((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block (512, 'x');
        // Fill in 512-byte blocks until a write fails, then byte by byte to take the last bytes a
        // block could not.
        while (fd >= 0 && ::write (fd, block.data(), block.size()) > 0)
        {
        }
        while (fd >= 0 && ::write (fd, block.data(), 1) > 0)
        {
        }
        ::close (fd);
        return true;
    }

    void unmountFullDisk()
    {
        if (! mounted.empty())
            umount2 (mounted.c_str(), MNT_DETACH);
        mounted.clear();
    }

    fs::path base, dir, mounted;
};

// One hostile run: arguments, the expected exit and stderr, what may change, and optional setup
// and checks; the fields after mayChange have defaults, so most cases give only the first five.
struct HostileCase
{
    const char* what;
    std::vector<std::string> arguments;                   // {name} is dir/name
    int exitCode;                                         // minus a signal: ended by it
    const char* stderrHas;                                // "" for an empty stderr
    std::vector<std::string> mayChange;                   // what the run may write (OUTPUT, --save-state)
    std::function<bool (RendererSafety&)> prepare = {};   // false: cannot run here
    std::function<void (RendererSafety&, const RenderRun&)> check = {};
    int signal = 0;             // sent once the temporary file shows up
    bool asOtherUser = false;   // run as nobody when the tests run as root
};

// Replaces each {name} with dir/name, left to right, keeping the text outside braces, so
// {./stereo.state} becomes dir/./stereo.state, a second spelling of the same file.
std::string expand (const std::string& argument, const fs::path& dir)
{
    std::string s = argument;
    for (size_t open; (open = s.find ('{')) != std::string::npos;)
    {
        const auto close = s.find ('}', open);
        s = s.substr (0, open) + (dir / s.substr (open + 1, close - open - 1)).string() + s.substr (close + 1);
    }
    return s;
}

/** Reads a FIFO on a thread of its own from the moment it is made, and never hangs: it stops
    at the end of the data once the writer has gone, or when told to with nothing left. */
class FifoReader
{
public:
    // Called only once finish() has joined any earlier thread, since assigning to a joinable
    // std::thread ends the program.
    void start (const std::string& path)
    {
        // O_NONBLOCK lets open return before any writer has opened the FIFO, so prepare does not
        // wait for the renderer.
        fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        stop = false;
        bytes.clear();
        thread = std::thread (
            [this]
            {
                bool sawData = false;
                char chunk[65536];
                while (fd >= 0)
                {
                    pollfd request { fd, POLLIN, 0 };
                    poll (&request, 1, 20);
                    // A non-blocking read gives data, 0 when no writer holds the FIFO, or -1 when
                    // a writer holds it but has sent nothing yet.
                    const auto got = ::read (fd, chunk, sizeof (chunk));
                    if (got > 0)
                    {
                        bytes.append (chunk, (size_t) got);
                        sawData = true;
                        continue;
                    }
                    // 0 before any data means the renderer has not opened the FIFO yet, so the
                    // loop waits; 0 after data means the writer has closed it; after stop, the
                    // first read with nothing left ends the loop.
                    if ((got == 0 && sawData) || (stop && got <= 0))
                        break;
                    // A short pause between reads that find no writer, so the loop does not spin.
                    if (got == 0)
                        std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
            });
    }

    /** What was read; waits for the reader only once the renderer has ended. */
    std::string finish()
    {
        // stop ends the thread at its next read that finds nothing; join waits for that.
        stop = true;
        if (thread.joinable())
            thread.join();
        // Closed only after the thread has finished with it.
        if (fd >= 0)
            ::close (fd);
        fd = -1;
        return bytes;
    }

    // Joins a thread still running, so a case that fails early does not leave it reading.
    ~FifoReader() { finish(); }

private:
    int fd = -1;
    std::atomic<bool> stop { false };
    std::string bytes;
    std::thread thread;
};

// Any file at any depth whose name starts with .orvel-pan-render- counts as a temporary file left
// by the renderer.
bool hasTemporaryFile (const fs::path& folder)
{
    for (auto& entry : fs::recursive_directory_iterator (folder))
        if (entry.path().filename().string().rfind (".orvel-pan-render-", 0) == 0)
            return true;
    return false;
}
}   // namespace

TEST_F (RendererSafety, HostileCasesNeverTouchWhatTheyDoNotOwn)
{
    // 250 characters plus .wav give a 254-character file name.
    const std::string longName (250, 'n');
    // Shared by the FIFO case's prepare and check, and finished after every case.
    FifoReader fifoReader;

    // A case with an empty mayChange must leave every entry of the folder as it was, OUTPUT
    // included, whatever its exit status.
    const HostileCase cases[] = {
        { "character device as OUTPUT is written into and stays a device",
          { "--quiet", "{in.wav}", "{null}" },
          0,
          "",
          {},
          [] (RendererSafety& t)
          { return isRoot() && mknod (t.path ("null").c_str(), S_IFCHR | 0666, makedev (1, 3)) == 0; } },
        { "a device that fails the write names the cause",
          { "--quiet", "{in.wav}", "{full-device}" },
          1,
          "No space left on device",
          {},
          [] (RendererSafety& t)
          { return isRoot() && mknod (t.path ("full-device").c_str(), S_IFCHR | 0666, makedev (1, 7)) == 0; } },
        { "FIFO as OUTPUT gets a whole WAV stream and stays a FIFO",
          { "--quiet", "{in.wav}", "{pipe}" },
          0,
          "",
          {},
          [&] (RendererSafety& t)
          {
              // If mkfifo fails the case is skipped.
              if (mkfifo (t.path ("pipe").c_str(), 0644) != 0)
                  return false;
              // The reader opens the FIFO before the renderer starts, so the renderer's open for
              // writing finds a reader.
              fifoReader.start (t.path ("pipe"));
              return true;
          },
          [&] (RendererSafety&, const RenderRun&) { checkRendered (fifoReader.finish(), 2000, "FIFO"); } },
        { "- writes the WAV to standard output, the summary to stderr",
          { "{in.wav}", "-" },
          0,
          "wrote standard output",
          {},
          {},
          [] (RendererSafety&, const RenderRun& run) { checkRendered (run.out, 2000, "standard output"); } },
        { "symbolic link as OUTPUT: the link stays, its target is replaced",
          { "--quiet", "{in.wav}", "{link.wav}" },
          0,
          "",
          { "old.wav" },
          [] (RendererSafety& t)
          {
              // A relative link to old.wav; the snapshot compares the link's target text, so the
              // link itself must stay while old.wav may change.
              fs::create_symlink ("old.wav", t.dir / "link.wav");
              return true;
          },
          [] (RendererSafety& t, const RenderRun&)
          { checkRendered (readBytes (t.dir / "old.wav"), 2000, "link target"); } },
        { "existing OUTPUT keeps its permissions",
          { "--quiet", "{in.wav}", "{old.wav}" },
          0,
          "",
          { "old.wav" },
          [] (RendererSafety& t) { return chmod (t.path ("old.wav").c_str(), 0600) == 0; },
          [] (RendererSafety& t, const RenderRun&) {
              // The 0600 set by prepare must survive the replacement.
              EXPECT_EQ (fs::status (t.dir / "old.wav").permissions(), fs::perms::owner_read | fs::perms::owner_write);
          } },
        { "--save-state naming INPUT is refused",
          { "--save-state", "{in.wav}", "{in.wav}", "{out.wav}" },
          1,
          "the --save-state file is the same file as INPUT",
          {} },
        { "--save-state naming OUTPUT is refused",
          { "--save-state", "{out.wav}", "{in.wav}", "{out.wav}" },
          1,
          "the --save-state file is the same file as OUTPUT",
          {} },
        { "--save-state through a link to INPUT is refused",
          { "--save-state", "{in-link}", "{in.wav}", "{out.wav}" },
          1,
          "same file as INPUT",
          {},
          [] (RendererSafety& t)
          {
              // A link to INPUT is another name for the same file and must be refused as such.
              fs::create_symlink ("in.wav", t.dir / "in-link");
              return true;
          } },
        { "OUTPUT as a hard link of INPUT is refused",
          { "{in.wav}", "{hard.wav}" },
          1,
          "OUTPUT is the same file as INPUT",
          {},
          [] (RendererSafety& t)
          {
              // A hard link shares INPUT's inode, so only a same-file check by identity finds it.
              fs::create_hard_link (t.dir / "in.wav", t.dir / "hard.wav");
              return true;
          } },
        { "--state and --save-state naming one file is refused",
          { "--state", "{stereo.state}", "--gain", "-3", "--save-state", "{./stereo.state}" },
          1,
          "same file as the --state file",
          {} },
        { "OUTPUT naming the --state file is refused",
          { "--state", "{stereo.state}", "{in.wav}", "{stereo.state}" },
          1,
          "OUTPUT is the same file as the --state file",
          {} },
        { "--save-state on a full disk fails and keeps the previous state",
          { "--azimuth", "10", "--save-state", "{full/prev.state}" },
          1,
          "No space left on device",
          {},
          [] (RendererSafety& t) { return isRoot() && t.makeFullDisk(); } },
        { "a render to a full disk fails, keeps OUTPUT and leaves no temporary file",
          { "--quiet", "{in.wav}", "{full/old.wav}" },
          1,
          "No space left on device",
          {},
          [] (RendererSafety& t) { return isRoot() && t.makeFullDisk(); } },
        { "a header claiming 2 GB renders the frames present and says so",
          { "--quiet", "{lying.wav}", "{out.wav}" },
          0,
          "the header counts 536870911 frames but the file holds 1000",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // A claimed 0x7ffffffc data bytes at 4 bytes a stereo 16-bit frame is 536870911
              // frames, while the file holds 1000.
              writeBytes (t.dir / "lying.wav", wavBytes (1, 2, 16, int16Data (1000, 2, false), 0x7ffffffc));
              return true;
          },
          [] (RendererSafety& t, const RenderRun&)
          { checkRendered (readBytes (t.dir / "out.wav"), 1000, "lying header"); } },
        { "--strict refuses a header claiming more than the file holds",
          { "--strict", "{lying.wav}", "{old.wav}" },
          1,
          "refused with --strict",
          {},
          [] (RendererSafety& t)
          {
              // The same file as the previous case; --strict turns the warning into a refusal, and
              // old.wav must stay.
              writeBytes (t.dir / "lying.wav", wavBytes (1, 2, 16, int16Data (1000, 2, false), 0x7ffffffc));
              return true;
          } },
        { "a recording cut short mid-frame renders the whole frames and says so",
          { "--quiet", "{cut.wav}", "{out.wav}" },
          0,
          "the header counts 4000 frames but the file holds 1500",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // A header for 4000 frames, 16000 bytes.
              const auto whole = wavBytes (1, 2, 16, int16Data (4000, 2, false), 16000);
              // 44 header bytes, 1500 whole 4-byte frames and 3 bytes of the next, so the partial
              // frame must be dropped.
              writeBytes (t.dir / "cut.wav", whole.substr (0, 44 + 1500 * 4 + 3));
              return true;
          },
          [] (RendererSafety& t, const RenderRun&)
          { checkRendered (readBytes (t.dir / "out.wav"), 1500, "cut short"); } },
        { "a header counting 0 frames is refused, not rendered as an empty file",
          { "{empty.wav}", "{old.wav}" },
          1,
          "holds no audio",
          {},
          [] (RendererSafety& t)
          {
              // The header claims 0 data bytes though 500 frames follow.
              writeBytes (t.dir / "empty.wav", wavBytes (1, 2, 16, int16Data (500, 2, false), 0));
              return true;
          } },
        { "NaN and infinities are rendered as silence and reported with the first place",
          { "{nan.wav}", "{out.wav}" },
          0,
          "nan.wav has 3 samples that are not finite (NaN or infinity), rendered as silence; the first at frame 10, "
          "channel 2",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // A sine per channel, offset by 50 frames per channel so the two differ.
              const auto signal = [] (int f, int c) { return 0.25f * std::sin (0.02f * (float) (f + 50 * c)); };
              // Three non-finite samples: NaN at frame 10 channel index 1, +inf at frame 20 index
              // 0, −inf at frame 30 index 1; the message reports index 1 as channel 2.
              const auto damaged = [signal] (int f, int c)
              {
                  if (f == 10 && c == 1)
                      return std::numeric_limits<float>::quiet_NaN();
                  if (f == 20 && c == 0)
                      return std::numeric_limits<float>::infinity();
                  if (f == 30 && c == 1)
                      return -std::numeric_limits<float>::infinity();
                  return signal (f, c);
              };
              // The same signal with zeros in those three places, to be rendered for comparison.
              const auto clean = [signal] (int f, int c)
              { return (f == 10 && c == 1) || (f == 20 && c == 0) || (f == 30 && c == 1) ? 0.0f : signal (f, c); };
              writeBytes (t.dir / "nan.wav", wavBytes (3, 2, 32, floatData (2000, 2, damaged), 2000 * 8));
              writeBytes (t.dir / "clean.wav", wavBytes (3, 2, 32, floatData (2000, 2, clean), 2000 * 8));
              return true;
          },
          [] (RendererSafety& t, const RenderRun& run)
          {
              checkRendered (readBytes (t.dir / "out.wav"), 2000, "NaN input");
              // The same as the input with silence in those places, to the bit.
              const auto again =
                  runRenderer ({ "--quiet", t.path ("clean.wav"), t.path ("clean-out.wav") }, t.base / "logs");
              EXPECT_EQ (again.exitCode, 0) << again.err;
              EXPECT_EQ (readBytes (t.dir / "out.wav"), readBytes (t.dir / "clean-out.wav"));
              fs::remove (t.dir / "clean-out.wav");
              // W and X carry the signal: their levels are numbers.
              for (const char* line : { "1 W ", "4 X " })
              {
                  // Without --quiet the per-channel summary goes to stdout; the W and X lines, up
                  // to their newline, must not contain inf.
                  const auto at = run.out.find (line);
                  ASSERT_NE (at, std::string::npos) << run.out;
                  EXPECT_EQ (run.out.substr (at, run.out.find ('\n', at) - at).find ("inf"), std::string::npos)
                      << run.out;
              }
          } },
        { "infinities in a 16-bit render are silence, not full-scale clicks",
          { "--quiet", "--bits", "16", "{nan.wav}", "{out.wav}" },
          0,
          "41 samples that are not finite",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // f % 100 == 7 marks 20 frames (7, 107, …, 1907), each with +inf and −inf, giving
              // 40, plus one NaN at frame 999: 41 in all, against 0.01 everywhere else.
              writeBytes (t.dir / "nan.wav",
                          wavBytes (3, 2, 32,
                                    floatData (2000, 2,
                                               [] (int f, int c)
                                               {
                                                   return f % 100 == 7
                                                              ? (c == 0 ? std::numeric_limits<float>::infinity()
                                                                        : -std::numeric_limits<float>::infinity())
                                                          : f == 999 && c == 1 ? std::numeric_limits<float>::quiet_NaN()
                                                                               : 0.01f;
                                               }),
                                    2000 * 8));
              return true;
          },
          [] (RendererSafety& t, const RenderRun&)
          { EXPECT_LT (checkRendered (readBytes (t.dir / "out.wav"), 2000, "16-bit"), 0.05f); } },
        { "--strict refuses a sample that is not finite",
          { "--strict", "{nan.wav}", "{old.wav}" },
          1,
          "at frame 3, channel 1; refused with --strict",
          {},
          [] (RendererSafety& t)
          {
              // A single NaN at frame 3, channel index 0, reported as channel 1.
              writeBytes (t.dir / "nan.wav",
                          wavBytes (3, 2, 32,
                                    floatData (100, 2,
                                               [] (int f, int c) {
                                                   return f == 3 && c == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                                           : 0.1f;
                                               }),
                                    100 * 8));
              return true;
          } },
        { "µ-law input names its encoding",
          { "{mulaw.wav}", "{old.wav}" },
          1,
          "µ-law is not supported",
          {},
          [] (RendererSafety& t)
          {
              // Tag 7 with 8-bit mono samples; the refusal must name the encoding.
              writeBytes (t.dir / "mulaw.wav", wavBytes (7, 1, 8, std::string (100, '\x7f'), 100));
              return true;
          } },
        { "64-bit float input names its encoding",
          { "{double.wav}", "{old.wav}" },
          1,
          "64-bit floating point is not supported",
          {},
          [] (RendererSafety& t)
          {
              // The float tag with 64-bit samples: 800 bytes, 100 frames.
              writeBytes (t.dir / "double.wav", wavBytes (3, 1, 64, std::string (800, '\0'), 800));
              return true;
          } },
        { "text named .wav is not audio",
          { "{text.wav}", "{old.wav}" },
          1,
          "not a WAV, AIFF or FLAC file",
          {},
          [] (RendererSafety& t)
          {
              // Starts with RIFF but has no WAV structure after it.
              writeBytes (t.dir / "text.wav", "RIFF? no, just text");
              return true;
          } },
        { "INPUT that is a FIFO is refused at once, not waited on",
          { "{in-pipe}", "{old.wav}" },
          1,
          "is a FIFO, not a file to read",
          {},
          [] (RendererSafety& t) { return mkfifo (t.path ("in-pipe").c_str(), 0644) == 0; } },
        { "unreadable INPUT names the permission (run as another user when the tests run as root)",
          { "{locked.wav}", "{old.wav}" },
          1,
          "Permission denied",
          {},
          [] (RendererSafety& t)
          {
              // A copy of in.wav readable by no one; as root the run switches to nobody, since
              // root reads regardless of permission bits, and the folder must be reachable by
              // others so the file's own bits refuse the read.
              fs::copy_file (t.dir / "in.wav", t.dir / "locked.wav");
              return othersCanReach (t.dir) && chmod (t.path ("locked.wav").c_str(), 0) == 0;
          },
          {},
          0,
          true },
        { "a folder that cannot be written names the permission, and OUTPUT stays",
          { "{in.wav}", "{old.wav}" },
          1,
          "Permission denied",
          {},
          [] (RendererSafety& t)
          {
              // Only root can set this up: the folder, owned by root, becomes 0755, so nobody can
              // read in.wav (0644) and could write old.wav (0666) in place, but cannot create a
              // file beside them.
              return isRoot() && othersCanReach (t.dir) && chmod (t.path ("old.wav").c_str(), 0666) == 0 &&
                     chmod (t.path ("in.wav").c_str(), 0644) == 0 && chmod (t.dir.c_str(), 0755) == 0;
          },
          {},
          0,
          true },
        { "AIFF-C input is read by its content",
          { "--quiet", "{take.aifc}", "{out.wav}" },
          0,
          "",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // 1200 frames of stereo AIFF-C; out.wav must hold all 1200.
              writeBytes (t.dir / "take.aifc", aifcBytes (2, 1200));
              return true;
          },
          [] (RendererSafety& t, const RenderRun&) { checkRendered (readBytes (t.dir / "out.wav"), 1200, "AIFF-C"); } },
        { "a WAV without an extension is read by its content",
          { "--quiet", "{take}", "{out.wav}" },
          0,
          "",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // No extension, so the format must come from the bytes.
              fs::copy_file (t.dir / "in.wav", t.dir / "take");
              return true;
          } },
        { "a FLAC file cut short renders the frames that decode and says so",
          { "--quiet", "{cut.flac}", "{out.wav}" },
          0,
          "the header counts 20000 frames but the file holds",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // 20000 frames of seeded noise, two channels.
              juce::AudioBuffer<float> audio (2, 20000);
              std::mt19937 random (3);
              std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
              for (int c = 0; c < 2; ++c)
                  for (int s = 0; s < audio.getNumSamples(); ++s)
                      audio.setSample (c, s, noise (random));
              juce::MemoryBlock block;
              {
                  // The writer is scoped so its destructor completes the FLAC stream before block
                  // is used; false means block receives only this stream.
                  std::unique_ptr<juce::AudioFormatWriter> writer (juce::FlacAudioFormat().createWriterFor (
                      new juce::MemoryOutputStream (block, false), 48000.0, 2, 16, {}, 0));
                  writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
              }
              // Keeps the first three quarters of the bytes, cutting away the last frames.
              writeBytes (t.dir / "cut.flac", std::string ((const char*) block.getData(), block.getSize() * 3 / 4));
              return true;
          },
          [] (RendererSafety& t, const RenderRun& run)
          {
              // As many frames as the warning names, fewer than the header's, and all of them real.
              const auto at = run.err.find ("the file holds ") + std::strlen ("the file holds ");
              // The number after "the file holds " in stderr is the frame count the render must
              // contain.
              const auto present = std::stoll (run.err.substr (at));
              EXPECT_GT (present, 0);
              EXPECT_LT (present, 20000);
              checkRendered (readBytes (t.dir / "out.wav"), present, "FLAC cut short");
          } },
        { "a .wave file is read by its content",
          { "--quiet", "{take.wave}", "{out.flac}" },
          0,
          "",
          { "out.flac" },
          [] (RendererSafety& t)
          {
              // A .wave name is read by its content; the FLAC OUTPUT must carry 24-bit samples.
              fs::copy_file (t.dir / "in.wav", t.dir / "take.wave");
              return true;
          },
          [] (RendererSafety& t, const RenderRun&)
          {
              auto reader = readerFor (readBytes (t.dir / "out.flac"));
              ASSERT_NE (reader, nullptr);
              EXPECT_EQ (reader->getFormatName(), "FLAC file");
              EXPECT_EQ (reader->bitsPerSample, 24u);
          } },
        { "a 250-character OUTPUT name works",
          { "--quiet", "{in.wav}", "{" + longName + ".wav}" },
          0,
          "",
          { longName + ".wav" } },
        { "an unknown OUTPUT extension is refused",
          { "{in.wav}", "{out.mp3}" },
          1,
          "does not end in .wav, .flac, .aif or .aiff",
          {} },
        { "--help answers before a mistake on the same line",
          { "--help", "--bogus" },
          0,
          "",
          {},
          {},
          [] (RendererSafety&, const RenderRun& run)
          { EXPECT_EQ (run.out.rfind ("usage: orvel-pan-render", 0), 0u) << run.out; } },
        { "a layout with fewer channels than the input says which are dropped",
          { "--quiet", "--layout", "Mono", "{eight.wav}", "{out.wav}" },
          0,
          "layout \"Mono\" takes 1 channel; channels 2 to 8 of the input are not rendered",
          { "out.wav" },
          [] (RendererSafety& t)
          {
              // Eight channels of 300 frames, 300 × 8 × 2 = 4800 bytes; the Mono layout keeps only
              // channel 1.
              writeBytes (t.dir / "eight.wav", wavBytes (1, 8, 16, int16Data (300, 8, false), 300 * 16));
              return true;
          } },
        { "the demo follows the layout of the state",
          { "--state", "{stereo.state}", "--demo", "{out.wav}" },
          0,
          "",
          { "out.wav" },
          {},
          [] (RendererSafety& t, const RenderRun& run)
          {
              // The stdout summary names the state's stereo layout; the demo is 4 s long at 48
              // kHz.
              EXPECT_NE (run.out.find ("2 channels as \"Stereo\""), std::string::npos) << run.out;
              checkRendered (readBytes (t.dir / "out.wav"), 4 * 48000, "demo");
          } },
        { "SIGINT mid-render leaves no temporary file and the old OUTPUT",
          { "--quiet", "--block-size", "1", "{long.wav}", "{old.wav}" },
          -SIGINT,
          "",
          {},
          {},
          {},
          SIGINT },
        { "SIGTERM mid-render leaves no temporary file and the old OUTPUT",
          { "--quiet", "--block-size", "1", "{long.wav}", "{old.wav}" },
          -SIGTERM,
          "",
          {},
          {},
          {},
          SIGTERM },
        { "SIGHUP mid-render leaves no temporary file and the old OUTPUT",
          { "--quiet", "--block-size", "1", "{long.wav}", "{old.wav}" },
          -SIGHUP,
          "",
          {},
          {},
          {},
          SIGHUP },
    };

    // Each case gets a fresh folder named by its index, so one case's leftovers cannot affect the
    // next.
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.what);
        makeFolder ((int) i);
        // Signal cases need a long render: 4,000,000 mono 16-bit frames (8,000,000 bytes) with
        // --block-size 1, still in progress when the temporary file appears.
        if (c.signal != 0)
            writeBytes (dir / "long.wav", wavBytes (1, 1, 16, int16Data (4000000, 1, false), 8000000));
        // A prepare that returns false prints a skip line and leaves the case unchecked.
        if (c.prepare && ! c.prepare (*this))
        {
            std::cout << "[  SKIPPED ] " << c.what << " (cannot be set up here)\n";
            continue;
        }

        std::vector<std::string> arguments;
        for (const auto& a : c.arguments)
            arguments.push_back (expand (a, dir));

        // Taken after prepare, so the links, FIFOs, devices and files it made are part of what
        // must stay.
        auto before = snapshot (dir);
        bool signalled = false;
        const auto run = runRenderer (
            arguments, base / "logs",
            [&] (pid_t pid)
            {
                // The signal is sent once, on the first poll that finds a temporary file.
                if (c.signal != 0 && ! signalled && hasTemporaryFile (dir))
                {
                    kill (pid, c.signal);
                    signalled = true;
                }
            },
            c.asOtherUser && isRoot() ? nobody : 0);

        EXPECT_EQ (run.exitCode, c.exitCode) << run.err;
        // An empty stderrHas means stderr must be empty.
        if (std::string (c.stderrHas).empty())
        {
            EXPECT_EQ (run.err, "");
        }
        else
        {
            EXPECT_NE (run.err.find (c.stderrHas), std::string::npos) << run.err;
        }
        // Failures that end by exit rather than by signal must start stderr with the program name.
        if (c.exitCode != 0 && c.signal == 0)
        {
            EXPECT_EQ (run.err.rfind ("orvel-pan-render: ", 0), 0u) << run.err;
        }
        if (c.signal != 0)
        {
            // A signal case whose render finished before a temporary file was seen fails here
            // instead of passing unchecked.
            EXPECT_TRUE (signalled) << "the render ended before the signal";
        }
        if (c.check)
            c.check (*this, run);

        auto after = snapshot (dir);
        // Names in mayChange are dropped from both snapshots, so only they may differ, appear or
        // vanish.
        for (const auto& name : c.mayChange)
        {
            before.erase (name);
            after.erase (name);
        }
        EXPECT_FALSE (hasTemporaryFile (dir));
        // Every entry from before must exist after and be unchanged; every entry after must have
        // existed before.
        for (const auto& [name, entry] : before)
        {
            const auto found = after.find (name);
            if (found == after.end())
                ADD_FAILURE() << name << " is gone";
            else
                EXPECT_TRUE (found->second == entry) << name << " changed";
        }
        for (const auto& [name, entry] : after)
            EXPECT_TRUE (before.count (name) == 1) << name << " appeared";

        // Joins a FIFO reader still running and unmounts a full disk before the folder is removed.
        fifoReader.finish();
        unmountFullDisk();
        std::error_code ignored;
        fs::remove_all (dir, ignored);
    }
}

// Each corpus file is copied in as found, rendered to out.wav, and must end with status 0 or 1,
// leaving the folder as it was apart from out.wav.
TEST_F (RendererSafety, FuzzerFindingsRenderOrAreRefusedCleanly)
{
    // Inputs the input fuzzer once found: each is rendered or refused with a message, never a
    // crash, and leaves nothing behind.
    const fs::path corpus = fs::path (ORVEL_FUZZ_FOLDER) / "corpus-input";
    // ORVEL_FUZZ_FOLDER comes from the build; without its corpus-input folder the test fails.
    ASSERT_TRUE (fs::is_directory (corpus)) << corpus;
    makeFolder (0);

    int files = 0;
    for (const auto& entry : fs::directory_iterator (corpus))
    {
        SCOPED_TRACE (entry.path().filename().string());
        ++files;
        // found is overwritten each time, so the folder holds one corpus file at a time.
        fs::copy_file (entry.path(), dir / "found", fs::copy_options::overwrite_existing);
        const auto before = snapshot (dir);
        const auto run = runRenderer ({ "--quiet", path ("found"), path ("out.wav") }, base / "logs");
        // Any other status, including a negative one from a signal, fails.
        EXPECT_TRUE (run.exitCode == 0 || run.exitCode == 1) << run.exitCode << ": " << run.err;
        if (run.exitCode == 1)
        {
            EXPECT_EQ (run.err.rfind ("orvel-pan-render: ", 0), 0u) << run.err;
        }
        EXPECT_FALSE (hasTemporaryFile (dir));
        auto after = snapshot (dir);
        after.erase ("out.wav");
        // before includes found but not out.wav, which is removed at the end of each pass.
        EXPECT_TRUE (after == before);
        fs::remove (dir / "out.wav");
    }
    // At least one corpus file is required, since an empty folder would pass without checking
    // anything.
    EXPECT_GT (files, 0);
}
