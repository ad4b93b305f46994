#include "cli/WritingThread.h"

#include <gtest/gtest.h>

#include <vector>

// The renderer's writing thread on its own: blocks written in the order handed over, and a failed
// write ending the writing, with nothing after it written and the failure reported.

TEST (WritingThread, WritesEveryBlockInOrderAndStopsAtTheFirstFailure)
{
    constexpr int numBlocks = 100;
    for (const int failingBlock : { -1, 0, 3, 37, numBlocks - 1 })
    {
        SCOPED_TRACE ("failing block " + std::to_string (failingBlock));
        std::vector<float> written;   // the first sample of every block written, on the thread
        WritingThread writing (4, 64,
                               [&] (juce::AudioBuffer<float>& block)
                               {
                                   if ((int) written.size() == failingBlock)
                                       return juce::Result::fail ("no space left");
                                   written.push_back (block.getSample (0, 0));
                                   return juce::Result::ok();
                               });

        int handedOver = 0;
        for (; handedOver < numBlocks; ++handedOver)
        {
            auto* block = writing.nextToFill();
            if (block == nullptr)
                break;
            block->setSize (4, 64, false, false, true);
            block->clear();
            block->setSample (0, 0, (float) handedOver);
            writing.handOver();
        }
        const auto result = writing.finish();

        if (failingBlock < 0)
        {
            EXPECT_TRUE (result.wasOk());
            EXPECT_EQ (handedOver, numBlocks);
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), "no space left");
            // The first thread learns of the failure within the ring of buffers.
            EXPECT_LE (handedOver, failingBlock + 4);
        }
        ASSERT_EQ ((int) written.size(), failingBlock < 0 ? numBlocks : failingBlock);
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_EQ (written[i], (float) i);
    }
}
