/*
 * Checks what creating and updating a transaction writes to the transactions, transaction_items
 * and reimbursements tables, and which errors come back when a step fails. Transactions are
 * drafted, passed through the repository and then mostly read back as text with plain SELECTs, so
 * rounding and the mapping to NULL are checked on the stored columns themselves. A create that
 * fails at a later step must leave no rows, and an update replaces the items but keeps the
 * account, customer and creator. Setting the attachment path on its own is tested last.
 */
#include "infrastructure/persistence/transaction_repository.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "transaction_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::Day;
using sorlen::testing::TransactionTest;

class TransactionRepositoryTest : public TransactionTest {
 protected:
  std::int64_t account_ = NewAccount("Caja");
  std::int64_t sales_ = NewCategory("Ventas", "Ingreso");
  std::int64_t user_ = NewUser("supervisor");
  std::int64_t customer_ = NewTaxPayer("1712345678", "Ana Pérez");

  struct Expect {
    const char* column;
    std::string want;
  };
  // The column text goes into the SELECT as it stands, so it may also be a cast such as
  // amount::text or a comparison such as created_at = updated_at, which reads back as "t". A
  // database NULL is compared as the text "NULL".
  void ExpectColumns(const char* table, std::int64_t id, std::initializer_list<Expect> expects,
                     const std::string& what) {
    for (const auto& e : expects) {
      EXPECT_EQ(Scalar(std::string("SELECT ") + e.column + " FROM " + table + " WHERE id = " + S(id)), e.want)
          << what << ": " << table << "." << e.column;
    }
  }

  // The unit price has one decimal more than is expected back: 1.0000005 should be stored as
  // 1.000001. The default empty product code serves the check that empty text becomes NULL.
  static domain::TransactionItem Item(const std::string& description, const std::string& product_code = "") {
    domain::TransactionItem item;
    item.Description = description;
    item.Quantity = 2;
    item.UnitPrice = 1.0000005;
    item.TaxRate = 4;
    item.Subtotal = 2;
    item.ProductCode = product_code;
    item.Discount = 0.5;
    return item;
  }
  static domain::Reimbursement Document() {
    auto reimbursement = ReimbursementDocument();
    // The double nearest to 1.005 lies slightly below it. The 1.01 expected from the database
    // therefore needs rounding by the decimal value as written; rounding the exact binary value
    // would give 1.00.
    reimbursement.TaxBase0 = 1.005;
    reimbursement.Total = 1.005;
    return reimbursement;
  }
};

