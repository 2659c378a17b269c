// Fuzzes appending through the channels on the in-memory disk against a plain model of the file:
// every line goes to the first 0x1A among the last 128 bytes, or to the end, wherever the channel
// wrote last and whoever wrote meanwhile, and the file ends right after it. An unended last line is
// ended first, and a NUL keeps a CR or a LF from joining the wrong line, so the file then reads as
// the lines it read as before and the new one. A write that fails, at once or after part of its
// bytes, must leave the file as it was.
#include "fuzz/fuzz_check.h"
#include "runtime/channels.h"
#include "testing/test_runtime.h"

namespace {

const Text kName = "F";

std::size_t ModelPosition(const Text& file) {
  const std::size_t mark = file.find('\x1A', file.size() < 128 ? 0 : file.size() - 128);
  return mark == Text::npos ? file.size() : mark;
}

// The line reader's state after the bytes, followed from the start of the file.
struct ModelReader {
  bool inLine = false;   // a line has begun and not ended
  bool afterLf = false;  // inside a line right after a LF: a CR is a byte of the line
  bool afterCr = false;  // right after a CR that ended a line: a LF belongs to that line end

  explicit ModelReader(const Text& bytes) {
    for (const char byte : bytes) Take(byte);
  }
  void Take(char byte) {
    const bool lfOfLineEnd = afterCr && byte == '\n';
    afterCr = false;
    if (lfOfLineEnd) return;
    if (byte == '\r' && !afterLf) {
      inLine = false;
      afterCr = true;
      return;
    }
    inLine = true;
    afterLf = byte == '\n';
  }
};

Text ModelAppended(const Text& file, const Text& line) {
  const std::size_t position = ModelPosition(file);
  const ModelReader reader(file.substr(0, position));
  Text bytes = file.substr(0, position);
  if (reader.inLine) bytes += reader.afterLf ? Text(1, '\0') + "\r\n" : Text("\r\n");
  if (reader.afterCr && !line.empty() && line[0] == '\n') bytes.push_back('\0');
  bytes += line;
  if (!line.empty() && line.back() == '\n') bytes.push_back('\0');
  return bytes + "\r\n";
}

// A line as the program writes them, one the reader could give: no end mark, no NUL, and a CR only
// right after a LF (elsewhere one becomes a LF).
Text LineFrom(FuzzInput& input) {
  Text line = input.Bytes(input.Byte() % 48);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1A' || line[i] == '\0') line[i] = ' ';
    if (line[i] == '\r' && (i == 0 || line[i - 1] != '\n')) line[i] = '\n';
  }
  return line;
}

void ReadLines(List<Text>& lines) {
  const Channel channel = FreeChannel();
  OpenForReading(kName, channel);
  while (!AtEndOfFile(channel)) lines.push_back(ReadChannelLine(channel));
  CloseChannel(channel);
}

bool SameLines(const List<Text>& a, const List<Text>& b, std::size_t count) {
  if (a.size() < count || b.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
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
      case 0:
        Open();
        return true;
      case 1:
        WriteHeld(LineFrom(input_));
        return true;
      case 2:
        WriteOther(LineFrom(input_));
        return true;
      case 3:
        CloseChannel(held_);
        open_ = false;
        return true;
      default:
        return !FailHeld(LineFrom(input_));
    }
  }

  const Text& File() const { return file_; }

 private:
  void Open() {
    if (open_) return;
    held_ = FreeChannel();
    OpenForAppending(kName, held_);
    open_ = true;
  }

  void WriteHeld(const Text& line) {
    if (!open_) return;
    Appended(line, [&] { WriteChannelLine(held_, line); });
  }

  void WriteOther(const Text& line) {
    Appended(line, [&] {
      const Channel other = FreeChannel();
      OpenForAppending(kName, other);
      WriteChannelLine(other, line);
      CloseChannel(other);
    });
  }

  // Where the append position lies within the readable contents, the file reads as before and then
  // as the new line.
  template <class Write>
  void Appended(const Text& line, Write write) {
    List<Text> before;
    ReadLines(before);
    write();
    const bool readable = file_.substr(0, ModelPosition(file_)).find('\x1A') == Text::npos;
    file_ = ModelAppended(file_, line);
    if (!readable) return;
    List<Text> after;
    ReadLines(after);
    Require(after.size() == before.size() + 1 && SameLines(after, before, before.size()) &&
                after.back() == line,
            "the file reads as its old lines and the new one");
  }

  // Returns whether the write was made to fail, which ends the program with the file unchanged.
  bool FailHeld(const Text& line) {
    if (!open_) return false;
    const unsigned how = input_.Byte();
    if (how & 1)
      runtime_.disk.FailOn(DiskOperation::Sync, RunError::DeviceIoError);
    else
      runtime_.disk.FailOn(DiskOperation::WriteAt, RunError::DiskFull, 0,
                           (how >> 1) % (line.size() + 2));
    Require(ExitStatusOf([&] { WriteChannelLine(held_, line); }) == 255,
            "a failed write is an error stop");
    Require(runtime_.disk.OpenCount() == 0, "the stop closes every channel");
    return true;
  }

  FuzzInput& input_;
  TestRuntime& runtime_;
  Text file_;
  Channel held_ = 0;
  bool open_ = false;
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
