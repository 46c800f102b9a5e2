#include "infrastructure/pdf/line_breaker.h"

namespace sorlen::infrastructure::pdf {

namespace {

void BreakParagraph(std::string_view text, double max_width, const MeasureText& measure,
                    std::vector<std::string>& lines) {
  while (measure(text) > max_width) {
    // Candidate ends are the blanks that follow a word; leading blanks are no break.
    std::size_t word_start = text.find_first_not_of(' ');
    if (word_start == std::string_view::npos) break;
    std::size_t best = std::string_view::npos;
    for (std::size_t end = text.find(' ', word_start); end != std::string_view::npos;
         end = text.find(' ', text.find_first_not_of(' ', end))) {
      if (best != std::string_view::npos && measure(text.substr(0, end)) > max_width) break;
      best = end;
      if (text.find_first_not_of(' ', end) == std::string_view::npos) break;
    }
    if (best == std::string_view::npos) break;  // one word: it overflows
    lines.emplace_back(text.substr(0, best));
    const std::size_t next = text.find_first_not_of(' ', best);
    if (next == std::string_view::npos) return;  // only blanks were left
    text.remove_prefix(next);
  }
  lines.emplace_back(text);
}

}  // namespace

std::vector<std::string> BreakAtBlanks(std::string_view text, double max_width, const MeasureText& measure) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t feed = text.find('\n');
    BreakParagraph(text.substr(0, feed), max_width, measure, lines);
    if (feed == std::string_view::npos) return lines;
    text.remove_prefix(feed + 1);
  }
}

}  // namespace sorlen::infrastructure::pdf
