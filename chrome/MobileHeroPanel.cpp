/*
 * Shows the names of two hearing profiles side by side and, when a device name is set, a line for
 * that device below them. Names come from the parameter model: a watch reports a renamed slot,
 * updateProfileNames reads both names, and refreshLocalizedText joins them with their translated
 * prefixes and lays the labels out again. Device changes and language changes both end in
 * refreshDeviceDisplayCache, whose strings and widths paintContent uses without measuring. The two
 * hit areas set in resized serve the label bounds, the tooltips and the taps alike.
 */
#include "chrome/MobileHeroPanel.h"
#include "ui/widgets/TextFit.h"
#include "common/ProfileNames.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "processor/HearingProfileSlots.h"

namespace
{
const char* const laptopSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000000" d="M4 5h16a1 1 0 0 1 1 1v10H3V6a1 1 0 0 1 1-1zm1 2v7h14V7zM1 17h22v1a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2z"/></svg>)";
const char* const remoteSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000000" d="M9 9h6a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H9a1 1 0 0 1-1-1V10a1 1 0 0 1 1-1zm1 2v8h4v-8zM12 3a8 8 0 0 1 6.4 3.2l-1.2.9A6.5 6.5 0 0 0 12 4.5a6.5 6.5 0 0 0-5.2 2.6l-1.2-.9A8 8 0 0 1 12 3zm0 3a5 5 0 0 1 4 2l-1.2.9a3.5 3.5 0 0 0-5.6 0L8 8a5 5 0 0 1 4-2z"/></svg>)";

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

MobileHeroPanel::MobileHeroPanel()
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);
    localIcon = Theme::SvgIcon::createTintedDrawableFromSvg(laptopSvg, TemplateConstantsV2::Text::PRIMARY);
    remoteIcon = Theme::SvgIcon::createTintedDrawableFromSvg(remoteSvg, TemplateConstantsV2::Text::PRIMARY);
    for (auto& label : labels)
    {
        label = std::make_unique<ScrollingNameLabel>();
        label->setFont(nameFont);
        label->setJustification(juce::Justification(36));
        label->setThemeColour([] { return Theme::readableText(TemplateConstantsV2::MobileUI::PINK_GRAD_1); });
        // The labels let the mouse through, so the panel itself tests presses and moves against
        // hitAreas.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    // Needs the labels made above; it gives them their first texts, fonts and bounds.
    localeChanged();
}

MobileHeroPanel::~MobileHeroPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    onProfileSlotTapped = nullptr;
    // The watch's callback captures this panel directly, so the watch is ended here, while the
    // panel is still whole.
    slotWatch.reset();
}

void MobileHeroPanel::setParameters(const ParameterModel* parametersToUse)
{
    // A posted call carries the bare pointer, so the model must still exist when that call runs.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [parametersToUse](MobileHeroPanel& hero) { hero.setParameters(parametersToUse); }, false))
        return;
    // The old watch refers to the old model, so it ends before the pointer changes. A null model
    // leaves the panel without a watch and with the names it last showed.
    slotWatch.reset();
    parameters = parametersToUse;
    if (parameters != nullptr)
    {
        slotWatch =
            std::make_unique<HearingProfileSlots::Watch>(*parameters, [this](int, HearingProfileSlots::Field field) {
                // Other fields of a slot do not appear on this panel, so their changes cost
                // nothing.
                if (field != HearingProfileSlots::Field::name)
                    return;
                // The names are not read inside the callback but in a later message, through a
                // SafePointer in case the panel has gone by then.
                juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MobileHeroPanel>(this)] {
                    if (auto* hero = safe.getComponent())
                        hero->updateProfileNames();
                });
            });
        updateProfileNames();
    }
}

