/*
 * Validates XML by writing it to a file and running the xmllint program on it, whose messages
 * become the text of a failed assertion. Schemas come from the folder SchemaDir picks, judged by
 * whether the invoice schema is there.
 */
#include "sri/schema_check.h"

#include <sys/wait.h>

#include <cstdio>

#include "support/test_env.h"

namespace sorlen::sri::testing {

namespace fs = std::filesystem;

fs::path SchemaDir() {
  const fs::path repository = SORLEN_SRI_XSD_DIR;
  return fs::exists(repository / "factura_V1.1.0.xsd") ? repository : fs::path(SORLEN_SRI_SHARED_XSD_DIR);
}

::testing::AssertionResult MatchesSchema(const std::string& document, const std::string& name,
                                         const fs::path& schema) {
  const fs::path file = sorlen::testing::TestOutputDir() / "sri" / name;
  sorlen::testing::WriteFile(file, document);
  // Paths are put in single quotes, so they must not contain one themselves. xmllint reports on
  // standard error, which is joined to the output read here.
  const std::string command =
      "xmllint --noout --nonet --schema '" + schema.string() + "' '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return ::testing::AssertionFailure() << "cannot run xmllint";
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  // Anything but a normal exit with 0 is a failure. That includes a missing xmllint, where the
  // shell exits with 127 and its message ends up in the output.
  if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << " does not match " << schema.filename() << ":\n" << output;
}

fs::path InvoiceSchemaWithPopularRimpe(const fs::path& folder) {
  std::string schema = sorlen::testing::ReadFile(SchemaDir() / "factura_V1.1.0.xsd");
  const std::string narrow = R"(<xsd:pattern value="CONTRIBUYENTE RÉGIMEN RIMPE"/>)";
  const auto at = schema.find(narrow);
  // If the pattern is absent, the schema is copied unchanged.
  if (at != std::string::npos) {
    schema.replace(at, narrow.size(), R"(<xsd:pattern value="CONTRIBUYENTE (NEGOCIO POPULAR - )?RÉGIMEN RIMPE"/>)");
  }
  sorlen::testing::WriteFile(folder / "factura_V1.1.0.xsd", schema);
  fs::copy_file(SchemaDir() / "xmldsig-core-schema.xsd", folder / "xmldsig-core-schema.xsd",
                fs::copy_options::overwrite_existing);
  return folder / "factura_V1.1.0.xsd";
}

std::string Golden(std::string_view fileName) {
  return sorlen::testing::ReadFile(fs::path(SORLEN_SRI_GOLDEN_DIR) / fileName);
}

}  // namespace sorlen::sri::testing
