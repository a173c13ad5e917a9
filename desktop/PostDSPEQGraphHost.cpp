/*
 * Shows at most one of six views of recent output frames below a bar of tab buttons. A tab click
 * goes to toggleView, which changes the pair visualsEnabled and visualMode; updateVisibleView then
 * brings visibility, timers and button states into line with that pair. The scope and spectrum
 * views copy frames from the shared ring on their own timers, while the level views read it as
 * they paint, prompted by the host's timer. A mode number is an index into views, viewButtons and
 * the key and id tables, so their order has to match.
 */
#include "desktop/PostDSPEQGraphHost.h"

#include "common/DisplaySampleRing.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/spectrogram/SpectrogramComponent.h"
#include "ui/demo/DemoTargetRegistration.h"

#include <array>

#include <cmath>

namespace
{
using SafeHost = juce::Component::SafePointer<PostDSPEQGraphHost>;
constexpr int kHistoryFrames = 512;

const char* const kExpandIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M0 0h24v24H0z" fill="none"/>)"
    R"(<path fill="#FFFFFF" d="M7 14H5v5h5v-2H7v-3zm-2-4h2V7h3V5H5v5zm12 7h-3v2h5v-5h-2v3zM14 5v2h3v3h2V5h-5z"/></svg>)";

/** The last `count` frames of the ring, oldest first; torn slots read as silence. */
void readRecentFrames(const DisplaySampleRing* ring, int count, std::vector<float>& left, std::vector<float>& right)
{
    // Both buffers get their full length of zeros before the ring is looked at. A null ring
    // therefore yields silence of the expected size, and callers can index the right channel by
    // the left one's size.
    left.assign(static_cast<size_t>(count), 0.0f);
    right.assign(static_cast<size_t>(count), 0.0f);
    if (ring == nullptr)
        return;
    // The end is read once, so the window stays put if the position moves on during the loop. With
    // end 1000 and count 512 it covers frames 488 to 999.
    const int end = ring->position();
    for (int i = 0; i < count; ++i)
    {
        float l = 0.0f, r = 0.0f;
        if (ring->read(end - count + i, l, r))
        {
            left[static_cast<size_t>(i)] = l;
            right[static_cast<size_t>(i)] = r;
        }
    }
}

void paintViewFrame(juce::Graphics& g, juce::Rectangle<float> area)
{
    using namespace TemplateConstantsV2;
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(area, 10.0f);
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x24)));
    // A one-pixel stroke is centred on its outline. Moving the outline in by half a pixel keeps
    // the whole stroke inside the area instead of having its outer half clipped.
    g.drawRoundedRectangle(area.reduced(0.5f), 10.0f, 1.0f);
}
} // namespace

PostDSPEQGraphHost::VectorscopeView::VectorscopeView(DisplaySampleRing* ring) : source(ring)
{
    // Mouse events pass through to whatever lies behind, since the view is display only.
    setInterceptsMouseClicks(false, false);
}

// Leaves both vectors empty, so paint draws just the frame until the next tick fills them again.
void PostDSPEQGraphHost::VectorscopeView::clearHistory()
{
    historyLeft.clear();
    historyRight.clear();
}

// Each tick replaces the whole history with the latest 512 frames; nothing accumulates from one
// tick to the next.
void PostDSPEQGraphHost::VectorscopeView::timerCallback()
{
    readRecentFrames(source, kHistoryFrames, historyLeft, historyRight);
    repaint();
}

void PostDSPEQGraphHost::VectorscopeView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    paintViewFrame(g, area);
    const auto centre = area.getCentre();
    const float radius = 0.45f * juce::jmin(area.getWidth(), area.getHeight());
    g.setColour(TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha(0.8f));
    // Testing both sizes also covers the cleared state, in which no points are drawn.
    for (size_t i = 0; i < historyLeft.size() && i < historyRight.size(); ++i)
    {
        // Mid up, side across, as a goniometer shows them.
        const float mid = (historyLeft[i] + historyRight[i]) * 0.7071f;
        const float side = (historyLeft[i] - historyRight[i]) * 0.7071f;
        // Screen y grows downwards, so mid is subtracted to point up. Left and right both at 0.5
        // give mid 0.7071 and side 0, a dot straight above the centre; opposite signs put it on
        // the horizontal line instead.
        g.fillRect(centre.x + side * radius, centre.y - mid * radius, 1.5f, 1.5f);
    }
}

