#pragma once

#include "tests/support/ThreadEventCounter.h"

// Counts heap allocations made by the calling thread while armed: operator new in all its forms
// and the C allocation functions. Defined in the test program and exported, so a plug-in loaded
// into it allocates through the same counter.
namespace zyr::test
{
    // False in sanitizer builds, whose own allocator replaces ours, and wherever ZYR_NO_COUNTERS
    // leaves the counting out.
    bool allocationCountingAvailable();

    using ScopedAllocationCounter = ScopedThreadEventCounter<struct Allocations>;
}
