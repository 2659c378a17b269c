// The line views, run through a model of an xterm-like terminal: after every refresh the screen
// must show the prompt and the line wrapped at the edge, nothing left of what was there before, and
// the cursor where the editor has it; after the end of the read, output must go on right after the
// line.
#include "runtime/posix/posix_line_view.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What the views use of a terminal: glyphs of one column, CR, LF, BS, BEL, ESC [ n A, B, C, ESC [
// J, and a full row that waits to wrap. Erasing while waiting takes the last glyph, as xterm does.
// A resize cuts the rows as xterm does, or wraps them again as tmux does, keeping the rows that
// wrapped to the next one together and the cursor in its place among their glyphs.
class ModelTerminal {
 public:
  ModelTerminal(int width, int height)
      : width_(width),
        cells_(static_cast<std::size_t>(height), Row()),
        wraps_(static_cast<std::size_t>(height), false) {}

  void Feed(const Text& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\x1b') {
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < '@' || bytes[end] > '~')) ++end;
        Control(std::atoi(bytes.substr(i + 2, end - i - 2).c_str()), bytes[end]);
        i = end;
      } else if (bytes[i] == '\r') {
        column = 0;
      } else if (bytes[i] == '\n') {
        LineFeed();
      } else if (bytes[i] == '\b') {
        if (column > 0) column = std::min(column, width_) - 1;
      } else if (bytes[i] != '\a') {
        std::size_t length = 1;
        while (i + length < bytes.size() && (bytes[i + length] & 0xC0) == 0x80) ++length;
        Print(bytes.substr(i, length));
        i += length - 1;
      }
    }
  }

  // Rows are cut, not rewrapped, and the cursor keeps its row.
  void Resize(int width) {
    width_ = width;
    for (Row& cells : cells_) cells.resize(std::min(cells.size(), static_cast<std::size_t>(width)));
    column = std::min(column, width - 1);
  }

  void Rewrap(int width) {
    List<Row> lines;
    std::size_t cursorLine = 0;
    std::size_t cursorAt = 0;
    for (std::size_t r = 0; r < cells_.size(); ++r) {
      if (r == 0 || !wraps_[r - 1]) lines.push_back(Row());
      Row& line = lines.back();
      if (static_cast<int>(r) == row) {
        cursorLine = lines.size() - 1;
        cursorAt = line.size() + static_cast<std::size_t>(std::min(column, width_));
      }
      Row cells = cells_[r];
      if (wraps_[r]) cells.resize(static_cast<std::size_t>(width_));
      line.insert(line.end(), cells.begin(), cells.end());
    }
    const std::size_t height = cells_.size();
    const std::size_t across = static_cast<std::size_t>(width);
    cells_.clear();
    wraps_.clear();
    for (std::size_t l = 0; l < lines.size(); ++l) {
      if (l == cursorLine) row = static_cast<int>(cells_.size() + cursorAt / across);
      const Row& line = lines[l];
      for (std::size_t at = 0; at == 0 || at < line.size(); at += across) {
        const auto cell = [&](std::size_t i) {
          return line.begin() + static_cast<std::ptrdiff_t>(std::min(i, line.size()));
        };
        cells_.push_back(Row(cell(at), cell(at + across)));
        wraps_.push_back(at + across < line.size());
      }
    }
    column = static_cast<int>(cursorAt % across);
    width_ = width;
    const auto belowCursor = [&] { return row + 1 < static_cast<int>(cells_.size()); };
    while (cells_.size() > height && cells_.back().empty() && belowCursor()) {
      cells_.pop_back();
      wraps_.pop_back();
    }
    while (cells_.size() > height && row > 0) {  // the rows above go out of sight
      cells_.erase(cells_.begin());
      wraps_.erase(wraps_.begin());
      --row;
    }
    cells_.resize(height);
    wraps_.resize(height);
  }

  CursorReport Report() const { return CursorReport{row + 1, std::min(column, width_ - 1) + 1}; }

  List<Text> Rows() const {
    List<Text> rows;
    for (const Row& cells : cells_) {
      Text shown;
      for (const Text& cell : cells) shown += cell.empty() ? " " : cell;
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      rows.push_back(shown);
    }
    return rows;
  }

  int row = 0;
  int column = 0;  // width when a full row waits to wrap

 private:
  using Row = List<Text>;

  void LineFeed() {
    if (row + 1 < static_cast<int>(cells_.size())) {
      ++row;
    } else {
      cells_.erase(cells_.begin());
      cells_.push_back(Row());
      wraps_.erase(wraps_.begin());
      wraps_.push_back(false);
    }
  }

  void Print(const Text& glyph) {
    if (column == width_) {
      wraps_[static_cast<std::size_t>(row)] = true;
      column = 0;
      LineFeed();
    }
    Row& cells = cells_[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column))
      cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column++)] = glyph;
  }

  void Control(int count, char final) {
    column = std::min(column, width_ - 1);
    if (final == 'A') row = std::max(0, row - count);
    if (final == 'B') row = std::min(static_cast<int>(cells_.size()) - 1, row + count);
    if (final == 'C') column = std::min(width_ - 1, column + count);
    if (final == 'J') {
      Row& cells = cells_[static_cast<std::size_t>(row)];
      cells.resize(std::min(cells.size(), static_cast<std::size_t>(column)));
      wraps_[static_cast<std::size_t>(row)] = false;
      for (std::size_t below = static_cast<std::size_t>(row) + 1; below < cells_.size(); ++below) {
        cells_[below].clear();
        wraps_[below] = false;
      }
    }
  }

  int width_;
  List<Row> cells_;
  List<bool> wraps_;  // the row goes on in the next one
};

