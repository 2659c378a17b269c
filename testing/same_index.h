// Whether two memory caches hold the same lines: the same breaks, the same words by their bytes
// (two caches may number them differently) and the same lines fetched from the file.
#pragma once

#include "reply/fast/memory_cache.h"

void ExpectSameLines(const MemoryCache& caught, const MemoryCache& fresh);
