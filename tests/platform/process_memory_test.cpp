#include "platform/process_memory.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/sanitizers.hpp"

namespace cdmenu::platform {
namespace {

// The memory the C library holds free for the next allocations.
std::size_t free_in_heap() {
  return mallinfo2().fordblks;
}

// Allocates, fills and frees `size` bytes, and says whether the freed block stayed with the
// process.
bool freed_block_is_kept(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) return false;
  std::memset(block, 1, size);
  const std::size_t before = free_in_heap();
  std::free(block);
  return free_in_heap() >= before + size;
}

// Exit codes of the child that checks the policy.
enum : int { kBothHold = 0, kPageGivenBack = 1, kHugeBlockKept = 2 };

// In a child process, as the policy is the whole process's and this test process's own
// allocations have already shaped glibc's self-adjusting sizes.
TEST(KeepFreedMemory, APageSizedBlockIsKeptAndABlockAboveTheBoundIsGivenBack) {
  if (test_support::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer brings its own allocator";
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    keep_freed_memory_for_reuse();
    // A results page of a few megabytes, and a block well past the bound.
    if (!freed_block_is_kept(std::size_t{4} << 20)) ::_exit(kPageGivenBack);
    if (freed_block_is_kept(kKeptFreedMemory * 2)) ::_exit(kHugeBlockKept);
    ::_exit(kBothHold);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kBothHold)
      << "1: a freed 4 MB block went back to the system; 2: a freed block of twice the bound "
         "stayed";
}

}  // namespace
}  // namespace cdmenu::platform