PostDSPEQGraphHost::FftView::FftView(DisplaySampleRing* ring) : source(ring)
{
    setInterceptsMouseClicks(false, false);
    // The curves need their size before the first tick or paint, because both index up to binCount
    // without checking.
    resetSpectra();
}

// Puts the shown and peak curves at -100 dB, the same floor timerCallback uses for silence, so
// that old levels don't bleed into a newly opened view and the first real level can raise the
// peak.
void PostDSPEQGraphHost::FftView::resetSpectra()
{
    for (auto& curve : curves)
    {
        curve.working.assign(binCount, 0.0f);
        curve.accumulation.assign(binCount, 0.0f);
        curve.displayed.assign(binCount, -100.0f);
        curve.peak.assign(binCount, -100.0f);
    }
    frameCount = 0;
    repaint();
}

// Takes the newest 512 frames, mixes them to mono, transforms them and feeds the same dB values to
// all five curves, which differ in their smoothing.
void PostDSPEQGraphHost::FftView::timerCallback()
{
    constexpr int order = 9; // 512 samples, 256 bins
    std::vector<float> left, right;
    readRecentFrames(source, 1 << order, left, right);
    juce::dsp::FFT transform(order);
    // The transform works in place and needs room for twice its input: 2 << 9 is 1024 floats for
    // 512 samples. The second half stays zero on entry.
    std::vector<float> data(static_cast<size_t>(2 << order), 0.0f);
    for (size_t i = 0; i < left.size(); ++i)
        data[i] = 0.5f * (left[i] + right[i]);
    transform.performFrequencyOnlyForwardTransform(data.data());
    ++frameCount;
    // Curve 0 follows each frame; the others smooth it more and more slowly; peaks hold.
    const float smoothing[numCurves] = {0.0f, 0.5f, 0.8f, 0.9f, 0.97f};
    for (int c = 0; c < numCurves; ++c)
    {
        auto& curve = curves[static_cast<size_t>(c)];
        for (int b = 0; b < binCount; ++b)
        {
            // A full-scale sine centred on a bin has a magnitude of half the transform length,
            // 256, so the division makes it read 0 dB. Anything below -100 dB, including zero, is
            // held at -100.
            const float db = juce::Decibels::gainToDecibels(data[static_cast<size_t>(b)] / 256.0f, -100.0f);
            curve.working[static_cast<size_t>(b)] = db;
            curve.accumulation[static_cast<size_t>(b)] += db;
            auto& shown = curve.displayed[static_cast<size_t>(b)];
            // The factor is the share of the old value that is kept. For curve 2, with 0.8, a bin
            // resting at -100 dB that receives -20 dB moves to -84 dB on the first tick and to
            // -71.2 dB on the second.
            shown = smoothing[c] * shown + (1.0f - smoothing[c]) * db;
            // The peak follows the smoothed value, not the raw one, so a short burst lifts it less
            // on the slower curves.
            curve.peak[static_cast<size_t>(b)] = juce::jmax(curve.peak[static_cast<size_t>(b)], shown);
        }
    }
    repaint();
}

void PostDSPEQGraphHost::FftView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    paintViewFrame(g, area);
    // Curve 2, the one with factor 0.8, is the one drawn.
    const auto& curve = curves[2].displayed;
    juce::Path path;
    // Bin 0 is left out because its logarithm has no finite value.
    for (int b = 1; b < binCount; ++b)
    {
        // Bin 1 falls on the left edge and bin 16 in the middle, since log 16 is half of log 256.
        const float x = area.getX() + area.getWidth() * std::log((float) b) / std::log((float) binCount);
        // 0 dB is the top edge, -50 dB the middle and -100 dB the bottom; the limit keeps levels
        // above 0 dB inside the frame.
        const float y =
            area.getY() + area.getHeight() * juce::jlimit(0.0f, 1.0f, -curve[static_cast<size_t>(b)] / 100.0f);
        if (b == 1)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    g.setColour(TemplateConstantsV2::CorePalette::ACCENT_PINK);
    g.strokePath(path, juce::PathStrokeType(1.4f));
}

