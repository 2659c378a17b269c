// Lines are gathered into large writes; a line as large as a block goes out on its own, so that a
// huge line is never held twice.
#include "memory_tool/import_spool.h"

#include "memory_tool/tool_exit.h"
#include "runtime/tool_platform.h"

namespace {
constexpr std::size_t kBlockSize = 1 << 20;
const Text kLineEnd = "\r\n";
}  // namespace

ImportSpool::ImportSpool() {
  const RunError error = platform::CreateSpoolFile(file_);
  if (error != RunError::None) Fail(error);
}

ImportSpool::~ImportSpool() { TheDisk().Close(file_); }

void ImportSpool::Line(const Text& line) {
  if (line.size() >= kBlockSize) {
    Finish();
    Write(line.data(), line.size());
    Write(kLineEnd.data(), kLineEnd.size());
    return;
  }
  block_ += line;
  block_ += kLineEnd;
  if (block_.size() >= kBlockSize) Finish();
}

void ImportSpool::Finish() {
  Write(block_.data(), block_.size());
  block_.clear();
}

std::size_t ImportSpool::Read(std::uint64_t offset, char* buffer, std::size_t capacity) {
  std::size_t got = 0;
  RunError error = TheDisk().ReadAt(file_, offset, buffer, capacity, got);
  // Nobody else can reach the unnamed file, so a short one is a fault of the medium.
  if (error == RunError::None && got == 0 && offset < size_) error = RunError::DeviceIoError;
  if (error != RunError::None) Fail(error);
  return got;
}

void ImportSpool::Write(const char* data, std::size_t length) {
  if (length == 0) return;
  const RunError error = TheDisk().WriteAt(file_, size_, data, length);
  if (error != RunError::None) Fail(error);
  size_ += length;
}

void ImportSpool::Fail(RunError error) {
  FailTool(Text("the spool file in the temporary folder: ") + ErrorMessage(error));
}
