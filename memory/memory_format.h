// The memory's own lines as the chat program writes them and every reader of it takes them: the
// dialogue, both reply engines and the toolkit. Answers carry the prefix on the screen and in the
// transcript only; the memory holds them bare. The texts are not inline variables: the DOS
// build's link points a reference to one of those at a copy that it dropped.
#pragma once

#include "runtime/text.h"

// Each run of the chat program opens the memory's lines of its conversation with this line.
constexpr char kRunSeparator[] = "---";

// What comes before each answer on the screen and in the transcript.
constexpr char kAnswerPrefix[] = "Mellork> ";

// A line "---" or an empty line: neither it nor the line after it can be an answer.
bool IsDialogueBreak(const Text& line);
