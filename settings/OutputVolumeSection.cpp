/*
 * Builds each host's preset from the struct's defaults, overriding only what differs.
 */
#include "settings/OutputVolumeSection.h"

OutputVolumeOptions OutputVolumeOptions::playerPopup()
{
    OutputVolumeOptions o;
    o.orientation = Orientation::vertical;
    return o;
}

OutputVolumeOptions OutputVolumeOptions::deviceSheet()
{
    OutputVolumeOptions o;
    o.muteReadAtPaint = true;
    o.sliderTooltip = false;
    o.syncWhenShown = false;
    return o;
}

OutputVolumeOptions OutputVolumeOptions::settingsDrawer()
{
    // Changing the sheet's options changes the drawer's too.
    return deviceSheet();
}