// The prompt and the line as they must stand from the first row on, wrapped at the width.
List<Text> Wrapped(const Text& text, int width, std::size_t rows) {
  List<Text> wrapped;
  for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(width)) {
    Text row = text.substr(at, static_cast<std::size_t>(width));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    wrapped.push_back(row);
  }
  while (!wrapped.empty() && wrapped.back().empty()) wrapped.pop_back();
  wrapped.resize(rows);
  return wrapped;
}

struct Step {
  Text line;
  std::size_t cursor;
};

const Utf8TerminalCharset kUtf8;
const Text kPrompt = "Guest> ";

class AnsiLineViewTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 20;
  ModelTerminal terminal{kWidth, 8};
  AnsiLineView view{kUtf8};

  void SetUp() override {
    terminal.Feed(kPrompt);
    view.Begin(static_cast<int>(kPrompt.size()), kWidth);
  }

  // shown: the line as glyphs, when it holds control bytes.
  void ExpectShown(const Step& step, int width, const Text& shown = Text()) {
    terminal.Feed(view.Refresh(step.line, step.cursor));
    EXPECT_EQ(terminal.Rows(), Wrapped(kPrompt + (shown.empty() ? step.line : shown), width, 8))
        << step.line;
    const int at = static_cast<int>(kPrompt.size() + step.cursor);
    EXPECT_EQ(terminal.row, at / width) << step.line << " cursor " << step.cursor;
    EXPECT_EQ(terminal.column, at % width) << step.line << " cursor " << step.cursor;
  }
};

TEST_F(AnsiLineViewTest, ShowsTheLineWrappedAtTheEdgeWithTheCursorInPlace) {
  const Step steps[] = {
      {"", 0},
      {"hello", 5},
      {"hello", 0},
      {"hello, world!", 13},  // to the edge: the cursor waits at the next row's start
      {"hello, world! How", 17},
      {"hello, world! How", 15},                  // inside the second row
      {"hello, world! How are you, friend", 33},  // to the edge of the second row
      {"hello, world! How are you, friend", 0},
      {"hi", 2},  // the rows below are cleared
  };
  for (const Step& step : steps) ExpectShown(step, kWidth);
  ExpectShown({"h\x1b[2J\x07"
               "i",
               4},
              kWidth, "h←[2J•i");  // control bytes are glyphs of one column
}

TEST_F(AnsiLineViewTest, LeavesTheCursorAfterTheLineAsPlainTextWouldForWhatComesNext) {
  const Text lines[] = {"", "abc", Text(13, 'x'), Text(33, 'y')};  // 13 and 33 end at the edge
  for (const Text& line : lines) {
    for (const Text next : {"\r\nnext", "*Break*\r\nnext"}) {
      ModelTerminal edited(kWidth, 8);
      edited.Feed(kPrompt);
      view.Begin(static_cast<int>(kPrompt.size()), kWidth);
      edited.Feed(view.Refresh(line, 0));
      edited.Feed(view.Finish(line) + next);
      ModelTerminal plain(kWidth, 8);
      plain.Feed(kPrompt + line + next);
      EXPECT_EQ(edited.Rows(), plain.Rows()) << line << next;
    }
  }
}

TEST_F(AnsiLineViewTest, DrawsTheLineAgainAfterTheTerminalIsResized) {
  const Text line = "the quick brown fox jumps over";
  ExpectShown({line, 4}, kWidth);
  terminal.Resize(12);
  terminal.Feed(view.Resize(12, std::nullopt));
  ExpectShown({line, 4}, 12);
  terminal.Resize(25);
  terminal.Feed(view.Resize(25, std::nullopt));
  ExpectShown({line, line.size()}, 25);
}

