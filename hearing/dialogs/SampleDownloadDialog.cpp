/*
 * Offers the optional high-rate sample sets and shows their download. show() decides whether the
 * dialog is worth presenting and hands it to the caller, who owns it. A click on the download
 * button switches from the button layout to progress bar and status text; the service's reports
 * then arrive through posted messages, ending in either a delayed dismissal or a retry button.
 * isDownloading selects the layout, so it has to be set before resized() is called. Being detached
 * from its parent marks the dialog as dismissed, and late callbacks check for that.
 */
#include "hearing/dialogs/SampleDownloadDialog.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace TC = TemplateConstantsV2;

// Looks the text up at each call, so whatever is painted with it follows a change of language on
// the next paint.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The dialog's text colour: white or near-black, whichever reads on the overlay background. */
juce::Colour contrast()
{
    return contrastingDialogTextColour(TC::DialogOverlay::BACKGROUND);
}

void relabel(HorizontalButton& button, const juce::String& label)
{
    // Leaves a button alone when it already has this label. Both states get the same text, as
    // these buttons do not toggle.
    if (button.getButtonText() != label)
        button.setStateTexts(label, label);
}

constexpr const char* panelDescription = "Optional sample-download dialog for onboarding and Tessaly audio assets.";
constexpr const char* downloadDescription = "Download additional Tessaly sample-rate assets.";
constexpr const char* laterDescription = "Dismiss the sample-download dialog for now.";
} // namespace

bool SampleDownloadDialog::optionalSetsMissing()
{
    // Without a base set the test cannot run at all, so the optional sets are not worth offering.
    if (!SampleDownloadService::samplesExistForRate(44100) || !SampleDownloadService::samplesExistForRate(48000))
        return false;
    // With 44100, 48000 and 96000 present and 192000 missing this is true. With 48000 missing the
    // check above has already answered false, whatever else is absent.
    return !SampleDownloadService::samplesExistForRate(96000) || !SampleDownloadService::samplesExistForRate(192000);
}

std::unique_ptr<SampleDownloadDialog> SampleDownloadDialog::show(juce::Component* parent,
                                                                 std::function<void()> onDismissed)
{
    // Null means there is nothing to show: no parent, an earlier "later", or no optional set to
    // offer. In that case onDismissed is not called.
    if (parent == nullptr || hasBeenDismissed || !optionalSetsMissing())
        return nullptr;
    auto dialog = std::make_unique<SampleDownloadDialog>();
    dialog->onDismissed = std::move(onDismissed);
    DialogFrame::present(*parent, *dialog, defaultWidth, defaultHeight);
    // The parent only displays the dialog. The caller must keep the pointer, since destroying it
    // takes the dialog off the screen.
    return dialog;
}

SampleDownloadDialog::SampleDownloadDialog()
    : downloadButton(text("sample_download_button")), laterButton(text("sample_download_later_button"))
{
    addAndMakeVisible(downloadButton);
    downloadButton.setFontSize(16.0f);
    downloadButton.onClick = [this] { onDownloadClicked(); };

    addAndMakeVisible(laterButton);
    laterButton.setFontSize(16.0f);
    laterButton.darkStyle = true;
    laterButton.repaint();
    // Only this button sets hasBeenDismissed, which keeps show() from offering the dialog again;
    // the dismissal after a finished download leaves it alone.
    laterButton.onClick = [this] {
        hasBeenDismissed = true;
        dismissDialog();
    };

    // Added but kept hidden until a download starts.
    addChildComponent(progressBar);
    addChildComponent(statusLabel);
    statusLabel.setFont(juce::Font(14.0f, juce::Font::plain));
    statusLabel.setJustificationType(juce::Justification::centred);

    // Setting the size runs resized() straight away, so the children it places are set up before
    // this.
    setSize(defaultWidth, defaultHeight);
    applyThemeColours();
    LocaleManager::getInstance().addLocaleListener(this);
}

SampleDownloadDialog::~SampleDownloadDialog()
{
    // The manager must not be left with a pointer to a destroyed listener.
    LocaleManager::getInstance().removeLocaleListener(this);
}

void SampleDownloadDialog::dismissDialog()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    // Posted rather than called, because the owner may destroy the dialog in response and this
    // often runs inside the dialog's own button click. The posted copy of the callback does not
    // depend on the dialog still existing.
    if (onDismissed)
        juce::MessageManager::callAsync(onDismissed);
}

