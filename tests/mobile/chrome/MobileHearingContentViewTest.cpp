// The hearing overview: where its three paragraphs sit for a tall and a short view, their texts,
// and language changes from another thread.

#include "chrome/MobileHearingContentView.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// Lays the hearing overview out at three heights and then changes its language from a worker
// thread. Paragraphs are 80 high with 12 between them, inside a margin of 15: 15, then 15 + 80 +
// 12 = 107, then 199. At height 100 the space ends at 85, so the first is cut to 70 and the others
// collapse to nothing at 85. Texts come from the shared LocaleManager, so each test loads its
// language first.
TEST(MobileHearingContentView, ParagraphsStackFromTheTopAndAreCutToTheFreeHeight)
{
    LocaleManager::getInstance().loadLocale("en");
    MobileHearingContentView view;
    const struct
    {
        int height;
        int y[3];
        int h[3];
    } cases[] = {{300, {15, 107, 199}, {80, 80, 80}}, {100, {15, 85, 85}, {70, 0, 0}}, {20, {15, 15, 15}, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        view.setSize(360, c.height);
        juce::Label* labels[] = {&view.getHearingTestLabel(), &view.getSetupLabel(), &view.getLearnLabel()};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(labels[i]->getBounds(), juce::Rectangle<int>(15, c.y[i], 330, c.h[i]))
                << c.height << " label " << i;
            EXPECT_TRUE(labels[i]->getText().isNotEmpty());
        }
    }
    EXPECT_EQ(view.getHearingTestLabel().getText(),
              LocaleManager::getInstance().getString("mobilehearing_desc_hearing_test"));
}

TEST(MobileHearingContentView, LanguageChangesFromAnotherThreadArePosted)
{
    LocaleManager::getInstance().loadLocale("en");
    auto view = std::make_unique<MobileHearingContentView>();
    const auto english = view->getSetupLabel().getText();
    LocaleManager::getInstance().loadLocale("de");
    // The worker delivers the notification; the new text shows up once this thread pumps its
    // messages.
    std::thread([&] { view->localeChanged(); }).join();
    EXPECT_TRUE(pumpUntil([&] { return view->getSetupLabel().getText() != english; }, 2000));
    std::thread([&] { view->localeChanged(); }).join();
    // Destroyed with a language update still queued, which the next pump must drop.
    view.reset();
    pumpFor(10);
    // The locale manager is shared by the whole process, so English is put back for the tests that
    // follow.
    LocaleManager::getInstance().loadLocale("en");
}
} // namespace
