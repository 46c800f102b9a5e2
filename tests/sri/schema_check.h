#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace sorlen::sri::testing {

// The authority's schemas: the repository's copy, or the shared folder beside a clone.
std::filesystem::path SchemaDir();

// Leaves the document in the test-output folder as sri/<name> for people to look at,
// then validates it there with xmllint (no network) against the schema file.
::testing::AssertionResult MatchesSchema(const std::string& document, const std::string& name,
                                         const std::filesystem::path& schema);

// A copy of the invoice schema, in `folder`, whose RIMPE legend also admits the
// popular-business text (as the credit-note 1.0.0 copy does).
std::filesystem::path InvoiceSchemaWithPopularRimpe(const std::filesystem::path& folder);

// The expected document text kept under tests/sri/golden.
std::string Golden(std::string_view fileName);

}  // namespace sorlen::sri::testing
