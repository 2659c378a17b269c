// What the compiler expects from a C and C++ library, for the freestanding DOS build: the memory
// functions it calls for copies, and the hooks of static objects and abstract classes.
#include <cstddef>

#include "runtime/platform.h"

// Plain loops, kept from being turned back into calls of the very functions they implement.
#define MELLORK_PLAIN_LOOPS __attribute__((optimize("no-tree-loop-distribute-patterns")))

extern "C" {

MELLORK_PLAIN_LOOPS void* memcpy(void* target, const void* source, std::size_t count) {
  char* to = static_cast<char*>(target);
  const char* from = static_cast<const char*>(source);
  while (count-- > 0) *to++ = *from++;
  return target;
}

MELLORK_PLAIN_LOOPS void* memmove(void* target, const void* source, std::size_t count) {
  char* to = static_cast<char*>(target);
  const char* from = static_cast<const char*>(source);
  if (to < from) return memcpy(target, source, count);
  while (count-- > 0) to[count] = from[count];
  return target;
}

MELLORK_PLAIN_LOOPS void* memset(void* target, int byte, std::size_t count) {
  char* to = static_cast<char*>(target);
  while (count-- > 0) *to++ = static_cast<char>(byte);
  return target;
}

MELLORK_PLAIN_LOOPS int memcmp(const void* a, const void* b, std::size_t count) {
  const unsigned char* left = static_cast<const unsigned char*>(a);
  const unsigned char* right = static_cast<const unsigned char*>(b);
  for (; count > 0; --count, ++left, ++right) {
    if (*left != *right) return *left < *right ? -1 : 1;
  }
  return 0;
}

MELLORK_PLAIN_LOOPS std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Static objects are never destroyed: the program ends through DOS, which frees its memory.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

void __cxa_pure_virtual() { platform::Exit(255); }
}
