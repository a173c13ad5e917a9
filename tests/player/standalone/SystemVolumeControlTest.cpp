// The system output volume on a fake mixer (a device with a master control, one with channel
// controls only, one without controls, one whose controls cannot be set), and the real ALSA
// mixer, which on a machine without a sound card has nothing to set.

#include "processor/player/standalone/SystemVolumeControl.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace
{
using DeviceId = SystemVolumePlatform::DeviceId;
using Control = SystemVolumePlatform::Control;

// Drives the static functions of SystemVolumeControl through a mixer held in memory, so a test can
// see which device and element each call reached. The fixture installs the fake before each test
// and removes it afterwards, because the platform and the target name are shared by the whole
// program. A test picks a device by name, sets or queries, and then compares the result with the
// fake's logs and stored values. Element 0 is the master control, 1 and 2 are the channels. The
// last test takes the fake out and asks the real mixer.
class FakeMixer : public SystemVolumePlatform
{
public:
    // The kind decides only what isSettable answers. A readOnly device still stores a volume and a
    // mute, so code that read it without asking first would be caught.
    enum class Kind
    {
        master,
        channels,
        none,
        readOnly
    };
    struct Device
    {
        juce::String name;
        Kind kind = Kind::master;
        float volume[3] = {0.0f, 0.0f, 0.0f}; // by element
        bool muted[3] = {false, false, false};
    };

    bool listOutputDevices(std::vector<DeviceId>& list) override
    {
        list.clear();
        // The map is ordered by id, so the devices are listed the same way on each call.
        for (const auto& [id, device] : devices)
            list.push_back(id);
        return true;
    }
    std::optional<juce::String> getDeviceName(DeviceId id) override
    {
        const auto it = devices.find(id);
        return it != devices.end() ? std::optional<juce::String>(it->second.name) : std::nullopt;
    }
    DeviceId getDefaultOutputDevice() override { return defaultDevice; }
    // The control's type is ignored: volume and mute are settable on the same elements.
    bool isSettable(DeviceId id, Control, int element) override
    {
        const auto it = devices.find(id);
        if (it == devices.end())
            return false;
        switch (it->second.kind)
        {
            case Kind::master: return element == 0;
            case Kind::channels: return element == 1 || element == 2;
            case Kind::none:
            case Kind::readOnly: return false;
        }
        return false;
    }
    std::optional<float> readVolume(DeviceId id, int element) override
    {
        // Counted so that a test can show that nothing was read at all.
        ++reads;
        // at() throws for an unknown id, so asking for a device that does not exist fails the
        // test; operator[] would quietly add one.
        return devices.at(id).volume[element];
    }
    bool writeVolume(DeviceId id, int element, float value) override
    {
        // The value is logged and stored as it comes, without clamping, so the limits seen in the
        // tests have to come from the control.
        writes.emplace_back(id, element, value);
        devices.at(id).volume[element] = value;
        return true;
    }
    std::optional<bool> readMute(DeviceId id, int element) override { return devices.at(id).muted[element]; }
    bool writeMute(DeviceId id, int element, bool muted) override
    {
        muteWrites.emplace_back(id, element, muted);
        devices.at(id).muted[element] = muted;
        return true;
    }

    std::map<DeviceId, Device> devices;
    DeviceId defaultDevice = 0;
    std::vector<std::tuple<DeviceId, int, float>> writes;
    std::vector<std::tuple<DeviceId, int, bool>> muteWrites;
    int reads = 0;
};

class SystemVolumeTest : public ::testing::Test
{
protected:
    // Shared with the control, while the test keeps its own pointer to change the devices and read
    // the logs.
    std::shared_ptr<FakeMixer> mixer = std::make_shared<FakeMixer>();

    void SetUp() override
    {
        FakeMixer::Device speakers{"Built-in Speakers", FakeMixer::Kind::master};
        speakers.volume[0] = 0.25f;
        FakeMixer::Device headset{"USB Headset", FakeMixer::Kind::channels};
        // The two channels differ in both volume and mute, so a read shows which of them it came
        // from.
        headset.volume[1] = 0.4f;
        headset.volume[2] = 0.9f;
        headset.muted[1] = true;
        FakeMixer::Device hdmi{"HDMI", FakeMixer::Kind::none};
        FakeMixer::Device line{"Line Out", FakeMixer::Kind::readOnly};
        // Values that are not zero, so that a result of 0 and not muted can't be mistaken for this
        // device's own state.
        line.volume[0] = 0.7f;
        line.muted[0] = true;
        mixer->devices = {{7, speakers}, {9, headset}, {11, hdmi}, {12, line}};
        // The speakers are the default output; the id 0 stands for no device.
        mixer->defaultDevice = 7;
        SystemVolumeControl::setPlatform(mixer);
    }

    void TearDown() override
    {
        // Both are cleared, or the next test would start with this test's mixer or device name.
        SystemVolumeControl::setPlatform(nullptr);
        SystemVolumeControl::setTargetDeviceName({});
    }
};
} // namespace

