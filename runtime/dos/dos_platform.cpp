// The DOS platform: the interrupts taken over, the console picked by what handles 0 and 1 are, the
// command tail from the program segment prefix, the clock and the exit with a status.
#include "dos_break.h"
#include "dos_calls.h"
#include "dos_console.h"
#include "dos_disk.h"
#include "dos_start.h"
#include "dos_streams.h"
#include "runtime/platform.h"
#include "runtime/stream_console.h"

namespace {

constexpr std::uint16_t kDeviceInformation = 0x4400;
constexpr std::uint16_t kIsDevice = 0x80;
constexpr std::uint16_t kIsConsoleInput = 0x01;
constexpr std::uint16_t kIsConsoleOutput = 0x02;
constexpr std::uint16_t kStandardInput = 0;
constexpr std::uint16_t kStandardOutput = 1;
constexpr std::uint16_t kGetDate = 0x2A00;
constexpr std::uint16_t kGetTime = 0x2C00;
constexpr std::uint16_t kTerminate = 0x4C00;
constexpr std::size_t kTailLength = 0x80;
constexpr std::size_t kTailBytes = 0x81;
constexpr char kTailEnd = '\r';

// DOS device information: a character device that is the console's input or output.
bool IsConsole(std::uint16_t handle, std::uint16_t consoleBit) {
  DosRegisters registers;
  registers.ax = kDeviceInformation;
  registers.bx = handle;
  if (!CallDos(registers)) return false;
  return (registers.dx & (kIsDevice | consoleBit)) == (kIsDevice | consoleBit);
}

DosRegisters CallClock(std::uint16_t function) {
  DosRegisters registers;
  registers.ax = function;
  CallDos(registers);
  return registers;
}

}  // namespace

namespace platform {

void Start(int, char**) { TakeOverInterrupts(); }

// The tail as DOS keeps it: up to its CR, at most the length byte says, the blank after the name
// included (the command tail service drops leading blanks).
Text Arguments() {
  Text tail;
  for (std::size_t i = 0; i < dos_psp[kTailLength] && dos_psp[kTailBytes + i] != kTailEnd; ++i) {
    tail.push_back(static_cast<char>(dos_psp[kTailBytes + i]));
  }
  return tail;
}

// The screen whenever standard output is the console; plain streams otherwise. Standard input that
// is the console but not read through the screen console is read through DOS as a device.
Console& OpenConsole() {
  if (IsConsole(kStandardOutput, kIsConsoleOutput)) {
    static DosScreenConsole screen(IsConsole(kStandardInput, kIsConsoleInput));
    return screen;
  }
  static DosStreams streams;
  static StreamConsole console(streams, Charset::Cp866);
  return console;
}

Disk& OpenDisk() {
  static DosDisk disk;
  return disk;
}

// The date is read on both sides of the time, so that a reading at midnight keeps them together.
ClockReading ReadClock() {
  DosRegisters date = CallClock(kGetDate);
  DosRegisters time = CallClock(kGetTime);
  const DosRegisters dateAfter = CallClock(kGetDate);
  if (dateAfter.dx != date.dx) {
    date = dateAfter;
    time = CallClock(kGetTime);
  }
  ClockReading reading;
  reading.year = date.cx;
  reading.month = date.dx >> 8;
  reading.day = date.dx & 0xFF;
  reading.hour = time.cx >> 8;
  reading.minute = time.cx & 0xFF;
  reading.second = time.dx >> 8;
  reading.hundredths = time.dx & 0xFF;
  return reading;
}

void Exit(int status) {
  GiveBackInterrupts();
  DosRegisters registers;
  registers.ax = static_cast<std::uint16_t>(kTerminate | (status & 0xFF));
  CallDos(registers);
}

}  // namespace platform
