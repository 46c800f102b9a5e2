/*
 * Checks the text that a Logger writes to its log file and its console descriptor, with Sinks
 * holding both as plain files. A fixed clock makes most expected lines exact; tests on the real
 * clock match the layout with a regular expression. Error lines also carry the caller's file name
 * and line, so the expected numbers come from __LINE__ next to the call. The remaining tests cover
 * threads sharing the sinks, a file that cannot be written and the fatal exit.
 */
#include "logging/logger.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "logging/log_capture.h"

namespace sorlen::logging {
namespace {

const base::Timestamp kNoon = LocalTime(2026, 2, 10, 14, 3, 22);
Logger::Clock FixedClock() {
  return [] { return kNoon; };
}

std::string LineNumber(int line) { return std::to_string(line); }

TEST(LoggerTest, LineLayoutForBothLevels) {
  struct Case {
    Logger::Level level;
    std::string message;
    std::string want_after_position;
  };
  // A newline is added only where the message does not end in one: "hello" gains one, while "blank
  // line after\n\n" keeps its two and gets no third. Inner newlines pass through, and the second
  // line gets no prefix.
  const Case kCases[] = {
      {Logger::Level::kInfo, "hello", "hello\n"},
      {Logger::Level::kInfo, "already ended\n", "already ended\n"},
      {Logger::Level::kInfo, "", "\n"},
      {Logger::Level::kError, "two\nlines", "two\nlines\n"},
      {Logger::Level::kError, "blank line after\n\n", "blank line after\n\n"},
      {Logger::Level::kError, "", "\n"},
  };
  for (const auto& c : kCases) {
    Sinks sinks;
    Logger logger(c.level, sinks.File(), sinks.Console(), FixedClock());
    // Stands for the line of the Printf call, so nothing may come between the two, not even a
    // comment.
    const int line = __LINE__ + 1;
    logger.Printf("%s", c.message);
    const bool error = c.level == Logger::Level::kError;
    // An error gives "ERROR\t 2026/02/10 14:03:22 logger_test.cpp:", the line number, ": " and the
    // message; an info line goes from the time straight to the message.
    const std::string want = std::string(error ? "ERROR\t " : "INFO\t ") + "2026/02/10 14:03:22 " +
                             (error ? "logger_test.cpp:" + LineNumber(line) + ": " : "") + c.want_after_position;
    EXPECT_EQ(sinks.FileText(), want) << '"' << c.message << '"';
    EXPECT_EQ(sinks.ConsoleText(), want) << '"' << c.message << '"';
  }
}

TEST(LoggerTest, PrintfFormatsLikePrintf) {
  Sinks sinks;
  Logger logger(Logger::Level::kInfo, sinks.File(), sinks.Console(), FixedClock());
  const std::string name = "Caja General";
  const std::size_t count = 3;
  // Does not fit into 32 bits, so a narrowed argument would show in the output.
  const std::int64_t id = 9000000000;
  // A std::string goes straight to %s here, which C's printf does not allow.
  logger.Printf("%s: %zu items, id %lld, $%.2f, [%5s|%-3d|%03d] 100%%", name, count, static_cast<long long>(id), 2.5,
                "ab", 7, 5);
  // The stars take their values from the arguments: width 4 pads 42 to "  42", and precision 3
  // cuts "abcdef" to "abc".
  logger.Printf("%*d|%.*s|%c|%x|%hhu|%g", 4, 42, 3, "abcdef", 'z', 255u, static_cast<unsigned char>(200), 0.1);
  EXPECT_EQ(sinks.FileText(),
            "INFO\t 2026/02/10 14:03:22 Caja General: 3 items, id 9000000000, $2.50, [   ab|7  |005] 100%\n"
            "INFO\t 2026/02/10 14:03:22   42|abc|z|ff|200|0.1\n");
}

TEST(LoggerTest, LongMessagesAreNotCut) {
  Sinks sinks;
  Logger logger(Logger::Level::kInfo, sinks.File(), sinks.Console(), FixedClock());
  // Far beyond a small fixed buffer, so a formatter that cut its output would fail the exact
  // comparison.
  const std::string long_text(5000, 'x');
  logger.Printf("<%s>", long_text);
  EXPECT_EQ(sinks.FileText(), "INFO\t 2026/02/10 14:03:22 <" + long_text + ">\n");
}

TEST(LoggerTest, PrintlnJoinsValuesWithBlanks) {
  Sinks sinks;
  Logger logger(Logger::Level::kInfo, sinks.File(), sinks.Console(), FixedClock());
  logger.Println("total", 3, 2.5, std::string("USD"));
  logger.Println("only");
  EXPECT_EQ(sinks.FileText(),
            "INFO\t 2026/02/10 14:03:22 total 3 2.5 USD\n"
            "INFO\t 2026/02/10 14:03:22 only\n");
}

// Holds the line of the Printf inside LogFromHelper, so that function has to stay on one line
// directly below.
const int kHelperLine = __LINE__ + 1;
void LogFromHelper(Logger& logger) { logger.Printf("from helper %d", 1); }

TEST(LoggerTest, ErrorPositionIsTheCallersFileAndLine) {
  Sinks sinks;
  // No clock is passed, so the time is the real one and only its shape can be matched below.
  Logger logger(Logger::Level::kError, sinks.File(), sinks.Console());
  // This number and println_line below depend on their call standing on the very next line.
  const int printf_line = __LINE__ + 1;
  logger.Printf("boom %d", 7);
  const int println_line = __LINE__ + 1;
  logger.Println("failed:", "disk full");
  LogFromHelper(logger);

  const std::regex layout(R"(ERROR\t \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} logger_test\.cpp:(\d+): (.*))");
  std::istringstream lines(sinks.FileText());
  // Listed in the order of the calls. The last entry expects the line inside LogFromHelper and not
  // the line that called the helper.
  const std::vector<std::pair<int, std::string>> want = {
      {printf_line, "boom 7"}, {println_line, "failed: disk full"}, {kHelperLine, "from helper 1"}};
  for (const auto& [line, message] : want) {
    std::string got;
    ASSERT_TRUE(std::getline(lines, got)) << message;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(got, match, layout)) << got;
    EXPECT_EQ(match[1].str(), LineNumber(line)) << got;
    EXPECT_EQ(match[2].str(), message) << got;
  }
}

TEST(LoggerTest, FailedFileWriteSkipsTheConsole) {
  Sinks sinks;
  // O_RDONLY with O_CREAT gives a valid descriptor on which a write fails, so the file sink breaks
  // without a full disk.
  const int read_only = ::open((sinks.Dir() / "read-only").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(read_only, 0);
  Logger logger(Logger::Level::kError, std::make_shared<LogFile>(read_only), sinks.Console(), FixedClock());
  logger.Printf("lost");
  logger.Println("lost", "too");
  // The file comes first, and the console gets a line only after the file has taken it.
  EXPECT_EQ(sinks.ConsoleText(), "");
}

TEST(LoggerTest, LinesOfManyTasksNeverMix) {
  Sinks sinks;
  // Both loggers share one LogFile and one console descriptor, so lines must stay whole across
  // loggers and not only across threads.
  Logger info(Logger::Level::kInfo, sinks.File(), sinks.Console());
  Logger error(Logger::Level::kError, sinks.File(), sinks.Console());
  constexpr int kTasks = 6;
  constexpr int kLinesPerTask = 300;
  std::vector<std::thread> tasks;
  for (int t = 0; t < kTasks; ++t) {
    // t is captured by value because the loop changes it while the thread runs. The rest is
    // captured by reference and lives until the joins below.
    tasks.emplace_back([&, t] {
      Logger& logger = t % 2 == 0 ? info : error;
      // Each task fills its lines with 100 copies of its own letter, 'a' for task 0 and 'f' for
      // task 5, so bytes from another task would stand out.
      for (int i = 0; i < kLinesPerTask; ++i) logger.Printf("task %d line %d %s", t, i, std::string(100, 'a' + t));
    });
  }
  for (auto& task : tasks) task.join();

  const std::regex layout(R"((INFO|ERROR)\t \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} (logger_test\.cpp:\d+: )?task (\d) line \d+ ([a-z])+)");
  for (const std::string& text : {sinks.FileText(), sinks.ConsoleText()}) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, layout)) << line;
      const int task = std::stoi(match[3].str());
      EXPECT_EQ(match[1].str(), task % 2 == 0 ? "INFO" : "ERROR") << line;
      EXPECT_EQ(line.substr(line.size() - 100), std::string(100, static_cast<char>('a' + task))) << line;
    }
    // 6 * 300 = 1800 lines in each stream; fewer would mean lost or joined lines.
    EXPECT_EQ(count, kTasks * kLinesPerTask);
  }
}

TEST(LoggerDeathTest, FatalfWritesTheLineAndExitsWithStatusOne) {
  Sinks sinks;
  // The console is descriptor 2, since EXPECT_EXIT matches its pattern against the child's
  // standard error.
  Logger logger(Logger::Level::kError, sinks.File(), 2, FixedClock());
  EXPECT_EXIT(logger.Fatalf("cannot open the database: %s", "connection refused"), ::testing::ExitedWithCode(1),
              "ERROR\t 2026/02/10 14:03:22 logger_test.cpp:[0-9]+: cannot open the database: connection refused");
  // The child wrote this line before it exited. The parent can read it because a forked child
  // shares its sinks; a child started anew would create a folder of its own.
  EXPECT_TRUE(sinks.FileText().ends_with(": cannot open the database: connection refused\n")) << sinks.FileText();
}

}  // namespace
}  // namespace sorlen::logging
