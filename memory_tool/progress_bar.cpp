// The bar is cleared again at the end, so the terminal keeps only the command's own messages.
#include "memory_tool/progress_bar.h"

#include "runtime/tool_output.h"

namespace {
// Measured in the units the caller counts in: a total below 16,777,216 never draws a bar.
constexpr std::uint64_t kWorthShowing = 16 << 20;
constexpr int kBarWidth = 30;
}  // namespace

ProgressBar::ProgressBar(const Text& title, std::uint64_t total)
    : title_(title), total_(total), shown_(total >= kWorthShowing && MessagesAtTerminal()) {
  // Draws the empty bar at once, since shownPercent_ starts at -1 and so differs from 0.
  Advance(0);
}

ProgressBar::~ProgressBar() {
  if (shown_) WriteMessageInPlace("");
}

void ProgressBar::Advance(std::uint64_t amount) {
  done_ += amount;
  if (!shown_) return;
  // Overshooting stays at 100, and total_ cannot be zero here because shown_ requires a large one.
  const int percent = static_cast<int>(done_ >= total_ ? 100 : done_ * 100 / total_);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  // Rounds down, so 99 percent fills 29 places and only 100 fills all 30.
  const int filled = percent * kBarWidth / 100;
  WriteMessageInPlace(title_ + " [" + Text(static_cast<std::size_t>(filled), '#') +
                      Text(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " +
                      std::to_string(percent) + "%");
}
