// A dialog as it must not be written: the check refuses the button texts handed to the dialog's
// show on line 8, the answer button's on line 11 and the summary's first line on line 12, and lets
// the keys, the end of a key and the unit through.
#include "ui/DialogFixture.h"

void DialogFixture::open()
{
    CustomConfirmDialog::show(this, text("playlist_delete_title"), text((kind + "_title").toRawUTF8()), {}, "OK",
                              "Cancel");
    CustomConfirmDialog::show(this, text("playlist_delete_title"), {}, {}, text("common_ok"), text("common_cancel"));
    DialogFrame::addAnswerButton(*this, okButton, "OK", look, [] {});
    summary.setLines("Audio", "-- kHz");
}
