// The type of one score table entry in the DOS build: scores fit 16 bits (a break is -30000, a word
// found adds at most 3 points), and two bytes an entry let the table, which shares the program's
// 64 KB segment, hold twice the lines. Included by conversation/score_table.h.
#pragma once

#include <cstdint>

using ScoreEntry = std::int16_t;
