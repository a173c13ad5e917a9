#pragma once
// The hero card at the top of the phone-style Sound page: the names of the hearing profiles in
// correction slots P1 and P2 side by side, and, once the host reports one, a line with the active
// audio device (marked when the audio is processed on another device). A tap on a name asks the
// host to choose a profile for that slot. Every public operation may be called from any thread.

#include "common/LocaleListener.h"
#include "processor/HearingProfileSlots.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ScrollingNameLabel.h"

#include <array>
#include <functional>
#include <memory>

class MobileHeroPanel : public RoundedPanelBase, public juce::SettableTooltipClient, public LocaleListener
{
public:
    MobileHeroPanel();
    ~MobileHeroPanel() override;

    /** 0 for slot P1, 1 for P2. */
    std::function<void(int)> onProfileSlotTapped;

    /** The model whose hearing-profile slots the names follow (it outlives the card); null
        follows none. */
    void setParameters(const ParameterModel* parameters);
    void setActiveDeviceName(const juce::String& name, bool isLocal);
    void updateProfileNames();
    void refreshLocalizedText();
    void refreshDeviceDisplayCache();

    /** The display name of a stored profile name: after the last "/", before a " [id=" part. */
    static juce::String displayNameOf(const juce::String& stored);

    const juce::String& getProfileName(int slot) const { return names[(size_t) slot]; }
    const juce::String& getDeviceLine() const noexcept { return deviceLine; }
    ScrollingNameLabel& getLabel(int slot) { return *labels[(size_t) slot]; }
    juce::Rectangle<float> getHitArea(int slot) const { return hitAreas[(size_t) slot]; }
    /** How many device reports changed what the card shows. */
    int getDeviceChanges() const noexcept { return deviceChanges; }

    void paintContent(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void localeChanged() override;

private:
    int contentHeight() const;

    const ParameterModel* parameters = nullptr;
    /** The slots' names, which the hero's lines follow. */
    std::unique_ptr<HearingProfileSlots::Watch> slotWatch;
    juce::String deviceName;
    bool isLocalDevice = true;
    std::unique_ptr<juce::Drawable> localIcon, remoteIcon;
    std::array<juce::String, 2> names, texts;
    juce::String remoteSuffix, deviceLine, trimmedSuffix;
    float deviceLineWidth = 0.0f, deviceNameWidth = 0.0f;
    juce::Font nameFont{16.0f}, deviceFont{11.0f}, suffixFont{10.0f};
    std::array<std::unique_ptr<ScrollingNameLabel>, 2> labels;
    std::array<juce::Rectangle<float>, 2> hitAreas;
    int deviceChanges = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileHeroPanel)
};
