#pragma once
// The page set's common part: the nine page slots and the essentials panel it owns, and the search
// page and the Sound home page (with its prompt strip) that every page set builds the same way.

#include "mobile/sound/MobileScrollPanel.h"

#include <array>

class DspPageHome;
class MobileDspTopPanel;

class MobileSoundPageSlots : public MobileSoundPageSet
{
public:
    ~MobileSoundPageSlots() override;

    juce::Component* getPage(int page) override;
    juce::Component* getMainPanel() override { return mainPanel.get(); }
    MobileDspTopPanel* getPromptStrip() override { return promptStrip.get(); }
    /** Takes the essentials panel out of the Sound home page. */
    void prepareMainPanelForSheet() override;
    void setPlayerExpanded(bool expanded) override;

protected:
    MobileSoundPageSlots();
    /** Builds the search page (page 2) and the Sound home page (page 3) with its prompt strip,
        showing the essentials panel when there is one. */
    void buildSearchAndSoundHome(ONYRLimiterAudioProcessor& processor);

    std::array<std::unique_ptr<juce::Component>, MobileScrollPanel::pageCount> pages;
    std::unique_ptr<juce::Component> mainPanel;

private:
    std::unique_ptr<MobileDspTopPanel> promptStrip;
    DspPageHome* soundHome = nullptr;
};
