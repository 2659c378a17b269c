/*
 * Turns two-column tables into pairs of utterances, each pair in a run of its own. CSV text is
 * walked once by a parser that collects cells and counts lines, while TSV is split into lines and
 * then at tabs. Both pass every finished row, with the line it began on, to the same row check,
 * which skips it, reports a fault or adds the prompt and then the answer. A false result means
 * that the fault has already gone to the output, and reading stops there.
 */
#include "memory_tool/table_format.h"

#include <algorithm>

namespace {

// AsciiLower folds ASCII letters only, so "Question" is found through "question", while the
// Cyrillic names have to be listed in both cases.
bool ColumnName(std::string_view cell) {
  static const std::string_view kNames[] = {
      "q",      "a",     "question", "answer", "prompt",  "response", "reply",   "input",
      "output", "query", "user",     "bot",    "message", "text",     "context", "utterance",
      "вопрос", "ответ", "Вопрос",   "Ответ",  "реплика", "Реплика",  "запрос",  "Запрос",
  };
  const Text name = AsciiLower(TrimBlanks(cell));
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// A cell may hold line ends (quoted in a .csv); its lines are joined by a blank.
Text OneLine(std::string_view cell) {
  const bool oneLine =
      cell.find('\n') == std::string_view::npos && cell.find('\r') == std::string_view::npos;
  if (oneLine) return Text(TrimBlanks(cell));
  Text line;
  for (std::string_view piece : SplitLines(cell)) JoinPiece(line, piece);
  return line;
}

class Rows {
 public:
  explicit Rows(Utterances& out) : out_(out) {}

  // False when the row does not have two cells; the fault is then given.
  bool Row(const List<Text>& cells, Count line) {
    // Counted before any check, so an empty first row uses up the one place where a header is
    // recognised.
    const bool first = rows_++ == 0;
    // A blank line arrives as a single empty cell, so this must come before the check for two
    // cells.
    if (cells.size() == 1 && TrimBlanks(cells[0]).empty()) {
      out_.Skip("empty rows");
      return true;
    }
    if (cells.size() != 2) {
      out_.Fail(line, "a row of " + std::to_string(cells.size()) +
                          " cells; the table has two columns, "
                          "the prompt and the answer");
      return false;
    }
    // Both cells must be column names; a first row of "question" and "Why?" is data.
    if (first && ColumnName(cells[0]) && ColumnName(cells[1])) {
      out_.Skip("header row");
      return true;
    }
    const Text prompt = OneLine(cells[0]);
    const Text answer = OneLine(cells[1]);
    if (prompt.empty() || answer.empty()) {
      out_.Skip("rows with an empty cell");
      return true;
    }
    // Keeps one row's answer from being followed by the next row's prompt within a run.
    out_.BreakRun();
    out_.Add(prompt, line);
    out_.Add(answer, line);
    return true;
  }

 private:
  Utterances& out_;
  Count rows_ = 0;
};

// RFC 4180 with LF, CR LF or CR as the row end; a file may end with or without one.
// Spreadsheets set to a language with the decimal comma write ';' between cells; such a file shows
// it in its first row, which then holds a ';' and no ',' outside quotes.
char Separator(std::string_view text) {
  bool quoted = false, comma = false, semicolon = false;
  for (std::size_t i = 0; i < text.size() && (quoted || (text[i] != '\n' && text[i] != '\r'));
       ++i) {
    // A doubled quote flips this twice and so changes nothing. The row a;"b,c" gives ';' because
    // its comma is quoted, while a;b,c gives ','.
    if (text[i] == '"') quoted = !quoted;
    comma = comma || (!quoted && text[i] == ',');
    semicolon = semicolon || (!quoted && text[i] == ';');
  }
  return semicolon && !comma ? ';' : ',';
}

class CsvParser {
 public:
  CsvParser(std::string_view text, Utterances& out)
      : text_(WithoutByteOrderMark(text)), separator_(Separator(text_)), out_(out), rows_(out) {}

  void Parse() {
    // A line end that closes the file leaves at_ at the size, so "a,b" with or without one is a
    // single row.
    while (at_ < text_.size()) {
      if (!ParseRow()) return;
    }
  }

 private:
  bool ParseRow() {
    // Kept apart because a quoted cell may hold line ends and move line_ on before the row is
    // done.
    const Count rowLine = line_;
    List<Text> cells(1);
    for (;;) {
      // A quote opens a quoted cell only as the cell's first character; a later one reaches the
      // fault below.
      if (at_ < text_.size() && text_[at_] == '"' && cells.back().empty()) {
        if (!ParseQuoted(cells.back())) return false;
      }
      if (at_ >= text_.size() || LineEndAt()) break;
      const char c = text_[at_++];
      if (c == separator_)
        cells.emplace_back();
      else if (c == '"')
        return Fault(line_, "a quote inside a cell that does not begin with one");
      else
        cells.back().push_back(c);
    }
    SkipLineEnd();
    return rows_.Row(cells, rowLine);
  }

  bool ParseQuoted(Text& cell) {
    const Count opened = line_;
    ++at_;
    for (;;) {
      if (at_ >= text_.size()) return Fault(opened, "a quoted cell is not closed");
      const char c = text_[at_];
      // Must be tested before the closing quote: two quotes stand for one, so "say ""hi""" reads
      // as say "hi".
      if (c == '"' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        cell.push_back('"');
        at_ += 2;
      } else if (c == '"') {
        ++at_;
        break;
      } else {
        // CR LF is counted once, at its LF; a CR counts only when no LF follows.
        if (c == '\n' || (c == '\r' && (at_ + 1 >= text_.size() || text_[at_ + 1] != '\n'))) {
          ++line_;
        }
        cell.push_back(c);
        ++at_;
      }
    }
    // After this check the cell is followed by a separator, a line end or the end of the text, so
    // ParseRow cannot add to it or open it again.
    if (at_ < text_.size() && text_[at_] != separator_ && !LineEndAt()) {
      return Fault(line_, "text after a closing quote");
    }
    return true;
  }

  // Reads text_[at_] unchecked, so the caller must first make sure that at_ is inside the text.
  bool LineEndAt() const { return text_[at_] == '\r' || text_[at_] == '\n'; }

  void SkipLineEnd() {
    if (at_ >= text_.size()) return;
    at_ += text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n' ? 2 : 1;
    ++line_;
  }

  bool Fault(Count line, const Text& message) {
    out_.Fail(line, message);
    return false;
  }

  // Must stay declared before separator_, whose initialiser reads it; members are initialised in
  // the order of declaration.
  std::string_view text_;
  char separator_;
  Utterances& out_;
  Rows rows_;
  std::size_t at_ = 0;
  Count line_ = 1;
};

}  // namespace

void ReadCsv(const Text& utf8, Utterances& out) { CsvParser(utf8, out).Parse(); }

// Quotes are ordinary characters here. An empty line still makes one empty cell, which Row skips.
void ReadTsv(const Text& utf8, Utterances& out) {
  Rows rows(out);
  const List<std::string_view> lines = SplitLines(utf8);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    List<Text> cells(1);
    for (const char c : lines[i]) {
      if (c == '\t')
        cells.emplace_back();
      else
        cells.back().push_back(c);
    }
    if (!rows.Row(cells, static_cast<Count>(i) + 1)) return;
  }
}
