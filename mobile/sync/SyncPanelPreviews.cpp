#include "mobile/sync/SyncPanelPreviews.h"

#include "mobile/sync/SyncPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"

namespace SyncPanelPreviews
{
namespace
{
class PanelHost : public juce::Component
{
public:
    explicit PanelHost(ViewModels models) : backdrop(models.parameters, true), panel(models)
    {
        addAndMakeVisible(backdrop);
        addChildComponent(panel);
        panel.getSlideTimeline().setClock([this] { return nowMs; });
        panel.topInset = 0; // the picture is the panel
    }

    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
        if (getWidth() <= 0 || getHeight() <= 0)
            return;
        if (!arranged)
        {
            arranged = true;
            if (getWidth() < 600)
            {
                panel.setCompactMode(true);
                panel.setBounds(getLocalBounds());
                panel.show(true);
                return;
            }
            panel.show(true);
            nowMs += 300;
            panel.timerCallback();
        }
        if (panel.isCompact())
            panel.setBounds(getLocalBounds());
        else
            panel.timerCallback(); // lays the settled panel out for the new size
    }

    DynamicBackgroundContainer backdrop;
    SyncPanel panel;
    bool arranged = false;
    juce::int64 nowMs = 1000000;
};

SyncProfileItem profile(const char* name, bool local, bool server)
{
    SyncProfileItem item;
    item.name = name;
    item.existsLocally = local;
    item.existsOnServer = server;
    return item;
}

SyncPresetItem preset(const char* name, const char* group, const char* category, bool server)
{
    SyncPresetItem item;
    item.name = name;
    item.group = group;
    item.category = category;
    item.existsLocally = true;
    item.existsOnServer = server;
    return item;
}
} // namespace

std::unique_ptr<juce::Component> createPanel(ViewModels models)
{
    return std::make_unique<PanelHost>(models);
}

SyncPanel* panelOf(juce::Component& host)
{
    auto* panelHost = dynamic_cast<PanelHost*>(&host);
    return panelHost != nullptr ? &panelHost->panel : nullptr;
}

void fillDemo(juce::Component& host)
{
    auto* panel = panelOf(host);
    if (panel == nullptr)
        return;
    panel->setProfiles({profile("Studio headphones, March", true, true), profile("Kestrel", true, false),
                        profile("Evening check", false, true)});
    panel->setPresets({preset("Warm evening", "FULL", "META_PRESET", true),
                       preset("Night drive", "MACRO", "MACRO_PRESET", false),
                       preset("Wide room", "CROSSFEED", "CROSSFEED", true)});
    SyncResult result;
    result.success = true;
    result.profilesDownloaded = 1;
    result.presetsDownloaded = 2;
    result.presetsUploaded = 1;
    result.diagnostics = {"Mood preset sync: download failed (non-fatal)"};
    panel->setSyncResultOnMessageThread(result);
}
} // namespace SyncPanelPreviews