PostDSPEQGraphHost::SpectrogramView::SpectrogramView() : spectrogram(std::make_unique<SpectrogramComponent>())
{
    addAndMakeVisible(*spectrogram);
}

// Defined here, where SpectrogramComponent is a complete type. The header just forward-declares
// it, and the unique_ptr could not delete it there.
PostDSPEQGraphHost::SpectrogramView::~SpectrogramView() = default;

void PostDSPEQGraphHost::SpectrogramView::resized()
{
    spectrogram->setBounds(getLocalBounds());
}

PostDSPEQGraphHost::LevelView::LevelView(juce::String name, DisplaySampleRing* ring)
    : title(std::move(name)), source(ring)
{
    setInterceptsMouseClicks(false, false);
}

// Reads the ring during painting, so the number is as fresh as the last repaint. The host's timer
// asks for those repaints while this view is the one shown.
void PostDSPEQGraphHost::LevelView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    paintViewFrame(g, area);
    std::vector<float> left, right;
    readRecentFrames(source, 256, left, right);
    // Holds the largest absolute sample of either channel over the 256 frames: 0.5 shows as about
    // -6 dBFS, and silence or a null ring as -100.
    float peak = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        peak = juce::jmax(peak, std::abs(left[i]), std::abs(right[i]));
    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(title, area.reduced(10.0f, 6.0f), juce::Justification::topLeft, true);
    g.drawText(LocaleNumbers::shown(juce::Decibels::gainToDecibels(peak, -100.0f), 1) + " dBFS",
               area.reduced(10.0f, 6.0f), juce::Justification::centred, true);
}

PostDSPEQGraphHost::PostDSPEQGraphHost(const StateModel& stateToUse, DisplaySampleRing* ring) : state(stateToUse)
{
    // The position is the mode number. vectorscope, fft and spectrogramView expect slots 0, 3 and
    // 4, and timerCallback expects the level views in 1, 2 and 5, so moving a view means changing
    // those as well.
    views[0] = std::make_unique<VectorscopeView>(ring);
    views[1] = std::make_unique<LevelView>("POLAR SAMPLE", ring);
    views[2] = std::make_unique<LevelView>("POLAR LEVEL", ring);
    views[3] = std::make_unique<FftView>(ring);
    views[4] = std::make_unique<SpectrogramView>();
    views[5] = std::make_unique<LevelView>("LOUDNESS", ring);
    for (int m = 0; m < numModes; ++m)
    {
        // Added without being made visible; updateVisibleView decides later which view appears.
        addChildComponent(*views[static_cast<size_t>(m)]);
        auto button = std::make_unique<HorizontalButton>(juce::String());
        // A click must not flip the button by itself, because its lit state is set from the mode
        // in updateVisibleView.
        button->setClickingTogglesState(false);
        button->setFontSize(12.0f);
        // The safe pointer turns null once the host is deleted, so a late click does nothing.
        button->onClick = [safe = SafeHost(this), m] {
            if (auto* host = safe.getComponent())
                host->toggleView(m);
        };
        addAndMakeVisible(*button);
        viewButtons[static_cast<size_t>(m)] = std::move(button);
    }
    layoutButton = std::make_unique<ToggleIconButtonComponent>();
    layoutButton->setClickingTogglesState(false);
    layoutButton->setIconFromSvg(kExpandIconSvg);
    layoutButton->setTooltip(LocaleManager::getInstance().getString("postdspeq_graph_expand_tooltip"));
    layoutButton->onClick = [safe = SafeHost(this)] {
        if (auto* host = safe.getComponent())
            host->toggleLayout();
    };
    addAndMakeVisible(*layoutButton);
    layoutExpanded = static_cast<bool>(state.get(StateKeys::postEqGraphExpanded, false));
    // The tabs were created with empty strings and get their words here.
    relabel();
    layoutButton->setToggleState(layoutExpanded, juce::dontSendNotification);
}

