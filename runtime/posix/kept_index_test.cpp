// The index kept between runs, on the real disk and cache folder: whatever happened to the memory
// or to the kept file between two runs, the second run's index holds what a fresh reading holds,
// and the kept one is used only where nothing but appending came after it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <unistd.h>

#include "memory/memory_file.h"
#include "reply/fast/fast_reply.h"
#include "reply/normalise.h"
#include "runtime/file_probe.h"
#include "runtime/platform.h"
#include "testing/same_index.h"

namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kAmpleBytes = 1ull << 30;
const MemoryCache::KeepGoing kAlways = [] { return true; };

Text RandomLines(std::mt19937& engine, int count) {
  const char* const words[] = {"tea", "cup", "a", "milk", "---", "sugar", "teacup", "I"};
  Text text;
  for (int line = 0; line < count; ++line) {
    for (unsigned word = engine() % 4; word > 0; --word) text += Text(words[engine() % 8]) + " ";
    text += "x\r\n";
  }
  return text;
}

Text Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Text(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const Text& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Append(const Text& bytes) {
  std::ofstream(kMemoryFileName, std::ios::binary | std::ios::app) << bytes;
}

// File times are as fine as the kernel's clock tick: a change within the tick of a stamp is unseen.
void NextTick() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The file whose mapping holds the address, from the process's own map; empty when none does.
fs::path MappedFileAt(const void* address) {
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t start = 0, end = 0;
    char path[4096] = {};
    const char* const format = "%lx-%lx %*s %*s %*s %*s %4095s";
    const int read = std::sscanf(line.c_str(), format, &start, &end, path);
    if (read >= 2 && start <= at && at < end) return path;
  }
  return fs::path();
}

// A run as the program makes it: the stamp before its first write, its "---", the index read (from
// the kept one where that holds, its lists mapped or read one by one), then kept when due. usedKept
// tells whether the kept one stood in.
std::unique_ptr<MemoryCache> ProgramRun(bool& usedKept, bool mapKeptLists = true) {
  FileStamp atStart;
  EXPECT_EQ(ProbeFileStamp(kMemoryFileName, atStart), RunError::None);
  Append("---\r\n");
  auto cache =
      std::make_unique<MemoryCache>(kAmpleBytes, 1, MemoryCache::kMinPartBytes, 0, mapKeptLists);
  EXPECT_EQ(cache->Load(kAlways, &atStart), CacheStatus::Ready);
  usedKept = MappedFileAt(cache->Index().WordsBegin(1)).filename().string().rfind("index-", 0) == 0;
  if (cache->PostingsDue(MemoryCache::kRecentLines)) cache->RefreshPostings();
  if (cache->KeepDue()) cache->Keep(cache->ReadingToKeep());
  return cache;
}

// The same lines as a fresh reading, and lists of lines by word as made from the index, up to the
// lines they cover.
void ExpectAsFresh(const MemoryCache& cache) {
  MemoryCache fresh(kAmpleBytes);
  ASSERT_EQ(fresh.Load(kAlways), CacheStatus::Ready);
  ExpectSameLines(cache, fresh);
  WordPostings made;
  made.Build(cache.Index());
  const WordPostings& kept = cache.Postings();
  ASSERT_TRUE(kept.AllSound());  // which reads the lists that are read one by one
  for (WordId id = 0; id < cache.Index().Words().End(); ++id) {
    List<std::uint32_t> covered;
    for (const std::uint32_t* line = made.Begin(id); line != made.End(id); ++line) {
      if (*line <= kept.LinesCovered()) covered.push_back(*line);
    }
    EXPECT_EQ(List<std::uint32_t>(kept.Begin(id), kept.End(id)), covered) << "word " << id;
  }
}

class KeptIndex : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kept-index-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    before_ = fs::current_path();
    fs::current_path(folder_);
    setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    InstallDisk(platform::OpenDisk());
    Write(kMemoryFileName, RandomLines(engine_, 40));
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::remove_all(folder_);
    unsetenv("XDG_CACHE_HOME");
  }
  static fs::path OnlyKeptFile() {
    for (const auto& entry :
         fs::directory_iterator(fs::path(getenv("XDG_CACHE_HOME")) / "mellork")) {
      if (entry.path().filename().string().find('.') == std::string::npos) return entry.path();
    }
    return fs::path();
  }

  std::mt19937 engine_{11};
  fs::path folder_, before_;
};

