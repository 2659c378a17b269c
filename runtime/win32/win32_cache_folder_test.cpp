// The cache folder on Windows, in a fresh %LOCALAPPDATA%: files written whole and moved into place,
// mapped, listed with their last use, and a memory's index kept by one reading and found by the
// next under the memory's file id.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "memory/memory_file.h"
#include "reply/fast/memory_cache.h"
#include "runtime/cache_folder.h"
#include "runtime/file_probe.h"
#include "runtime/platform.h"
#include "runtime/win32/wide_text.h"

namespace {

// Writes the bytes as one piece at offset 0. A false result from the write is passed back through
// the callback, and ReplaceCachedFile then deletes the new file and leaves the old one in place.
bool Write(const Text& folder, const Text& name, const Text& bytes) {
  const auto fill = [&bytes](const platform::CachedFileWrite& write) {
    return write(0, bytes.data(), bytes.size());
  };
  // With durable true, the bytes are flushed to the disk before the file is moved to its name.
  return platform::ReplaceCachedFile(folder, name, true, fill);
}

std::int64_t Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto ticks = static_cast<std::int64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  // FILETIME counts steps of 100 ns from 1601, the listing gives nanoseconds from 1970. A count of
  // 116444736000000010 is 10 steps past 1970 and gives 1000.
  return (ticks - 116444736000000000) * 100;
}

// Gives each test an empty cache folder by pointing LOCALAPPDATA and the current directory at a
// new base folder. Both settings belong to the whole process, so tests of this fixture cannot run
// side by side in one process.
class Win32CacheFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    // The process id keeps test processes running at the same time apart. A folder left under the
    // same name makes the creation below fail, so a test does not start on old files.
    base_ = std::wstring(temp) + L"mellork-cache-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(base_.c_str(), nullptr));
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", base_.c_str()));
    // The buffer is used again here; the directory must be noted before it is changed, for
    // TearDown to go back to it.
    GetCurrentDirectoryW(MAX_PATH, temp);
    previous_ = temp;
    // The memory file is opened by its bare name, so it lands in the base folder, where TearDown
    // deletes it.
    ASSERT_TRUE(SetCurrentDirectoryW(base_.c_str()));
    folder_ = platform::CacheFolder();
    ASSERT_EQ(folder_, WideToCp866(base_) + "\\mellork");
  }

  void TearDown() override {
    // Windows does not remove a folder that is a process's current directory, so the test leaves
    // it first.
    SetCurrentDirectoryW(previous_.c_str());
    for (const platform::CachedFile& file : platform::CachedFiles(folder_)) {
      platform::RemoveCachedFile(folder_, file.name);
    }
    // RemoveDirectoryW takes only empty folders, hence the order: cached files, cache folder,
    // memory file, base folder.
    RemoveDirectoryW(Cp866ToWide(folder_).c_str());
    DeleteFileW((base_ + L"\\" + Cp866ToWide(kMemoryFileName)).c_str());
    RemoveDirectoryW(base_.c_str());
  }

  std::wstring base_, previous_;
  Text folder_;
};

