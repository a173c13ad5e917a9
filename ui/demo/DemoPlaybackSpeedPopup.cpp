/*
 * Lets the listener set a slowdown with a stepper, in a small panel over a blurred picture of what
 * lies behind it. The owner passes the current value to setValue and then calls showPopup, which
 * sizes and places the panel inside its parent, captures the backdrop and shows it. Changes made
 * in the stepper leave through onSlowdownChanged, and the close button through onClose. The
 * backdrop is captured once per showPopup call, so later changes behind the panel do not appear in
 * it.
 */
#include "ui/demo/DemoPlaybackSpeedPopup.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoIcons.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/widgets/StackBlur.h"
#include "ui/widgets/TextFit.h"

#include <cmath>

DemoPlaybackSpeedPopup::DemoPlaybackSpeedPopup()
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    LocaleManager::getInstance().addLocaleListener(this);
    setInterceptsMouseClicks(true, true);
    setVisible(false);

    closeButton.setIconFromSvg(DemoIcons::svg(DemoIcons::close));
    closeButton.setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton.setClickingTogglesState(false);
    // An onClose handler replaces the default: once it is set, hiding the popup is up to the
    // owner.
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
        else
            setVisible(false);
    };
    addAndMakeVisible(closeButton);

    timingStepper.stepSize = 0.1f;
    timingStepper.decimalPlaces = 2;
    timingStepper.manualValueMode = true;
    timingStepper.setManualRange(minSlowdown, maxSlowdown, 0.1f);
    // The starting value is set silently and before the change callback is installed, so
    // construction reports nothing.
    timingStepper.setManualValue(0.0f, juce::dontSendNotification);
    timingStepper.valueFormatter = [](float v) { return formatSlowdown(v); };
    timingStepper.onManualValueChanged = [this](float v) {
        if (onSlowdownChanged)
            onSlowdownChanged(v);
    };
    addAndMakeVisible(timingStepper);
    // The stepper's label is set in localeChanged alone, so it is called once here for the first
    // text.
    localeChanged();
}

DemoPlaybackSpeedPopup::~DemoPlaybackSpeedPopup()
{
    // The locale manager is shared and would otherwise go on calling a destroyed popup.
    LocaleManager::getInstance().removeLocaleListener(this);
}

juce::String DemoPlaybackSpeedPopup::formatSlowdown(float value)
{
    // Rounds rather than truncates, so a product just under a whole number does not lose a
    // percent. An in-range 0.1 becomes 10 and gets a plus sign; zero and negative values get none.
    const auto p = (int) std::lrint(juce::jlimit(minSlowdown, maxSlowdown, value) * 100.0f);
    return (p >= 1 ? "+" : "") + LocaleForms::percent((juce::int64) p);
}

void DemoPlaybackSpeedPopup::setValue(float slowdown)
{
    // Sent without notification, so a value coming from the owner is not reported back to it
    // through onSlowdownChanged.
    timingStepper.setManualValue(juce::jlimit(minSlowdown, maxSlowdown, slowdown), juce::dontSendNotification);
}

// The anchor is in the parent's coordinates. Without a parent the popup keeps its old bounds and
// backdrop and is just shown.
void DemoPlaybackSpeedPopup::showPopup(juce::Rectangle<int> anchor)
{
    if (auto* parent = getParentComponent())
    {
        const int pw = parent->getWidth(), ph = parent->getHeight();
        // Keeps 8 pixels free on each side. An 800 by 600 parent gives a 250 by 210 popup; one 400
        // wide counts as narrow and gives 376 by 220.
        const int ch = juce::jmax(0, ph - 16), mw = juce::jmax(0, pw - 16);
        const int height = juce::jmin(ch, pw < 500 ? 220 : 210);
        const int width = juce::jmin(mw, pw < 500 ? juce::jmax(pw, 144) - 24 : 250);
        int x, y;
        if (anchor.getWidth() < 1 || anchor.getHeight() < 1)
        {
            // An empty anchor centres the popup in the parent: at a width of 800, (784 - 250) / 2
            // + 8 = 275.
            x = (mw - width) / 2 + 8;
            y = (ch - height) / 2 + 8;
        }
        else
        {
            // Centred on the anchor, then pushed back inside the margin. For the 800 wide parent x
            // is at most 784 - 250 + 8 = 542, so the right edge stops at 792.
            x = juce::jlimit(8, juce::jmax(8, mw - width + 8), anchor.getX() + (anchor.getWidth() - width) / 2);
            y = juce::jlimit(8, juce::jmax(8, ch - height + 8), anchor.getY() + (anchor.getHeight() - height) / 2);
        }
        setBounds(x, y, width, height);

        juce::Component* source = backgroundSourceProvider ? backgroundSourceProvider() : parent->getParentComponent();
        if (source != nullptr)
        {
            // The popup's position is relative to its parent, but the capture needs it relative to
            // the source, cut to what the source covers.
            const auto topLeft = source->getLocalPoint(parent, getPosition().toFloat()).roundToInt();
            const auto area =
                juce::Rectangle<int>(topLeft.x, topLeft.y, width, height).getIntersection(source->getLocalBounds());
            if (area.getWidth() > 0 && area.getHeight() > 0)
            {
                const bool wasVisible = isVisible();
                // Hidden during the capture, so a popup that is already open does not show up in
                // its own backdrop.
                setVisible(false);
                backdrop = StackBlur::createDownsampledBlur(source, area, 24, 0.25f);
                setVisible(wasVisible);
                hasBackdrop = backdrop.isValid();
            }
        }
    }
    setVisible(true);
    toFront(false);
    // setBounds skips resized when the size is unchanged, so the children are laid out explicitly.
    resized();
    repaint();
}

