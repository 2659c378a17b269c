// The dots come in the answer's colour, half a second apart, after the first half second.
#include "conversation/wait_indicator.h"

#include "runtime/console.h"

namespace {
constexpr int kTicksPerDot = 5;
}

void WaitIndicator::Waiting() {
  if (++ticks_ % kTicksPerDot != 0 || !TheConsole().UserAtConsole()) return;
  SetTextColor(kGreen);
  ShowText(".");
  shown_ = true;
}

void WaitIndicator::WaitOver() {
  if (shown_) ShowLine("");
  shown_ = false;
  ticks_ = 0;
}
