// Where the terminal says its cursor is, in answer to ESC [ 6 n: counted from 1. The key decoder
// reads it from the input; the line view places the line by it after a resize.
#pragma once

struct CursorReport {
  int row;
  int column;
};
