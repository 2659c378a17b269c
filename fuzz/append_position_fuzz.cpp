// Fuzzes appending through the channels on the in-memory disk against a plain model of the file: a
// channel writes at the first 0x1A among the last 128 bytes, or at the end, and each further line
// right after its last one, unless another writer wrote meanwhile; then it finds the place anew.
// A write that fails, at once or after part of its bytes, must leave the file as it was.
#include "fuzz/fuzz_check.h"
#include "runtime/channels.h"
#include "testing/test_runtime.h"

namespace {

const Text kName = "F";

std::size_t ModelPosition(const Text& file) {
  const std::size_t mark = file.find('\x1A', file.size() < 128 ? 0 : file.size() - 128);
  return mark == Text::npos ? file.size() : mark;
}

void WriteOver(Text& file, std::size_t position, const Text& bytes) {
  if (file.size() < position + bytes.size()) file.resize(position + bytes.size());
  file.replace(position, bytes.size(), bytes);
}

// Lines never hold an end mark: typed ones have it made a blank, and read ones end before it.
Text LineFrom(FuzzInput& input) {
  Text line = input.Bytes(input.Byte() % 48);
  for (char& byte : line) {
    if (byte == '\x1A') byte = ' ';
  }
  return line;
}

class Scenario {
 public:
  Scenario(FuzzInput& input, TestRuntime& runtime) : input_(input), runtime_(runtime) {
    file_ = input.Bytes(input.Byte() * 2);
    runtime.disk.files[kName] = file_;
  }

  // One step on the file; false once a failed write has ended the program.
  bool Step() {
    switch (input_.Byte() % 5) {
      case 0: Open(); return true;
      case 1: WriteHeld(LineFrom(input_)); return true;
      case 2: WriteOther(LineFrom(input_)); return true;
      case 3:
        CloseChannel(held_);
        open_ = false;
        return true;
      default: return !FailHeld(LineFrom(input_));
    }
  }

  const Text& File() const { return file_; }

 private:
  void Open() {
    if (open_) return;
    held_ = FreeChannel();
    OpenForAppending(kName, held_);
    open_ = true;
    othersWrote_ = false;
    position_ = ModelPosition(file_);
  }

  void WriteHeld(const Text& line) {
    if (!open_) return;
    WriteChannelLine(held_, line);
    if (othersWrote_) position_ = ModelPosition(file_);
    othersWrote_ = false;
    WriteOver(file_, position_, line + "\r\n");
    position_ += line.size() + 2;
  }

  void WriteOther(const Text& line) {
    const Channel other = FreeChannel();
    OpenForAppending(kName, other);
    WriteChannelLine(other, line);
    CloseChannel(other);
    WriteOver(file_, ModelPosition(file_), line + "\r\n");
    othersWrote_ = true;
  }

  // Returns whether the write was made to fail, which ends the program with the file unchanged.
  bool FailHeld(const Text& line) {
    if (!open_) return false;
    const unsigned how = input_.Byte();
    if (how & 1) runtime_.disk.FailOn(DiskOperation::Sync, RunError::DeviceIoError);
    else runtime_.disk.FailOn(DiskOperation::WriteAt, RunError::DiskFull, 0, (how >> 1) % (line.size() + 2));
    Require(ExitStatusOf([&] { WriteChannelLine(held_, line); }) == 255, "a failed write is an error stop");
    Require(runtime_.disk.OpenCount() == 0, "the stop closes every channel");
    return true;
  }

  FuzzInput& input_;
  TestRuntime& runtime_;
  Text file_;
  Channel held_ = 0;
  bool open_ = false;
  bool othersWrote_ = false;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  TestRuntime runtime;
  Scenario scenario(input, runtime);
  while (!input.Empty()) {
    const bool running = scenario.Step();
    Require(runtime.disk.files[kName] == scenario.File(), "the file of the model");
    if (!running) break;
  }
  return 0;
}
