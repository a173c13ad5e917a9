#pragma once

#include "ui/backgrounds/AnimatedBackground.h"

#include <functional>

/** The base of every background the style factory builds except the two atmospheric ones: the
    pattern, light, grain and spectrum styles, the crossfeed picture and the hero picture. It adds
    to the animated background the hook through which a background tells its host that its look
    changed outside its own timer (a recoloured picture arrived), so a host showing a still
    snapshot takes it again. */
class BackgroundStyleBase : public AnimatedBackground
{
public:
    using AnimatedBackground::AnimatedBackground;
    ~BackgroundStyleBase() override = default;

    /** Called by the background when its picture changed outside its timer; set by the host. */
    std::function<void()> onContentChanged;

protected:
    void notifyContentChanged()
    {
        if (onContentChanged)
            onContentChanged();
    }
};
