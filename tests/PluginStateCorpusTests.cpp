#include "fuzz/StateRestoreCheck.h"

#include <gtest/gtest.h>

// Every block of the fuzzer's seed corpus (valid blocks, damaged ones and the inputs that once
// found faults) keeps the restore rules in the ordinary test run.
TEST (PluginStateCorpus, EverySeedBlockIsRestoredOrRefusedCleanly)
{
    const auto corpus = juce::File (ORVEL_FUZZ_FOLDER).getChildFile ("corpus");
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    ASSERT_GE (files.size(), 10) << corpus.getFullPathName();

    for (const auto& file : files)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (file.loadFileAsData (block)) << file.getFileName();
        const char* failure = checkStateRestore (block.getData(), block.getSize());
        EXPECT_EQ (failure, nullptr) << file.getFileName() << ": " << (failure != nullptr ? failure : "");
    }
}
