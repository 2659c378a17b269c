// How many bytes one ReadFile or WriteFile call takes on: the Win32 disk and standard streams
// loop over longer transfers in pieces that a DWORD count holds.
#pragma once

#include <windows.h>

#include <cstddef>

inline DWORD TransferSize(std::size_t length) {
  constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;
  return static_cast<DWORD>(length < kMaxTransfer ? length : kMaxTransfer);
}
