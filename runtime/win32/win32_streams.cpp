// Reads and writes on the standard handles. The writer closing its end of a pipe is the end of
// the input, as end of file is for a file.
#include "runtime/win32/win32_streams.h"

#include <windows.h>

#include "runtime/win32/win32_errors.h"

namespace {

constexpr std::size_t kMaxTransfer = 1u << 30;

HANDLE Standard(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool IsEndOfInput(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF; }

}  // namespace

RunError Win32Streams::ReadInput(char* buffer, std::size_t capacity, std::size_t& got) {
  got = 0;
  const HANDLE input = Standard(STD_INPUT_HANDLE);
  if (input == nullptr) return RunError::None;
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(capacity < kMaxTransfer ? capacity : kMaxTransfer);
  if (!ReadFile(input, buffer, wanted, &count, nullptr)) {
    const DWORD error = GetLastError();
    return IsEndOfInput(error) ? RunError::None : TransferError(error);
  }
  got = count;
  return RunError::None;
}

RunError Win32Streams::WriteOutput(const char* data, std::size_t length) {
  const HANDLE output = Standard(STD_OUTPUT_HANDLE);
  if (output == nullptr) return RunError::None;
  while (length > 0) {
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(length < kMaxTransfer ? length : kMaxTransfer);
    if (!WriteFile(output, data, wanted, &count, nullptr)) return TransferError(GetLastError());
    if (count == 0) return RunError::DeviceIoError;
    data += count;
    length -= count;
  }
  return RunError::None;
}
