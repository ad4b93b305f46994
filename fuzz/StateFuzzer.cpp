#include "StateRestoreCheck.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

// libFuzzer hands arbitrary bytes to setStateInformation, as a host restoring a damaged
// project would; the sanitizers catch bad memory use and undefined behaviour, the check below
// the restore rules.

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const unsigned char* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor and its look need JUCE's message manager, as in a host. It stays up until
    // the process ends: shutting JUCE down from a static destructor would run after JUCE's own
    // statics are gone.
    static const auto* const initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const unsigned char* data, size_t size)
{
    if (const char* failure = checkStateRestore (data, size))
    {
        std::fprintf (stderr, "state restore: %s\n", failure);
        std::abort();
    }
    return 0;
}