struct Change {
  const char* what;
  std::function<void(std::mt19937&)> make;
  bool keptHolds;
};

TEST_F(KeptIndex, SecondRunHoldsWhatAFreshReadingHolds) {
  const Change changes[] = {
      {"nothing", [](std::mt19937&) {}, true},
      {"appended by another program", [](std::mt19937& e) { Append(RandomLines(e, 3)); }, true},
      {"many lines appended by another program",
       [](std::mt19937& e) { Append(RandomLines(e, 30)); }, true},
      {"an open last line completed", [](std::mt19937&) { Append("tea"); }, true},
      {"edited in place, same size",
       [](std::mt19937&) {
         NextTick();
         Text memory = Contents(kMemoryFileName);
         memory.replace(memory.find("tea"), 3, "ted");
         std::fstream(kMemoryFileName, std::ios::binary | std::ios::in | std::ios::out) << memory;
       },
       false},
      {"cut short",
       [](std::mt19937&) { fs::resize_file(kMemoryFileName, fs::file_size(kMemoryFileName) / 2); },
       false},
      {"replaced by rename",
       [](std::mt19937& e) {
         Write("new.txt", RandomLines(e, 40));
         fs::rename("new.txt", kMemoryFileName);
       },
       false},
  };
  for (const bool mapLists : {true, false}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.what) + (mapLists ? "" : ", lists read one by one"));
      Write(kMemoryFileName, RandomLines(engine_, 40));
      bool usedKept = true;
      ProgramRun(usedKept);
      EXPECT_FALSE(usedKept);
      change.make(engine_);
      const auto second = ProgramRun(usedKept, mapLists);
      EXPECT_EQ(usedKept, change.keptHolds);
      EXPECT_FALSE(second->PostingsDue(
          MemoryCache::kRecentLines));  // made again for the lines caught up, where due
      if (usedKept) {
        EXPECT_GT(second->Postings().LinesCovered(), 0);
        // The words of the lines are used where they lie in the kept file, and so are the lists
        // of lines when mapped, unless they were made again for many lines caught up.
        EXPECT_EQ(MappedFileAt(second->Index().WordsBegin(1)).filename(),
                  OnlyKeptFile().filename());
        if (mapLists && second->Postings().LinesCovered() < second->Index().LineCount()) {
          const std::uint32_t* lines = second->Postings().Begin(Vocabulary::kFirstLongWord);
          EXPECT_EQ(MappedFileAt(lines), OnlyKeptFile());
        }
      }
      ExpectAsFresh(*second);
    }
  }
}

// The lines this program appends after its index was kept are caught up at the next start.
TEST_F(KeptIndex, CatchesUpWithThisProgramsAppends) {
  bool usedKept = false;
  const auto first = ProgramRun(usedKept);
  Append(RandomLines(engine_, 2));
  ASSERT_EQ(first->Appended(), RunError::None);
  const auto second = ProgramRun(usedKept);
  EXPECT_TRUE(usedKept);
  ExpectAsFresh(*second);
}

// A memory that grew since its index was kept is used only when its indexed bytes are the same:
// an edit in the middle, of the same size, is found whether or not its change time was put back,
// appended to or not, and also when this program noted its own last write before or after it.
TEST_F(KeptIndex, AnEditInsideTheIndexedPartMeansAFreshReading) {
  struct Edit {
    const char* what;
    bool ownAppendFirst, appendAfter, timeRestored, ownAppendAfter;
  };
  const Edit edits[] = {
      {"same size, time put back", false, false, true, false},
      {"then appended to", false, true, false, false},
      {"then appended to, time put back", false, true, true, false},
      {"after this program's noted append, then appended to", true, true, false, false},
      {"then appended to, then this program's noted append", false, true, false, true},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    Write(kMemoryFileName, RandomLines(engine_, 400));
    bool usedKept = true;
    const auto first = ProgramRun(usedKept);
    if (edit.ownAppendFirst) {
      Append(RandomLines(engine_, 2));
      ASSERT_EQ(first->Appended(), RunError::None);
    }
    NextTick();
    const auto time = fs::last_write_time(kMemoryFileName);
    Text memory = Contents(kMemoryFileName);
    const std::size_t middle = memory.find("tea", memory.size() / 2);
    ASSERT_NE(middle, Text::npos);
    memory.replace(middle, 3, "ted");
    std::fstream(kMemoryFileName, std::ios::binary | std::ios::in | std::ios::out) << memory;
    if (edit.appendAfter) Append(RandomLines(engine_, 2));
    if (edit.timeRestored) fs::last_write_time(kMemoryFileName, time);
    if (edit.ownAppendAfter) {
      ASSERT_EQ(first->CatchUp(kAlways), CacheStatus::Ready);  // the tail alone cannot tell
      Append(RandomLines(engine_, 2));
      ASSERT_EQ(first->Appended(), RunError::None);
    }
    const auto second = ProgramRun(usedKept);
    EXPECT_FALSE(usedKept);
    ExpectAsFresh(*second);
  }
}

