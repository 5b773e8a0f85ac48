/*
 * Counts lock acquisitions by defining the four pthread locking functions in the test program
 * itself. Each definition first notes one lock on the calling thread's counter and then forwards
 * to glibc's own implementation. It reaches that implementation through a versioned symbol, so the
 * call does not come back into the hook.
 */
#include "tests/support/LockCounter.h"

#include <pthread.h>

namespace
{
    inline void noteLock() noexcept { zyr::test::ScopedLockCounter::note(); }
}

// Reports the compile-time switch, so tests can skip their lock checks where the hooks are not
// built.
bool zyr::test::lockCountingAvailable() { return ZYR_COUNT_THREAD_EVENTS != 0; }

#if ZYR_COUNT_THREAD_EVENTS

// glibc's own entry points under their second names (kept for old binaries, hence the version
// tags); calls inside glibc never reach these hooks.
extern "C"
{
    // Each pair binds a local name to glibc's versioned symbol. Calling pthread_mutex_lock by name
    // here would resolve to the hook below and recurse.
    int realMutexLock (pthread_mutex_t*);
    __asm__ (".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    int realMutexTrylock (pthread_mutex_t*);
    __asm__ (".symver realMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");
    int realRwlockRdlock (pthread_rwlock_t*);
    __asm__ (".symver realRwlockRdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
    int realRwlockWrlock (pthread_rwlock_t*);
    __asm__ (".symver realRwlockWrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

    // Default visibility keeps the symbol exported from the program, so a plug-in loaded into it
    // binds to this hook.
    __attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        noteLock();
        return realMutexLock (mutex);
    }

    __attribute__ ((visibility ("default"))) int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        // The note comes before the call, so a trylock that fails is still counted.
        noteLock();
        return realMutexTrylock (mutex);
    }

    __attribute__ ((visibility ("default"))) int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        noteLock();
        return realRwlockRdlock (lock);
    }

    __attribute__ ((visibility ("default"))) int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        noteLock();
        return realRwlockWrlock (lock);
    }
}

#endif
