// The reply benchmark for one memory size: builds the seeded memory, then times the fast engine and
// the reference on the same exchanges of four query sets, checks that they answer alike, and times
// grep -c -F of the same words over the same file. One tab-separated result line per set goes to
// the results file; a readable table goes to standard output. The query sets are left beside the
// memory (queries-SET.txt, code page 866, one line each) for the benchmark of the whole program.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "corpus.h"
#include "reply/fast/fast_reply.h"
#include "reply/normalise.h"
#include "reply/reference_reply.h"
#include "runtime/runtime_start.h"
#include "runtime/spare_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs one benchmark from options to results: main finds or writes the memory, makes the query
// sets, times a first answer and then hands each chosen set to RunSet. RunSet puts the same query
// to both engines, counts the answers that differ and collects times in Timings, from which main
// prints medians and worst cases. The work goes on inside the data folder, which main makes the
// current directory, because the memory, query and grep files are all named by relative paths.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The counts are upper limits per set. RunSet stops after fastQueries exchanges, so larger
// reference or grep counts have no further effect.
struct Options {
  std::uint64_t lines = 100000;
  std::size_t fastQueries = 40;
  std::size_t referenceQueries = 10;
  std::size_t grepQueries = 5;
  Text folder;  // beside the program unless named
  Text results;
  List<Text> sets;  // every set unless named
};

constexpr char kUsage[] =
    "Usage: mellork_reply_bench [--lines N] [--fast-queries N] [--reference-queries N]\n"
    "                           [--grep-queries N] [--folder DIR] [--results FILE]\n"
    "                           [--sets NAME,NAME...]\n"
    "Times the fast engine, the reference and grep -c -F on a seeded memory of N lines (100000).\n"
    "The memory is made once in DIR/N (bench-data beside the program); one line per query set\n"
    "is appended to FILE (results.tsv beside the program). --sets runs only the sets named\n"
    "(typical, common, two-letter, lacking).\n";

// Ends the program with status 2, so callers need no path for going on after a bad option.
[[noreturn]] void FailUsage(const Text& message) {
  std::cerr << "mellork_reply_bench: " << message << "\n" << kUsage;
  std::exit(2);
}

// A count of one or more, digits only.
std::uint64_t PositiveCount(const Text& name, const Text& value) {
  // Parsing into an unsigned type refuses a sign, and a value too large for 64 bits comes back as
  // an error. The test of the stopping place refuses trailing text: "12k" stops at the "k" and
  // fails.
  std::uint64_t count = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, count);
  if (error != std::errc() || stop != end || count == 0) {
    FailUsage(name + " needs a count of one or more, not '" + value + "'");
  }
  return count;
}

std::filesystem::path ProgramFolder() {
  // The link names the running executable, so the defaults do not depend on the directory the
  // program was started from.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  // Options come in pairs of name and value, hence the step of two. --help stands alone, so it is
  // tested before the check for a missing value.
  for (int i = 1; i < argc; i += 2) {
    const Text name = argv[i];
    if (name == "--help") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (i + 1 == argc) FailUsage("unknown option or missing value: " + name);
    const Text value = argv[i + 1];
    if (name == "--lines") {
      options.lines = PositiveCount(name, value);
    } else if (name == "--fast-queries") {
      options.fastQueries = PositiveCount(name, value);
    } else if (name == "--reference-queries") {
      options.referenceQueries = PositiveCount(name, value);
    } else if (name == "--grep-queries") {
      options.grepQueries = PositiveCount(name, value);
    } else if (name == "--folder") {
      options.folder = value;
    } else if (name == "--results") {
      options.results = value;
    } else if (name == "--sets") {
      std::istringstream names(value);
      // Names add up over repeated --sets options, while for the other options the last value
      // wins.
      for (Text set; std::getline(names, set, ',');) options.sets.push_back(set);
    } else {
      FailUsage("unknown option: " + name);
    }
  }
  // The defaults are filled in after the loop, so an empty value given on the command line also
  // ends up as the default.
  if (options.folder.empty()) options.folder = ProgramFolder() / "bench-data";
  if (options.results.empty()) options.results = ProgramFolder() / "results.tsv";
  return options;
}

struct QuerySet {
  Text name;
  List<Text> lines;  // as the user types them
};

