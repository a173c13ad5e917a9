#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

// The shared JUCE library links and its basic services work in a test binary.
TEST(JuceLibrary, CoreAndDspServicesWork)
{
    const auto json = juce::JSON::parse("{\"a\": [1, 2, 3]}");
    ASSERT_TRUE(json.isObject());
    EXPECT_EQ(json["a"].size(), 3);

    juce::dsp::FFT fft(4);
    std::array<float, 32> data{};
    data[0] = 1.0f;
    fft.performRealOnlyForwardTransform(data.data());
    for (int k = 0; k <= 8; ++k)
        EXPECT_NEAR(data[(size_t) (2 * k)], 1.0f, 1e-6f);

    juce::ValueTree tree("Parameters");
    tree.setProperty("core_engine", 1, nullptr);
    auto xml = tree.createXml();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Parameters");
}
