// The score table's choice: positive scores only, the best first, ties to the lower line.
#include "reply/score_table.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(ScoreTable, BestFewOrdersByScoreThenLine) {
  ScoreTable scores;
  const int entries[] = {ScoreTable::kNeverAnswer, 3, 0, 9, 3, 9, -1, 5};
  for (Count c = 1; c <= 8; ++c) scores.Entry(c) = entries[c - 1];
  List<Count> best;
  scores.BestFew(8, 4, best);
  EXPECT_EQ(best, (List<Count>{4, 6, 8, 2}));
  scores.BestFew(5, 10, best);
  EXPECT_EQ(best, (List<Count>{4, 2, 5}));
  EXPECT_EQ(scores.BestUpTo(8), 4);
  EXPECT_EQ(scores.BestUpTo(3), 2);
  EXPECT_EQ(scores.BestUpTo(1), 0);
}

TEST(ScoreTable, AddGrowsTheTableAndStopsAtTheLargestScore) {
  ScoreTable scores;
  const ScoreEntry most = std::numeric_limits<ScoreEntry>::max();
  scores.Add(3, 6);
  scores.Add(3, 3);
  scores.Add(5, most - 1);
  // The sum passes the largest entry value by 299 and is held there instead of wrapping.
  scores.Add(5, 300);
  EXPECT_EQ(scores.Score(3), 9);
  EXPECT_EQ(scores.Score(4), 0);
  EXPECT_EQ(scores.Score(5), most);
}

}  // namespace
