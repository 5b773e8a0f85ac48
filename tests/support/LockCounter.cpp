#include "tests/support/LockCounter.h"

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(ZYR_NO_COUNTERS)
 #define ZYR_COUNT_LOCKS 0
#else
 #define ZYR_COUNT_LOCKS 1
#endif

namespace
{
    // Initial-exec TLS in the executable: reading it takes no lock and allocates nothing.
    thread_local int armedDepth = 0;
    thread_local int64_t threadCount = 0;

    inline void noteLock() noexcept
    {
        if (armedDepth > 0)
            ++threadCount;
    }
}

namespace zyr::test
{
    bool lockCountingAvailable() { return ZYR_COUNT_LOCKS != 0; }

    ScopedLockCounter::ScopedLockCounter() : before (threadCount) { ++armedDepth; }
    ScopedLockCounter::~ScopedLockCounter() { --armedDepth; }
    int64_t ScopedLockCounter::count() const { return threadCount - before; }
}

#if ZYR_COUNT_LOCKS

// glibc's own entry points under their second names (kept for old binaries, hence the version
// tags); calls inside glibc never reach these hooks.
extern "C"
{
    int realMutexLock (pthread_mutex_t*);
    __asm__ (".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    int realMutexTrylock (pthread_mutex_t*);
    __asm__ (".symver realMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");
    int realRwlockRdlock (pthread_rwlock_t*);
    __asm__ (".symver realRwlockRdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
    int realRwlockWrlock (pthread_rwlock_t*);
    __asm__ (".symver realRwlockWrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

    __attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        noteLock();
        return realMutexLock (mutex);
    }

    __attribute__ ((visibility ("default"))) int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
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