// The cursor's place that the terminal reports tells the view which way the terminal went; without
// it the view takes the rows to be cut.
TEST(AnsiLineView, DrawsTheLineInTheRowsWhereTheTerminalHasPutItAfterAResize) {
  constexpr int kWidth = 20;
  struct ResizeCase {
    const char* what;
    bool rewraps;
    bool guess;  // that the terminal rewraps
    bool reports;
    Text line;
    std::size_t cursor;
    List<int> widths;
  };
  const Text edge(13, 'e');  // to the right edge; rewrapped, still one line with the prompt
  const Text line = "the quick brown fox jumps over";
  const List<int> widths = {12, 25, 9, 20};
  // At 20 columns the cursor 18 stands in column 5 of the second row; at 10 it would be in column
  // 5 of the third row after a rewrap, so the report fits both kinds; at 12 it fits only one.
  const ResizeCase cases[] = {
      {"rewrapped", true, true, true, line, 30, widths},
      {"rewrapped, the cursor inside", true, true, true, line, 17, widths},
      {"rewrapped, at the edge", true, true, true, edge, 13, widths},
      {"rewrapped, guessed to cut", true, false, true, line, 17, widths},
      {"cut", false, true, true, line, 30, widths},
      {"cut, no report", false, true, false, line, 4, widths},
      {"cut, where both fit, guessed", false, false, true, line, 18, {10}},
      {"cut, where both fit, told by a resize before", false, true, true, line, 18, {12, 24}},
  };
  for (const ResizeCase& c : cases) {
    ModelTerminal model(kWidth, 8);
    AnsiLineView view(kUtf8, c.guess);
    model.Feed("hi\r\n" + kPrompt);  // an answer above: room to go wrong
    view.Begin(static_cast<int>(kPrompt.size()), kWidth);
    model.Feed(view.Refresh(c.line, c.cursor));
    for (const int width : c.widths) {
      if (c.rewraps)
        model.Rewrap(width);
      else
        model.Resize(width);
      model.Feed(view.Resize(width, c.reports ? std::optional(model.Report()) : std::nullopt));
      model.Feed(view.Refresh(c.line, c.cursor));
      List<Text> expected{"hi"};
      for (const Text& row : Wrapped(kPrompt + c.line, width, 7)) expected.push_back(row);
      const int at = static_cast<int>(kPrompt.size() + c.cursor);
      EXPECT_EQ(model.Rows(), expected) << c.what << " at " << width;
      EXPECT_EQ(model.row * 100 + model.column, (1 + at / width) * 100 + at % width)
          << c.what << " at " << width;
    }
  }
}

TEST(AnsiLineView, MovesTheLineBelowAPromptThatNoLongerFitsItsRow) {
  ModelTerminal terminal(20, 8);
  AnsiLineView view(kUtf8);
  const Text prompt = "A long name here> ";
  terminal.Feed(prompt);
  view.Begin(static_cast<int>(prompt.size()), 20);
  terminal.Feed(view.Refresh("abcdef", 6));
  terminal.Resize(10);
  terminal.Feed(view.Resize(10, std::nullopt));
  terminal.Feed(view.Refresh("abcdef", 3));
  EXPECT_EQ(terminal.Rows()[0], "A long nam");
  EXPECT_EQ(terminal.Rows()[1], "abcdef");
  EXPECT_EQ(terminal.Rows()[2], "");
  EXPECT_EQ(terminal.row * 100 + terminal.column, 1 * 100 + 3);
}

TEST(DumbLineView, EditsWithBackspacesAndPrintingAlone) {
  ModelTerminal terminal(200, 2);
  DumbLineView view(kUtf8);
  terminal.Feed(kPrompt);
  view.Begin(static_cast<int>(kPrompt.size()), 200);
  const Step steps[] = {
      {"hello", 5}, {"hello", 1}, {"hXllo", 2}, {"hXllo world", 11},
      {"hX", 2},    {"hX", 0},    {"", 0},      {"ok", 1},
  };
  for (const Step& step : steps) {
    const Text bytes = view.Refresh(step.line, step.cursor);
    EXPECT_EQ(bytes.find('\x1b'), Text::npos);
    terminal.Feed(bytes);
    EXPECT_EQ(terminal.Rows()[0], Wrapped(kPrompt + step.line, 200, 1)[0]) << step.line;
    EXPECT_EQ(terminal.column, static_cast<int>(kPrompt.size() + step.cursor)) << step.line;
  }
  terminal.Feed(view.Finish("ok") + "!");
  EXPECT_EQ(terminal.Rows()[0], kPrompt + "ok!");
}

}  // namespace
