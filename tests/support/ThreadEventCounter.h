#pragma once

#include <cstdint>

// Sanitizer runtimes own malloc and the pthread locks themselves; ZYR_NO_COUNTERS leaves the
// counting out as well (the LeakSanitizer build of the hosted tests).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(ZYR_NO_COUNTERS)
 #define ZYR_COUNT_THREAD_EVENTS 0
#else
 #define ZYR_COUNT_THREAD_EVENTS 1
#endif

namespace zyr::test
{
    // Counts events of one kind (allocations, locks) that the calling thread makes while a counter
    // is alive. The hooks that see the events are defined in the test program and call note().
    template <typename Kind>
    class ScopedThreadEventCounter
    {
    public:
        ScopedThreadEventCounter() : before (events.count) { ++events.armed; }
        ~ScopedThreadEventCounter() { --events.armed; }

        int64_t count() const { return events.count - before; }

        static void note() noexcept
        {
            if (events.armed > 0)
                ++events.count;
        }

    private:
        struct Events
        {
            int armed = 0;
            int64_t count = 0;
        };

        // Constant-initialised TLS of the test program: reading it never allocates or locks.
        static inline thread_local Events events {};

        int64_t before;
    };
}
