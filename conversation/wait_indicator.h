// A row of dots on the console while an answer waits for the reply engine, shown only to a user at
// the console and only once the wait is longer than a moment, so redirected output stays as it was.
#pragma once

#include "reply/reply_engine.h"

class WaitIndicator : public ReplyProgress {
 public:
  // One tick per tenth of a second of waiting.
  void Waiting() override;
  // Ends the row of dots, when one was shown, so that the answer starts on a line of its own.
  void WaitOver() override;

 private:
  int ticks_ = 0;
  bool shown_ = false;
};