void PostDSPEQGraphHost::relabel()
{
    const char* keys[numModes] = {"desktop_graph_scope", "desktop_graph_sample",      "desktop_graph_level",
                                  "desktop_graph_fft",   "desktop_graph_spectrogram", "desktop_graph_loudness"};
    for (int m = 0; m < numModes; ++m)
        if (auto& button = viewButtons[static_cast<size_t>(m)])
        {
            const auto word = LocaleManager::getInstance().getString(keys[m]);
            button->setStateTexts(word, word);
        }
}

// Stops the timer and drops the callbacks before the members go, so nothing calls into a
// half-destroyed host.
PostDSPEQGraphHost::~PostDSPEQGraphHost()
{
    stopTimer();
    for (auto& button : viewButtons)
        button->onClick = nullptr;
    layoutButton->onClick = nullptr;
    onExpandedChanged = nullptr;
}

// Null if the slot is empty or holds another type, which is why callers test the result.
PostDSPEQGraphHost::VectorscopeView* PostDSPEQGraphHost::vectorscope() const
{
    return dynamic_cast<VectorscopeView*>(views[0].get());
}

PostDSPEQGraphHost::FftView* PostDSPEQGraphHost::fft() const
{
    return dynamic_cast<FftView*>(views[3].get());
}

PostDSPEQGraphHost::SpectrogramView* PostDSPEQGraphHost::spectrogramView() const
{
    return dynamic_cast<SpectrogramView*>(views[4].get());
}

// Starting from off, mode 3 turns the spectrum on, a second 3 turns visuals off, and 0 after that
// opens the scope. Calls are ignored while the host has no parent or when the mode is outside 0 to
// 5.
void PostDSPEQGraphHost::toggleView(int mode)
{
    if (getParentComponent() == nullptr || mode < 0 || mode >= numModes)
        return;
    if (visualsEnabled && visualMode == mode)
        visualsEnabled = false;
    else
    {
        visualMode = mode;
        visualsEnabled = true;
    }
    updateVisibleView();
}

void PostDSPEQGraphHost::updateVisibleView()
{
    auto shown = [this](int mode) { return visualsEnabled && visualMode == mode; };
    for (int m = 0; m < numModes; ++m)
        if (auto& view = views[static_cast<size_t>(m)])
            view->setVisible(shown(m));

    // Acts on a change alone, so a repeated call while the scope is shown keeps its history and
    // its timer running undisturbed.
    if (auto* scope = vectorscope(); scope != nullptr && scope->active != shown(0))
    {
        scope->active = shown(0);
        scope->clearHistory();
        if (scope->active)
            scope->startTimer(33);
        else
            scope->stopTimer();
    }
    if (auto* spectrum = fft())
    {
        if (spectrum->active != shown(3))
        {
            spectrum->active = shown(3);
            spectrum->resetSpectra();
        }
        // Unlike the reset above, this runs on every call; starting a running timer again with the
        // same interval merely restarts its countdown.
        if (spectrum->active)
            spectrum->startTimer(16);
        else
            spectrum->stopTimer();
    }
    if (auto* spectrogram = spectrogramView())
        spectrogram->spectrogram->setEnabled(shown(4));

    for (int m = 0; m < numModes; ++m)
        if (auto& button = viewButtons[static_cast<size_t>(m)])
            button->setToggleState(shown(m), juce::dontSendNotification);

    // Runs for whichever mode is shown, though timerCallback has work just for the level views.
    if (visualsEnabled)
        startTimer(16);
    else
        stopTimer();
    repaint();
}

void PostDSPEQGraphHost::toggleLayout()
{
    if (getParentComponent() == nullptr)
        return;
    layoutExpanded = !layoutExpanded;
    if (layoutButton != nullptr)
    {
        layoutButton->setToggleState(layoutExpanded, juce::dontSendNotification);
        layoutButton->setTooltip(layoutExpanded
                                     ? LocaleManager::getInstance().getString("postdspeq_graph_restore_tooltip")
                                     : LocaleManager::getInstance().getString("postdspeq_graph_expand_tooltip"));
    }
    // The new layout is stored before the callback runs, so a listener that reads the state finds
    // the same value it is passed.
    state.set(StateKeys::postEqGraphExpanded, layoutExpanded);
    if (onExpandedChanged)
        onExpandedChanged(layoutExpanded);
    repaint();
}

