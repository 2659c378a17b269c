// How much working memory the machine can still give the program, so that a cache that would not
// fit is never built. Each platform folder supplies it.
#pragma once

#include <cstdint>

std::uint64_t AvailableMemoryBytes();
