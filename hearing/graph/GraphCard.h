#pragma once
// The card look of the response graph and of its settings popover: a rounded, filled panel with
// the default panel colours and a 1.4 px border.

#include "ui/widgets/RoundedPanelBase.h"

class GraphCard : public RoundedPanelBase
{
protected:
    GraphCard()
    {
        cornerRadius = 15.0f;
        backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
        borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
        borderThickness = 1.4f;
        transparentBackground = false;
        useMobileBacking = true;
    }
};