void SampleDownloadDialog::onDownloadClicked()
{
    // Must precede resized() below, which picks the progress layout by this flag. That call is
    // explicit because the dialog's size does not change. A retry after a failure comes through
    // here as well.
    isDownloading = true;
    downloadButton.setVisible(false);
    laterButton.setVisible(false);
    progressBar.setVisible(true);
    statusLabel.setVisible(true);
    statusLabel.setText(text("sample_download_starting"), juce::dontSendNotification);
    resized();
    repaint();

    // The service reports on the message thread; each report is posted once more so that it never
    // runs inside whatever the service's own delivery interrupted, and finds the dialog or nothing.
    juce::Component::SafePointer<SampleDownloadDialog> weak(this);
    SampleDownloadService::downloadAllCommonSamples(
        [weak](float fraction) {
            juce::MessageManager::callAsync([weak, fraction] {
                // Two separate cases are dropped: a dialog that has been destroyed, and one that
                // still exists but has been dismissed.
                if (auto* dialog = weak.getComponent(); dialog != nullptr && dialog->getParentComponent() != nullptr)
                    dialog->showProgress(fraction);
            });
        },
        [weak](bool success, const juce::String& error) {
            juce::MessageManager::callAsync([weak, success, error] {
                if (auto* dialog = weak.getComponent(); dialog != nullptr && dialog->getParentComponent() != nullptr)
                    dialog->showOutcome(success, error);
            });
        });
}

juce::String SampleDownloadDialog::progressText(float fraction)
{
    // Cuts off instead of rounding, so 100 appears only when the fraction reaches 1: 0.456 shows
    // 45 and 0.999 still shows 99.
    const auto percent = static_cast<int>(std::trunc(fraction * 100.0f));
    return text("sample_download_progress").replace("{percent}", LocaleForms::percent(percent));
}

void SampleDownloadDialog::showProgress(float fraction)
{
    progress = fraction;
    if (statusLabel.getParentComponent() != nullptr)
        statusLabel.setText(progressText(fraction), juce::dontSendNotification);
    repaint();
}

void SampleDownloadDialog::showOutcome(bool success, const juce::String& error)
{
    // On success isDownloading stays true, which keeps the progress layout until the dialog
    // leaves.
    if (success)
    {
        // The buttons stay hidden: the panel leaves on its own once the listener has read this.
        statusLabel.setText(text("sample_download_complete"), juce::dontSendNotification);
        juce::Component::SafePointer<SampleDownloadDialog> weak(this);
        // The owner may remove or destroy the dialog during these 1.5 seconds, hence the weak
        // pointer and the parent check.
        juce::Timer::callAfterDelay(1500, [weak] {
            if (auto* dialog = weak.getComponent(); dialog != nullptr && dialog->getParentComponent() != nullptr)
                dialog->dismissDialog();
        });
    }
    else
    {
        statusLabel.setText(text("sample_download_failed").replace("{error}", error), juce::dontSendNotification);
        // The same button and click handler serve the retry; only the label changes.
        relabel(downloadButton, text("sample_download_retry_button"));
        downloadButton.setVisible(true);
        laterButton.setVisible(true);
        // Cleared before resized(), which otherwise would return from the progress layout without
        // placing the buttons.
        isDownloading = false;
        resized();
    }
    repaint();
}

void SampleDownloadDialog::registerDemoTargets(TargetRegistry& registry)
{
    namespace Onboarding = OnboardingDemoTargetIds::Onboarding::Dialog;
    namespace Tessaly = OnboardingDemoTargetIds::Tessaly::Dialog;
    // Buttons are targets only while they show: a running download has none to press.
    const auto registerFamily = [&](const juce::String& panel, const juce::String& download, const juce::String& later,
                                    const juce::String* dismiss) {
        // The panel itself is registered in either state; during a download the button list that
        // follows is simply empty.
        OnboardingDemoRegistration::registerPanel(registry, panel, this, panelDescription);
        std::vector<TYDialogCard::ClickTarget> buttons;
        // The entries hold the addresses of the id strings, so those strings have to live until
        // registerClickTargets() has returned.
        if (downloadButton.isVisible())
            buttons.push_back({&download, &downloadButton, downloadDescription});
        if (laterButton.isVisible())
        {
            buttons.push_back({&later, &laterButton, laterDescription});
            // One button can answer to two ids: the second family passes a dismiss id that leads
            // to the same "later" button, the first passes null.
            if (dismiss != nullptr)
                buttons.push_back({dismiss, &laterButton, laterDescription});
        }
        TYDialogCard::registerClickTargets(registry, *this, buttons);
    };
    registerFamily(Onboarding::sampleDownload, Onboarding::sampleDownloadDownloadBtn,
                   Onboarding::sampleDownloadLaterBtn, nullptr);
    registerFamily(Tessaly::sampleDownload, Tessaly::sampleDownloadDownloadBtn, Tessaly::sampleDownloadLaterBtn,
                   &Tessaly::sampleDownloadDismiss);
}

void SampleDownloadDialog::applyThemeColours()
{
    progressBar.setColour(juce::ProgressBar::foregroundColourId, TC::CorePalette::PURPLE_MAGENTA);
    // These children store their colours, so the colours have to be set again after a theme
    // change, whereas paint() works out its text colour anew. The alpha 0x1F is about 12 percent
    // and 0xE6 about 90.
    progressBar.setColour(juce::ProgressBar::backgroundColourId, contrast().withAlpha(static_cast<juce::uint8>(0x1F)));
    statusLabel.setColour(juce::Label::textColourId, contrast().withAlpha(static_cast<juce::uint8>(0xE6)));
    downloadButton.refreshThemeColours();
    laterButton.refreshThemeColours();
    repaint();
}

