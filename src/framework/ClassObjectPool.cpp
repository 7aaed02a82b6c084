#include "framework/ClassObjectPool.h"

// Under AddressSanitizer its own allocator holds the memory, so there is nothing to trim, and
// glibc's unused allocator would be set up by the first trim, racily when two threads trim at once.
#if defined(__SANITIZE_ADDRESS__)
#define RP_TRIM_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RP_TRIM_MALLOC 0
#endif
#endif
#if !defined(RP_TRIM_MALLOC) && defined(__GLIBC__)
#define RP_TRIM_MALLOC 1
#endif

#if RP_TRIM_MALLOC
#include <malloc.h>
#endif

namespace rp {

void ClassObjectPool::ReclaimFreedMemory()
{
#if RP_TRIM_MALLOC
    malloc_trim(0);
#endif
}

} // namespace rp
