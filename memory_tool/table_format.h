// Tables of prompts and answers: two columns, comma separated with quoting as in RFC 4180 (.csv;
// a first row with ';' and no ',' makes ';' the separator) or tab separated without quoting
// (.tsv). Each row is a run of two lines; a first row of column names such as "question,answer"
// is skipped, and so is a row with an empty cell.
#pragma once

#include "memory_tool/utterances.h"

void ReadCsv(const Text& utf8, Utterances& out);
void ReadTsv(const Text& utf8, Utterances& out);
