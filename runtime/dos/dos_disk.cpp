// DOS handle calls: 3Dh open, 3Ch create, 3Fh read, 40h write (with no bytes it cuts the file at
// the file pointer), 42h move the file pointer, 68h commit, 3Eh close.
#include "dos_disk.h"

#include "dos_calls.h"
#include "dos_errors.h"

namespace {

constexpr std::uint16_t kOpenForReading = 0x3D00;
constexpr std::uint16_t kOpenForReadingAndWriting = 0x3D02;
constexpr std::uint16_t kCreate = 0x3C00;
constexpr std::uint16_t kRead = 0x3F00;
constexpr std::uint16_t kWrite = 0x4000;
constexpr std::uint16_t kSeekFromStart = 0x4200;
constexpr std::uint16_t kSeekFromEnd = 0x4202;
constexpr std::uint16_t kCommit = 0x6800;
constexpr std::uint16_t kClose = 0x3E00;
constexpr std::uint16_t kInvalidFunction = 1;  // commit before DOS 3.3
// One transfer moves at most this many bytes; longer ones are split.
constexpr std::size_t kLargestTransfer = 0x8000;

RunError Open(std::uint16_t function, const Text& name, FileId& file) {
  DosRegisters registers;
  registers.ax = function;
  registers.dx = Offset(name.c_str());
  if (!CallDos(registers)) return OpenError(registers.ax);
  file = registers.ax;
  return RunError::None;
}

RunError Seek(std::uint16_t function, FileId file, std::uint32_t offset, std::uint32_t& position) {
  DosRegisters registers;
  registers.ax = function;
  registers.bx = static_cast<std::uint16_t>(file);
  registers.cx = static_cast<std::uint16_t>(offset >> 16);
  registers.dx = static_cast<std::uint16_t>(offset);
  if (!CallDos(registers)) return TransferError(registers.ax);
  position = static_cast<std::uint32_t>(registers.dx) << 16 | registers.ax;
  return RunError::None;
}

RunError SeekTo(FileId file, std::uint64_t offset) {
  std::uint32_t position = 0;
  return Seek(kSeekFromStart, file, static_cast<std::uint32_t>(offset), position);
}

// Reads or writes at the file pointer; done is the number of bytes DOS moved.
RunError Transfer(std::uint16_t function, FileId file, const char* data, std::size_t length,
                  std::size_t& done) {
  DosRegisters registers;
  registers.ax = function;
  registers.bx = static_cast<std::uint16_t>(file);
  registers.cx = static_cast<std::uint16_t>(length);
  registers.dx = Offset(data);
  if (!CallDos(registers)) return TransferError(registers.ax);
  done = registers.ax;
  return RunError::None;
}

// A write that DOS takes only in part has met a full disk; written counts what it took.
RunError WriteCounting(FileId file, std::uint64_t offset, const char* data, std::size_t length,
                       std::size_t& written) {
  RunError error = SeekTo(file, offset);
  while (error == RunError::None && written < length) {
    const std::size_t rest = length - written;
    const std::size_t part = rest < kLargestTransfer ? rest : kLargestTransfer;
    std::size_t done = 0;
    error = Transfer(kWrite, file, data + written, part, done);
    written += done;
    if (error == RunError::None && done < part) error = RunError::DiskFull;
  }
  return error;
}

}  // namespace

RunError DosDisk::OpenForReading(const Text& name, FileId& file) {
  return Open(kOpenForReading, name, file);
}

RunError DosDisk::OpenForUpdate(const Text& name, FileId& file) {
  const RunError error = Open(kOpenForReadingAndWriting, name, file);
  return error == RunError::FileNotFound ? Open(kCreate, name, file) : error;
}

RunError DosDisk::ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                         std::size_t& got) {
  const RunError error = SeekTo(file, offset);
  if (error != RunError::None) return error;
  return Transfer(kRead, file, buffer, length < kLargestTransfer ? length : kLargestTransfer, got);
}

// DOS runs one program at a time, so the end found by the seek is still the end when writing.
RunError DosDisk::Append(FileId file, const char* data, std::size_t length, std::uint64_t& start,
                         std::size_t& written) {
  written = 0;
  std::uint32_t end = 0;
  const RunError error = Seek(kSeekFromEnd, file, 0, end);
  if (error != RunError::None) return error;
  start = end;
  return WriteCounting(file, start, data, length, written);
}

RunError DosDisk::WriteAt(FileId file, std::uint64_t offset, const char* data, std::size_t length) {
  std::size_t written = 0;
  return WriteCounting(file, offset, data, length, written);
}

RunError DosDisk::Size(FileId file, std::uint64_t& size) {
  std::uint32_t end = 0;
  const RunError error = Seek(kSeekFromEnd, file, 0, end);
  size = end;
  return error;
}

RunError DosDisk::Truncate(FileId file, std::uint64_t size) {
  RunError error = SeekTo(file, size);
  std::size_t written = 0;
  if (error == RunError::None) error = Transfer(kWrite, file, nullptr, 0, written);
  return error;
}

RunError DosDisk::Sync(FileId file) {
  DosRegisters registers;
  registers.ax = kCommit;
  registers.bx = static_cast<std::uint16_t>(file);
  if (CallDos(registers) || registers.ax == kInvalidFunction) return RunError::None;
  return TransferError(registers.ax);
}

RunError DosDisk::Close(FileId file) {
  DosRegisters registers;
  registers.ax = kClose;
  registers.bx = static_cast<std::uint16_t>(file);
  return CallDos(registers) ? RunError::None : TransferError(registers.ax);
}
