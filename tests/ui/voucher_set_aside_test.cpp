// The voucher of a sale that holds, beside its own receipt, an authorization of an earlier key
// (found after another desktop numbered the sale anew): it says what to do about it.
#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "domain/set_aside_receipts.h"
#include "support/screenshots.h"
#include "ui/invoicing_fixture.h"

namespace sorlen::ui {
namespace {

class VoucherSetAsideTest : public testing::InvoicingDesktopTest {
 protected:
  void SetUp() override {
    ConfigureIssuer();
    LoginAs("dueno", "Admin");
    customer_ = NewCustomer("1712345678");
  }
  std::int64_t customer_ = 0;
};

TEST_F(VoucherSetAsideTest, ASetAsideAuthorizationShowsWithWhatToDo) {
  const std::int64_t sale = AuthorizedSale(customer_);
  const std::string earlier = "2002202601179001122300110010020000000016616464511";
  Run("INSERT INTO electronic_receipts (transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, sri_status, "
      "environment, created_at, updated_at, set_aside) SELECT transaction_id, issuer_id, tax_payer_id, '" + earlier +
      "', receipt_type, 'AUTORIZADO', environment, created_at - interval '1 hour', now(), TRUE "
      "FROM electronic_receipts WHERE transaction_id = " + std::to_string(sale));

  QDialog* voucher = OpenVoucher(sale);

  ASSERT_NE(voucher, nullptr);
  auto* status = voucher->findChild<QLabel*>(QStringLiteral("receiptStatus"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), QStringLiteral("AUTORIZADO"));
  auto* notice = voucher->findChild<QLabel*>(QStringLiteral("receiptSetAsideNotice"));
  ASSERT_NE(notice, nullptr) << "the set-aside authorization is not shown";
  EXPECT_EQ(notice->text().toStdString(), domain::SetAsideAuthorizedNotice(earlier));
  testing::Settle(50);
  EXPECT_TRUE(testing::SaveScreen(voucher, QStringLiteral("voucher_set_aside_authorization")));
}

}  // namespace
}  // namespace sorlen::ui
