#include "processor/CorrectionCurveBlob.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// The three stages inside the one audio processor: built with it, prepared with it, and the
// headphone curve travels with the processor state.
namespace
{
struct ProcessorCorrectionWiring : ::testing::Test
{
    juce::File home = juce::File::createTempFile("correction_home");
    juce::String previousHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;

    void SetUp() override
    {
        home.createDirectory();
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        juceInit.reset();
        setenv("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }
};
} // namespace

TEST_F(ProcessorCorrectionWiring, StagesExistAndTheCurveComesBackWithTheState)
{
    juce::MemoryBlock blob;
    {
        ONYRLimiterAudioProcessor processor;
        ASSERT_NE(processor.getConvolutionProcessor(), nullptr);
        ASSERT_NE(processor.getCrossfeedProcessor(), nullptr);
        ASSERT_NE(processor.getPostDSPEQProcessor(), nullptr);
        processor.setRateAndBufferSizeDetails(48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        EXPECT_EQ(processor.getCrossfeedProcessor()->hostSampleRate.load(), 48000.0);
        processor.getPostDSPEQProcessor()->storeCorrectionBlobInVTS({20, 1000, 20000}, {2, 0, -3}, {1, 0, -2},
                                                                    "Headphone");
        processor.getStateInformation(blob);
    }
    ONYRLimiterAudioProcessor restored;
    restored.setStateInformation(blob.getData(), (int) blob.getSize());
    auto* post = restored.getPostDSPEQProcessor();
    EXPECT_TRUE(post->isCorrectionLoaded());
    EXPECT_EQ(post->getLoadedFileName(), "Headphone");
    std::vector<float> f, l, r;
    ASSERT_TRUE(post->getPreparedCorrectionCurves(f, l, r));
    EXPECT_EQ(l.front(), 2.0f);
    EXPECT_EQ(r.back(), -2.0f);
}
