// The tools' platform needs on POSIX: whole writes on descriptors 1 and 2, the terminal test, the
// locale's character set, the program file's folder as the kernel gives it in /proc, file identity
// by stat, spool files that are unlinked from the start, and for editing the memory: the editor
// run as a child through /bin/sh, and a file replaced by rename with the folder synced.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/posix/posix_errors.h"
#include "runtime/stops.h"
#include "runtime/tool_platform.h"

namespace {

int Descriptor(platform::ToolStream stream) {
  return stream == platform::ToolStream::Results ? STDOUT_FILENO : STDERR_FILENO;
}

// A descriptor inherited in non-blocking mode is waited on rather than treated as failed.
void WaitUntilWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  if (poll(&entry, 1, -1) < 0 && errno == EINTR) CheckBreak();
}

Text TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return Text(folder && *folder ? folder : "/tmp");
}

Text Variable(const char* name) {
  const char* value = std::getenv(name);
  return Text(value ? value : "");
}

bool OnPath(const Text& program) {
  const Text path = Variable("PATH");
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == Text::npos) end = path.size();
    const Text folder = end > start ? path.substr(start, end - start) : Text(".");
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// As the common tools do: the variables may hold a command with its options, so they are read by
// the shell, while the file name only ever reaches the editor as "$1".
Text EditorCommand() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const Text command = Variable(name);
    if (!command.empty()) return command;
  }
  return OnPath("sensible-editor") ? "sensible-editor" : "vi";
}

// The child gets the signals as a program started from the shell would.
[[noreturn]] void StartEditor(const Text& command, const Text& file) {
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTERM, SIGHUP}) {
    std::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const Text script = command + " \"$1\"";
  execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// While the editor runs, Ctrl+C and Ctrl+\ are its keys, not the tool's, as with system().
class EditorSignals {
 public:
  EditorSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~EditorSignals() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  EditorSignals(const EditorSignals&) = delete;
  EditorSignals& operator=(const EditorSignals&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

Text FolderOf(const Text& name) {
  const std::size_t slash = name.rfind('/');
  return slash == Text::npos ? Text(".") : slash == 0 ? Text("/") : name.substr(0, slash);
}

RunError SyncFolder(const Text& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return TransferError(errno);
  const bool synced = fsync(fd) == 0;
  const int error = errno;
  close(fd);
  return synced ? RunError::None : TransferError(error);
}

}  // namespace

namespace platform {

RunError WriteToolStream(ToolStream stream, const char* data, std::size_t length,
                         bool& readerGone) {
  const int fd = Descriptor(stream);
  readerGone = false;
  while (length > 0) {
    const ssize_t count = write(fd, data, length);
    // A reader that does not read keeps the write waiting; a signal is acted on meanwhile.
    if (count < 0 && errno == EINTR) {
      CheckBreak();
      continue;
    }
    if (count < 0 && errno == EAGAIN) {
      WaitUntilWritable(fd);
      continue;
    }
    // SIGPIPE is ignored by the runtime, so a closed pipe shows here as EPIPE.
    readerGone = count < 0 && errno == EPIPE;
    if (count <= 0) return count < 0 ? TransferError(errno) : RunError::DeviceIoError;
    data += count;
    length -= static_cast<std::size_t>(count);
    // A signal cuts a waiting write short after part of its bytes.
    if (length > 0) CheckBreak();
  }
  return RunError::None;
}

int ClosedPipeStatus() { return 128 + SIGPIPE; }

bool IsTerminal(ToolStream stream) { return isatty(Descriptor(stream)) == 1; }

// The locale itself was set by the platform start.
Charset TerminalCharset() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? Charset::Utf8 : Charset::Cp866;
}

Text ProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return Text();
  const Text program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == Text::npos ? Text() : program.substr(0, slash);
}

bool SameFile(const Text& one, const Text& other) {
  struct stat first {};
  struct stat second {};
  if (stat(one.c_str(), &first) != 0 || stat(other.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// O_TMPFILE where the file system has it; else a named file, unlinked at once.
RunError CreateSpoolFile(FileId& file) {
  const Text name = TemporaryFolder();
  int fd = open(name.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    Text pattern = name + "/mellork-spool-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
  }
  if (fd < 0) return OpenError(errno, true);
  file = fd;
  return RunError::None;
}

bool AtTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

bool ReadAnswerLine(Text& line) {
  line.clear();
  for (;;) {
    char byte = 0;
    const ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count < 0 && errno == EINTR) {
      CheckBreak();
      continue;
    }
    if (count <= 0) return !line.empty();
    if (byte == '\n') return true;
    line.push_back(byte);
  }
}

// The suffix tells the editor that the file is plain text.
RunError CreateEditFile(Text& name, FileId& file) {
  name = TemporaryFolder() + "/mellork-edit-XXXXXX.txt";
  const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) return OpenError(errno, true);
  file = fd;
  return RunError::None;
}

bool RunEditor(const Text& file, int& status) {
  const Text command = EditorCommand();
  const EditorSignals signals;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) StartEditor(command, file);
  int waited = 0;
  while (waitpid(child, &waited, 0) < 0) {
    if (errno != EINTR) return false;
  }
  if (WIFSIGNALED(waited))
    status = 128 + WTERMSIG(waited);
  else
    status = WEXITSTATUS(waited);
  return true;
}

// The exclusive creation never follows a link; the owner is kept where the tool may give it.
RunError CreateFileBeside(const Text& name, Text& newName, FileId& file) {
  struct stat old {};
  if (stat(name.c_str(), &old) != 0) return OpenError(errno, false);
  const Text folder = FolderOf(name);
  newName = folder + "/." + name.substr(name.rfind('/') + 1) + ".new-XXXXXX";
  const int fd = mkostemp(newName.data(), O_CLOEXEC);
  if (fd < 0) return OpenError(errno, true);
  const bool owned = fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM;
  if (!owned || fchmod(fd, old.st_mode & 07777) != 0) {
    const int error = errno;
    close(fd);
    unlink(newName.c_str());
    return TransferError(error);
  }
  file = fd;
  return RunError::None;
}

RunError ReplaceFile(const Text& newName, const Text& name) {
  if (rename(newName.c_str(), name.c_str()) != 0) return TransferError(errno);
  return SyncFolder(FolderOf(name));
}

RunError RemoveFile(const Text& name) {
  return unlink(name.c_str()) == 0 ? RunError::None : TransferError(errno);
}

}  // namespace platform
