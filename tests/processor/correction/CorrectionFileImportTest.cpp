#include "processor/CorrectionCurveBlob.h"
#include "processor/CorrectionCurveGrid.h"
#include "processor/CorrectionFileImport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using Import = CorrectionFileImport;

// A temporary folder removed at the end of the test.
struct TempFolder
{
    juce::File dir = juce::File::createTempFile("correction_import");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }

    juce::File write(const juce::String& name, const juce::String& text) const
    {
        auto f = dir.getChildFile(name);
        f.replaceWithText(text);
        return f;
    }
};

// The RBJ peaking filter at 48 kHz, evaluated directly, for the expected curve of a file.
double peakingDb(double f, double fc, double gainDb, double q)
{
    const double A = std::pow(10.0, gainDb / 40.0), w0 = 2 * M_PI * fc / 48000.0;
    const double alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / 48000.0);
    const auto h = (1 + alpha * A - 2 * c * z1 + (1 - alpha * A) * z1 * z1)
                   / (1 + alpha / A - 2 * c * z1 + (1 - alpha / A) * z1 * z1);
    return 20 * std::log10(std::abs(h));
}

float valueNear(const CorrectionCurve& c, float f, bool right = false)
{
    size_t best = 0;
    for (size_t i = 0; i < c.frequencies.size(); ++i)
        if (std::fabs(c.frequencies[i] - f) < std::fabs(c.frequencies[best] - f))
            best = i;
    return right ? c.rightDb[best] : c.leftDb[best];
}
} // namespace

TEST(CorrectionFileImport, CsvWithHeaderAndTwoEars)
{
    TempFolder tmp;
    const auto file = tmp.write("HD600 Correction.CSV", "Frequency,Left,Right\n"
                                                        "# measured on a rig\n"
                                                        "20,-3,-3.5\n"
                                                        "1000,0,x\n"
                                                        "20000,2.5,2\n");
    const auto r = Import::importFile(file);
    ASSERT_TRUE(r.ok()) << Import::errorText(r.error);
    EXPECT_EQ(r.curve.fileName, "HD600 Correction");
    EXPECT_EQ(r.curve.frequencies, (std::vector<float>{20, 1000, 20000}));
    EXPECT_EQ(r.curve.leftDb, (std::vector<float>{-3, 0, 2.5f}));
    EXPECT_EQ(r.curve.rightDb, (std::vector<float>{-3.5f, 0, 2})); // "x" gives the left value
}

// A byte-order mark before the header (as spreadsheet programs write) is no part of the first
// row; a FIFO in the file's place is refused at once instead of blocking the reader.
TEST(CorrectionFileImport, AByteOrderMarkOrASpecialFileChangesNothing)
{
    TempFolder tmp;
    const char* rows[] = {"20,-3\n1000,0\n20000,2.5\n", "Frequency,Left,Right\n20,-3,-3.5\n20000,2.5,2\n"};
    for (const char* body : rows)
    {
        const auto plain = Import::importFile(tmp.write("plain.csv", body));
        const auto marked = Import::importFile(tmp.write("marked.csv", juce::String::fromUTF8("\xef\xbb\xbf") + body));
        ASSERT_TRUE(plain.ok()) << body;
        ASSERT_TRUE(marked.ok()) << body;
        EXPECT_EQ(marked.curve.frequencies, plain.curve.frequencies) << body;
        EXPECT_EQ(marked.curve.leftDb, plain.curve.leftDb) << body;
        EXPECT_EQ(marked.curve.rightDb, plain.curve.rightDb) << body;
    }

    const auto fifo = tmp.dir.getChildFile("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE(Import::importFile(fifo).ok());
}

TEST(CorrectionFileImport, ParametricFilterList)
{
    TempFolder tmp;
    const auto file = tmp.write("Sennheiser HD 650 ParametricEQ.txt", "Preamp: -6.2 dB\n"
                                                                      "Filter 1: ON PK Fc 1000 Hz Gain 6.0 dB Q 1.41\n"
                                                                      "Filter 2: OFF PK Fc 3000 Hz Gain 9 dB Q 2\n"
                                                                      "Filter 3: ON PK Fc 5000 Hz Gain -4 dB\n"
                                                                      "Filter 4: ON LP Fc 8000 Hz\n"
                                                                      "Filter 5: ON PK Fc 24000 Hz Gain 3 dB Q 1\n"
                                                                      "Filter 6: ON PK Fc 7000 Hz Gain 3 dB Q 0\n"
                                                                      "GraphicEQ: 20 10; 20000 10\n");
    const auto r = Import::importFile(file);
    ASSERT_TRUE(r.ok()) << Import::errorText(r.error);
    ASSERT_EQ(r.curve.frequencies.size(), 512u);
    EXPECT_NEAR(r.curve.frequencies.front(), 20.0f, 1e-3);
    EXPECT_NEAR(r.curve.frequencies.back(), 20000.0f, 0.1);
    EXPECT_EQ(r.curve.leftDb, r.curve.rightDb);
    // Only filters 1 and 3 count (3 with the default Q), and the graphic EQ line is ignored.
    for (size_t i = 0; i < 512; i += 37)
    {
        const double f = r.curve.frequencies[i];
        const double expected = -6.2 + peakingDb(f, 1000, 6, 1.41) + peakingDb(f, 5000, -4, 0.70710677);
        EXPECT_NEAR(r.curve.leftDb[i], expected, 1e-3) << f;
    }
}

TEST(CorrectionFileImport, ShelvesAreRecognised)
{
    const auto r = Import::importText("Filter: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.7\n"
                                      "Filter: ON HIGH_SHELF Fc 10000 Hz Gain -3 dB Q 0.7\n",
                                      "txt", "shelves");
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.curve.leftDb.front(), 5.5, 0.3); // 20 Hz: the low shelf in full
    EXPECT_NEAR(r.curve.leftDb.back(), -3.0, 0.5); // 20 kHz: the high shelf in full
    EXPECT_NEAR(valueNear(r.curve, 1000), 0.0, 0.2);
}