void PostDSPEQGraphHost::timerCallback()
{
    // The level views read the ring when they paint.
    for (int m : {1, 2, 5})
        if (visualsEnabled && visualMode == m && views[static_cast<size_t>(m)] != nullptr)
            views[static_cast<size_t>(m)]->repaint();
}

void PostDSPEQGraphHost::resized()
{
    auto area = getLocalBounds();
    auto bar = area.removeFromTop(juce::jmin(area.getHeight(), 30));
    if (layoutButton != nullptr)
        layoutButton->setBounds(bar.removeFromRight(juce::jmin(bar.getWidth(), 30)));
    // The tabs share the bar evenly; where a language's word needs more than its share
    // ("OSCILOSCOPIO") and the others need less, each takes what its word needs and the rest is
    // shared evenly.
    const int buttonW = numModes > 0 ? bar.getWidth() / numModes : 0;
    std::array<int, numModes> widths{};
    int needed = 0;
    bool anyShort = false;
    for (int m = 0; m < numModes; ++m)
        if (auto& button = viewButtons[static_cast<size_t>(m)])
        {
            // The 4 added here and taken from the height match the 2 pixels that reduced(2, 2)
            // later trims from each side.
            widths[(size_t) m] = button->getWidthToShowWhole(juce::jmax(bar.getHeight() - 4, 0)) + 4;
            needed += widths[(size_t) m];
            // A word may exceed its even share by up to about a tenth before this counts. With a
            // share of 100, a need of 111 gives 99.9 and passes, while 112 gives 100.8 and is
            // short.
            anyShort = anyShort || (float) widths[(size_t) m] * 0.9f > (float) buttonW; // set visibly smaller
        }
    // If the words together don't fit the bar, the even split is used after all.
    const bool byNeed = anyShort && needed <= bar.getWidth();
    // For a 600-pixel bar and a total need of 540, each tab gets 10 pixels extra.
    const int spare = byNeed ? (bar.getWidth() - needed) / juce::jmax(numModes, 1) : 0;
    for (int m = 0; m < numModes; ++m)
        if (auto& button = viewButtons[static_cast<size_t>(m)])
            button->setBounds(bar.removeFromLeft(byNeed ? widths[(size_t) m] + spare : buttonW).reduced(2, 2));
    area.removeFromTop(juce::jmin(area.getHeight(), 6));
    // Hidden views get the same bounds, so switching tabs needs no new layout.
    for (auto& view : views)
        if (view != nullptr)
            view->setBounds(area);
}

void PostDSPEQGraphHost::paint(juce::Graphics& g)
{
    if (visualsEnabled)
        return;
    // The 36 is the 30-pixel bar plus the 6-pixel gap from resized. A host no taller than that
    // leaves zero height, and no frame is drawn.
    auto area = getLocalBounds().withTrimmedTop(36).toFloat();
    if (area.getHeight() > 0.0f)
        paintViewFrame(g, area);
}

void PostDSPEQGraphHost::registerDemoTargets(TargetRegistry& registry)
{
    LegacyDemoRegistration::registerPanel(registry, "panel.postDSPEQ.graphHost", this, {});
    // Listed in mode order. The registered actions call toggleView, as the tabs do, so both routes
    // obey the same guards.
    const char* ids[numModes] = {"button.postDSPEQ.vectorscope", "button.postDSPEQ.polarSample",
                                 "button.postDSPEQ.polarLevel",  "button.postDSPEQ.fft",
                                 "button.postDSPEQ.spectrogram", "button.postDSPEQ.loudness"};
    for (int m = 0; m < numModes; ++m)
        if (auto& button = viewButtons[static_cast<size_t>(m)])
            LegacyDemoRegistration::registerButton(registry, ids[m], button.get(),
                                                   [safe = SafeHost(this), m] {
                                                       if (auto* host = safe.getComponent())
                                                           host->toggleView(m);
                                                   },
                                                   {});
    LegacyDemoRegistration::registerButton(registry, "button.postDSPEQ.graphLayout", layoutButton.get(),
                                           [safe = SafeHost(this)] {
                                               if (auto* host = safe.getComponent())
                                                   host->toggleLayout();
                                           },
                                           {});
}
