#pragma once
// An included file that is neither .cpp nor .h: its reads count as well.
#include "app/TricksDetail.ipp.txt"
