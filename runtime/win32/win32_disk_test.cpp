// The Win32 disk on real files in a fresh folder: the error numbers of failed opens, transfers at
// offsets, and files shared with other openers as on POSIX.
#include "runtime/win32/win32_disk.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>

namespace {

// A fresh folder under the temporary folder, made current for the test and removed after it.
class Win32DiskTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::wstring(temp) + L"mellork-disk-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    GetCurrentDirectoryW(MAX_PATH, temp);
    previous_ = temp;
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  }

  void TearDown() override {
    SetCurrentDirectoryW(previous_.c_str());
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
      const std::wstring path = folder_ + L"\\" + found.cFileName;
      if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
    }
    FindClose(search);
    RemoveDirectoryW(folder_.c_str());
  }

  FileId Open(const Text& name) {
    FileId file = -1;
    EXPECT_EQ(disk.OpenForUpdate(name, file), RunError::None) << name;
    return file;
  }

  Text ReadAll(FileId file) {
    char buffer[256];
    std::size_t got = 0;
    EXPECT_EQ(disk.ReadAt(file, 0, buffer, sizeof buffer, got), RunError::None);
    return Text(buffer, got);
  }

  Win32Disk disk;

 private:
  std::wstring folder_;
  std::wstring previous_;
};

struct OpenCase {
  Text name;
  bool update;
  RunError error;
};

TEST_F(Win32DiskTest, FailedOpensGiveTheProgramsErrorNumbers) {
  ASSERT_TRUE(CreateDirectoryW(L"folder", nullptr));
  // Another program holding the file without sharing it; a read-only mark would not stop root under
  // wine.
  const HANDLE held =
      CreateFileW(L"held", GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const OpenCase cases[] = {
      {"missing", false, RunError::FileNotFound},
      {"nowhere\\file", false, RunError::PathNotFound},
      {"nowhere\\file", true, RunError::PathNotFound},
      {"folder", false, RunError::PathFileAccessError},
      {"folder", true, RunError::PathFileAccessError},
      {"NUL", false, RunError::PathFileAccessError},
      {"NUL", true, RunError::PathFileAccessError},
      {"held", false, RunError::PermissionDenied},
      {"held", true, RunError::PermissionDenied},
  };
  for (const OpenCase& c : cases) {
    FileId file = -1;
    const RunError error =
        c.update ? disk.OpenForUpdate(c.name, file) : disk.OpenForReading(c.name, file);
    EXPECT_EQ(error, c.error) << c.name << (c.update ? " for update" : " for reading");
    if (error == RunError::None) disk.Close(file);
  }
  CloseHandle(held);
}

TEST_F(Win32DiskTest, UpdateCreatesTheFileAndTransfersAtOffsets) {
  const FileId file = Open("data.txt");
  std::uint64_t size = 1;
  EXPECT_EQ(disk.Size(file, size), RunError::None);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(disk.WriteAt(file, 0, "abcdef", 6), RunError::None);
  EXPECT_EQ(disk.WriteAt(file, 2, "XY", 2), RunError::None);
  EXPECT_EQ(disk.WriteAt(file, 8, "Z", 1), RunError::None);  // past the end: the gap is zero bytes
  EXPECT_EQ(ReadAll(file), Text("abXYef\0\0Z", 9));
  char buffer[4];
  std::size_t got = 9;
  EXPECT_EQ(disk.ReadAt(file, 9, buffer, sizeof buffer, got), RunError::None);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(disk.Truncate(file, 3), RunError::None);
  EXPECT_EQ(disk.Sync(file), RunError::None);
  EXPECT_EQ(disk.Size(file, size), RunError::None);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(disk.Close(file), RunError::None);
}

// Another copy of the program may read or append while this one has the file open; only the
// locks, taken around each line, keep them apart.
TEST_F(Win32DiskTest, OpenFilesStaySharedAndTheLockHolderMayWrite) {
  const FileId writer = Open("shared.txt");
  FileId reader = -1;
  ASSERT_EQ(disk.OpenForReading("shared.txt", reader), RunError::None);
  const FileId second = Open("shared.txt");
  EXPECT_EQ(disk.Close(second), RunError::None);
  EXPECT_EQ(disk.Close(reader), RunError::None);
  EXPECT_EQ(disk.LockExclusive(writer), RunError::None);
  EXPECT_EQ(disk.WriteAt(writer, 0, "line\r\n", 6), RunError::None);
  EXPECT_EQ(disk.Unlock(writer), RunError::None);
  ASSERT_EQ(disk.OpenForReading("shared.txt", reader), RunError::None);
  EXPECT_EQ(ReadAll(reader), "line\r\n");
  disk.Close(reader);
  disk.Close(writer);
}

// Each handle appends at the end as it is when it writes, wherever the other one wrote, and says
// where its bytes went; a positioned write still goes where it is told.
TEST_F(Win32DiskTest, AppendsGoToTheEndAsItIsThen) {
  const FileId first = Open("appended.txt");
  const FileId second = Open("appended.txt");
  EXPECT_EQ(disk.WriteAt(first, 0, "abc", 3), RunError::None);
  std::uint64_t start = 0;
  std::size_t written = 0;
  EXPECT_EQ(disk.Append(second, "one\r\n", 5, start, written), RunError::None);
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(written, 5u);
  EXPECT_EQ(disk.Append(first, "two\r\n", 5, start, written), RunError::None);
  EXPECT_EQ(start, 8u);
  EXPECT_EQ(disk.WriteAt(first, 0, "x", 1), RunError::None);
  FileId reader = -1;
  ASSERT_EQ(disk.OpenForReading("appended.txt", reader), RunError::None);
  EXPECT_EQ(ReadAll(reader), "xbcone\r\ntwo\r\n");
  disk.Close(reader);
  disk.Close(second);
  disk.Close(first);
}

}  // namespace
