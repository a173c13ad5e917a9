#pragma once

/** A component that can say how tall it wants to be at a given width (wrapped text, for example),
    so that its owner can lay out a column of them. */
class PreferredHeightComponent
{
public:
    virtual ~PreferredHeightComponent() = default;
    virtual int getPreferredHeightForWidth(int width) const = 0;
};