TEST_F(SystemVolumeTest, WritesGoToTheTargetClampedAndPerChannelWhereNeeded)
{
    using Writes = std::vector<std::tuple<DeviceId, int, float>>;
    struct Case
    {
        const char* target;
        float value;
        Writes expected;
    };
    const Case cases[] = {
        {"", 0.5f, {{7, 0, 0.5f}}},
        {"Built-in Speakers", 1.7f, {{7, 0, 1.0f}}},
        {"Built-in Speakers", -0.2f, {{7, 0, 0.0f}}},
        {"USB Headset", 0.6f, {{9, 1, 0.6f}, {9, 2, 0.6f}}},
        {"USB Headset, USB Audio", 0.3f, {{9, 1, 0.3f}, {9, 2, 0.3f}}}, // an ALSA output of that card
        {"USB Headset Pro", 0.8f, {{7, 0, 0.8f}}},                      // another name: the default
        {"usb headset", 0.8f, {{7, 0, 0.8f}}},                          // names are compared exactly
        {"No Such Device", 0.2f, {{7, 0, 0.2f}}},
        {"HDMI", 0.5f, {}},
        {"Line Out", 0.5f, {}},
    };
    for (const auto& c : cases)
    {
        mixer->writes.clear();
        // A target matches a device by its exact name, or by that name followed by a comma. So
        // "USB Headset, USB Audio" finds device 9, while "USB Headset Pro" only begins the same
        // way and falls back to the default, 7. A device that is found but has nothing to set,
        // such as "HDMI", gets no write, and the default gets none in its place.
        SystemVolumeControl::setTargetDeviceName(c.target);
        SystemVolumeControl::setVolume(c.value);
        // The whole log is compared, so a write too many, or one to another device, fails as well.
        // For the headset the order counts too: channel 1, then 2.
        EXPECT_EQ(mixer->writes, c.expected) << c.target << " at " << c.value;
    }
}

TEST_F(SystemVolumeTest, MuteGoesToTheMainSwitchOrBothChannels)
{
    using Writes = std::vector<std::tuple<DeviceId, int, bool>>;
    struct Case
    {
        const char* target;
        bool muted;
        Writes expected;
        bool readBack;
    };
    const Case cases[] = {
        {"", true, {{7, 0, true}}, true},
        {"Built-in Speakers", false, {{7, 0, false}}, false},
        {"USB Headset", false, {{9, 1, false}, {9, 2, false}}, false},
        {"HDMI", true, {}, false},
        {"Line Out", false, {}, false}, // a switch that cannot be set is left on mute
    };
    for (const auto& c : cases)
    {
        mixer->muteWrites.clear();
        SystemVolumeControl::setTargetDeviceName(c.target);
        SystemVolumeControl::setMuted(c.muted);
        EXPECT_EQ(mixer->muteWrites, c.expected) << c.target;
        // The cases build on each other: the first mutes the speakers and the second must undo it.
        // The headset starts with channel 1 muted and reads as not muted once both channels are
        // written.
        EXPECT_EQ(SystemVolumeControl::isMuted(), c.readBack) << c.target;
    }
    // Looks into the fake itself: isMuted answers false for this device because its switch can't
    // be set, yet the switch is still on.
    EXPECT_TRUE(mixer->devices.at(12).muted[0]);
}

