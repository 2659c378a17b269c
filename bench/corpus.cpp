// The lexicon: the commonest real words of each language first, then made-up words of syllables
// to give a vocabulary of tens of thousands of words, as film subtitles have.
#include "corpus.h"

#include <algorithm>
#include <fstream>

#include "reply/normalise.h"
#include "runtime/cp866.h"

namespace {

// Builds two ranked word lists and draws random lines from them, so that a seed settles all the
// text. The constructor makes the English lexicon, then the Russian one, from one private engine
// and gives each a Zipf distribution over its ranks. Word, Line, WriteMemory and LackingLine all
// draw from the shared engine_, so an added, dropped or reordered draw changes what follows it.
// CommonWords and CommonTwoLetterWords only read the ranked lists and leave the engine as it was.
constexpr std::size_t kMadeUpWords = 30000;

const char* const kEnglish[] = {
    "i",        "you",    "the",   "to",     "a",      "it",       "is",      "and",       "that",
    "what",     "of",     "in",    "me",     "we",     "this",     "my",      "do",        "no",
    "don't",    "have",   "be",    "not",    "he",     "for",      "know",    "on",        "your",
    "was",      "are",    "can",   "so",     "just",   "with",     "get",     "all",       "here",
    "yes",      "there",  "like",  "go",     "if",     "but",      "well",    "up",        "about",
    "out",      "right",  "now",   "come",   "how",    "oh",       "she",     "they",      "her",
    "him",      "want",   "at",    "one",    "think",  "okay",     "see",     "good",      "us",
    "let's",    "why",    "who",   "got",    "as",     "look",     "gonna",   "an",        "or",
    "by",       "am",     "hi",    "ok",     "ah",     "ha",       "hm",      "uh",        "eh",
    "ya",       "yo",     "ma",    "pa",     "mr",     "ms",       "dr",      "tv",        "ex",
    "id",       "ow",     "back",  "time",   "really", "sorry",    "thank",   "where",     "tell",
    "man",      "take",   "mean",  "love",   "please", "never",    "sure",    "something", "say",
    "need",     "going",  "would", "could",  "make",   "little",   "from",    "then",      "been",
    "when",     "more",   "them",  "very",   "some",   "anything", "nothing", "thing",     "way",
    "give",     "people", "maybe", "mother", "father", "home",     "money",   "night",     "today",
    "tomorrow", "friend", "house", "work"};
const char* const kRussian[] = {
    "я",    "не",     "ты",    "что",    "в",      "и",      "это",     "на",      "с",
    "да",   "он",     "мы",    "вы",     "как",    "нет",    "так",     "мне",     "у",
    "но",   "все",    "она",   "меня",   "а",      "же",     "ну",      "бы",      "тебя",
    "по",   "его",    "здесь", "вот",    "за",     "из",     "от",      "до",      "то",
    "ли",   "во",     "уж",    "ой",     "ах",     "эх",     "ей",      "им",      "их",
    "об",   "со",     "ко",    "ни",     "оно",    "если",   "может",   "был",     "там",
    "знаю", "хорошо", "есть",  "было",   "когда",  "где",    "спасибо", "только",  "сейчас",
    "тебе", "надо",   "очень", "теперь", "почему", "кто",    "давай",   "просто",  "тут",
    "быть", "ничего", "мама",  "папа",   "дом",    "деньги", "ночь",    "сегодня", "завтра",
    "друг", "работа", "время", "человек"};
const char* const kEnglishSyllables[] = {"ba",  "ke",  "lo",  "mi",  "nu",   "ra",  "se",
                                         "ti",  "vo",  "der", "pan", "ster", "ing", "tion",
                                         "wel", "gor", "fin", "ham", "cal",  "bre"};
const char* const kRussianSyllables[] = {"ка",  "ли", "но", "ра", "ве",  "ст",   "ов",
                                         "ой",  "ть", "ми", "ша", "ник", "тель", "про",
                                         "раз", "жа", "зо", "бу", "ще",  "ю"};

// The real words keep their array order, so their place is their rank; made-up words fill the
// ranks after them. Only the real words are converted here, so the syllables must come in the
// target encoding already. A made-up word may repeat an earlier one, and both then keep their
// ranks.
template <std::size_t kCount>
List<Text> Lexicon(const char* const (&real)[kCount], const List<Text>& syllables,
                   std::mt19937& engine, bool cp866) {
  List<Text> words;
  for (const char* word : real) words.push_back(cp866 ? Utf8ToCp866(word) : Text(word));
  while (words.size() < kCount + kMadeUpWords) {
    Text word;
    // The count is drawn once per word, before its syllables: 2 + 0..2 gives two to four of them.
    for (std::size_t s = 0, count = 2 + engine() % 3; s < count; ++s)
      word += syllables[engine() % syllables.size()];
    words.push_back(word);
  }
  return words;
}

// Ranks start at 1 but the distribution returns indexes from 0, so index 0 stands for rank 1. With
// weights 1, 1/2, 1/3 the first word comes twice as often as the second and three times as often
// as the third.
std::discrete_distribution<std::size_t> ZipfOver(std::size_t ranks) {
  List<double> weights;
  for (std::size_t rank = 1; rank <= ranks; ++rank)
    weights.push_back(1.0 / static_cast<double>(rank));
  return std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
}

// Capital of a small Latin or code page 866 letter, the one-byte rule of the upper-case table.
void Capitalise(Text& line) {
  if (!line.empty()) line[0] = static_cast<char>(UpcaseChar(ByteAt(line, 0)));
}

}  // namespace