Text Joined(const List<Text>& words) {
  Text line;
  for (const Text& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// Draws are made query by query, so a larger count only adds lines at the end and leaves the
// earlier ones unchanged. That keeps runs with different counts comparable.
List<QuerySet> MakeQuerySets(std::size_t count) {
  // The seed differs from the one main gives the memory, so the lines are drawn afresh, but from
  // the same lexicon.
  Corpus corpus(4242);
  std::mt19937 engine(7);
  // The loop below fills the sets by position, so their order here must match the indexes 0 to 3.
  List<QuerySet> sets = {{"typical", {}}, {"common", {}}, {"two-letter", {}}, {"lacking", {}}};
  const List<Text> common = corpus.CommonWords(false, 20);
  List<Text> twoLetter = corpus.CommonTwoLetterWords(50);
  for (std::size_t q = 0; q < count; ++q) {
    // Three queries in ten are Russian, the share WriteMemory uses for its runs; they are the
    // first three of each ten, so even a short run includes them.
    sets[0].lines.push_back(corpus.Line(q % 10 < 3));
    List<Text> words;
    for (int w = 0; w < 8; ++w) words.push_back(common[engine() % common.size()]);
    sets[1].lines.push_back(Joined(words));
    // Each line holds all the two-letter words, 50 words and 49 blanks or 149 bytes, and only
    // their order changes from query to query.
    std::shuffle(twoLetter.begin(), twoLetter.end(), engine);
    sets[2].lines.push_back(Joined(twoLetter));
    sets[3].lines.push_back(corpus.LackingLine());
  }
  return sets;
}

// Enough lines for the whole program's longest run, which types twice its count of exchanges.
constexpr std::size_t kWrittenQueries = 200;

// Writes into the current directory, so main must have entered the data folder first. The files
// are replaced on every run.
void WriteQuerySets(const List<QuerySet>& sets) {
  for (const QuerySet& set : sets) {
    std::ofstream file("queries-" + set.name + ".txt", std::ios::binary);
    for (const Text& line : set.lines) file << line << "\n";
  }
}

struct Timings {
  List<double> seconds;
  // Sorts a copy, so the times stay in the order of the exchanges. For an even number it takes the
  // upper of the two middle values: of 10 times, the sixth smallest.
  double Median() const {
    if (seconds.empty()) return 0;
    List<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double Worst() const {
    return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end());
  }
};

// The exchanges of one set as the dialogue loop runs them: each answer becomes the last answer of
// the next exchange. The file is left as it is, so that every exchange sees the same memory.
struct SetResult {
  // fast, reference and grep hold elapsed time; fastProcessor holds processor time of the whole
  // process, all threads together, so it can exceed the elapsed time.
  Timings fast, fastProcessor, reference, grep;
  std::size_t compared = 0;
  std::size_t differing = 0;
};

// Splits the line at white space only, so a comma or end sign stays part of its pattern. The time
// includes starting the shell and grep.
double TimeGrep(const Text& line) {
  std::ofstream patterns("grep-patterns.txt", std::ios::binary);
  std::istringstream words(line);
  for (Text word; words >> word;) patterns << word << "\n";
  // The patterns must be flushed to the file before grep reads it, and closing here also keeps
  // that work out of the time.
  patterns.close();
  const Clock::time_point start = Clock::now();
  // Not to /dev/null: GNU grep then stops at the first match.
  const int status =
      std::system("LC_ALL=C grep -c -F -f grep-patterns.txt CHATDATA.TXT > grep-count.txt");
  const double seconds = SecondsSince(start);
  // Only -1, when no child process could be started, counts as no time. Other statuses are kept,
  // since grep returns 1 when nothing matches, as is expected for the lacking set.
  return status == -1 ? 0 : seconds;
}

SetResult RunSet(FastReply& fast, ReferenceReply& reference, const QuerySet& set,
                 const Options& options) {
  SetResult result;
  // Each set starts with an empty history, so its answers do not depend on which sets ran before
  // it.
  Text lastReplyNorm, priorReplyNorm;
  for (std::size_t q = 0; q < set.lines.size() && q < options.fastQueries; ++q) {
    // Normalising is done before the clock starts, so only the choice of the reply is timed.
    const Text normInput = NormalizeText(set.lines[q]);
    const ReplyQuery query{normInput, lastReplyNorm, priorReplyNorm};
    Clock::time_point start = Clock::now();
    const std::clock_t processorStart = std::clock();
    const ReplyChoice chosen = fast.ChooseReply(query);
    result.fast.seconds.push_back(SecondsSince(start));
    const std::clock_t processorTicks = std::clock() - processorStart;
    result.fastProcessor.seconds.push_back(static_cast<double>(processorTicks) / CLOCKS_PER_SEC);
    // The reference gets the very same query, and both the line number and the text must agree:
    // equal text from another line counts as a difference.
    if (q < options.referenceQueries) {
      start = Clock::now();
      const ReplyChoice expected = reference.ChooseReply(query);
      result.reference.seconds.push_back(SecondsSince(start));
      ++result.compared;
      if (expected.lineNo != chosen.lineNo || expected.line != chosen.line) ++result.differing;
    }
    if (q < options.grepQueries) result.grep.seconds.push_back(TimeGrep(set.lines[q]));
    // The older answer must be taken before the last one is overwritten, the same steps as in
    // MoveAnswersAlong. The fast engine's answer feeds both engines, so one difference does not
    // send their histories apart.
    priorReplyNorm = NormalizeText(lastReplyNorm);
    lastReplyNorm = NormalizeText(chosen.line);
  }
  return result;
}

// The peak resident memory of this process, in bytes, as Linux reports it.
std::uint64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (Text line; std::getline(status, line);) {
    // The kernel gives the figure in units of 1024 bytes, and stoull skips the blanks before the
    // number and stops at the unit: "VmHWM:  2048 kB" gives 2097152. The peak covers the process's
    // whole life, so it never falls from one set to the next.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// Times under 10 ms get three decimals and longer ones a single decimal: 0.0042 s gives "4.200"
// and 0.25 s gives "250.0".
Text Milliseconds(double seconds) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(seconds < 0.01 ? 3 : 1);
  text << seconds * 1000;
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  // Each memory size has a folder of its own, so files of different sizes do not overwrite each
  // other.
  const std::filesystem::path folder =
      std::filesystem::path(options.folder) / std::to_string(options.lines);
  std::filesystem::create_directories(folder);
  // A relative results path is meant from the starting directory, so it must be made absolute
  // before the current directory changes.
  const std::filesystem::path results = std::filesystem::absolute(options.results);
  std::filesystem::current_path(folder);
  // An existing memory is used again as it stands; after a change to the corpus it must be deleted
  // to be made anew.
  if (!std::filesystem::exists("CHATDATA.TXT"))
    Corpus(1).WriteMemory("CHATDATA.TXT", options.lines);
  const std::uint64_t fileBytes = std::filesystem::file_size("CHATDATA.TXT");
  // An argument count of 1 passes on only the program's name and keeps the benchmark's options
  // from the runtime.
  StartRuntime(1, argv);

  // At least kWrittenQueries lines are made even when fewer are timed, because the same sets are
  // written out for the whole program's benchmark.
  const List<QuerySet> sets =
      MakeQuerySets(std::max({options.fastQueries, options.referenceQueries, kWrittenQueries}));
  WriteQuerySets(sets);
  // The first answer's time covers making the engine, starting the index and choosing one reply,
  // with the query sets already made.
  const Clock::time_point start = Clock::now();
  FastReply fast(FastReplyOptions{FreeMemoryBytes() / 2, true});
  fast.StartIndexing();
  const Text firstInput = NormalizeText(sets[0].lines[0]);
  fast.ChooseReply(ReplyQuery{firstInput, "", ""});
  const double firstAnswer = SecondsSince(start);
  ReferenceReply reference;

  std::cout << "memory " << options.lines << " lines, " << fileBytes / 1000000.0
            << " MB; first answer after " << Milliseconds(firstAnswer)
            << " ms (index built beside)\n";
  std::cout << "set         fast median/worst ms   reference median/worst ms   ratio median/worst"
               "   grep -c -F ms   identical   fast CPU median ms\n";
  // Opened for appending, so the rows of several runs and sizes gather in one file.
  std::ofstream out(results, std::ios::app);
  if (!out) {
    std::cerr << "mellork_reply_bench: cannot write " << results << "\n";
    return 1;
  }
  for (const QuerySet& set : sets) {
    const List<Text>& named = options.sets;
    // With no names given every set runs; otherwise the name must match exactly.
    if (!named.empty() && std::find(named.begin(), named.end(), set.name) == named.end()) continue;
    const SetResult r = RunSet(fast, reference, set, options);
    const double ratio = r.reference.Median() / r.fast.Median();
    const double worstRatio = r.reference.Worst() / r.fast.Worst();
    std::cout << set.name << "\t" << Milliseconds(r.fast.Median()) << " / "
              << Milliseconds(r.fast.Worst()) << "\t" << Milliseconds(r.reference.Median()) << " / "
              << Milliseconds(r.reference.Worst()) << "\t" << static_cast<long>(ratio) << "x / "
              << static_cast<long>(worstRatio) << "x\t" << Milliseconds(r.grep.Median()) << "\t"
              << r.compared - r.differing << "/" << r.compared << "\t"
              << Milliseconds(r.fastProcessor.Median()) << "\n";
    // Rows carry no heading, so the order of the columns is what a reader of the file relies on.
    // Times here are in seconds and sizes in bytes, unlike the table on the screen.
    out << options.lines << "\t" << set.name << "\t" << r.fast.Median() << "\t" << r.fast.Worst()
        << "\t" << r.reference.Median() << "\t" << r.reference.Worst() << "\t" << r.grep.Median()
        << "\t" << r.compared << "\t" << r.differing << "\t" << firstAnswer << "\t"
        << PeakResidentBytes() << "\t" << fast.IndexBytes() << "\t" << fileBytes << "\t"
        << r.fastProcessor.Median() << "\n";
  }
  // Whole-number division drops the fraction, so an index under a million bytes shows as 0 MB.
  std::cout << "peak resident memory " << PeakResidentBytes() / 1000000 << " MB; index "
            << fast.IndexBytes() / 1000000 << " MB for a file of " << fileBytes / 1000000
            << " MB\n";
  return 0;
}
