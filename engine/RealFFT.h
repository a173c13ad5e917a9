#pragma once
// The engine's real FFT instance. Each instance is used by one thread only.

namespace onyr
{

struct RealFFT
{
    int size = 0;
};

} // namespace onyr
