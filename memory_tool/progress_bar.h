// A progress bar on standard error for long work, shown only to a person at a terminal and only
// when there is enough work for it to be seen; it is redrawn when the percentage changes.
#pragma once

#include <cstdint>

#include "runtime/text.h"

class ProgressBar {
 public:
  ProgressBar(const Text& title, std::uint64_t total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Advance(std::uint64_t amount);

 private:
  Text title_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  int shownPercent_ = -1;
  bool shown_;
};
