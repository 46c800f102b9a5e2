#include "brastell/signer/xml_messages.h"

#include <gtest/gtest.h>
#include <libxml/globals.h>


#include "brastell/signer/xml_document.h"

namespace sorlen::brastell::signer {
namespace {

// Bytes that are not UTF-8: the parser raises an error while the messages are kept.
const char kNotUtf8[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x82</a>";

TEST(XmlMessagesTest, TheThreadsOwnHandlerIsPutBack) {
  int seen = 0;
  const xmlStructuredErrorFunc counting = [](void* count, xmlErrorPtr) { ++*static_cast<int*>(count); };
  xmlSetStructuredErrorFunc(&seen, counting);
  EXPECT_FALSE(Canonicalize(kNotUtf8).has_value());
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(xmlStructuredError, counting);
  EXPECT_EQ(xmlStructuredErrorContext, &seen);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

}  // namespace
}  // namespace sorlen::brastell::signer