TEST(CorrectionFileImport, GraphicEqLine)
{
    TempFolder tmp;
    const auto file = tmp.write("graphic.eq", "GraphicEQ: 20 -1; 40 -2; 60 x; 1000 0.5; 20000 3\n");
    const auto r = Import::importFile(file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.curve.frequencies, (std::vector<float>{20, 40, 1000, 20000}));
    EXPECT_EQ(r.curve.leftDb, (std::vector<float>{-1, -2, 0.5f, 3}));
    EXPECT_EQ(r.curve.rightDb, r.curve.leftDb);
}

// The same correction written as a parametric list, a graphic EQ line or rows reads alike from
// .txt, .eq and .apo files (in any case of the extension and with Windows line ends, as Equalizer
// APO configurations are saved), and Equalizer APO's other commands are passed over.
TEST(CorrectionFileImport, TxtEqAndApoFilesReadAlike)
{
    TempFolder tmp;
    const juce::String parametric = "Preamp: -4 dB\nFilter 1: ON PK Fc 1000 Hz Gain 6 dB Q 1.41\n"
                                    "Filter 2: ON HSC Fc 8000 Hz Gain -3 dB Q 0.7\n";
    const juce::String graphic = "GraphicEQ: 20 -1; 1000 0.5; 20000 3\n";
    const juce::String rows = "20 -1\n1000 0.5\n20000 3\n";
    const juce::String apoCommands = "# written by hand\nDevice: all\nChannel: all\nInclude: other.txt\n";
    const auto reference = Import::importText(parametric, "txt", "reference");
    ASSERT_TRUE(reference.ok());

    struct Case
    {
        const char* name;
        juce::String content;
        bool parametricCurve; // else the three points of the graphic line
    };
    const Case cases[] = {
        {"list.eq", parametric, true},
        {"list.apo", parametric, true},
        {"config.APO", apoCommands + parametric.replace("\n", "\r\n"), true},
        {"graphic.apo", apoCommands + graphic, false},
        {"graphic.EQ", graphic.replace("\n", "\r\n"), false},
        {"rows.eq", rows, false},
        {"rows.apo", rows.replace("\n", "\r\n"), false},
    };
    for (const auto& c : cases)
    {
        const auto r = Import::importFile(tmp.write(c.name, c.content));
        ASSERT_TRUE(r.ok()) << c.name << ": " << Import::errorText(r.error);
        EXPECT_EQ(r.curve.fileName, juce::File(c.name).getFileNameWithoutExtension()) << c.name;
        EXPECT_EQ(r.curve.rightDb, r.curve.leftDb) << c.name;
        if (c.parametricCurve)
        {
            EXPECT_EQ(r.curve.frequencies, reference.curve.frequencies) << c.name;
            EXPECT_EQ(r.curve.leftDb, reference.curve.leftDb) << c.name;
        }
        else
        {
            EXPECT_EQ(r.curve.frequencies, (std::vector<float>{20, 1000, 20000})) << c.name;
            EXPECT_EQ(r.curve.leftDb, (std::vector<float>{-1, 0.5f, 3})) << c.name;
        }
    }
}

