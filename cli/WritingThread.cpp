/*
 * Runs a second thread that writes filled blocks in order, through a ring of four preallocated
 * buffers shared under one mutex and condition variable. The caller loops nextToFill, fills the
 * buffer, then handOver, and nextToFill blocks while all four wait to be written. run writes the
 * buffer at toWrite and advances only on success. finish or stop, which the destructor also calls,
 * sets a flag and joins the thread.
 */
#include "WritingThread.h"

#include <csignal>
#include <pthread.h>

WritingThread::WritingThread (int numChannels, int blockSize, WriteBlock writeBlock)
    : write (std::move (writeBlock))
{
    for (auto& buffer : buffers)
        buffer.setSize (numChannels, blockSize);

    // The new thread inherits the signal mask in force while it is made.
    sigset_t all, previous;
    sigfillset (&all);
    pthread_sigmask (SIG_BLOCK, &all, &previous);
    thread = std::thread ([this] { run(); });
    // Only the new thread keeps every signal blocked, and the caller gets its own mask back.
    pthread_sigmask (SIG_SETMASK, &previous, nullptr);
}

WritingThread::~WritingThread() { stop(); }

juce::AudioBuffer<float>* WritingThread::nextToFill()
{
    std::unique_lock<std::mutex> held (lock);
    changed.wait (held, [this] { return failed || waiting < numBuffers; });
    return failed ? nullptr : &buffers[(size_t) toFill];
}

void WritingThread::handOver()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        ++waiting;
        toFill = (toFill + 1) % numBuffers;
    }
    changed.notify_all();
}

juce::Result WritingThread::finish()
{
    end (true);
    const std::lock_guard<std::mutex> held (lock);
    return failure;
}

void WritingThread::stop() { end (false); }

void WritingThread::end (bool writeWaitingBlocks)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        (writeWaitingBlocks ? closing : dropping) = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void WritingThread::run()
{
    for (;;)
    {
        int index;
        {
            std::unique_lock<std::mutex> held (lock);
            changed.wait (held, [this] { return dropping || closing || waiting > 0; });
            // Closing still writes until waiting reaches 0, while dropping ends even with blocks
            // left.
            if (dropping || waiting == 0)
                return;
            index = toWrite;
        }

        // This runs outside the lock, so the first thread can fill the next buffer meanwhile. This
        // buffer stays counted in waiting, so nextToFill never hands it out.
        auto result = write (buffers[(size_t) index]);

        {
            const std::lock_guard<std::mutex> held (lock);
            if (result.failed())
            {
                failed = true;
                failure = result;
            }
            else
            {
                // On failure neither index moves, and nextToFill wakes on failed instead and
                // returns nullptr.
                toWrite = (toWrite + 1) % numBuffers;
                --waiting;
            }
        }
        changed.notify_all();
        if (result.failed())
            return;
    }
}
