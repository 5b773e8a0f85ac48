/*
 * Replaces the C allocation functions and every global operator new and delete with versions that
 * call the glibc internals directly, noting each allocation with ScopedAllocationCounter::note
 * first. The C functions carry default visibility, so a plug-in loaded into the test program
 * resolves its calls to them as well. Frees and deletes go straight to __libc_free and are not
 * counted. Without ZYR_COUNT_THREAD_EVENTS none of this is compiled, and
 * allocationCountingAvailable then returns false.
 */
#include "tests/support/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
    inline void noteAllocation() noexcept { zyr::test::ScopedAllocationCounter::note(); }
}

bool zyr::test::allocationCountingAvailable() { return ZYR_COUNT_THREAD_EVENTS != 0; }

#if ZYR_COUNT_THREAD_EVENTS

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    __attribute__ ((visibility ("default"))) void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    __attribute__ ((visibility ("default"))) void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    __attribute__ ((visibility ("default"))) void* realloc (void* pointer, size_t size)
    {
        // Each realloc call is counted, whatever pointer and size it is given.
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    __attribute__ ((visibility ("default"))) void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    __attribute__ ((visibility ("default"))) void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    __attribute__ ((visibility ("default"))) int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        void* p = __libc_memalign (alignment, size);

        // On failure *result is left untouched, because posix_memalign reports errors only through
        // its return value.
        if (p == nullptr)
            return 12; // ENOMEM

        *result = p;
        return 0;
    }

    __attribute__ ((visibility ("default"))) void free (void* pointer) { __libc_free (pointer); }
}

namespace
{
    // A size of 0 becomes 1, so even an empty new gets a block of its own. A failed malloc throws
    // bad_alloc, as the throwing forms of operator new must.
    void* allocate (std::size_t size)
    {
        noteAllocation();

        if (void* p = __libc_malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();

        // The align_val_t value is the alignment in bytes and is passed on as memalign's first
        // argument.
        if (void* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms count in the same way, but they return null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

// Every form of delete, sized or aligned, goes to __libc_free, which takes both the malloc and the
// memalign blocks allocated above.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }

#endif
