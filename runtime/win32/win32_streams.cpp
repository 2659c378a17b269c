// Reads and writes on the standard handles. The writer closing its end of a pipe is the end of
// the input, as end of file is for a file. A read that Ctrl+C cut short on the console checks for
// the break first and then reads on, as an interrupted read does on POSIX.
#include "runtime/win32/win32_streams.h"

#include <windows.h>

#include "runtime/stops.h"
#include "runtime/win32/transfer_size.h"
#include "runtime/win32/win32_errors.h"

namespace {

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
  for (;;) {
    DWORD count = 0;
    if (ReadFile(input, buffer, TransferSize(capacity), &count, nullptr)) {
      got = count;
      return RunError::None;
    }
    const DWORD error = GetLastError();
    if (IsEndOfInput(error)) return RunError::None;
    if (error != ERROR_OPERATION_ABORTED) return TransferError(error);
    CheckBreak();
  }
}

RunError Win32Streams::WriteOutput(const char* data, std::size_t length) {
  const HANDLE output = Standard(STD_OUTPUT_HANDLE);
  if (output == nullptr) return RunError::None;
  while (length > 0) {
    DWORD count = 0;
    if (!WriteFile(output, data, TransferSize(length), &count, nullptr))
      return TransferError(GetLastError());
    if (count == 0) return RunError::DeviceIoError;
    data += count;
    length -= count;
  }
  return RunError::None;
}