TEST(CorrectionFileImport, WhitespaceRowsInTextFile)
{
    TempFolder tmp;
    const auto file = tmp.write("rew export.txt", "* Measurement data\n"
                                                  "Freq(Hz)\tSPL(dB)\n"
                                                  "20.000\t-1.25\n"
                                                  "   100.5    0.5  \n"
                                                  "1000 \t 0\n"
                                                  "24000 4\n"
                                                  "24001 9\n"
                                                  "0 7\n"
                                                  "-10 7\n");
    const auto r = Import::importFile(file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.curve.frequencies, (std::vector<float>{20, 100.5f, 1000, 24000}));
    EXPECT_EQ(r.curve.leftDb, (std::vector<float>{-1.25f, 0.5f, 0, 4}));
}

TEST(CorrectionFileImport, NormalisationSortsAndMergesNearDuplicates)
{
    std::vector<float> f{1000, 20, 20.00005f, NAN, 500}, l{1, 2, 3, 4, 5}, r{1, 2, 3, 4, INFINITY};
    ASSERT_TRUE(Import::normaliseCorrectionCurves(f, l, r));
    EXPECT_EQ(f, (std::vector<float>{20, 1000}));
    EXPECT_EQ(l, (std::vector<float>{3, 1}));
    std::vector<float> one{100}, a{1}, b{1};
    EXPECT_FALSE(Import::normaliseCorrectionCurves(one, a, b));
}

TEST(CorrectionFileImport, StrictNumbers)
{
    float v = 0;
    EXPECT_TRUE(Import::parseFloatToken(" -3.5\t", v));
    EXPECT_EQ(v, -3.5f);
    for (const char* bad : {"", "abc", "3dB", "nan", "inf", "1e400", "--1"})
        EXPECT_FALSE(Import::parseFloatToken(bad, v)) << bad;
}

TEST(CorrectionFileImport, MalformedFilesGiveClearErrors)
{
    TempFolder tmp;
    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        Import::Error expected;
    };
    auto text = [](const char* s) { return juce::MemoryBlock(s, std::strlen(s)); };
    juce::MemoryBlock garbage;
    juce::Random rng(42);
    for (int i = 0; i < 4096; ++i)
    {
        const auto byte = (juce::uint8) rng.nextInt(256);
        garbage.append(&byte, 1);
    }
    const Case cases[] = {
        {"empty.csv", {}, Import::Error::fileEmpty},
        {"blank.txt", text("  \n\n\t\n"), Import::Error::fileEmpty},
        {"garbage.txt", garbage, Import::Error::notText},
        {"one column.csv", text("Frequency\n20\n1000\n20000\n"), Import::Error::noValidPoints},
        {"one row.csv", text("20,-3\n"), Import::Error::noValidPoints},
        {"nan.csv", text("20,nan\n1000,NaN\n2000,inf\n"), Import::Error::noValidPoints},
        {"absurd.csv", text("20,-3\n1000,0\n2000,1e6\n"), Import::Error::gainOutOfRange},
        {"spl.txt", text("20 85.2\n1000 88\n10000 79\n"), Import::Error::gainOutOfRange},
        {"words.eq", text("hello world\nthis is not a curve\n"), Import::Error::noValidPoints},
    };
    for (const auto& c : cases)
    {
        const auto file = tmp.dir.getChildFile(c.name);
        if (c.content.isEmpty())
            ASSERT_TRUE(file.create());
        else
            ASSERT_TRUE(file.replaceWithData(c.content.getData(), c.content.getSize()));
        const auto r = Import::importFile(file);
        EXPECT_EQ(r.error, c.expected) << c.name;
        EXPECT_TRUE(r.curve.frequencies.empty()) << c.name;
        EXPECT_TRUE(Import::errorText(r.error).isNotEmpty()) << c.name;
    }
    EXPECT_EQ(Import::importFile(tmp.dir.getChildFile("missing.csv")).error, Import::Error::fileMissing);
    EXPECT_EQ(Import::importFile(tmp.dir).error, Import::Error::fileMissing);
    EXPECT_EQ(Import::importFile(juce::File()).error, Import::Error::fileMissing);
}

