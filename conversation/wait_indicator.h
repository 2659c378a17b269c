// A row of dots on the console while an answer waits for the memory index, shown only to a user at
// the console and only once the wait is longer than a moment, so redirected output stays as it was.
#pragma once

class WaitIndicator {
 public:
  // One tick per tenth of a second of waiting.
  void Tick();
  // Ends the row of dots, when one was shown, so that the answer starts on a line of its own.
  void Finish();

 private:
  int ticks_ = 0;
  bool shown_ = false;
};
