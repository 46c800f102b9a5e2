#include "infrastructure/pdf/line_breaker.h"

namespace sorlen::infrastructure::pdf {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Breaks text[begin, end), which holds no line feed.
void BreakParagraph(std::string_view text, std::size_t begin, std::size_t end, double max_width,
                    const MeasureSpan& measure, std::vector<std::string>& lines) {
  const std::string_view paragraph = text.substr(0, end);
  while (measure(begin, end) > max_width) {
    // Candidate ends are the blanks that follow a word; leading blanks are no break.
    const std::size_t word_start = paragraph.find_first_not_of(' ', begin);
    if (word_start == npos) break;
    std::size_t best = npos;
    for (std::size_t blank = paragraph.find(' ', word_start); blank != npos;
         blank = paragraph.find(' ', paragraph.find_first_not_of(' ', blank))) {
      if (best != npos && measure(begin, blank) > max_width) break;
      best = blank;
      if (paragraph.find_first_not_of(' ', blank) == npos) break;
    }
    if (best == npos) break;  // one word: it overflows
    lines.emplace_back(paragraph.substr(begin, best - begin));
    const std::size_t next = paragraph.find_first_not_of(' ', best);
    if (next == npos) return;  // only blanks were left
    begin = next;
  }
  lines.emplace_back(paragraph.substr(begin, end - begin));
}

}  // namespace

std::vector<std::string> BreakAtBlanks(std::string_view text, double max_width, const MeasureSpan& measure) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (true) {
    const std::size_t feed = text.find('\n', begin);
    BreakParagraph(text, begin, feed == npos ? text.size() : feed, max_width, measure, lines);
    if (feed == npos) return lines;
    begin = feed + 1;
  }
}

}  // namespace sorlen::infrastructure::pdf