TEST_F(TransactionRepositoryTest, CreateWritesTheColumnsByTheMappingRules) {
  // The amount 19.999 is meant to round up across the whole number, to 20.00.
  auto full = Draft(account_, sales_, Day(2026, 1, 31), 19.999, "Venta");
  full.Subtotal15 = 1.005;
  full.TaxAmount = 0.1;
  full.TaxPayerID = customer_;
  full.CreatedByID = user_;
  full.UpdatedByID = user_;
  full.PaymentMethodCode = "20";
  full.PaymentTerm = 30;
  full.PaymentTimeUnit = "dias";
  full.TipAmount = 1.5;
  full.RemissionGuide = "001-001-1";
  full.PlateNumber = "PBA-1";
  full.OriginalSupplierRUC = "1790012345001";
  full.OriginalReceiptNumber = "001-001-2";
  full.TotalReimbursementBase = 1;
  full.TotalReimbursementTax = 0.15;
  full.AttachmentPath = "tx-9-a.pdf";
  full.Items = {Item("uno", "P-1"), Item("dos")};
  full.Reimbursements = {Document()};
  // Create returns the transaction with its number, timestamps and the ids of its items and
  // reimbursements filled in; the checks below find the stored rows by those ids.
  full = Create(full);
  ASSERT_GT(full.ID, 0);
  EXPECT_EQ(full.TransactionNumber, "ING-202601-0001");
  EXPECT_EQ(full.CreatedAt, full.UpdatedAt);
  // Equal timestamps alone would also hold if neither had been filled in, so the default value is
  // ruled out too.
  EXPECT_NE(full.CreatedAt, base::Timestamp{});
  ExpectColumns("transactions", full.ID,
                {{"transaction_number", "ING-202601-0001"},
                 {"amount::text", "20.00"},
                 {"subtotal_15::text", "1.01"},
                 {"subtotal_0::text", "0.00"},
                 {"tax_amount::text", "0.10"},
                 {"transaction_date::text", "2026-01-31"},
                 {"tax_payer_id", S(customer_)},
                 {"created_by_id", S(user_)},
                 {"payment_method_code", "20"},
                 {"payment_term", "30"},
                 {"tip_amount::text", "1.50"},
                 {"attachment_path", "tx-9-a.pdf"},
                 {"total_reimbursement_tax::text", "0.15"},
                 {"created_at = updated_at", "t"}},
                "full");
  ASSERT_EQ(full.Items.size(), 2u);
  // The two items differ in their product code: "P-1" is stored as given, and the empty one of the
  // second item becomes NULL. The auxiliary code was left unset on both.
  ExpectColumns("transaction_items", full.Items[0].ID,
                {{"transaction_id", S(full.ID)}, {"product_code", "P-1"}, {"unit_price::text", "1.000001"},
                 {"discount::text", "0.50"}, {"tax_rate", "4"}, {"aux_code", "NULL"}},
                "first item");
  ExpectColumns("transaction_items", full.Items[1].ID, {{"product_code", "NULL"}}, "second item");
  ASSERT_EQ(full.Reimbursements.size(), 1u);
  ExpectColumns("reimbursements", full.Reimbursements[0].ID,
                {{"transaction_id", S(full.ID)}, {"provider_country_code", "NULL"}, {"doc_type", "NULL"},
                 {"issue_date::text", "2026-01-03"}, {"tax_base_0::text", "1.01"}},
                "reimbursement");

  // Empty texts, zero ids and terms become NULL, but a present empty attachment stays empty.
  auto bare = Draft(account_, sales_, Day(2026, 1, 31), 1);
  bare.AttachmentPath = "";
  bare = Create(bare);
  ExpectColumns("transactions", bare.ID,
                {{"description", "NULL"},
                 {"payment_method_code", "NULL"},
                 {"payment_term", "NULL"},
                 {"payment_time_unit", "NULL"},
                 {"remission_guide", "NULL"},
                 {"plate_number", "NULL"},
                 {"original_supplier_ruc", "NULL"},
                 {"original_receipt_number", "NULL"},
                 {"created_by_id", "NULL"},
                 {"updated_by_id", "NULL"},
                 {"tax_payer_id", "NULL"},
                 {"attachment_path", ""},
                 {"tip_amount::text", "0.00"}},
                "bare");
  // No attachment path is assigned here, and the column is NULL. The field thus tells an absent
  // path from an empty one, which the previous transaction stored as empty text.
  const auto absent = Create(account_, sales_, Day(2026, 1, 31), 1);
  ExpectColumns("transactions", absent.ID, {{"attachment_path", "NULL"}}, "absent attachment");
}

TEST_F(TransactionRepositoryTest, AFailedCreateLeavesNothingBehind) {
  struct Case {
    const char* what;
    domain::Transaction transaction;
    // Only the start of the message is compared, because what follows "ERROR:" is the database
    // server's own text.
    std::string want_prefix;
  };
  // An item and a reimbursement refer to the id of their transaction, so these two cases fail
  // after the transaction row has been inserted. They show that the rollback also removes what was
  // already written.
  auto long_item = Draft(account_, sales_, Day(2026, 1, 5), 1);
  long_item.Items = {Item(std::string(501, 'x'))};
  auto bad_document = Draft(account_, sales_, Day(2026, 1, 5), 1);
  bad_document.Reimbursements = {Document()};
  bad_document.Reimbursements[0].ProviderIDType = "040";
  // The cases stop at different steps: the category lookup, the insert of the transaction, the
  // conversion of its amount, an item and a reimbursement. A NaN amount is refused with a message
  // naming the parameter, not with a database error.
  const Case cases[] = {
      {"unknown category", Draft(account_, 987654, Day(2026, 1, 5), 1),
       "failed to get category info: no rows in result set"},
      {"unknown account", Draft(987654, sales_, Day(2026, 1, 5), 1), "failed to create transaction: ERROR:"},
      {"amount not a number", Draft(account_, sales_, Day(2026, 1, 5), std::numeric_limits<double>::quiet_NaN()),
       "failed to create transaction: parameter $3: amount is not a finite number"},
      {"item too long", long_item, "failed to create transaction item: ERROR:"},
      {"bad reimbursement", bad_document, "failed to create reimbursement: ERROR:"},
  };
  for (const auto& c : cases) {
    auto transaction = c.transaction;
    // The failed result of the callback makes the unit of work roll back. The tables are not
    // cleared between cases, so the counts of 0 also depend on the earlier cases having left
    // nothing.
    const auto made = uow_->RunInTransaction(
        ctx_, [&](domain::UnitOfWork& tx) { return tx.Transactions().CreateTransaction(ctx_, transaction); });
    ASSERT_FALSE(made) << c.what;
    EXPECT_TRUE(made.error().Message().starts_with(c.want_prefix)) << c.what << ": " << made.error().Message();
    EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0") << c.what;
    EXPECT_EQ(Scalar("SELECT count(*) FROM transaction_items"), "0") << c.what;
  }
}

