#pragma once

namespace tessaly::plugin
{
/** While it lives, a process that names no X display (DISPLAY unset or empty) names one that
    cannot be opened ("none"), so that the framework, which opens display :0 when none is named,
    opens none: a plug-in in a host with no display (a batch render) then neither draws on nor
    depends on an X server that nobody gave it, whose end would end the host ("X connection to
    :0.0 broken"). A named display is left as it is. The name is put back as it was on
    destruction. The framework opens its display once, when its message thread starts: inside the
    first instance the factory makes, which is where this is held. */
class NoFallbackDisplay
{
public:
    NoFallbackDisplay();
    ~NoFallbackDisplay();
    NoFallbackDisplay(const NoFallbackDisplay&) = delete;
    NoFallbackDisplay& operator=(const NoFallbackDisplay&) = delete;

    /** The name given while no display is named. */
    static constexpr const char* unopenable = "none";

private:
    bool named = false;
    bool wasEmpty = false;
};
} // namespace tessaly::plugin