void DemoPlaybackSpeedPopup::resized()
{
    const int w = getWidth(), h = getHeight();
    closeButton.setBounds(w - 34, 8, 24, 24);
    // Fills the space from y = 90 down to the 18 pixel margin: 102 at a height of 210. Heights up
    // to 108 leave no room and give 0 instead of a negative value.
    timingStepper.setBounds(18, 90, juce::jmax(0, w - 36), h - 36 > 72 ? h - 108 : 0);
}

void DemoPlaybackSpeedPopup::paint(juce::Graphics& g)
{
    if (hasBackdrop && backdrop.isValid())
    {
        // The rounded clip ends with this block, so the base class paints its panel unclipped on
        // top. The reduced backdrop image is stretched to the full popup.
        juce::Graphics::ScopedSaveState state(g);
        juce::Path clip;
        clip.addRoundedRectangle(getLocalBounds().toFloat(), 15.0f);
        g.reduceClipRegion(clip);
        g.drawImage(backdrop, getLocalBounds().toFloat());
        g.setColour(TemplateConstantsV2::Button::TRANSPARENT_BG);
        g.fillRect(getLocalBounds());
    }
    RoundedPanelBase::paint(g);
}

void DemoPlaybackSpeedPopup::paintContent(juce::Graphics& g)
{
    const auto& locale = LocaleManager::getInstance();
    // The title's width is measured from the close button, so resized has to have placed that
    // button before this runs.
    const int cw = juce::jmax(0, getWidth() - 36), ch = juce::jmax(0, getHeight() - 36);
    const int titleHeight = juce::jmin(ch, 26);
    // The title stops short of the close button's ring, and takes the kit's fit rule in what is
    // left of the row: a longer translation shrinks to the floor before it is shortened.
    const int titleWidth = juce::jlimit(0, cw, closeButton.getX() - titleGapBeforeClose - 18);
    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    TextFit::draw(g, locale.getString("demo_playback_timing_title"),
                  juce::Rectangle<int>(18, 18, titleWidth, titleHeight).toFloat(), juce::Font(18.0f, juce::Font::bold),
                  juce::Justification::centredLeft, 1, this);

    // Title, gap and body each take at most what is left, so no height turns negative in a small
    // popup. At a height of 210 the body runs from 52 to 86, just above the stepper at 90.
    int rest = ch - titleHeight;
    const int gap = juce::jmin(8, rest);
    rest -= gap;
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xb8));
    TextFit::draw(g, locale.getString("demo_playback_timing_body"),
                  juce::Rectangle<int>(18, 18 + titleHeight + gap, cw, juce::jmin(34, rest)).toFloat(),
                  juce::Font(12.5f), juce::Justification::centredLeft, 2, this);
}

void DemoPlaybackSpeedPopup::localeChanged()
{
    // True means the call was passed on to the message thread, where this method runs again and
    // does the work.
    if (repostToMessageThread(this, &DemoPlaybackSpeedPopup::localeChanged))
        return;
    timingStepper.setLabel(LocaleManager::getInstance().getString("demo_playback_timing_label"));
    // Title and body texts are looked up while painting, so a repaint is enough to change their
    // language.
    repaint();
}
