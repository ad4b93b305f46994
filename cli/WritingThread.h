#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/** The render's second thread: it takes the blocks the first one has read and processed, in
    order, and writes them (checks, file, binaural rendering), while the first thread goes on
    with the next blocks. A render then takes about as long as the slower of the two halves
    instead of both together.

    Blocks travel in a ring of a few buffers, so nothing is allocated while rendering. The thread
    is started with every signal held back, so that a signal that ends the render is handled on
    the first thread, which holds signals back itself while it moves files into place. */
class WritingThread
{
public:
    /** Writes one block; a failure ends the writing and is reported to the first thread. */
    using WriteBlock = std::function<juce::Result (juce::AudioBuffer<float>& block)>;

    /** Buffers of numChannels x blockSize samples; write runs on the new thread. */
    WritingThread (int numChannels, int blockSize, WriteBlock write);
    /** Stops at once, as stop does. */
    ~WritingThread();

    /** The buffer to fill next, once the thread has written the one it held; nullptr once a
        write has failed (finish then tells why). */
    juce::AudioBuffer<float>* nextToFill();

    /** Gives the buffer nextToFill returned to the thread, to be written after those before it. */
    void handOver();

    /** Waits until every block handed over is written and ends the thread: the first failure,
        or ok. */
    juce::Result finish();

    /** Ends the thread without writing what is still waiting. */
    void stop();

private:
    static constexpr int numBuffers = 4;

    void run();
    void end (bool writeWaitingBlocks);

    std::array<juce::AudioBuffer<float>, numBuffers> buffers;
    WriteBlock write;

    std::mutex lock;
    std::condition_variable changed;
    int toFill = 0;    // the buffer nextToFill gives
    int toWrite = 0;   // the buffer the thread writes next
    int waiting = 0;   // blocks handed over and not yet written
    bool failed = false;
    bool closing = false;    // write what waits, then end
    bool dropping = false;   // end now
    juce::Result failure = juce::Result::ok();

    std::thread thread;
};
