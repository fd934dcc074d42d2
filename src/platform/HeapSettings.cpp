#include "platform/HeapSettings.h"

#include <cstdlib> // names the C library, so that __GLIBC__ is known below

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedHeap()
{
#if defined(__GLIBC__)
    constexpr int MB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * MB);
    mallopt(M_TRIM_THRESHOLD, 256 * MB);
#endif
}
