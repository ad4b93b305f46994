#include "OfflineRenderer.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr int exitRenderFailed = 1;
constexpr int exitBadCommandLine = 2;

void printError (const juce::String& message) { std::fprintf (stderr, "orvel-pan-render: %s\n", message.toRawUTF8()); }

void printWarnings (const juce::StringArray& warnings)
{
    for (const auto& warning : warnings)
        std::fprintf (stderr, "orvel-pan-render: warning: %s\n", warning.toRawUTF8());
}

/** Progress on stderr: a line updated in place on a terminal, a line per tenth otherwise. */
class ProgressPrinter
{
public:
    void operator() (double fraction)
    {
        const int percent = (int) (fraction * 100.0);
        const int step = onTerminal ? 1 : 10;
        if (percent / step == shown / step)
            return;
        shown = percent;
        if (onTerminal)
            std::fprintf (stderr, "\rrendering: %3d%%%s", percent, percent == 100 ? "\n" : "");
        else
            std::fprintf (stderr, "rendering: %d%%\n", percent);
    }

private:
    const bool onTerminal = isatty (fileno (stderr)) != 0;
    int shown = 0;
};
}   // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    RenderOptions options;
    if (const auto problem = options.parse (arguments); problem.isNotEmpty())
    {
        printError (problem);
        return exitBadCommandLine;
    }

    if (options.action == RenderOptions::Action::help)
    {
        std::fputs (RenderOptions::usage().toRawUTF8(), stdout);
        return 0;
    }
    if (options.action == RenderOptions::Action::listLayouts)
    {
        std::fputs (RenderOptions::layoutList().toRawUTF8(), stdout);
        return 0;
    }

    // The processor shares the plug-in's look and scene with other instances, which need JUCE's
    // message manager even when no window is shown.
    juce::ScopedJuceInitialiser_GUI juce;

    // From here on files are written: an interrupted run removes its temporary files.
    FileAccess::installSignalCleanup();

    OfflineRenderer renderer;
    if (options.automationFile.isNotEmpty())
    {
        Automation automation;
        if (const auto loaded = automation.load (options.automationFile); loaded.failed())
        {
            printError (loaded.getErrorMessage());
            return exitBadCommandLine;
        }
        renderer.setAutomation (std::move (automation));
    }
    else if (options.demoMoving)
    {
        renderer.setAutomation (Automation::circling (8.0));
    }
    if (options.action == RenderOptions::Action::saveState)
    {
        if (const auto saved = renderer.saveStateOnly (options); saved.failed())
        {
            printError (saved.getErrorMessage());
            return exitRenderFailed;
        }
        return 0;
    }

    // Long renders (more than ten seconds of audio) show their progress.
    ProgressPrinter printer;
    RenderSummary summary;
    const auto showProgress = [&] (double fraction, double totalSeconds)
    {
        if (! options.quiet && totalSeconds > 10.0)
            printer (fraction);
    };
    const auto result = options.decodeOnly ? renderer.decodeOnly (options, summary, showProgress)
                                           : renderer.render (options, summary, showProgress);
    printWarnings (summary.warnings);
    if (result.failed())
    {
        printError (result.getErrorMessage());
        return exitRenderFailed;
    }

    // With the audio on standard output, the summary goes with the messages.
    if (! options.quiet)
        std::fputs (summary.describe (options.output).toRawUTF8(),
                    options.output == "-" || options.binauralFile == "-" ? stderr : stdout);
    return 0;
}
