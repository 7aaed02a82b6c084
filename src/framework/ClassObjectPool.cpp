#include "framework/ClassObjectPool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rp {

void ClassObjectPool::ReclaimFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace rp
