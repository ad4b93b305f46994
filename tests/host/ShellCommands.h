#pragma once

// Running the programs the real-host tests drive (jackd, jalv, openbox, xwd) from the shell, each
// with a time limit, and stopping them whatever happens.

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <unistd.h>

inline juce::String quoted (const juce::String& s) { return s.quoted ('\''); }

/** A background program, stopped when this goes out of scope: asked politely first (JACK servers
    and clients then unregister), killed only if it will not go. The shell hands its own process
    id on to the program with exec, so exactly that program is signalled. With keepInputOpen the
    program's standard input is a pipe that never ends (jalv reads commands from it and stops at
    its end). */
struct Background
{
    explicit Background (const juce::String& program, bool keepInputOpen = false)
    {
        const auto folder = pidFile.getFile().getParentDirectory();
        const auto input = folder.getNonexistentChildFile ("orvel-input", ".fifo", false);
        inputPipe = keepInputOpen ? input : juce::File();
        const juce::String redirect = keepInputOpen ? " 0<>" + quoted (input.getFullPathName()) : juce::String();
        const auto command = (keepInputOpen ? "mkfifo " + quoted (input.getFullPathName()) + " && " : juce::String()) +
                             "echo $$ > " + quoted (pidFile.getFile().getFullPathName()) + " && exec " + program +
                             redirect;
        started = process.start (juce::StringArray { "/bin/sh", "-c", command }, 0);
    }

    ~Background()
    {
        for (int i = 0; i < 50 && started && pid() <= 0; ++i)
            juce::Thread::sleep (10);
        if (const int id = pid(); id > 0 && process.isRunning())
        {
            ::kill (id, SIGTERM);
            process.waitForProcessToFinish (10000);
        }
        process.kill();
        if (inputPipe != juce::File())
            inputPipe.deleteFile();
    }

    int pid() const { return pidFile.getFile().loadFileAsString().trim().getIntValue(); }

    juce::ChildProcess process;
    const juce::TemporaryFile pidFile { ".pid" };
    juce::File inputPipe;
    bool started = false;
};

/** Runs a command to its end within the time limit; answers whether it succeeded. */
inline bool run (const juce::String& shellCommand, int timeoutMs, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "/bin/sh", "-c", shellCommand }))
        return false;
    const auto text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return false;
    }
    return process.getExitCode() == 0;
}

/** Polls until the command succeeds or the time is up. */
inline bool waitFor (const juce::String& shellCommand, int timeoutMs)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
         juce::Time::getMillisecondCounter() < end;)
    {
        if (run (shellCommand, 5000))
            return true;
        juce::Thread::sleep (100);
    }
    return false;
}

/** A private dummy JACK server under a name of its own for every run, so that runs never meet,
    made the default server of this process's clients. Stopped politely when this goes, it gives
    its entry in JACK's small registry of server names back; the semaphores JACK leaves behind
    for its clients are removed with it. */
class DummyJackServer
{
public:
    explicit DummyJackServer (const juce::String& prefix)
        : name (prefix + "-" + juce::String (getpid()) + "-" + juce::String (juce::Time::currentTimeMillis()))
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        jackd = std::make_unique<Background> ("jackd -n " + quoted (name) +
                                              " --no-realtime -d dummy -r 48000 -p 512 >/dev/null 2>&1");
        up = jackd->started && waitFor ("jack_lsp >/dev/null 2>&1", 10000);
    }

    ~DummyJackServer()
    {
        jackd.reset();
        for (const auto& semaphore :
             juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false, "jack_sem.*_" + name + "_*"))
            semaphore.deleteFile();
    }

    bool isUp() const { return up; }

    const juce::String name;

private:
    std::unique_ptr<Background> jackd;
    bool up = false;
};
