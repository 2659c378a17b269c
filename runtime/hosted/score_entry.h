// The type of one score table entry where memory is plentiful. Included by
// conversation/score_table.h.
#pragma once

using ScoreEntry = int;
