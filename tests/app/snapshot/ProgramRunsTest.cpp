// Programs a test starts at once from several threads (the audits of one test run side by side):
// each run has a folder of its own for its output. Two that shared one would empty each other's.

#include "tests/support/PrivateServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <set>
#include <vector>

namespace
{
TEST(ProgramRuns, FoldersMadeAtOnceFromManyThreadsAreEachTheirOwn)
{
    constexpr int threads = 16, each = 300;
    std::atomic<int> ready{0};
    std::vector<std::future<std::vector<std::unique_ptr<tessaly::test::TemporaryFolder>>>> makers;
    for (int i = 0; i < threads; ++i)
        makers.push_back(std::async(std::launch::async, [&ready] {
            ++ready;
            while (ready.load() < threads)
            {
            }
            std::vector<std::unique_ptr<tessaly::test::TemporaryFolder>> made;
            for (int k = 0; k < each; ++k)
                made.push_back(std::make_unique<tessaly::test::TemporaryFolder>());
            return made;
        }));
    std::vector<std::vector<std::unique_ptr<tessaly::test::TemporaryFolder>>> all;
    std::set<juce::String> paths;
    for (auto& maker : makers)
    {
        all.push_back(maker.get());
        for (const auto& folder : all.back())
        {
            EXPECT_TRUE(folder->folder.isDirectory()) << folder->folder.getFullPathName();
            paths.insert(folder->folder.getFullPathName());
        }
    }
    EXPECT_EQ(paths.size(), static_cast<size_t>(threads * each)) << "two runs would share a folder";
}
} // namespace
