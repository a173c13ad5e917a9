/*
 * Builds a title, four tiles and a saved-tests panel once, places them by proportion on each
 * resize, and passes the saved-tests panel's delete and rename requests on to this panel's own
 * callbacks. The public callbacks are looked up when an action happens, so an owner may set or
 * replace them after construction, and an empty one is skipped. Demo targets reach the same
 * callbacks through a weak reference to the panel.
 */
#include "hearing/home/HomeTestsPanel.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

HomeTestsPanel::HomeTestsPanel()
{
    transparent = true;
    borderThickness = 0.0f;

    title.setUnderline(false);
    title.setJustification(juce::Justification::centredLeft);
    title.setFont(juce::Font(24.0f, juce::Font::bold));
    title.setText(text("home_tests_title"));
    addAndMakeVisible(title);

    // Pointers, because the tiles are members set up in place; each is paired with the key of its
    // label.
    const std::pair<CardComponent*, const char*> tiles[] = {{&startTestCard, "home_tests_tile_start"},
                                                            {&deviceSetupCard, "home_tests_tile_device_setup"},
                                                            {&preTestCard, "home_tests_tile_pre_test"},
                                                            {&refreshCard, "home_tests_tile_refresh"}};
    for (const auto& [tile, key] : tiles)
    {
        addAndMakeVisible(*tile);
        tile->label.setFont(juce::Font(16.0f, juce::Font::bold));
        tile->label.setText(text(key));
    }

    testsPanel = std::make_unique<HearingTestsPanel>();
    addAndMakeVisible(*testsPanel);
    testsPanel->setTitle(text("home_tests_your_tests"));
    testsPanel->onDeleteTest = [this](int id, juce::String csv) {
        if (onDeleteTest)
            onDeleteTest(id, std::move(csv));
    };
    // The done function travels with the request, so whoever handles onRenameTest is the one to
    // answer it.
    testsPanel->onRenameTest = [this](int id, juce::String name, juce::String csv, std::function<void(bool)> done) {
        if (onRenameTest)
            onRenameTest(id, std::move(name), std::move(csv), std::move(done));
    };
}

HomeTestsPanel::~HomeTestsPanel()
{
    // Every callback is emptied before the inner panel goes, so nothing it does on its way out can
    // call into an owner or a half-destroyed panel.
    for (auto* tile : {&startTestCard, &deviceSetupCard, &preTestCard, &refreshCard})
        tile->onClick = nullptr;
    testsPanel->onDeleteTest = nullptr;
    testsPanel->onRenameTest = nullptr;
    onStartTest = nullptr;
    onDeviceSetup = nullptr;
    onPreTest = nullptr;
    onRefresh = nullptr;
    onDeleteTest = nullptr;
    onRenameTest = nullptr;
    testsPanel.reset();
}

void HomeTestsPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Each height is taken from what the rows above left, so none goes negative: at a height of
    // 100 the title gets 56, the first row 44 and the second 0.
    const int t = juce::jmin(h, 56);
    title.setBounds(0, 0, w, t);
    // A third of the width but at least 280, and never wider than the panel. At 900 the column is
    // 300 and each tile 300 wide; at 200 the column takes everything and the tiles get no width.
    const int right = juce::jmin(juce::jmax(280, w / 3), w);
    const int left = w - right;
    const int half = left / 2;
    const int r1 = juce::jmin(h - t, 88);
    const int r2 = juce::jmin(h - t - r1, 88);
    startTestCard.setBounds(0, t, half, r1);
    // The second column takes the remainder, so an odd width leaves no gap.
    deviceSetupCard.setBounds(half, t, left - half, r1);
    preTestCard.setBounds(0, t + r1, half, r2);
    refreshCard.setBounds(half, t + r1, left - half, r2);
    testsPanel->setBounds(left, t, right, h - t);
}

void HomeTestsPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Tessaly;
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::homeTests, this,
        "Tessaly home tests panel with start, setup, pre-test, refresh, and saved-test surfaces.");
    // The registry may keep these actions longer than the panel lives; once it is gone they do
    // nothing.
    juce::WeakReference<HomeTestsPanel> weak(this);
    // Takes a pointer to the member rather than a copy of the callback, so a target runs whatever
    // is set when it is triggered.
    const auto forward = [weak](std::function<void()> HomeTestsPanel::*member) {
        return [weak, member] {
            if (auto* panel = weak.get(); panel != nullptr && panel->*member)
                (panel->*member)();
        };
    };
    OnboardingDemoRegistration::registerButton(registry, Ids::Card::startTest, &startTestCard,
                                               forward(&HomeTestsPanel::onStartTest),
                                               "Start-test card on the Tessaly home panel.");
    OnboardingDemoRegistration::registerButton(registry, Ids::Card::deviceSetup, &deviceSetupCard,
                                               forward(&HomeTestsPanel::onDeviceSetup),
                                               "Device-setup card on the Tessaly home panel.");
    OnboardingDemoRegistration::registerButton(registry, Ids::Card::preTest, &preTestCard,
                                               forward(&HomeTestsPanel::onPreTest),
                                               "Pre-test preparation card on the Tessaly home panel.");
    OnboardingDemoRegistration::registerButton(registry, Ids::Card::refresh, &refreshCard,
                                               forward(&HomeTestsPanel::onRefresh),
                                               "Refresh card on the Tessaly home panel.");
    testsPanel->registerDemoTargets(registry);
}
