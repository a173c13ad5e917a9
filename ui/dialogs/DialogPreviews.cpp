/*
 * Builds ready-to-draw components that show the dialogs and widgets with sample content. The three
 * dialog samples each hand a default size and a show function to a DialogPreview, which owns the
 * resulting dialog and calls the function again when it is given another size. The text field and
 * pill selector samples place their widgets on a PreviewBackdrop instead. Interface texts go
 * through LocaleManager, while sample names and field contents are literals.
 */
#include "ui/dialogs/DialogPreviews.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/SegmentedPillControl.h"
#include "ui/dialogs/TransparentTextEditor.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace DialogPreviews
{
namespace
{
/** A view on the theme's background that shows one dialog over its whole area at its own size; at
    any other size, the dialog as the program shows it over a view of that size (a narrow window):
    shown again there, at the size it asks for there, centred. */
class DialogPreview : public juce::Component
{
public:
    // `showIn` must hold a callable, since it is run here and again on later resizes. setSize
    // already triggers resized() while `dialog` is still null, hence the null check there; the
    // explicit resized() afterwards is what stretches the new dialog over the view.
    DialogPreview(int width, int height, std::function<std::unique_ptr<juce::Component>(juce::Component*)> showIn)
        : ownWidth(width), ownHeight(height), show(std::move(showIn))
    {
        setSize(width, height);
        dialog = show(this);
        resized();
    }

    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG); }

    void resized() override
    {
        // At its own size the view overrides the bounds the dialog chose. A 450 by 250 preview
        // therefore has its dialog at exactly 450 by 250, with no backdrop visible around it.
        if (getWidth() == ownWidth && getHeight() == ownHeight)
        {
            if (dialog != nullptr)
                dialog->setBounds(getLocalBounds());
            return;
        }
        if (shownAt == getLocalBounds())
            return;
        shownAt = getLocalBounds();
        // The old dialog is destroyed before the new one is made. Assigning directly would keep
        // both alive while `show` runs, with the old one still attached to this view.
        dialog.reset();
        dialog = show(this);
    }

private:
    const int ownWidth, ownHeight;
    std::function<std::unique_ptr<juce::Component>(juce::Component*)> show;
    // The area for which the dialog was last shown at a size other than the view's own; empty
    // until that first happens.
    juce::Rectangle<int> shownAt;
    // Declared last so that it is destroyed first, while `show` and the component base it may be a
    // child of still exist.
    std::unique_ptr<juce::Component> dialog;
};

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** A field drawn as it looks while the listener types into it: an off-screen picture has no
    keyboard focus to give. */
class TypingLookTextEditor : public TransparentTextEditor
{
public:
    TypingLookTextEditor()
    {
        // Set on the editor itself, the colour overrides the look's idle outline. It is copied
        // once, so a later change to the focused colour does not reach this field.
        setColour(juce::TextEditor::outlineColourId, findColour(juce::TextEditor::focusedOutlineColourId));
    }

    void paintOverChildren(juce::Graphics& g) override
    {
        // The base draws its part first, so the caret lands on top. A caret painted in paint()
        // would lie beneath the child component that holds the text.
        TransparentTextEditor::paintOverChildren(g);
        // The index after the last character puts the caret at the end of the text: index 6 for
        // "Studio".
        const auto caret = getCaretRectangleForCharIndex(getText().length());
        g.setColour(findColour(juce::CaretComponent::caretColourId));
        g.fillRect(caret.getX(), caret.getY(), 2, caret.getHeight());
    }
};
} // namespace

std::unique_ptr<juce::Component> createConfirmPreview()
{
    // The texts are looked up inside the function, so a dialog shown again after a resize gets
    // them in the language current at that moment.
    return std::make_unique<DialogPreview>(
        CustomConfirmDialog::defaultWidth, CustomConfirmDialog::defaultHeight, [](juce::Component* parent) {
            // The program's own question, about a listener's file.
            return CustomConfirmDialog::show(parent, text("mobilelibrary_delete_title"),
                                             text("mobilelibrary_delete_message").replace("%s", "Evening Walk"), {},
                                             text("mobilelibrary_delete_btn_delete"),
                                             text("mobilelibrary_delete_btn_cancel"), 0,
                                             DialogFrame::Confirming::destroysWhatIsStored);
        });
}

std::unique_ptr<juce::Component>
createDialogPreview(int width, int height,
                    const std::function<std::unique_ptr<juce::Component>(juce::Component* parent)>& show)
{
    // The preview keeps its own copy of `show` and may call it long after this returns, so
    // anything the function captures by reference must outlive the preview.
    return std::make_unique<DialogPreview>(width, height, show);
}

std::unique_ptr<juce::Component> createNoticePreview()
{
    return std::make_unique<DialogPreview>(
        CustomNoticeDialog::defaultWidth, CustomNoticeDialog::defaultHeight, [](juce::Component* parent) {
            return CustomNoticeDialog::show(
                parent, text("presetpanel_saved_title"),
                LocaleForms::quoted("Evening Walk") + " " + text("presetpanel_saved_successfully"), {});
        });
}

std::unique_ptr<juce::Component> createInputPreview()
{
    return std::make_unique<DialogPreview>(
        CustomInputDialog::defaultWidth, CustomInputDialog::defaultHeight, [](juce::Component* parent) {
            return CustomInputDialog::show(
                parent, text("profile_browser_rename_title"),
                text("profile_browser_rename_prompt") + " " + LocaleForms::quoted("Evening Walk"), "Evening Walk", {},
                text("common_ok"), text("common_cancel"), text("profile_browser_rename_label"));
        });
}
std::unique_ptr<juce::Component> createTextFieldsPreview()
{
    auto preview = std::make_unique<PreviewBackdrop>(300, 200);
    // Ownership moves to the backdrop, and the returned reference serves to fill the field in.
    // Rows start 46 px apart and are 30 px high, so the gaps are 16 px; the last one ends at 184,
    // leaving the same 16 px below it.
    const auto field = [&](std::unique_ptr<TransparentTextEditor> editor, int y) -> TransparentTextEditor& {
        return preview->place(std::move(editor), {20, y, 260, 30});
    };
    field(std::make_unique<TransparentTextEditor>("name"), 16).setText("Evening Walk", false);
    field(std::make_unique<TransparentTextEditor>("password", (juce::juce_wchar) '*'), 62).setText("secret", false);
    field(std::make_unique<TransparentTextEditor>("email"), 108).placeholderText = "E-mail address";
    field(std::make_unique<TypingLookTextEditor>(), 154).setText("Studio", false);
    return preview;
}

std::unique_ptr<juce::Component> createPillSelectorPreview()
{
    auto preview = std::make_unique<PreviewBackdrop>(300, 32);
    auto& selector = preview->place(std::make_unique<SegmentedPillControl>());
    // As the filter graph's header uses it: its three views.
    auto& locale = LocaleManager::getInstance();
    selector.setSegments({locale.getString("convo_target_short"), locale.getString("convo_filter_short"),
                          locale.getString("convo_hearing_test_short")});
    // Indices count from 0, so 1 selects the "convo_filter_short" segment. The segments are set
    // first so that the index refers to an existing one.
    selector.setSelectedIndex(1);
    return preview;
}
} // namespace DialogPreviews
