#include "hearing/dialogs/SampleDownloadDialogPreview.h"

#include "common/TemplateConstantsV2.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPreviews.h"

namespace SampleDownloadDialogPreview
{
namespace
{
/** A parent on the theme's background with the dialog centred in it as show leaves it. The dialog
    is built directly: show offers it only when sets are missing on disk. */
class ParentPreview : public juce::Component
{
public:
    ParentPreview()
    {
        addAndMakeVisible(dialog);
        setSize(400, 250);
    }

    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG); }

    void resized() override
    {
        DialogFrame::centreWithin(dialog, getWidth(), getHeight(), SampleDownloadDialog::defaultWidth,
                                  SampleDownloadDialog::defaultHeight);
    }

private:
    SampleDownloadDialog dialog;
};
} // namespace

std::unique_ptr<juce::Component> create()
{
    return DialogPreviews::createDialogPreview(
        SampleDownloadDialog::defaultWidth, SampleDownloadDialog::defaultHeight, [](juce::Component* parent) {
            // Presented as show presents it, at the size it asks for.
            auto dialog = std::make_unique<SampleDownloadDialog>();
            DialogFrame::present(*parent, *dialog, SampleDownloadDialog::defaultWidth,
                                 SampleDownloadDialog::defaultHeight);
            return dialog;
        });
}

std::unique_ptr<juce::Component> createInParent()
{
    return std::make_unique<ParentPreview>();
}
} // namespace SampleDownloadDialogPreview
