#pragma once

#include "ui/dialogs/DialogPillButtonLookAndFeel.h"

/** The pill look of the notice dialog's button and of the preset browser's own dialogs. It paints
    exactly like DialogPillButtonLookAndFeel (whose colour table it shares: transparent button
    colours, contrast text), but each dialog owns an instance of its own rather than sharing a
    static one. */
class PresetDialogPillButtonLookAndFeel : public DialogPillButtonLookAndFeel
{};
