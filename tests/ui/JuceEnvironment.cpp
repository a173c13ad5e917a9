#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace tessaly::test
{
void createWindowManagerAtoms();
}

namespace
{
// One message loop for the whole run: the theme manager lives for the process, and a change
// message still pending when a message loop is torn down would silence it for every later test.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        tessaly::test::createWindowManagerAtoms(); // before JUCE reads them
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
