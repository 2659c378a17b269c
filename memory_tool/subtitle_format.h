// Subtitles as dialogue: SubRip (.srt) and WebVTT (.vtt). The text of each cue is one utterance,
// its lines joined by a blank, with markup and speaker dashes removed; a pause longer than the gap
// between one cue's end and the next one's start begins a new run.
#pragma once

#include <cstdint>

#include "memory_tool/utterances.h"

constexpr std::int64_t kSubtitleGapSeconds = 10;

void ReadSubRip(const Text& utf8, std::int64_t gapSeconds, Utterances& out);
void ReadWebVtt(const Text& utf8, std::int64_t gapSeconds, Utterances& out);
// The cue text of one line without tags, brace overrides, entities (WebVTT) and a leading dash.
Text CleanCueLine(std::string_view line, bool entities);
