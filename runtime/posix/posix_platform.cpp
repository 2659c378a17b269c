// The POSIX platform: standard descriptors, signals, locale, the console, arguments, clock and
// exit.
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime/cp866.h"
#include "runtime/platform.h"
#include "runtime/posix/posix_break.h"
#include "runtime/posix/posix_console.h"
#include "runtime/posix/posix_disk.h"
#include "runtime/posix/posix_streams.h"
#include "runtime/stream_console.h"

namespace {

Charset streamCharset = Charset::Cp866;
Text arguments;

// A descriptor 0, 1 or 2 closed by the caller would otherwise be taken by the next file opened.
void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = open("/dev/null", O_RDWR);
      if (opened >= 0 && opened != fd) close(opened);
    }
  }
}

// The index's threads need little stack, and each one's reservation counts against a limit on the
// address space (ulimit -v): the usual 8 MB would leave the index, and the program's own reading,
// less room than the memory it indexes.
void SizeThreadStacks() {
  constexpr std::size_t kThreadStackBytes = 2u << 20;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  if (pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0) {
    pthread_setattr_default_np(&attributes);
  }
  pthread_attr_destroy(&attributes);
}

// Each thread's own allocation arena reserves 64 MB of address space. Under a limit on the address
// space those reservations fail, and the index threads' allocations then retry them by the million:
// there the threads share the program's one arena.
void ShareArenasUnderAnAddressLimit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
}

Charset LocaleCharset() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? Charset::Utf8 : Charset::Cp866;
}

Text JoinArguments(int argc, char** argv) {
  Text joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined.push_back(' ');
    joined.append(argv[i]);
  }
  return streamCharset == Charset::Utf8 ? Utf8ToCp866(joined) : joined;
}

}  // namespace

namespace platform {

void Start(int argc, char** argv) {
  GuardStandardDescriptors();
  TakeOverSignals();
  SizeThreadStacks();
  ShareArenasUnderAnAddressLimit();
  streamCharset = LocaleCharset();
  arguments = JoinArguments(argc, argv);
}

Text Arguments() { return arguments; }

Console& OpenConsole() {
  static PosixStreams streams;
  if (isatty(STDIN_FILENO) || isatty(STDOUT_FILENO)) {
    static Console& terminal = OpenTerminalConsole(streams, streamCharset);
    return terminal;
  }
  static StreamConsole console(streams, streamCharset);
  return console;
}

Disk& OpenDisk() {
  static PosixDisk disk;
  return disk;
}

ClockReading ReadClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  ClockReading reading;
  reading.year = local.tm_year + 1900;
  reading.month = local.tm_mon + 1;
  reading.day = local.tm_mday;
  reading.hour = local.tm_hour;
  reading.minute = local.tm_min;
  reading.second = local.tm_sec;
  reading.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return reading;
}

void Exit(int status) { std::exit(status); }

}  // namespace platform
