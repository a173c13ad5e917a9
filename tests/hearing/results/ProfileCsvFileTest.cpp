// Profile CSV files found in the profile folder or chosen by the listener: only a regular file of
// a profile's size is read, at once; a FIFO, a device, a folder, a huge file or one holding a NUL
// byte gives no rows, and a row with a number beyond a float's range is skipped.

#include "services/hearing/results/HearingProfileCsv.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>

namespace
{
TEST(ProfileCsvFile, OnlyARegularFileOfAProfilesSizeIsRead)
{
    tessaly::test::TempHome home;
    const auto folder = home.root.getChildFile("profile");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = [&folder](const char* name, const std::string& bytes) {
        const auto f = folder.getChildFile(name);
        EXPECT_TRUE(f.replaceWithData(bytes.data(), bytes.size()));
        return f;
    };
    const std::string header = std::string(HearingProfileCsv::headerLine) + "\r\n";
    const auto fifo = folder.getChildFile("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* what;
        juce::File file;
        bool read;
        size_t rows;
    };
    const Case cases[] = {
        {"a profile", file("good.csv", header + "250,10,12\r\n1000,5,7.5\r\n"), true, 2},
        {"a row beyond a float", file("huge values.csv", header + "250,1e999,12\r\n1000,5,-1e400\r\n2000,3,4\r\n"),
         true, 1},
        {"a NUL byte", file("nul.csv", header + "250,10,12\r\n" + std::string(1, '\0') + "1000,5,7\r\n"), false, 0},
        {"larger than a profile", file("big.csv", header + std::string(HearingProfileCsv::maxFileBytes, ' ')), false,
         0},
        {"a FIFO", fifo, false, 0},
        {"a device", juce::File("/dev/zero"), false, 0},
        {"a folder", folder, false, 0},
        {"nothing", folder.getChildFile("missing.csv"), false, 0},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<float> frequencies, right, left;
        EXPECT_EQ(HearingProfileCsv::readFile(c.file, frequencies, right, left), c.read);
        EXPECT_EQ(frequencies.size(), c.rows);
        EXPECT_EQ(right.size(), c.rows);
        EXPECT_EQ(left.size(), c.rows);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
} // namespace
