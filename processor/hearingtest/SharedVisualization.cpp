/*
 * Holds the process-wide ring, built once, thread-safely, on first use.
 */
#include "processor/hearingtest/SharedVisualization.h"

namespace SharedVisualization
{
TYSharedFFTBuffer& TYSharedFFTBuffer::getInstance()
{
    static TYSharedFFTBuffer ring;
    return ring;
}
} // namespace SharedVisualization
