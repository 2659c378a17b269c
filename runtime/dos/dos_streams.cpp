// Reads and writes on handles 0 and 1 with the DOS handle functions; DOS reports the end of a file
// as a read of no bytes.
#include "dos_streams.h"

#include "dos_calls.h"
#include "dos_errors.h"

namespace {
constexpr std::uint16_t kRead = 0x3F00;
constexpr std::uint16_t kWrite = 0x4000;
constexpr std::uint16_t kStandardInput = 0;
constexpr std::uint16_t kStandardOutput = 1;
constexpr std::size_t kLargestTransfer = 0x8000;
}  // namespace

RunError DosStreams::ReadInput(char* buffer, std::size_t capacity, std::size_t& got) {
  DosRegisters registers;
  registers.ax = kRead;
  registers.bx = kStandardInput;
  registers.cx =
      static_cast<std::uint16_t>(capacity < kLargestTransfer ? capacity : kLargestTransfer);
  registers.dx = Offset(buffer);
  if (!CallDos(registers)) return TransferError(registers.ax);
  got = registers.ax;
  return RunError::None;
}

// A file or device that takes fewer bytes than given is full.
RunError DosStreams::WriteOutput(const char* data, std::size_t length) {
  while (length > 0) {
    const std::size_t part = length < kLargestTransfer ? length : kLargestTransfer;
    DosRegisters registers;
    registers.ax = kWrite;
    registers.bx = kStandardOutput;
    registers.cx = static_cast<std::uint16_t>(part);
    registers.dx = Offset(data);
    if (!CallDos(registers)) return TransferError(registers.ax);
    if (registers.ax < part) return RunError::DiskFull;
    data += part;
    length -= part;
  }
  return RunError::None;
}