void SampleDownloadDialog::refreshThemeColours()
{
    applyThemeColours();
}

void SampleDownloadDialog::localeChanged()
{
    // The painted title and body read their texts at every paint; the buttons are relabelled.
    // After a failure the first button goes back to "Download"; it still starts the download again.
    juce::Component::SafePointer<SampleDownloadDialog> weak(this);
    juce::MessageManager::callAsync([weak] {
        // The change is handled in a later message, by which time the dialog may be destroyed or
        // dismissed.
        auto* dialog = weak.getComponent();
        if (dialog == nullptr || dialog->getParentComponent() == nullptr)
            return;
        relabel(dialog->downloadButton, text("sample_download_button"));
        relabel(dialog->laterButton, text("sample_download_later_button"));
        dialog->applyThemeColours();
    });
}

void SampleDownloadDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool compact = isCompact();
    const int p = compact ? 12 : 20;
    // This baseline is computed the same way in paint(), which keeps the message above the bar;
    // change both together. A non-compact dialog 320 high gives 320 - 40 - 20 = 260, so the bar
    // starts at 210 and the status text at 235.
    const int bottom = std::max(h - 2 * p, 0) - (compact ? 22 : 20);
    if (isDownloading)
    {
        const int x = compact ? 16 : 30;
        progressBar.setBounds(x, bottom - 50, w - 2 * x, 20);
        statusLabel.setBounds(x, bottom - 25, w - 2 * x, 20);
        return;
    }
    const int content = std::max(w - 2 * p, 0);
    // Two equal buttons, at most 150 wide, are centred as a pair. At width 460, not compact, the
    // content is 420, each button gets 150 and x is 20 + 210 - 160 = 70, which puts the second at
    // 240. Compact at width 300 gives buttons of 128, at 17 and 155.
    const int buttonWidth = std::min((content - 20) / 2, 150);
    const int buttonHeight = compact ? 34 : 40;
    const int gap = compact ? 10 : 20;
    const int x = p + content / 2 - (gap + 2 * buttonWidth) / 2;
    downloadButton.setBounds(x, bottom - 10, buttonWidth, buttonHeight);
    laterButton.setBounds(x + buttonWidth + gap, bottom - 10, buttonWidth, buttonHeight);
}

void SampleDownloadDialog::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool compact = isCompact();
    const int p = compact ? 12 : 20;

    DialogFrame::paintRoundedSurface(g, w, h, false);
    // A radial gradient whose radius is the distance between its two points, half the height: at
    // 320 high the centre lies at y = 96 and the edge colour is reached 160 pixels away.
    g.setGradientFill(juce::ColourGradient(TC::TYDialog::RADIAL_CENTER_ALT, 0.5f * (float) w, 0.3f * (float) h,
                                           TC::TYDialog::RADIAL_EDGE_ALT, 0.5f * (float) w, 0.8f * (float) h, true));
    g.fillRect(getLocalBounds());

    // The title whole: on a second line where the box is too narrow for one.
    const float titleHeight = compact ? 16.0f : 20.0f;
    const auto title = text("sample_download_title");
    DialogFrame::paintTitle(g, title, titleHeight, {p, p, std::max(w - 2 * p, 0), 28}, juce::Justification::centred);
    // Must be given the same title, font height and width as the painting above, since it tells
    // how far a wrapped title pushes the message down.
    const int below = DialogFrame::titleExtraHeight(title, titleHeight, std::max(w - 2 * p, 0));

    const int x = compact ? 16 : 30;
    g.setColour(contrast().withAlpha(static_cast<juce::uint8>(0xD1)));
    // By the kit's fit rule: never squeezed sideways, and a figure kept on the line of its unit
    // ("192 kHz"). The message has the room down to the progress bar (where the buttons stand
    // below it): a narrow box sets it on more lines rather than cutting its last one.
    const int bottom = std::max(h - 2 * p, 0) - (compact ? 22 : 20);
    // 50 above the baseline is the top of the progress bar, and 8 more is the gap to it. At height
    // 320, not compact and with no extra title height, the message runs from 55 to 202, so 147
    // pixels. At height 200 only 27 would remain and the minimum of 80 applies.
    const int messageBottom = bottom - 50 - 8;
    TextFit::draw(
        g, text("sample_download_message") + "\n\n" + text("sample_download_size"),
        juce::Rectangle<int>(x, p + 35 + below, w - 2 * x, std::max(80, messageBottom - (p + 35 + below))).toFloat(),
        juce::Font(compact ? 12.0f : 14.0f), juce::Justification::centredTop, 7, this);
}