TEST_F(SystemVolumeTest, ReadsComeFromTheSettableElement)
{
    struct Case
    {
        const char* target;
        bool settable;
        float volume;
        bool muted;
    };
    const Case cases[] = {
        {"", true, 0.25f, false},
        {"USB Headset", true, 0.4f, true}, // channel 1
        {"HDMI", false, 0.0f, false},
        {"Line Out", false, 0.0f, false}, // controls that cannot be set read as absent
    };
    for (const auto& c : cases)
    {
        SystemVolumeControl::setTargetDeviceName(c.target);
        // The combined query and the two single getters must agree. For the headset that means
        // channel 1's 0.4, neither the louder channel's 0.9 nor their mean of 0.65.
        const auto state = SystemVolumeControl::queryState();
        EXPECT_EQ(state.volumeSettable, c.settable) << c.target;
        EXPECT_EQ(state.volume, c.volume) << c.target;
        EXPECT_EQ(state.muted, c.muted) << c.target;
        EXPECT_EQ(SystemVolumeControl::getVolume(), c.volume) << c.target;
        EXPECT_EQ(SystemVolumeControl::isMuted(), c.muted) << c.target;
    }

    // No default device and no match: nothing at all, nothing read.
    mixer->defaultDevice = 0;
    // The cases above have already read volumes, so the count starts again here.
    mixer->reads = 0;
    SystemVolumeControl::setTargetDeviceName("No Such Device");
    const auto state = SystemVolumeControl::queryState();
    EXPECT_FALSE(state.volumeSettable);
    EXPECT_EQ(state.volume, 0.0f);
    EXPECT_FALSE(state.muted);
    SystemVolumeControl::setVolume(0.5f);
    EXPECT_TRUE(mixer->writes.empty());
    EXPECT_EQ(mixer->reads, 0);
}

TEST_F(SystemVolumeTest, TheAlsaMixerAnswersWithoutASoundCard)
{
    // Without the fake the control uses the machine's own mixer, so from here on the results
    // depend on the hardware.
    SystemVolumeControl::setPlatform(nullptr);
    auto alsa = SystemVolumePlatform::createDefault();
    std::vector<DeviceId> cards;
    // Listing may fail where there is no sound system, but then the list must be empty.
    ASSERT_TRUE(alsa->listOutputDevices(cards) || cards.empty());
    const auto state = SystemVolumeControl::queryState();
    EXPECT_GE(state.volume, 0.0f);
    EXPECT_LE(state.volume, 1.0f);
    // Must stay ahead of setVolume below, which would otherwise change the volume of a real
    // machine.
    if (!cards.empty())
        GTEST_SKIP() << "this machine has a sound card; its volume is left alone";

    EXPECT_FALSE(state.volumeSettable);
    EXPECT_EQ(state.volume, 0.0f);
    EXPECT_FALSE(state.muted);
    EXPECT_EQ(SystemVolumeControl::getVolume(), 0.0f);
    EXPECT_FALSE(SystemVolumeControl::isMuted());
    SystemVolumeControl::setVolume(0.5f); // nothing to set, nothing fails
    // A target in the "card, device" form that matches no card must leave nothing settable, just
    // like the default.
    SystemVolumeControl::setTargetDeviceName("HDA Intel PCH, ALC892 Analog");
    EXPECT_FALSE(SystemVolumeControl::queryState().volumeSettable);
    // An id without a card gives no name instead of an empty one.
    EXPECT_FALSE(alsa->getDeviceName(2).has_value());
}