TEST_F(KeptIndex, AnotherMemorysIndexOfTheSameSizeIsNotUsed) {
  bool usedKept = false;
  ProgramRun(usedKept);
  const fs::path ours = OnlyKeptFile();
  const Text memory = Contents(kMemoryFileName);
  fs::remove(ours);
  fs::rename(kMemoryFileName, "other.txt");
  Write(kMemoryFileName, RandomLines(engine_, 40).substr(0, memory.size()));
  ProgramRun(usedKept);  // the other memory's index, now under the name of the first
  const fs::path other = OnlyKeptFile();
  fs::remove(kMemoryFileName);
  fs::rename("other.txt", kMemoryFileName);
  fs::rename(other, ours);
  const auto second = ProgramRun(usedKept);
  EXPECT_FALSE(usedKept);
  ExpectAsFresh(*second);
}

// Every byte of a small kept file flipped in turn: the header's mark, version, checksum and
// lengths, the tables behind them and the sums that follow. A start that reads the lists one by
// one reads the header and the sums from the file rather than the mapping.
TEST_F(KeptIndex, ADamagedKeptFileMeansAFreshReading) {
  Write(kMemoryFileName, RandomLines(engine_, 12));
  bool usedKept = false;
  ProgramRun(usedKept);
  const fs::path kept = OnlyKeptFile();
  const Text good = Contents(kept);
  for (std::size_t at = 0; at < good.size() && !HasFailure(); ++at) {
    const bool ends = at < 32 || at + 64 >= good.size();
    for (const bool mapLists : {true, false}) {
      if (!mapLists && !ends) continue;
      Text bad = good;
      bad[at] = static_cast<char>(bad[at] ^ 0x5A);
      Write(kept, bad);
      const auto second = ProgramRun(usedKept, mapLists);
      EXPECT_FALSE(usedKept) << "byte " << at << (mapLists ? "" : ", lists read");
      ExpectAsFresh(*second);
      fs::resize_file(kMemoryFileName, fs::file_size(kMemoryFileName) - 5);  // the run's "---"
    }
  }
  for (const std::size_t length : {std::size_t{0}, std::size_t{20}, good.size() - 1}) {
    for (const bool mapLists : {true, false}) {
      Write(kept, good.substr(0, length));
      const auto second = ProgramRun(usedKept, mapLists);
      EXPECT_FALSE(usedKept) << "cut to " << length << (mapLists ? "" : ", lists read");
      ExpectAsFresh(*second);
    }
  }
}

// A run of the program's engine that keeps its index, with the byte limit given: its start, its
// "---", then an answer to each line, which must be the streamed passes' answer. True when the
// engine answered from an index.
bool ExpectAnswersAsStreamed(const List<Text>& lines, std::uint64_t byteLimit = kAmpleBytes,
                             bool mapKeptLists = true) {
  FastReplyOptions options;
  options.byteLimit = byteLimit;
  options.mapKeptLists = mapKeptLists;
  options.indexBeside = false;
  options.keepIndex = true;
  options.smallestKept = 0;
  // Scored in parts at once, so that the parts check the kept file's chunks side by side.
  options.linesPerPart = 1 << 12;
  FastReply fast(options);
  ReferenceReply reference;
  fast.LineComing();
  Append("---\r\n");
  fast.LineRemembered();
  for (const Text& line : lines) {
    const Text normal = NormalizeText(line);
    const ReplyQuery query{normal, "", ""};
    EXPECT_EQ(fast.ChooseReply(query).lineNo, reference.ChooseReply(query).lineNo) << line;
  }
  return !fast.Streaming();
}

