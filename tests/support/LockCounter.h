#pragma once

#include "tests/support/ThreadEventCounter.h"

// Counts the mutex and read-write lock acquisitions (pthread_mutex_lock and _trylock,
// pthread_rwlock_rdlock and _wrlock) that the calling thread makes while armed. Defined in the test
// program and exported, so a plug-in loaded into it locks through the same counter. Spin locks
// built on atomics are invisible to it.
namespace zyr::test
{
    // False in sanitizer builds, whose runtimes intercept these functions themselves, and wherever
    // ZYR_NO_COUNTERS leaves the counting out.
    bool lockCountingAvailable();

    using ScopedLockCounter = ScopedThreadEventCounter<struct Locks>;
}
