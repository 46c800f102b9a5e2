/*
 * Checks that ParseXml turns bytes invalid in their declared encoding into an InvalidInput error
 * with the conversion detail in its message.
 */
#include "sri/xml_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "logging/log_capture.h"

namespace sorlen::sri {
namespace {

TEST(ParseXmlTest, AnUnconvertibleDocumentWritesNothingToStandardErrorAndTheErrorCarriesTheDetail) {
  const char* kCases[] = {
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><autorizacion>\x82</autorizacion>",
      "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><autorizacion>\x8e\xff</autorizacion>",
  };
  for (const char* text : kCases) {
    logging::CapturedFd err(2);
    const auto parsed = ParseXml(text);
    // Capturing descriptor 2 itself also catches output written by a C library, which redirecting
    // std::cerr would miss.
    EXPECT_EQ(err.Restore(), "") << text;
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().Kind(), base::ErrorKind::InvalidInput);
    EXPECT_NE(parsed.error().Message().find("input conversion failed"), std::string::npos)
        << parsed.error().Message();
  }
}

}  // namespace
}  // namespace sorlen::sri
