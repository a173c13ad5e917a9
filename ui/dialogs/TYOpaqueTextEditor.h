#pragma once
// The hearing-test line's single-line field that paints its own text, placeholder and caret bar
// (the saved-test card's inline rename). It is the kit's opaque text editor: the owner sets the
// painted text colour with setPaintTextColour and the placeholder with setHint.

#include "ui/dialogs/OpaqueTextEditor.h"

using TYOpaqueTextEditor = OpaqueTextEditor;
