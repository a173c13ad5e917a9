/*
 * Builds the preview by stacking a themed backdrop and a sheet-mode LibraryPanel in one host
 * component, with both filling its bounds.
 */
#include "mobile/library/LibraryPreviews.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "mobile/library/LibraryPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"

namespace LibraryPreviews
{
namespace
{
/** A page that names itself, in place of the host's real one. */
class PlainPage : public juce::Component
{
public:
    explicit PlainPage(juce::String key) : titleKey(std::move(key)) {}
    void paint(juce::Graphics& g) override
    {
        g.setColour(TemplateConstantsV2::Text::SECONDARY);
        g.setFont(juce::Font(15.0f));
        g.drawText(LocaleManager::getInstance().getString(titleKey), getLocalBounds().reduced(20),
                   juce::Justification::centredTop, true);
    }
    juce::String titleKey;
};

class SheetHost : public juce::Component
{
public:
    explicit SheetHost(const ParameterModel& parameters)
        : backdrop(parameters, true), panel(LibraryPanel::HostMode::sheet)
    {
        addAndMakeVisible(backdrop);
        // The panel is added after the backdrop, so it lies on top, and added invisible, since
        // show() makes it visible itself.
        addChildComponent(panel);
        panel.addPage("presets", "mobile_library_tab_presets",
                      std::make_unique<PlainPage>("mobile_library_tab_presets"), {});
        panel.addPage("profiles", "mobile_library_tab_profiles",
                      std::make_unique<PlainPage>("mobile_library_tab_profiles"), {});
        // The pages must be in place first, because show() reveals the page that is current at
        // that moment. It leaves the page's shown hook owed, and notifySheetOpened settles that,
        // standing for a host whose sheet has arrived. The plain pages bring no hooks, so here the
        // panel simply ends in its opened state.
        panel.show();
        panel.notifySheetOpened();
    }
    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
        panel.setBounds(getLocalBounds());
    }
    DynamicBackgroundContainer backdrop;
    LibraryPanel panel;
};
} // namespace

std::unique_ptr<juce::Component> createSheet(const ParameterModel& parameters)
{
    return std::make_unique<SheetHost>(parameters);
}
} // namespace LibraryPreviews
