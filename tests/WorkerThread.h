#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

/** Runs fn on a thread of its own, as a host's worker would (some hosts create and delete plug-in
    instances off the message thread), while this thread, the message thread, keeps its message
    loop going; returns when fn has returned. */
template <typename Function>
void onWorkerWhileTheMessageLoopRuns (Function fn)
{
    std::atomic<bool> finished { false };
    std::thread worker (
        [&]
        {
            fn();
            finished = true;
        });
    while (! finished)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    worker.join();
}
