// A first-fit heap of blocks that each start with their size; free neighbours are merged while a
// search passes them. A reserve block is given back when the heap is full, so that the error stop
// "Out of string space" can still build its report and close the files.
#include "dos_heap.h"

#include <cstdint>
#include <new>

#include "dos_start.h"
#include "runtime/platform.h"

namespace {

struct Block {
  std::uint16_t size;  // of the whole block, header included, a multiple of 4
  std::uint16_t used;
};

constexpr std::size_t kHeader = sizeof(Block);
constexpr std::size_t kReserveSize = 1024;
// A bigger request cannot be met in one segment; it is refused before the size arithmetic.
constexpr std::size_t kLargestRequest = 0xF000;

Block* first = nullptr;
Block* limit = nullptr;
void* reserve = nullptr;
std::new_handler newHandler = nullptr;

Block* Next(Block* block) {
  return reinterpret_cast<Block*>(reinterpret_cast<char*>(block) + block->size);
}

void MergeFreeFollowers(Block* block) {
  for (Block* next = Next(block); next != limit && !next->used; next = Next(block))
    block->size += next->size;
}

// The whole block's size for a request, header included.
std::size_t BlockSize(std::size_t bytes) { return (bytes + kHeader + 3) & ~std::size_t{3}; }

// Leaves the block need bytes long, the rest a free block of its own where there is room for one.
void KeepOnly(Block* block, std::size_t need) {
  if (block->size - need < 2 * kHeader) return;
  Block* rest = reinterpret_cast<Block*>(reinterpret_cast<char*>(block) + need);
  rest->size = static_cast<std::uint16_t>(block->size - need);
  rest->used = 0;
  block->size = static_cast<std::uint16_t>(need);
}

void* Allocate(std::size_t bytes) {
  if (bytes > kLargestRequest) return nullptr;
  const std::size_t need = BlockSize(bytes);
  for (Block* block = first; block != limit; block = Next(block)) {
    if (block->used) continue;
    MergeFreeFollowers(block);
    if (block->size < need) continue;
    KeepOnly(block, need);
    block->used = 1;
    return block + 1;
  }
  return nullptr;
}

}  // namespace

bool StartHeap() {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(heap_start);
  const std::uintptr_t end = (dos_stack_top - kStackSize) & ~std::uintptr_t{3};
  if (dos_stack_top < kStackSize || end <= start + kReserveSize + kHeader) return false;
  first = reinterpret_cast<Block*>(start);
  limit = reinterpret_cast<Block*>(end);
  first->size = static_cast<std::uint16_t>(end - start);
  first->used = 0;
  reserve = Allocate(kReserveSize);
  return true;
}

bool GrowInPlace(void* memory, std::size_t bytes) {
  if (bytes > kLargestRequest) return false;
  Block* block = static_cast<Block*>(memory) - 1;
  const std::size_t had = block->size;
  MergeFreeFollowers(block);
  const std::size_t need = BlockSize(bytes);
  KeepOnly(block, block->size < need ? had : need);
  return block->size >= need;
}

namespace std {
new_handler set_new_handler(new_handler handler) noexcept {
  const new_handler previous = newHandler;
  newHandler = handler;
  return previous;
}
}  // namespace std

// The handler does not return (it stops the program); without one the program cannot go on.
void* operator new(std::size_t bytes) {
  void* memory = Allocate(bytes);
  if (memory != nullptr) return memory;
  operator delete(reserve);
  reserve = nullptr;
  if (newHandler != nullptr) newHandler();
  for (;;) platform::Exit(255);
}

void operator delete(void* memory) noexcept {
  if (memory != nullptr) (static_cast<Block*>(memory) - 1)->used = 0;
}

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