TEST_F(Win32CacheFolderTest, FilesAreWrittenWholeMappedListedAndRemoved) {
  ASSERT_TRUE(Write(folder_, "index-1-2", "first bytes"));
  Text bytes;
  ASSERT_TRUE(platform::ReadCachedFile(folder_, "index-1-2", 0, 5, bytes));
  EXPECT_EQ(bytes, "first");
  // Asking for 100 bytes from offset 6 of 11 must succeed with the 5 that are left.
  ASSERT_TRUE(platform::ReadCachedFile(folder_, "index-1-2", 6, 100, bytes));
  EXPECT_EQ(bytes, "bytes");
  std::uint64_t size = 0;
  {
    // A file mapped in part tells its whole size.
    const std::shared_ptr<const char> first =
        platform::MapCachedFile(folder_, "index-1-2", size, 5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(Text(first.get(), 5), "first");
  }
  {
    const std::shared_ptr<const char> mapped = platform::MapCachedFile(folder_, "index-1-2", size);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(Text(mapped.get(), size), "first bytes");
    std::uint64_t held = 0;
    const platform::CachedFileReader read = platform::OpenCachedFile(folder_, "index-1-2", held);
    ASSERT_TRUE(read);
    // A mapped file, or one held open, keeps its bytes: it is moved aside to make room for the new
    // one.
    ASSERT_TRUE(Write(folder_, "index-1-2", "second"));
    // The view still shows the old file, because that file was renamed and not written over.
    EXPECT_EQ(Text(mapped.get(), size), "first bytes");
    Text tail(5, '\0');
    ASSERT_TRUE(read(6, 5, tail.data()));
    EXPECT_EQ(tail, "bytes");
    // Offset 7 plus 5 bytes ends at 12, one past the 11 of the file: the reader gives all the
    // bytes asked for or fails.
    EXPECT_FALSE(read(7, 5, tail.data()));
    // The new file and the one moved aside, whose name ends in ".old" and the process id.
    EXPECT_EQ(platform::CachedFiles(folder_).size(), 2u);
  }
  // This waits for the block above to end, since Windows refuses to delete a file while a view of
  // it is mapped.
  for (const platform::CachedFile& file : platform::CachedFiles(folder_)) {
    if (file.name != "index-1-2") platform::RemoveCachedFile(folder_, file.name);
  }
  ASSERT_TRUE(platform::ReadCachedFile(folder_, "index-1-2", 0, 100, bytes));
  EXPECT_EQ(bytes, "second");
  const List<platform::CachedFile> files = platform::CachedFiles(folder_);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "index-1-2");
  EXPECT_EQ(files[0].size, 6u);
  // The time of last use is the file's last write time; it must lie less than a minute back.
  EXPECT_LT(Now() - files[0].used, std::int64_t{60} * 1000000000);
  platform::RemoveCachedFile(folder_, "index-1-2");
  EXPECT_TRUE(platform::CachedFiles(folder_).empty());
  EXPECT_EQ(platform::MapCachedFile(folder_, "index-1-2", size), nullptr);
}

// A note is written over in place: it holds the last bytes written, whatever their length.
TEST_F(Win32CacheFolderTest, AFileWrittenOverInPlaceHoldsTheLastBytesWhole) {
  // The lengths run 6, 13, 5, so the file both grows and shrinks. Without the cut at the new end,
  // the last round would read "shortger note".
  for (const Text& bytes : {Text("a note"), Text("a longer note"), Text("short")}) {
    ASSERT_TRUE(platform::OverwriteCachedFile(folder_, "index-1-2.last", bytes));
    Text read;
    ASSERT_TRUE(platform::ReadCachedFile(folder_, "index-1-2.last", 0, 100, read));
    EXPECT_EQ(read, bytes);
  }
  platform::RemoveCachedFile(folder_, "index-1-2.last");
}

TEST_F(Win32CacheFolderTest, AMemorysIndexIsKeptUnderItsFileId) {
  InstallDisk(platform::OpenDisk());
  {
    // Binary mode keeps "\r\n" as written, and the block's end closes the stream, so the whole
    // file is there before its stamp is taken.
    std::ofstream memory(Cp866ToWide(kMemoryFileName).c_str(), std::ios::binary);
    for (int line = 0; line < 2000; ++line) memory << "tea " << line << " cup of milk\r\n";
  }
  FileStamp atStart;
  // Both caches get this one stamp, so the second looks for the index under the id the first kept
  // it by.
  ASSERT_EQ(ProbeFileStamp(kMemoryFileName, atStart), RunError::None);
  MemoryCache first(std::uint64_t{1} << 30, 1, MemoryCache::kMinPartBytes, 0);
  ASSERT_EQ(first.Load([] { return true; }, &atStart), CacheStatus::Ready);
  ASSERT_TRUE(first.KeepDue());
  first.RefreshPostings();
  first.Keep(first.ReadingToKeep());
  // Two 64-bit numbers in hex take at most 16 digits each, so the longest name is 39 characters
  // and its closing zero.
  char name[48];
  std::snprintf(name, sizeof name, "index-%llx-%llx",
                static_cast<unsigned long long>(atStart.device),
                static_cast<unsigned long long>(atStart.file));
  const List<platform::CachedFile> files = platform::CachedFiles(folder_);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files[0].name, name);
  // A separate object with the same settings, so what it has in common with the first comes from
  // the disk.
  MemoryCache second(std::uint64_t{1} << 30, 1, MemoryCache::kMinPartBytes, 0);
  ASSERT_EQ(second.Load([] { return true; }, &atStart), CacheStatus::Ready);
  EXPECT_FALSE(second.KeepDue());  // the kept index stood in for the reading
  EXPECT_EQ(second.LineCount(), first.LineCount());
  EXPECT_EQ(second.Postings().LinesCovered(), first.Postings().LinesCovered());
}

}  // namespace