void MobileHeroPanel::setActiveDeviceName(const juce::String& name, bool isLocal)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [name, isLocal](MobileHeroPanel& hero) { hero.setActiveDeviceName(name, isLocal); }, false))
        return;
    if (name == deviceName && isLocal == isLocalDevice)
        return;
    // The device line takes its height only when there is a name, so the layout changes only
    // between empty and not empty. Going from one name to another needs just the cache and a
    // repaint.
    const bool shownChanged = name.isEmpty() != deviceName.isEmpty();
    deviceName = name;
    isLocalDevice = isLocal;
    ++deviceChanges;
    // The cache is renewed before the repaint, because paintContent draws from the cached widths.
    refreshDeviceDisplayCache();
    if (shownChanged)
        resized();
    if (getParentComponent() != nullptr)
        repaint();
}

// Turns a stored name into one to show: the part after the last slash, without its id marker.
// "presets/Evening [id=42]" becomes "Evening", which ProfileNames::readable then gets. A name
// without a slash is kept whole.
juce::String MobileHeroPanel::displayNameOf(const juce::String& stored)
{
    if (stored.isEmpty())
        return {};
    auto name = stored.fromLastOccurrenceOf("/", false, false);
    // The test is for above 0, not for found: a name that begins with the marker is left as it is,
    // since cutting there would leave nothing.
    if (const int id = name.indexOf(" [id="); id > 0)
        name = name.substring(0, id).trim();
    return ProfileNames::readable(name);
}

void MobileHeroPanel::updateProfileNames()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileHeroPanel& hero) { hero.updateProfileNames(); }, false))
        return;
    // Without a model the names stay as they are; the prefixes are still translated through
    // localeChanged.
    if (parameters == nullptr)
        return;
    const HearingProfileSlots slots(*parameters, nullptr);
    names[0] = displayNameOf(slots.name(0));
    names[1] = displayNameOf(slots.name(1));
    refreshLocalizedText();
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MobileHeroPanel>(this)] {
        if (auto* hero = safe.getComponent(); hero != nullptr && hero->getParentComponent() != nullptr)
            hero->repaint();
    });
}

void MobileHeroPanel::refreshLocalizedText()
{
    texts[0] = text("mobilehero_p1_prefix") + names[0];
    texts[1] = text("mobilehero_p2_prefix") + names[1];
    // The joined texts are stored before the labels and the layout use them, because resized
    // measures texts and not the labels.
    labels[0]->setText(texts[0]);
    labels[1]->setText(texts[1]);
    resized(); // the names' sizes follow their words
    // The two spaces separate the name from the suffix in the measured line. The suffix is stored
    // before the cache below is rebuilt from it.
    remoteSuffix = "  " + text("mobilehero_remote_suffix");
    refreshDeviceDisplayCache();
}

// Must run after any change of the device name, the local flag or the suffix. A local device has
// no suffix, so its line is the name alone and the separate name width is not needed.
void MobileHeroPanel::refreshDeviceDisplayCache()
{
    deviceLine = deviceName + (isLocalDevice ? juce::String() : remoteSuffix);
    // The suffix is drawn on its own at the end of the line, so its leading spaces count in the
    // line's width but are not drawn.
    trimmedSuffix = isLocalDevice ? juce::String() : remoteSuffix.trimStart();
    deviceLineWidth = deviceFont.getStringWidthFloat(deviceLine);
    deviceNameWidth = isLocalDevice ? 0.0f : deviceFont.getStringWidthFloat(deviceName);
}

void MobileHeroPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileHeroPanel& hero) { hero.localeChanged(); }, false))
        return;
    // A function static, so one flag serves all panels of this kind.
    static bool refreshing = false;
    MessageThreadRelay::runGuarded(refreshing, [this] {
        refreshLocalizedText();
        repaint();
    });
}

// The height of the names' area: 4 is kept free at top and bottom, and 18 goes to the device line
// when there is one. A panel 60 high gives 52 without a device and 34 with one, whose line then
// runs from 38 to 56.
int MobileHeroPanel::contentHeight() const
{
    const int h = std::max(getHeight() - 8, 0);
    return deviceName.isNotEmpty() ? h - 18 : h;
}

