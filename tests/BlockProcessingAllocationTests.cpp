#include "BlockProcessingSupport.h"

#include <cstdlib>
#include <limits>

// The allocator of this test executable counts what the current thread allocates or frees while
// a test has armed it. malloc, calloc, realloc and free are replaced for the whole executable
// and hand everything to the C library's own allocator, so other tests are unaffected; operator
// new and delete end in them. Sanitizer builds bring their own allocator: there the count is off.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVEL_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORVEL_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef ORVEL_COUNTS_ALLOCATIONS
#define ORVEL_COUNTS_ALLOCATIONS 1
#endif

namespace
{
thread_local bool armed = false;
thread_local int heapCalls = 0;

void count()
{
    if (armed)
        ++heapCalls;
}

/** Counts the heap calls of the current thread while it lives. */
struct AllocationCount
{
    AllocationCount()
    {
        heapCalls = 0;
        armed = true;
    }
    ~AllocationCount() { armed = false; }
    int calls() const { return heapCalls; }
};
}   // namespace

#if ORVEL_COUNTS_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        count();
        return __libc_malloc (size);
    }
    void* calloc (size_t n, size_t size)
    {
        count();
        return __libc_calloc (n, size);
    }
    void* realloc (void* p, size_t size)
    {
        count();
        return __libc_realloc (p, size);
    }
    void free (void* p)
    {
        if (p != nullptr)
            count();
        __libc_free (p);
    }
}
#endif

TEST (BlockProcessingAllocation, TheCounterSeesAllocations)
{
    if (! ORVEL_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "sanitizer build";
    AllocationCount allocations;
    auto* p = new int (3);
    delete p;
    EXPECT_EQ (allocations.calls(), 2);
}

TEST (BlockProcessingAllocation, NeitherCallbackAllocatesOrFrees)
{
    if (! ORVEL_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "sanitizer build";

    juce::MidiBuffer midi;
    for (int hostInputs : { 1, 2, 4, 6, 8 })
    {
        auto p = makeProcessor (hostInputs);
        juce::AudioBuffer<float> buffer (std::max (hostInputs, 4), 10000);

        // Detection in the first block, gliding gains, a cross-fade, a long block, bad samples.
        const auto run = [&] (int n, auto&& change)
        {
            change();
            buffer.setSize (buffer.getNumChannels(), n, false, false, true);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int s = 0; s < n; ++s)
                    buffer.setSample (ch, s, s % 97 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.3f);

            AllocationCount allocations;
            p->processBlock (buffer, midi);
            p->processBlockBypassed (buffer, midi);
            EXPECT_EQ (allocations.calls(), 0) << hostInputs << " inputs, " << n << " samples";
        };

        run (512, [] {});
        run (512,
             [&]
             {
                 p->setParameter (0, 0.2f);
                 p->setParameter (4, 0.5f);
             });
        run (10000,
             [&]
             {
                 p->setParameter (3, 1.0f);
                 p->setOutputConfiguration (0);
             });
        run (333, [&] { p->setInputConfiguration (hostInputs >= 2 ? 0 : 1); });
        run (64,
             [&]
             {
                 p->setInputConfiguration (8);
                 p->setDistanceAttenuationFactor (3);
             });
        run (4096, [&] { p->settle(); });
    }
}

TEST (BlockProcessingAllocation, ParameterChangesOnTheAudioThreadNeitherAllocateNorFree)
{
    if (! ORVEL_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "sanitizer build";

    // Hosts may change parameters on the audio thread, between or inside blocks: through the
    // processor, through the parameter objects the wrappers hold, with the host notified.
    struct Change
    {
        const char* what;
        void (*apply) (CorvaneAudioProcessor&, int index, float v);
    };
    const Change changes[] = {
        { "setParameter", [] (CorvaneAudioProcessor& p, int i, float v) { p.setParameter (i, v); } },
        { "parameter setValue", [] (CorvaneAudioProcessor& p, int i, float v) { p.getParameters()[i]->setValue (v); } },
        { "setValueNotifyingHost",
          [] (CorvaneAudioProcessor& p, int i, float v) { p.getParameters()[i]->setValueNotifyingHost (v); } },
    };

    juce::MidiBuffer midi;
    for (int hostInputs : { 1, 8 })
        for (const auto& change : changes)
        {
            auto p = makeProcessor (hostInputs);
            auto buffer = makeBuffer (hostInputs, 256);
            p->processBlock (buffer, midi);   // the first block detects the configuration

            AllocationCount allocations;
            for (int round = 0; round < 3; ++round)
            {
                for (int index = 0; index < CorvaneAudioProcessor::numParameterIndices; ++index)
                {
                    change.apply (*p, index, 0.1f + 0.3f * (float) round + 0.01f * (float) index);
                    change.apply (*p, index, std::numeric_limits<float>::quiet_NaN());   // refused
                }
                change.apply (*p, 4, 1000.0f);   // a gain that would overflow
                p->processBlock (buffer, midi);
                p->applyPendingEncoderSettings();
            }
            p->detectInputConfiguration();
            p->processBlock (buffer, midi);
            EXPECT_EQ (allocations.calls(), 0) << hostInputs << " inputs, " << change.what;
        }
}
