#pragma once
// How the menu's process keeps the memory it frees.

#include <cstddef>

namespace cdmenu::platform {

// The most freed memory the process keeps for its next allocations, and the size from which
// a block is mapped on its own and given back as soon as it is freed.
inline constexpr std::size_t kKeptFreedMemory = std::size_t{32} << 20;

// Tells the C library to keep freed blocks below kKeptFreedMemory for reuse.
//
// The menu builds pages of a megabyte and more again and again (a search of the archive, of
// the issue), and reads catalogues of several megabytes. By default glibc maps such blocks
// on their own and unmaps them when freed, and gives a freed top of its heap back to the
// system, so the next page lands in fresh memory; having that mapped page by page costs
// more than building the page, most of all in a virtual machine. Called once, before
// anything is allocated in earnest; the sizes are fixed, so glibc no longer adjusts them.
void keep_freed_memory_for_reuse();

}  // namespace cdmenu::platform