TEST_F(TransactionRepositoryTest, UpdateRewritesTheMovementButNotItsOwnership) {
  auto sale = Draft(account_, sales_, Day(2026, 1, 5), 10, "antes");
  sale.TaxPayerID = customer_;
  sale.CreatedByID = user_;
  sale.Items = {Item("uno")};
  sale.Reimbursements = {Document()};
  sale = Create(sale);
  const auto created_at = Column("created_at", sale.ID);
  const auto editor = NewUser("editor");

  // The account, customer and creator are changed on purpose to values that exist, so no foreign
  // key would refuse them. Update has to ignore them: the stored row keeps account_, customer_ and
  // user_, and only updated_by_id takes the editor.
  sale.AccountID = NewAccount("Banco");
  sale.TaxPayerID = NewTaxPayer("0991234567001", "Otro");
  sale.CreatedByID = editor;
  sale.UpdatedByID = editor;
  sale.Description = "después";
  sale.Amount = 33.333;
  sale.PaymentMethodCode = "";
  sale.AttachmentPath = "tx-1-b.pdf";
  // The item list is replaced as a whole, so an empty one deletes the stored item. The
  // reimbursement must still be there afterwards.
  sale.Items.clear();
  ASSERT_TRUE(Update(sale));
  EXPECT_EQ(sale.TransactionNumber, "ING-202601-0001");
  ExpectColumns("transactions", sale.ID,
                {{"description", "después"},
                 {"amount::text", "33.33"},
                 {"payment_method_code", "NULL"},
                 {"attachment_path", "tx-1-b.pdf"},
                 {"updated_by_id", S(editor)},
                 {"updated_at > created_at", "t"},
                 {"created_at::text", created_at},
                 {"account_id", S(account_)},
                 {"tax_payer_id", S(customer_)},
                 {"created_by_id", S(user_)}},
                "after update");
  EXPECT_EQ(Scalar("SELECT count(*) FROM transaction_items WHERE transaction_id = " + S(sale.ID)), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM reimbursements WHERE transaction_id = " + S(sale.ID)), "1");

  sale.Items = {Item("a"), Item("b")};
  ASSERT_TRUE(Update(sale));
  EXPECT_GT(sale.Items[0].ID, 0);
  // Joining the stored ids in ascending order checks three things at once: there are exactly two
  // items, their ids were written back to the struct, and they were inserted in list order.
  EXPECT_EQ(Scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM transaction_items WHERE transaction_id = " +
                   S(sale.ID)),
            S(sale.Items[0].ID) + "," + S(sale.Items[1].ID));
}

TEST_F(TransactionRepositoryTest, UpdateFailuresNameTheirStep) {
  const auto sale = Create(account_, sales_, Day(2026, 1, 5), 10);
  struct Case {
    const char* what;
    std::int64_t id;
    std::int64_t category;
    std::string want;
  };
  // The first case has a valid category and a missing row, the second an existing row and a
  // missing category, so each can only fail at the lookup its message names.
  const Case cases[] = {
      {"missing row", 987654, sales_, "failed to get original transaction data: no rows in result set"},
      {"unknown category", sale.ID, 987654, "failed to get new category info: no rows in result set"},
  };
  for (const auto& c : cases) {
    auto transaction = Draft(account_, c.category, Day(2026, 1, 5), 1);
    transaction.ID = c.id;
    const auto status = Update(transaction);
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(), c.want) << c.what;
  }
}

TEST_F(TransactionRepositoryTest, AttachmentPathIsSetOrCleared) {
  const auto sale = Create(account_, sales_, Day(2026, 1, 5), 10);
  ASSERT_TRUE(repo().UpdateAttachmentPath(ctx_, sale.ID, "tx-1-recibo.pdf"));
  EXPECT_EQ(Column("attachment_path", sale.ID), "tx-1-recibo.pdf");
  EXPECT_EQ(Column("updated_at > created_at", sale.ID), "t");
  // Here an empty path clears the column to NULL, unlike in a create, where a present but empty
  // path is stored as empty text.
  ASSERT_TRUE(repo().UpdateAttachmentPath(ctx_, sale.ID, ""));
  EXPECT_EQ(Column("attachment_path", sale.ID), "NULL");
  // An id that matches no row still counts as success, so a caller cannot learn from the status
  // whether the transaction exists.
  EXPECT_TRUE(repo().UpdateAttachmentPath(ctx_, 987654, "x"));
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
