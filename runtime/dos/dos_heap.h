// The heap of the DOS build: the free part of the program's segment between its data and its stack.
// operator new and delete live on it (dos_heap.cpp); the platform start sets it up.
#pragma once

#include <cstddef>

// Bytes kept for the stack below the top of the segment.
constexpr std::size_t kStackSize = 4096;

// Sets up the heap from the end of the image to kStackSize below the stack top; false when nothing
// would be left for it.
bool StartHeap();
