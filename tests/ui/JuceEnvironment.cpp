#include "common/DetachedThread.h"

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
    void TearDown() override
    {
        // A background job still running (a themed wave being recoloured, say) would reach
        // JUCE's string pool and the other statics while the process exit destroys them.
        DetachedThread::waitUntilIdle(10000);
        gui.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
