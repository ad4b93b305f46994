#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** orvel-pan-render run as a program, as a user runs it: its exit code and what it printed. */
struct RendererRun
{
    int exitCode = -1;
    juce::String text;   // stdout and stderr together
};

inline RendererRun runRenderer (const juce::StringArray& arguments)
{
    juce::StringArray command { ORVEL_RENDERER_PATH };
    command.addArray (arguments);
    juce::ChildProcess process;
    RendererRun run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.text = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** A new folder of its own in the temporary folder, made in one step: tests of one suite run as
    separate processes at the same time, and a name merely checked to be free could be taken by
    two of them (the first to finish would remove the other's files). */
inline juce::File makeScratchFolder (const char* prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    return ::mkdtemp (pattern.data()) != nullptr ? juce::File (pattern) : juce::File();
}
