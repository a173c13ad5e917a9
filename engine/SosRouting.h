#pragma once
// Left/right or mid/side routing shared by the engine's filter stages.

namespace onyr
{

struct SosRouting
{
    bool midSide = false;
    bool angleMode = false;
    float angle = 0.0f;
    float blend = 0.0f;
};

} // namespace onyr
