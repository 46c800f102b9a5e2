/*
 * Checks how an attachment's stored name is built from a transaction ID and a picked path, and
 * which texts count as a freshly picked file rather than a stored name.
 */
#include "application/service/transaction_attachment.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace sorlen::application::service {
namespace {

using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;

TEST(AttachmentNameTest, TakesTheFileNameOfEitherSystemsPath) {
  struct Case {
    std::int64_t id;
    const char* path;
    const char* want;
  };
  // The last separator of either kind ends the folder part, even when both are mixed. 2147483648
  // is one more than a 32-bit integer holds, so the ID must be printed at full width.
  const Case cases[] = {
      {42, "C:\\docs\\factura.pdf", "tx-42-factura.pdf"},
      {7, "/home/ana/Escaneos/recibo 01.png", "tx-7-recibo 01.png"},
      {9, "C:/Users/José\\Año 2026/ñandú (copia).PDF", "tx-9-ñandú (copia).PDF"},
      {3, "factura.pdf", "tx-3-factura.pdf"},
      {2147483648, "/tmp/x", "tx-2147483648-x"},
  };
  for (const auto& c : cases) EXPECT_EQ(AttachmentName(c.id, c.path), c.want) << c.path;
}

TEST(AttachmentNameTest, OnlyAnExistingPathWithAFolderIsAChosenFile) {
  TempDir dir;
  WriteFile(dir.Path() / "factura.pdf", "x");
  // The working folder is moved to where the file lies, so the bare name really exists there and
  // is still refused.
  sorlen::testing::ScopedCwd cwd(dir.Path());
  EXPECT_TRUE(IsChosenFile((dir.Path() / "factura.pdf").string()));
  EXPECT_TRUE(IsChosenFile("./factura.pdf"));
  // A stored name is never read from the working folder, even when a file there has it.
  EXPECT_FALSE(IsChosenFile("factura.pdf"));
  EXPECT_FALSE(IsChosenFile((dir.Path() / "otra.pdf").string()));
  EXPECT_FALSE(IsChosenFile(""));
}

}  // namespace
}  // namespace sorlen::application::service
