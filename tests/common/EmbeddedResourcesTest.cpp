/*
 * Checks the resources compiled into BinaryData from three sides: that a list of expected names
 * resolves, how the lookup by name answers exact names, near misses, null and a colliding hash,
 * and that chosen resources decode to fixed formats. Most checks go through getNamedResource,
 * which returns a pointer and writes the size through its second argument; the others read the
 * generated arrays directly. The tests share no state, and the name tables and their helper serve
 * the first test alone.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include "BinaryData.h"

#include <cstring>

namespace
{
// Each pattern must hold exactly one %s, since nameFor passes one argument. The second one with
// "en" gives "ty_enui_json"; four patterns times seven codes make 28 names.
const char* const kLocaleKinds[] = {"%s_json", "ty_%sui_json", "%stutorial_json", "%sprotips_json"};
const char* const kCodes[] = {"en", "ru", "jp", "pt", "de", "es", "fr"};

// The pattern is used as the format string itself, so pass only the constants above. A result over
// 63 characters would be cut short by snprintf; the longest here, such as "entutorial_json", has
// 15. The return copies the buffer into a std::string before it goes out of scope.
std::string nameFor(const char* pattern, const char* code)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), pattern, code);
    return buffer;
}
}

TEST(EmbeddedResources, EveryNamedResourceIsFoundAndEndsWithAZeroByte)
{
    // 26 names are spelled out here; the loops below add 11 cards and 28 language names, so 65 are
    // looked up. A resource that is renamed or dropped must be changed here too.
    std::vector<std::string> expected{"protipsindex_json",
                                      "device_index_json",
                                      "adjustment_factor_data_csv",
                                      "maximum_gain_data_csv",
                                      "maximum_output_data_csv",
                                      "phon_model_data_csv",
                                      "sound_check_clip_wav",
                                      "hero_wave_png",
                                      "hero_wave_2_png",
                                      "hero_wave_3_png",
                                      "hero_wave_4_png",
                                      "crossfeed_bg_base_png",
                                      "crossfeed_bg_layer_a_png",
                                      "crossfeed_bg_layer_b_png",
                                      "logo_mark_svg",
                                      "ty_wordmark_png",
                                      "ty_marketing_png",
                                      "report_card_icon_a_svg",
                                      "report_card_icon_b_svg",
                                      "refresh_icon_svg",
                                      "walkthrough_simple_quick_start_json",
                                      "walkthrough_essentials_first_open_json",
                                      "walkthrough_quick_start_json",
                                      "walkthrough_essentials_quick_start_json",
                                      "walkthrough_navigation_advanced_json",
                                      "walkthrough_essentials_graduation_json"};
    for (const char* style :
         {"warm", "bright", "balanced", "clear", "deep", "smooth", "punchy", "wide", "gentle", "even", "powerful"})
        expected.push_back(std::string("fitting_card_") + style + "_png");
    for (const char* kind : kLocaleKinds)
        for (const char* code : kCodes)
            expected.push_back(nameFor(kind, code));

    for (const auto& name : expected)
    {
        // Starts at -1 so that a lookup which never writes the size fails the check for a positive
        // one.
        int size = -1;
        const char* data = BinaryData::getNamedResource(name.c_str(), size);
        // Must stop the test on null, because the terminator check below reads through the
        // pointer.
        ASSERT_NE(data, nullptr) << name;
        EXPECT_GT(size, 0) << name;
        // The zero byte sits just past the reported size and is not counted in it, so the index
        // equal to the size is still a valid read.
        EXPECT_EQ(data[size], 0) << name;
    }
}

TEST(EmbeddedResources, LookupIsByHashOfTheExactNameBytes)
{
    int size = -1;
    const char* en = BinaryData::getNamedResource("en_json", size);
    ASSERT_NE(en, nullptr);
    // Compares addresses, not text: the lookup hands out the embedded array itself.
    EXPECT_EQ(en, BinaryData::en_json);
    EXPECT_EQ(size, BinaryData::en_jsonSize);
    EXPECT_EQ(en[0], '{');

    // Names are matched without folding case, trimming blanks or turning a dot into an underscore.
    // A miss must return null and also overwrite the size with 0, which is why it is set back to
    // -1 on each pass.
    for (const char* name : {"EN_JSON", "", "en.json", "en_json ", "no_such_resource"})
    {
        size = -1;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
    }
    size = -1;
    EXPECT_EQ(BinaryData::getNamedResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);

    // A different name with the same 31-hash answers with the same resource; bytes of 0x80 and
    // above count as negative values (here 0xF7), so this name only collides under that rule.
    size = -1;
    // Worked through: the names differ only where "js" becomes "n\xF7". With the hash multiplying
    // by 31 before adding, "js" adds 106 * 31 + 115 = 3401 and the other pair 110 * 31 - 9 = 3401.
    // Read as unsigned, 0xF7 would be 247 and give 3657, so the lookup would miss.
    EXPECT_EQ(BinaryData::getNamedResource("en_n\xF7on", size), BinaryData::en_json);
    EXPECT_EQ(size, BinaryData::en_jsonSize);
}

TEST(EmbeddedResources, StandInsHaveTheStatedFormats)
{
    juce::ScopedJuceInitialiser_GUI gui; // image decoding needs the GUI side of JUCE

    struct ImageCase
    {
        const char* name;
        int w, h;
        bool alpha;
    };
    for (const auto& c :
         {ImageCase{"hero_wave_png", 3510, 477, true}, ImageCase{"hero_wave_4_png", 3038, 1248, true},
          ImageCase{"crossfeed_bg_base_png", 1520, 1354, false}, ImageCase{"ty_marketing_png", 900, 506, false},
          ImageCase{"fitting_card_balanced_png", 256, 256, true}})
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource(c.name, size);
        ASSERT_NE(data, nullptr) << c.name;
        const auto image = juce::ImageFileFormat::loadFrom(data, (size_t) size);
        // Bytes that do not decode give an invalid image, so this stops before the dimensions are
        // compared.
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.getWidth(), c.w) << c.name;
        EXPECT_EQ(image.getHeight(), c.h) << c.name;
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha) << c.name;
    }

    juce::WavAudioFormat wav;
    struct WavCase
    {
        const char* data;
        int size;
        int bits;
    };
    for (const auto& c : {WavCase{BinaryData::sound_check_clip_wav, BinaryData::sound_check_clip_wavSize, 24}})
    {
        // The reader owns the memory stream, and the final true has the stream deleted if no
        // reader can be made. The false tells the stream to read the embedded bytes in place,
        // which works because that array outlives the reader.
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(new juce::MemoryInputStream(c.data, (size_t) c.size, false), true));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->numChannels, 2u);
        EXPECT_EQ(reader->sampleRate, 44100.0);
        EXPECT_EQ(reader->bitsPerSample, (unsigned) c.bits);
        EXPECT_EQ(reader->lengthInSamples, 558044) << "the product's clip is 12.65 s long";
    }

    // Each walkthrough script opens with its own identifier.
    const auto script = juce::JSON::parse(juce::String::fromUTF8(BinaryData::walkthrough_simple_quick_start_json,
                                                                 BinaryData::walkthrough_simple_quick_start_jsonSize));
    // If the text did not parse, the subscripts would yield empty values, so these two checks fail
    // instead of crashing.
    EXPECT_EQ(script["scriptId"].toString(), "walkthrough_simple_quick_start");
    EXPECT_GT(script["steps"].size(), 0);

    // The data tables start with a byte-order mark where their readers expect one.
    EXPECT_EQ(std::memcmp(BinaryData::maximum_output_data_csv,
                          "\xEF\xBB\xBF"
                          "Device_os,Device_name,Frequency,1000,125,",
                          44),
              0);
    EXPECT_EQ(std::memcmp(BinaryData::phon_model_data_csv, "Frequency,1000,125,500,", 23), 0);
}