// Under an address-space limit, a memory may be too large to be indexed in the program's own
// memory and still have an index kept by an earlier run, which takes little of it: here, its
// vocabulary's tables and the breaks.
TEST_F(KeptIndex, AKeptIndexStandsInForAMemoryTooLargeToIndex) {
  Write(kMemoryFileName, RandomLines(engine_, 300000));
  const List<Text> lines = {"milk sugar", "teacup"};
  const std::uint64_t tooSmall = fs::file_size(kMemoryFileName) * 3 / 4;
  EXPECT_FALSE(ExpectAnswersAsStreamed(lines, tooSmall));
  EXPECT_TRUE(ExpectAnswersAsStreamed(lines));
  EXPECT_TRUE(ExpectAnswersAsStreamed(lines, tooSmall));
}

// Where the address space left cannot hold a kept file whole, only what lies before its lists of
// lines by word is mapped, and the lists are read from it one by one as they are used: they are the
// lists kept, and every answer is the streamed passes' answer, also when a small byte limit lets
// the lists go between exchanges.
TEST_F(KeptIndex, ListsReadOneByOneAreTheListsKept) {
  Write(kMemoryFileName, RandomLines(engine_, 200000));
  const List<Text> lines = {"milk sugar", "teacup", "a cup of tea", "milk sugar", "I a cup"};
  ExpectAnswersAsStreamed(lines);
  bool usedKept = false;
  const auto run = ProgramRun(usedKept, false);
  ASSERT_TRUE(usedKept);
  EXPECT_TRUE(run->Postings().ReadOneByOne());
  EXPECT_TRUE(run->Postings().AllSound());
  ExpectAsFresh(*run);
  EXPECT_TRUE(ExpectAnswersAsStreamed(lines, std::uint64_t{1} << 21, false));
  // A line of a list one more, and still in order: only the sums tell. The header's last word is
  // the body's length; the file's, where in the body the lists' lines start.
  Text bad = Contents(OnlyKeptFile());
  constexpr std::size_t kHeaderBytes = 32;
  std::uint64_t length = 0, linesAt = 0;
  std::memcpy(&length, bad.data() + kHeaderBytes - 8, 8);
  std::memcpy(&linesAt, bad.data() + bad.size() - 8, 8);
  std::uint32_t line[3] = {};
  std::size_t at = kHeaderBytes + linesAt + (length - linesAt) / 8 * 4;
  for (; at + 8 < kHeaderBytes + length; at += 4) {
    std::memcpy(line, bad.data() + at - 4, sizeof line);
    if (line[0] + 1 < line[1] && line[1] + 1 < line[2]) break;
  }
  ++line[1];
  std::memcpy(bad.data() + at, &line[1], 4);
  Write(OnlyKeptFile(), bad);
  const auto damaged = ProgramRun(usedKept, false);
  ASSERT_TRUE(usedKept);
  List<WordId> words(damaged->Index().Words().End());
  std::iota(words.begin(), words.end(), WordId{0});
  EXPECT_FALSE(damaged->Postings().ListsSound(words));
  EXPECT_TRUE(damaged->MappingLost());
}

// A kept file renamed over while its lists are read one by one: they still come from the file that
// the start found, which is held open.
TEST_F(KeptIndex, ListsReadOneByOneComeFromTheFileTheStartFound) {
  bool usedKept = false;
  ProgramRun(usedKept);
  const auto second = ProgramRun(usedKept, false);
  ASSERT_TRUE(usedKept);
  Write("other", Text(fs::file_size(OnlyKeptFile()), 'x'));
  fs::rename("other", OnlyKeptFile());
  EXPECT_TRUE(second->Postings().AllSound());
  EXPECT_FALSE(second->MappingLost());
  ExpectAsFresh(*second);
}