void MobileHeroPanel::resized()
{
    const float w = (float) std::max(getWidth() - 20, 0);
    const float h = (float) contentHeight();
    // The left half is rounded down to a whole pixel and the right one takes the rest, so they
    // meet without a gap: a width of 121 leaves 101, split into 50 and 51.
    const float half = (float) ((int) w / 2);
    hitAreas[0] = {10.0f, 4.0f, half, h};
    hitAreas[1] = {10.0f + half, 4.0f, w - half, h};
    for (size_t i = 0; i < 2; ++i)
    {
        // A name a little too long for its half is set smaller by the kit's rule rather than run
        // off the strip's edge; it scrolls only when not even its floor size holds it.
        const auto area = hitAreas[i].toNearestInt();
        const auto fitted =
            TextFit::layout(texts[i], nameFont, (float) area.getWidth() - 2.0f, (float) area.getHeight(), 1);
        // A text that is cut even at the smallest size goes back to the full font, since shrinking
        // it would gain nothing once it has to scroll.
        labels[i]->setFont(fitted.cut ? nameFont : fitted.font);
        labels[i]->setBounds(area);
    }
}

void MobileHeroPanel::paintContent(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    if (deviceName.isEmpty())
        return;
    const float lineY = 4.0f + (float) contentHeight();
    const float centre = (float) std::max(getWidth() - 20, 0) / 2.0f + 10.0f;
    const float startX = centre - (deviceLineWidth + 16.0f) / 2.0f;
    const float middle = lineY + 9.0f;
    if (auto* icon = isLocalDevice ? localIcon.get() : remoteIcon.get())
        icon->drawWithin(g, {startX, middle - 6.0f, 12.0f, 12.0f}, juce::RectanglePlacement::centred, 0.7f);

    g.setFont(deviceFont);
    // The device's colour and the remote suffix, moved where they would not read on the card.
    g.setColour(Theme::readableText(isLocalDevice ? MobileUI::PINK_GRAD_1 : Text::ACCENT));
    g.drawText(deviceName, juce::Rectangle<float>(startX + 16.0f, lineY, deviceLineWidth, 18.0f),
               juce::Justification::centredLeft, true);
    if (!isLocalDevice && trimmedSuffix.isNotEmpty())
    {
        // At the end of the line, which measured the two spaces between name and suffix.
        const float suffixX = startX + 16.0f + deviceNameWidth;
        g.setFont(suffixFont);
        g.setColour(Theme::readableText(Text::ACCENT.withAlpha((juce::uint8) 0xa6)));
        // The box reaches from the end of the name to the end of the measured line, and the text
        // is set against its right edge.
        g.drawText(trimmedSuffix,
                   juce::Rectangle<float>(suffixX, lineY, std::max(0.0f, deviceLineWidth - deviceNameWidth), 18.0f),
                   juce::Justification::centredRight, true);
    }
}

void MobileHeroPanel::mouseMove(const juce::MouseEvent& event)
{
    // The names take precedence; anywhere else on the panel the tooltip describes the device, if
    // one is set.
    if (hitAreas[0].contains(event.position) || hitAreas[1].contains(event.position))
        setTooltip(text("tooltip_mobilehero_profile"));
    else if (deviceName.isNotEmpty())
        setTooltip(text(isLocalDevice ? "tooltip_mobilehero_device_local" : "tooltip_mobilehero_device_remote"));
    else
        setTooltip({});
}

void MobileHeroPanel::mouseExit(const juce::MouseEvent&)
{
    setTooltip({});
}

// Reports slot 0 or 1 as soon as the button goes down, without waiting for the release. A press on
// the device line or in the margins hits neither area and is ignored.
void MobileHeroPanel::mouseDown(const juce::MouseEvent& event)
{
    for (int slot = 0; slot < 2; ++slot)
        if (hitAreas[(size_t) slot].contains(event.position))
        {
            if (onProfileSlotTapped)
                onProfileSlotTapped(slot);
            return;
        }
}