Corpus::Corpus(std::uint32_t seed) : engine_(seed) {
  List<Text> englishSyllables(std::begin(kEnglishSyllables), std::end(kEnglishSyllables));
  List<Text> russianSyllables;
  for (const char* syllable : kRussianSyllables) russianSyllables.push_back(Utf8ToCp866(syllable));
  // Both lexicons take their draws from this one engine, so the English list must be built first
  // for the Russian one to stay the same. A fixed seed here also lets corpora of different seeds
  // share a vocabulary: queries from one then hold words of a memory written by another.
  std::mt19937 lexiconEngine(97);  // the same lexicon whatever the corpus seed
  english_.words = Lexicon(kEnglish, englishSyllables, lexiconEngine, false);
  russian_.words = Lexicon(kRussian, russianSyllables, lexiconEngine, true);
  english_.zipf = ZipfOver(english_.words.size());
  russian_.zipf = ZipfOver(russian_.words.size());
}

Text Corpus::Word(Language& language) { return language.words[language.zipf(engine_)]; }

Text Corpus::Line(bool russian) {
  // The index is the number of words and the entry its weight. The weight 0 in front rules out a
  // line without words; three and four words are the likeliest, at 14 in 99 each, and 14 words is
  // the longest.
  static const std::discrete_distribution<int> kLength(
      {0, 10, 12, 14, 14, 12, 10, 8, 6, 4, 3, 2, 2, 1, 1});
  // Drawing from a distribution is not a const operation, so each call works on its own copy of
  // the shared table.
  std::discrete_distribution<int> length = kLength;
  Language& language = russian ? russian_ : english_;
  Text line;
  for (int w = 0, count = length(engine_); w < count; ++w) {
    // About one gap in twelve gets a comma.
    if (w > 0) line += engine_() % 12 == 0 ? ", " : " ";
    line += Word(language);
  }
  Capitalise(line);
  // Repeated entries act as weights: of eight equal chances three give a full stop, two a question
  // mark, and one leaves the line without an end sign.
  const char* const ends[] = {".", ".", ".", "?", "?", "!", "...", ""};
  return line + ends[engine_() % std::size(ends)];
}

// The "---" lines count towards the number asked for, so the file has exactly that many lines.
// With 10 lines asked for, it holds one "---" and 9 utterances, since the total cuts a run short.
void Corpus::WriteMemory(const Text& path, std::uint64_t lines) {
  std::ofstream file(path, std::ios::binary);
  Text buffer;
  for (std::uint64_t written = 0; written < lines;) {
    buffer += "---\r\n";
    ++written;
    // The language is drawn once per run, Russian in about three runs of ten, so a run never mixes
    // the two.
    const bool russian = engine_() % 10 < 3;
    for (std::uint64_t i = 0, run = 20 + engine_() % 381; i < run && written < lines;
         ++i, ++written) {
      buffer += Line(russian) + "\r\n";
    }
    // Text is gathered and written out about a megabyte at a time; the check comes between runs,
    // so the buffer may go somewhat over. What is left goes out after the loop.
    if (buffer.size() > (1 << 20)) {
      file.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  file.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

// The count must not exceed the size of the lexicon, as the range is taken without a check.
List<Text> Corpus::CommonWords(bool russian, std::size_t count) const {
  const List<Text>& words = (russian ? russian_ : english_).words;
  return List<Text>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(count));
}

// Both lexicons interleaved by rank, so that the commonest of each come first.
List<Text> Corpus::CommonTwoLetterWords(std::size_t count) const {
  List<Text> found;
  for (std::size_t rank = 0; found.size() < count && rank < english_.words.size(); ++rank) {
    for (const Language* language : {&english_, &russian_}) {
      // Russian words are held in code page 866, one byte a letter, so a size of 2 means two
      // letters in both languages. The count is tested again here because one rank can offer two
      // words: with 49 of 50 found, an English match must keep the Russian one out. The search for
      // duplicates matters for made-up words, as the one-letter Russian syllable doubled can turn
      // up at several ranks.
      const Text& word = language->words[rank];
      if (word.size() == 2 && found.size() < count &&
          std::find(found.begin(), found.end(), word) == found.end()) {
        found.push_back(word);
      }
    }
  }
  return found;
}

// Runs of q, x, j and z never stand in a word of the lexicon, whose made-up words are syllables.
Text Corpus::LackingLine() {
  // The array also holds the closing NUL as its fifth element; the remainder by 4 keeps it out of
  // the words.
  const char letters[] = "qxjz";
  Text line;
  for (int w = 0; w < 5; ++w) {
    if (w > 0) line += " ";
    for (int b = 0; b < 5; ++b) line.push_back(letters[engine_() % 4]);
  }
  return line;
}