TEST(CorrectionFileImport, HugeFileIsRefusedBeforeReading)
{
    TempFolder tmp;
    const auto file = tmp.dir.getChildFile("huge.csv");
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::String row;
        for (int i = 0; i < 1000; ++i)
            row << "1000," << (i % 10) << "\n";
        for (int i = 0; i < 3000; ++i) // about 20 MB
            out.writeText(row, false, false, nullptr);
    }
    ASSERT_GT(file.getSize(), 16 * 1024 * 1024);
    EXPECT_EQ(Import::importFile(file).error, Import::Error::fileTooLarge);
}

TEST(CorrectionCurveBlob, RoundTripAndVersionOne)
{
    CorrectionCurve c;
    c.frequencies = {20, 1000, 20000};
    c.leftDb = {-3, 0, 2.5f};
    c.rightDb = {-3.5f, 0.25f, 2};
    c.fileName = "Ünïcode name";
    CorrectionCurve back;
    ASSERT_TRUE(CorrectionCurveBlob::decode(CorrectionCurveBlob::encode(c), back));
    EXPECT_EQ(back.frequencies, c.frequencies);
    EXPECT_EQ(back.leftDb, c.leftDb);
    EXPECT_EQ(back.rightDb, c.rightDb);
    EXPECT_EQ(back.fileName, c.fileName);

    juce::MemoryBlock v1;
    juce::MemoryOutputStream out(v1, false);
    out.writeInt(1);
    out.writeString("old");
    out.writeInt(2);
    for (float v : {1000.0f, -2.0f, 2000.0f, 1.0f})
        out.writeFloat(v);
    out.flush();
    ASSERT_TRUE(CorrectionCurveBlob::decode(v1.toBase64Encoding(), back));
    EXPECT_EQ(back.fileName, "old");
    EXPECT_EQ(back.leftDb, (std::vector<float>{-2, 1}));
    EXPECT_EQ(back.rightDb, back.leftDb);
}

TEST(CorrectionCurveBlob, RejectsBadBlobs)
{
    auto blob = [](int version, int count, int pointsWritten) {
        juce::MemoryBlock mb;
        juce::MemoryOutputStream out(mb, false);
        out.writeInt(version);
        out.writeString("x");
        out.writeInt(count);
        for (int i = 0; i < pointsWritten; ++i)
        {
            out.writeFloat(100.0f * (i + 1));
            out.writeFloat(0.0f);
            out.writeFloat(0.0f);
        }
        out.flush();
        return mb.toBase64Encoding();
    };
    CorrectionCurve keep;
    keep.fileName = "kept";
    EXPECT_TRUE(CorrectionCurveBlob::decode(blob(2, 2, 2), keep));
    keep.fileName = "kept";
    for (const auto& bad : {blob(3, 2, 2), blob(2, 0, 0), blob(2, 3, 2), blob(2, 70000, 2), blob(2, 1, 1),
                            juce::String(), juce::String("not base64 at all"), juce::String("12."),
                            // counts that would have the block sized to gigabytes before a byte is read
                            juce::String("2000000000.") + blob(2, 2, 2).fromFirstOccurrenceOf(".", false, false),
                            juce::String("-40.") + blob(2, 2, 2).fromFirstOccurrenceOf(".", false, false)})
    {
        EXPECT_FALSE(CorrectionCurveBlob::decode(bad, keep)) << bad;
        EXPECT_EQ(keep.fileName, "kept");
    }
}

TEST(CorrectionCurveGrid, ResampleIsLogLinearAndFlatOutside)
{
    std::vector<double> out(CorrectionCurveGrid::points);
    CorrectionCurveGrid::resample({100, 1000}, {0, 10}, out.data());
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[8192], 10.0);
    // 316.2 Hz lies half way in log frequency.
    const int i = (int) std::lround(std::sqrt(100.0 * 1000.0) / 2.44140625);
    EXPECT_NEAR(out[(size_t) i], 5.0, 0.02);
}

TEST(CorrectionCurveGrid, SmoothingKeepsConstantAndLowBins)
{
    std::vector<double> flat(CorrectionCurveGrid::points, -4.5);
    CorrectionCurveGrid::applyResponseSmoothing(flat.data());
    for (double v : flat)
        ASSERT_NEAR(v, -4.5, 1e-12);

    std::vector<double> spiky(CorrectionCurveGrid::points, 0.0);
    for (size_t i = 0; i < spiky.size(); i += 2)
        spiky[i] = 1.0;
    const auto before = spiky;
    CorrectionCurveGrid::applyResponseSmoothing(spiky.data());
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(spiky[(size_t) i], before[(size_t) i]) << i;
    EXPECT_NEAR(spiky[8000], 0.5, 0.01); // alternating values average out near 20 kHz
}
