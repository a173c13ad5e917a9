#pragma once
// The rounded panel behind the home and search cards: corner 15, the default panel colours, a
// 1.4-px border, the mobile backing and the theme's tinted gradient (0.8 to 0.3). Unless told
// otherwise it takes no mouse clicks: the owners hit-test the painted cards themselves.

#include "ui/widgets/RoundedPanelBase.h"

class PlayerHomeCardPanel : public RoundedPanelBase
{
public:
    explicit PlayerHomeCardPanel(bool takesClicks = false)
    {
        cornerRadius = 15.0f;
        backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
        borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
        borderThickness = 1.4f;
        useMobileBacking = true;
        useThemeTintGradient = true;
        themeTintStartAlpha = 0.8f;
        themeTintEndAlpha = 0.3f;
        if (!takesClicks)
            setInterceptsMouseClicks(false, false);
    }
};
