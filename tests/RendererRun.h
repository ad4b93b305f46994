#pragma once

#include <juce_core/juce_core.h>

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
