#include "platform/process_memory.hpp"

#include <malloc.h>

namespace cdmenu::platform {

void keep_freed_memory_for_reuse() {
  // Both calls only fail for values out of glibc's range, which these are not; a C library
  // without them keeps its own policy, which is correct, only slower.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kKeptFreedMemory));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreedMemory));
}

}  // namespace cdmenu::platform
