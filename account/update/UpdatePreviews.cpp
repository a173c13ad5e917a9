#include "account/update/UpdatePreviews.h"

#include "account/update/NoUpdateDialog.h"
#include "account/update/UpdateDialog.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace UpdatePreviews
{
namespace
{
VersionCheckService::VersionInfo demoRecord()
{
    VersionCheckService::VersionInfo info;
    info.currentVersion = "0.10.2";
    info.releaseDate = "2025-03-14";
    info.releaseNotes = "- The hearing test resumes where it was paused, also after a restart.\n"
                        "- Presets generated from a test open with their drive already set.\n"
                        "- Crossfeed sounds more natural on open-back headphones.\n"
                        "- The player remembers the queue of every playlist.\n"
                        "- The user manual is searchable in all seven languages.\n"
                        "- Many smaller fixes and refinements.";
    info.downloadUrlMac = "https://downloads.corvane.example/Tessaly-0.10.2.pkg";
    info.isValid = true;
    return info;
}

/** The dialog filling the picture, with its notes open in a picture tall enough for them. */
class UpdateDialogPreview : public PreviewBackdrop
{
public:
    UpdateDialogPreview() : PreviewBackdrop(UpdateDialog::width, UpdateDialog::normalHeight)
    {
        dialog = &place(std::make_unique<UpdateDialog>(demoRecord(), false));
    }

    void resized() override
    {
        if (dialog == nullptr)
            return; // while it is being placed
        const bool open = getHeight() >= UpdateDialog::expandedHeight;
        if (dialog->areNotesExpanded() != open && dialog->getNotesToggle() != nullptr)
            dialog->getNotesToggle()->onClick();
        dialog->setBounds(getLocalBounds());
    }

private:
    UpdateDialog* dialog = nullptr;
};
} // namespace

std::unique_ptr<juce::Component> createUpdateDialog()
{
    return std::make_unique<UpdateDialogPreview>();
}

std::unique_ptr<juce::Component> createNoUpdateNotice()
{
    auto preview = std::make_unique<PreviewBackdrop>(NoUpdateDialog::width, NoUpdateDialog::height);
    preview->place(std::make_unique<NoUpdateDialog>());
    return preview;
}
} // namespace UpdatePreviews