// A kept file of many chunks, one byte of one chunk changed in turn: a start may still use it, for
// it checks only what it reads, but the damage is found where the chunk is first read, or where a
// list read one by one is read, and every answer is the streamed passes' answer.
TEST_F(KeptIndex, DamageToALargeKeptFileIsFoundWhereItIsRead) {
  Write(kMemoryFileName, RandomLines(engine_, 100000));
  const List<Text> lines = {"milk sugar", "teacup", "a cup of tea"};
  ExpectAnswersAsStreamed(lines);
  const fs::path kept = OnlyKeptFile();
  const Text good = Contents(kept);
  std::size_t usedDamaged = 0;
  bool mapLists = true;
  for (std::size_t at = 100; at < good.size() && !HasFailure(); at += good.size() / 16) {
    SCOPED_TRACE(mapLists ? "lists mapped" : "lists read");
    Text bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    Write(kept, bad);
    bool usedKept = false;
    const auto run = ProgramRun(usedKept, mapLists);
    if (usedKept) {
      ++usedDamaged;
      EXPECT_FALSE(run->MappingLost()) << "byte " << at;
      // All the lists at once, so that they are checked on the cores side by side.
      List<WordId> words(run->Index().Words().End());
      std::iota(words.begin(), words.end(), WordId{0});
      EXPECT_FALSE(run->Index().LinesSound(1, run->Index().LineCount()) &&
                   run->Postings().ListsSound(words))
          << "byte " << at;
      EXPECT_TRUE(run->MappingLost()) << "byte " << at;
    }
    Write(kept, bad);
    ExpectAnswersAsStreamed(lines, kAmpleBytes, mapLists);
    mapLists = !mapLists;
  }
  EXPECT_GT(usedDamaged, 10u);
}

// A kept file cut short by another program while its index is in use: what the index reads of it
// stays valid words and lines, and the cache is to be loaded again.
TEST_F(KeptIndex, AKeptFileCutUnderItsMappingIsDropped) {
  bool usedKept = false;
  ProgramRun(usedKept);
  const auto second = ProgramRun(usedKept);
  ASSERT_TRUE(usedKept);
  EXPECT_FALSE(second->MappingLost());
  fs::resize_file(OnlyKeptFile(), 0);
  const MemoryIndex& index = second->Index();
  const WordPostings& postings = second->Postings();
  for (Count k = 1; k <= index.LineCount(); ++k) {
    for (const WordId* id = index.WordsBegin(k); id != index.WordsEnd(k); ++id) {
      EXPECT_LT(*id, index.Words().End());
    }
  }
  for (WordId id = 0; id < index.Words().End(); ++id) {
    for (const std::uint32_t* line = postings.Begin(id); line != postings.End(id); ++line) {
      EXPECT_TRUE(*line >= 1 && *line <= postings.LinesCovered()) << *line;
    }
  }
  EXPECT_TRUE(second->MappingLost());
  EXPECT_EQ(second->CatchUp(kAlways), CacheStatus::Changed);
}

TEST_F(KeptIndex, AnUnwritableCacheFolderChangesNothing) {
  Write("not-a-folder", "x");
  setenv("XDG_CACHE_HOME", (folder_ / "not-a-folder").c_str(), 1);
  bool usedKept = false;
  ProgramRun(usedKept);
  const auto second = ProgramRun(usedKept);
  EXPECT_FALSE(usedKept);
  ExpectAsFresh(*second);
}

// Five memories in turn: the cache holds the four used last, and the one whose memory is gone, and
// a file abandoned halfway long ago, are removed when met; one being written now stays.
TEST_F(KeptIndex, TheCacheStaysBounded) {
  const fs::path cache = folder_ / "cache" / "mellork";
  bool usedKept = false;
  ProgramRun(usedKept);
  Write(cache / "index-1-2.new99", "");
  Write(cache / "index-1-3.new98", "");
  fs::last_write_time(cache / "index-1-2.new99",
                      fs::file_time_type::clock::now() - std::chrono::hours(2));
  for (int memory = 1; memory <= 5; ++memory) {
    fs::create_directory(folder_ / std::to_string(memory));
    fs::current_path(folder_ / std::to_string(memory));
    Write(kMemoryFileName, RandomLines(engine_, 40));
    NextTick();
    ProgramRun(usedKept);
  }
  fs::remove(folder_ / "5" / kMemoryFileName);
  const List<KeptIndexFile> files = kept_index::Files();
  ASSERT_EQ(files.size(), 3u);
  for (std::size_t k = 0; k < files.size(); ++k) {
    EXPECT_EQ(files[k].memory, (folder_ / std::to_string(4 - k) / kMemoryFileName).string());
  }
  EXPECT_FALSE(fs::exists(cache / "index-1-2.new99"));
  EXPECT_TRUE(fs::exists(cache / "index-1-3.new98"));
  EXPECT_EQ(kept_index::Clear(), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 0);
}

}  // namespace
