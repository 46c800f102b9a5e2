/*
 * Tests voiding, which stores a counter transaction linked to the voided one in both directions,
 * and reverting, which deletes the counter transaction and frees the other again. Most tests
 * create a transaction, call Void or Revert and read the rows back as text, including the refusals
 * for transactions and credit notes in the wrong state. The concurrent ones overlap database
 * transactions with threads, futures or a second connection, to show who waits for a row or for
 * the month's numbering lock and what the waiter finds. In those that use AwaitLockWaiter, the
 * blocked call must be waiting before the lock is released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "transaction_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::Day;
using sorlen::testing::TransactionTest;

class TransactionVoidTest : public TransactionTest {
 protected:
  std::int64_t account_ = NewAccount("Caja", "100");
  std::int64_t sales_ = NewCategory("Ventas", "Ingreso");
  std::int64_t purchases_ = NewCategory("Compras", "Egreso");
  std::int64_t customer_ = NewTaxPayer("1712345678", "Ana Pérez");
  domain::User user_ = [this] {
    domain::User user;
    user.ID = NewUser("supervisor");
    return user;
  }();

  // A sale with every optional field, an item, a reimbursement and an attachment.
  domain::Transaction FullSale(base::Date date = Day(2026, 1, 20)) {
    auto sale = Draft(account_, sales_, date, 115.5, "Venta de repuestos");
    // The fields get values other than empty or zero, because a NULL or 0.00 in the counter
    // transaction proves that a field was left out only if the sale had something there.
    sale.Subtotal15 = 100;
    sale.Subtotal0 = 0.5;
    sale.TaxAmount = 15;
    sale.TaxPayerID = customer_;
    sale.PaymentMethodCode = "19";
    sale.PaymentTerm = 30;
    sale.PaymentTimeUnit = "dias";
    sale.TipAmount = 2;
    sale.RemissionGuide = "001-001-000000123";
    sale.PlateNumber = "PBA-1234";
    sale.OriginalSupplierRUC = "1790012345001";
    sale.OriginalReceiptNumber = "001-001-000000321";
    sale.TotalReimbursementBase = 10;
    sale.TotalReimbursementTax = 1.5;
    sale.AttachmentPath = "tx-1-factura.pdf";
    sale.CreatedByID = user_.ID;
    domain::TransactionItem item;
    item.Description = "Filtro";
    item.Quantity = 1;
    item.UnitPrice = 100;
    item.Subtotal = 100;
    sale.Items = {item};
    auto reimbursement = ReimbursementDocument();
    reimbursement.Total = 11.5;
    sale.Reimbursements = {reimbursement};
    return Create(sale);
  }

  // The count comes back as text, so it is compared with "1" and not 1. Without a condition the
  // whole table is counted.
  std::string Count(const std::string& table, const std::string& where = "TRUE") {
    return Scalar("SELECT count(*) FROM " + table + " WHERE " + where);
  }
};

TEST_F(TransactionVoidTest, VoidingASaleStoresALinkedCounterExpense) {
  const auto sale = FullSale();
  // Taken before the void, since the test later asks the database whether updated_at of the sale
  // has moved past this value.
  const auto voided_at_first = Column("updated_at", sale.ID);
  const auto id = Void(sale.ID, user_);
  ASSERT_TRUE(id) << id.error().Message();

  struct Expect {
    std::string column;
    std::string want;
  };
  // The void copies the amount, date, account, customer, subtotals and tax. The reimbursement
  // totals of 10 and 1.5 become 0.00, and the payment, transport, supplier and attachment fields
  // become NULL. The sale is number 0001 of January, so its void is 0002.
  const Expect voiding[] = {
      {"transaction_number", "ANU-202601-0002"},
      {"description", "ANULACIÓN DE: " + sale.TransactionNumber},
      {"amount::text", "115.50"},
      {"transaction_date::text", "2026-01-20"},
      {"account_id", S(account_)},
      {"category_id", S(SeededCategory("Anular Transacción E", "Egreso"))},
      {"subtotal_15::text", "100.00"},
      {"subtotal_0::text", "0.50"},
      {"tax_amount::text", "15.00"},
      {"tax_payer_id", S(customer_)},
      {"created_by_id", S(user_.ID)},
      {"updated_by_id", S(user_.ID)},
      {"total_reimbursement_base::text", "0.00"},
      {"total_reimbursement_tax::text", "0.00"},
      {"is_voided", "f"},
      {"voided_by_transaction_id", "NULL"},
      {"voids_transaction_id", S(sale.ID)},
      {"created_at = updated_at", "t"},
      {"attachment_path", "NULL"},
      {"remission_guide", "NULL"},
      {"payment_method_code", "NULL"},
      {"payment_term", "NULL"},
      {"payment_time_unit", "NULL"},
      {"tip_amount", "NULL"},
      {"plate_number", "NULL"},
      {"original_supplier_ruc", "NULL"},
      {"original_receipt_number", "NULL"},
  };
  for (const auto& e : voiding) EXPECT_EQ(Column(e.column, *id), e.want) << e.column;

  // The voided sale keeps its number and attachment. It gains the flag, the link to its counter
  // transaction and the voiding user as last editor.
  const Expect voided[] = {
      {"is_voided", "t"},
      {"voided_by_transaction_id", S(*id)},
      {"voids_transaction_id", "NULL"},
      {"updated_by_id", S(user_.ID)},
      {"updated_at > '" + voided_at_first + "'", "t"},
      {"attachment_path", "tx-1-factura.pdf"},
      {"transaction_number", sale.TransactionNumber},
  };
  for (const auto& e : voided) EXPECT_EQ(Column(e.column, sale.ID), e.want) << e.column;
  // Items and reimbursements stay with the sale and are not copied to the counter transaction.
  EXPECT_EQ(Count("transaction_items", "transaction_id = " + S(sale.ID)), "1");
  EXPECT_EQ(Count("reimbursements", "transaction_id = " + S(sale.ID)), "1");
  EXPECT_EQ(Count("transaction_items", "transaction_id = " + S(*id)), "0");
  EXPECT_EQ(Count("reimbursements", "transaction_id = " + S(*id)), "0");
}

TEST_F(TransactionVoidTest, TheCounterTransactionHasTheOppositeTypeInItsMonth) {
  struct Case {
    const char* what;
    std::int64_t category;
    base::Date date;
    const char* void_category;
    const char* void_type;
  };
  // The cases lie in three different months, so in each one the transaction takes 0001 and its
  // void 0002.
  const Case cases[] = {
      {"sale", sales_, Day(2025, 11, 30), "Anular Transacción E", "Egreso"},
      {"expense", purchases_, Day(2025, 10, 1), "Anular Transacción I", "Ingreso"},
      // An adjustment subtracts like an expense, so only an income cancels it.
      {"adjustment", SeededCategory("Ajuste por Reconciliación", "Ajuste"), Day(2025, 9, 9), "Anular Transacción I",
       "Ingreso"},
  };
  for (const auto& c : cases) {
    // The balance is read as of a date later than the dates in the cases, so it includes both
    // halves of the pair. For the sale, 40 is added and then taken away by the counter expense,
    // which brings back the earlier balance.
    const auto before = repo().GetBalanceAsOf(ctx_, account_, Day(2027, 1, 1));
    const auto original = Create(account_, c.category, c.date, 40);
    const auto id = Void(original.ID, user_);
    ASSERT_TRUE(id) << c.what << ": " << id.error().Message();
    EXPECT_EQ(Column("category_id", *id), S(SeededCategory(c.void_category, c.void_type))) << c.what;
    EXPECT_EQ(Column("transaction_date", *id), c.date.ToIso()) << c.what;
    // The month is taken from the stored date of the void: 30 November 2025 gives ANU-202511-0002.
    EXPECT_EQ(Column("transaction_number", *id), "ANU-" + Column("to_char(transaction_date, 'YYYYMM')", *id) + "-0002")
        << c.what;
    // The pair cancels out in every later balance.
    const auto after = repo().GetBalanceAsOf(ctx_, account_, Day(2027, 1, 1));
    ASSERT_TRUE(before && after) << c.what;
    EXPECT_EQ(after->ToString(), before->ToString()) << c.what;
  }
}

TEST_F(TransactionVoidTest, RefusesWhatCannotBeVoidedAndWritesNothing) {
  const auto sale = Create(account_, sales_, Day(2026, 1, 5), 10);
  // One void supplies two of the cases: the sale, which is now voided, and the counter
  // transaction, which may not be voided itself.
  const auto voiding = Void(sale.ID, user_);
  ASSERT_TRUE(voiding);
  const auto orphan = Create(account_, sales_, Day(2026, 1, 6), 10);
  // The category is removed with plain SQL after the create. Such a transaction is then refused
  // with the same message as one that does not exist.
  Run("UPDATE transactions SET category_id = NULL WHERE id = " + S(orphan.ID));

  struct Case {
    const char* what;
    std::int64_t id;
    std::string want;
  };
  const Case cases[] = {
      {"voided twice", sale.ID, "la transacción ya ha sido anulada"},
      {"a voiding transaction", *voiding, "no se puede anular una transacción que ya es una anulación"},
      {"missing", 987654, "la transacción no existe"},
      {"without category", orphan.ID, "la transacción no existe"},
  };
  for (const auto& c : cases) {
    // Counted anew for each case, so that a counter transaction stored before the refusal would
    // show up.
    const auto rows_before = Count("transactions");
    const auto id = Void(c.id, user_);
    ASSERT_FALSE(id) << c.what;
    EXPECT_EQ(id.error().Message(), c.want) << c.what;
    EXPECT_EQ(Count("transactions"), rows_before) << c.what;
  }
}

TEST_F(TransactionVoidTest, RevertRestoresTheOriginalAndDeletesTheCounterTransaction) {
  const auto sale = FullSale();
  const auto voiding = Void(sale.ID, user_);
  ASSERT_TRUE(voiding);
  // A receipt and an item are attached to the counter transaction so that the revert has dependent
  // rows to deal with. The status "DEVUELTA" is one that does not stand in its way.
  NewReceipt(*voiding, customer_, "DEVUELTA");
  Run("INSERT INTO transaction_items (transaction_id, description, unit_price, subtotal, created_at, updated_at) "
      "VALUES (" + S(*voiding) + ", 'x', 1, 1, now(), now())");

  const auto reverted = Revert(*voiding);
  ASSERT_TRUE(reverted) << reverted.error().Message();
  EXPECT_EQ(Count("transactions", "id = " + S(*voiding)), "0");
  EXPECT_EQ(Count("electronic_receipts", "transaction_id = " + S(*voiding)), "0");
  EXPECT_EQ(Column("is_voided", sale.ID), "f");
  EXPECT_EQ(Column("voided_by_transaction_id", sale.ID), "NULL");
  EXPECT_EQ(Column("updated_by_id", sale.ID), S(user_.ID));  // the voider stays as last editor
  EXPECT_EQ(Count("transaction_items", "transaction_id = " + S(sale.ID)), "1");

  // An ordinary transaction again: it can be voided anew.
  const auto again = Void(sale.ID, user_);
  // A second void succeeds only if the revert cleared the flag on the sale, since a voided
  // transaction is refused.
  ASSERT_TRUE(again) << again.error().Message();
  EXPECT_EQ(Column("voids_transaction_id", *again), S(sale.ID));
}

TEST_F(TransactionVoidTest, RevertRefusesWhatIsNoVoidOrHasAnAuthorizedCreditNote) {
  const auto ordinary = Create(account_, sales_, Day(2026, 1, 5), 10);
  const auto sale = Create(account_, sales_, Day(2026, 1, 6), 10);
  const auto voiding = Void(sale.ID, user_);
  ASSERT_TRUE(voiding);
  NewReceipt(*voiding, customer_, "DEVUELTA", "now() - interval '1 hour'");
  // This receipt is an hour older than the returned one. A check that looked only at the newest
  // receipt would see "DEVUELTA" and let the revert through.
  NewReceipt(*voiding, customer_, "AUTORIZADO", "now() - interval '2 hours'");  // not even the latest

  struct Case {
    const char* what;
    std::int64_t id;
    std::string want;
  };
  // A missing id fails while the void is being looked up and an ordinary transaction fails for not
  // being a void; the third case is a real void, stopped only by its receipt.
  const Case cases[] = {
      {"ordinary", ordinary.ID, "transaction " + S(ordinary.ID) + " is not a void transaction"},
      {"missing", 987654, "failed to get void transaction: no rows in result set"},
      {"authorized credit note", *voiding,
       "no se puede revertir la anulación: su Nota de Crédito ya fue AUTORIZADA por el SRI"},
  };
  for (const auto& c : cases) {
    const auto reverted = Revert(c.id);
    ASSERT_FALSE(reverted) << c.what;
    EXPECT_EQ(reverted.error().Message(), c.want) << c.what;
  }
  // The refused revert must change nothing: both receipts remain, and the sale is still marked and
  // linked as voided.
  EXPECT_EQ(Count("electronic_receipts", "transaction_id = " + S(*voiding)), "2");
  EXPECT_EQ(Column("is_voided", sale.ID), "t");
  EXPECT_EQ(Column("voided_by_transaction_id", sale.ID), S(*voiding));
  EXPECT_EQ(Column("is_voided", ordinary.ID), "f");
}

// A credit note that may still reach the authority stays with its void; only one the authority
// refused is deleted with it.
TEST_F(TransactionVoidTest, RevertKeepsACreditNoteThatMayStillReachTheAuthority) {
  struct Case {
    const char* status;
    bool reverted;
  };
  // The first four statuses block the revert, and the last three let it delete the receipt
  // together with the void.
  const Case kCases[] = {{"PENDIENTE", false}, {"ERROR_RED", false}, {"RECIBIDA", false},   {"EN PROCESO", false},
                         {"DEVUELTA", true},   {"RECHAZADO", true},  {"NO AUTORIZADO", true}};
  int day = 1;
  for (const Case& c : kCases) {
    // Each status gets its own sale, dated 1 to 7 February, because a refused revert leaves its
    // sale voided for good.
    const auto sale = Create(account_, sales_, Day(2026, 2, day++), 10);
    const auto voiding = Void(sale.ID, user_);
    ASSERT_TRUE(voiding) << c.status;
    NewReceipt(*voiding, customer_, c.status);

    const auto reverted = Revert(*voiding);

    EXPECT_EQ(reverted.has_value(), c.reverted) << c.status;
    if (!c.reverted) {
      // The message quotes the blocking status, so its expected text is built for each case.
      EXPECT_EQ(reverted.error().Message(), "no se puede revertir la anulación: su Nota de Crédito está en estado \"" +
                                                std::string(c.status) +
                                                "\" y puede llegar al SRI; sincronícela desde el comprobante de la "
                                                "anulación")
          << c.status;
    }
    // The receipt and the flag must agree: after a revert there is no receipt and the sale is
    // free, after a refusal the receipt is kept and the sale stays voided.
    EXPECT_EQ(Count("electronic_receipts", "transaction_id = " + S(*voiding)), c.reverted ? "0" : "1") << c.status;
    EXPECT_EQ(Column("is_voided", sale.ID), c.reverted ? "f" : "t") << c.status;
  }
}

// The first void holds the row until it commits; the second waits for it and then finds the
// transaction voided.
TEST_F(TransactionVoidTest, ASecondVoidOfOneTransactionWaitsAndIsRefused) {
  const auto sale = Create(account_, sales_, Day(2026, 1, 5), 10);
  // The two promises fix the order of events: voided tells that the first void has run but is not
  // committed, and release lets it commit.
  std::promise<void> voided;
  std::promise<void> release;
  auto first = std::async(std::launch::async, [&] {
    return uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
      auto id = tx.Transactions().VoidTransaction(ctx_, sale.ID, user_);
      if (!id) return std::unexpected(id.error());
      voided.set_value();
      // While the callback waits here its transaction stays open, and so does the lock on the
      // sale's row.
      release.get_future().wait();
      return {};
    });
  });
  voided.get_future().wait();
  auto second = std::async(std::launch::async, [&] { return Void(sale.ID, user_); });
  // Releasing before the second void is blocked could let it start after the commit. It would be
  // refused then as well, and the test would say nothing about waiting.
  AwaitLockWaiter();
  release.set_value();

  const auto first_status = first.get();
  const auto second_id = second.get();
  ASSERT_TRUE(first_status) << first_status.error().Message();
  ASSERT_FALSE(second_id);
  EXPECT_EQ(second_id.error().Message(), "la transacción ya ha sido anulada");
  // One row pointing back at the sale shows that the waiting void did not store a counter
  // transaction of its own.
  EXPECT_EQ(Count("transactions", "voids_transaction_id = " + S(sale.ID)), "1");
}

TEST_F(TransactionVoidTest, OfManySimultaneousVoidsExactlyOneSucceeds) {
  const auto sale = Create(account_, sales_, Day(2026, 1, 5), 10);
  constexpr int kThreads = 6;
  // Several threads may touch this counter, hence the atomic; the refusals need none, as each
  // thread has its own slot.
  std::atomic<int> succeeded = 0;
  std::vector<std::string> refusals(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const auto id = Void(sale.ID, user_);
      if (id) {
        ++succeeded;
      } else {
        refusals[t] = id.error().Message();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(succeeded.load(), 1);
  for (const auto& refusal : refusals) {
    // The slot of the thread that succeeded stays empty and is skipped. The others must carry the
    // ordinary refusal and not, for instance, a deadlock or unique constraint error.
    if (!refusal.empty()) {
      EXPECT_EQ(refusal, "la transacción ya ha sido anulada");
    }
  }
  EXPECT_EQ(Count("transactions", "voids_transaction_id = " + S(sale.ID)), "1");
}

// A sale being stored holds its month's numbering lock and then needs a share lock on its
// category's row; a void of another transaction of that category, waiting for the month's
// lock, must not hold that row against it.
TEST_F(TransactionVoidTest, AVoidWaitingForTheMonthDoesNotBlockASaleOfItsCategory) {
  const auto sale = Create(account_, sales_, Day(2026, 1, 5), 10);
  auto other = db_.Connect();
  pqxx::work creating(*other);
  // This connection plays the part of the sale being stored. The second key is the month as year *
  // 100 + month, here 2026 * 100 + 1, and both keys must match those used for numbering, or the
  // void would not wait.
  creating.exec("SELECT pg_advisory_xact_lock(hashtext('transaction_number'), 202601)");

  auto voiding = std::async(std::launch::async, [&] { return Void(sale.ID, user_); });
  // Waits for an advisory lock in particular, so that the void has already got as far as the
  // month's lock when the insert runs.
  AwaitLockWaiter("advisory");
  // The foreign key check of this insert is what takes the share lock on the category's row. If
  // the void held a conflicting lock there, each side would wait for the other, and the server
  // would end one of them as a deadlock.
  creating.exec("INSERT INTO transactions (transaction_number, amount, transaction_date, account_id, category_id, "
                "created_at, updated_at) VALUES ('ING-202601-0002', 5, '2026-01-06', " + S(account_) + ", " +
                S(sales_) + ", now(), now())");
  // The advisory lock belongs to the transaction, so the commit releases it. The void then counts
  // two January rows and takes 0003.
  creating.commit();

  const auto id = voiding.get();
  ASSERT_TRUE(id) << id.error().Message();
  EXPECT_EQ(Column("transaction_number", *id), "ANU-202601-0003");
}

TEST_F(TransactionVoidTest, UpdatesOfVoidedAndVoidingTransactionsAreRefusedBeforeWriting) {
  auto sale = FullSale();
  const auto voiding_id = Void(sale.ID, user_);
  ASSERT_TRUE(voiding_id);
  // Void returns only an id, so the counter transaction is loaded to have a full struct to pass to
  // Update.
  auto voiding = repo().GetTransactionByID(ctx_, *voiding_id, {});
  ASSERT_TRUE(voiding);

  struct Case {
    const char* what;
    domain::Transaction* transaction;
  };
  // The sale struct was filled before the void and does not reflect it, so for that case the
  // refusal has to come from the stored row. The cases hold pointers because the loop edits both
  // structs in place.
  const Case cases[] = {{"voided", &sale}, {"voiding", &*voiding}};
  for (const auto& c : cases) {
    const auto updated_at = Column("updated_at", c.transaction->ID);
    c.transaction->Description = "cambiada";
    // If Update deleted the items before refusing and that were kept, the stored item would be
    // gone; the count after the loop checks that it is still there.
    c.transaction->Items.clear();
    const auto status = Update(*c.transaction);
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(),
              "no se puede actualizar una transacción previamente anulada o una transacción que anule a otra")
        << c.what;
    // An unchanged updated_at shows that the refused update did not write to the transaction's
    // row.
    EXPECT_EQ(Column("updated_at", c.transaction->ID), updated_at) << c.what;
  }
  EXPECT_EQ(Count("transaction_items", "transaction_id = " + S(sale.ID)), "1");
}

// An update started while a void holds the row waits for it and is then refused, instead of
// rewriting a transaction that was voided after it looked.
TEST_F(TransactionVoidTest, AnUpdateRacingAVoidWaitsAndIsRefused) {
  auto sale = Create(account_, sales_, Day(2026, 1, 5), 10);
  // As in the test of two voids, voided reports that the void has run and release lets it commit.
  std::promise<void> voided;
  std::promise<void> release;
  auto voiding = std::async(std::launch::async, [&] {
    return uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
      auto id = tx.Transactions().VoidTransaction(ctx_, sale.ID, user_);
      if (!id) return std::unexpected(id.error());
      voided.set_value();
      release.get_future().wait();
      return {};
    });
  });
  voided.get_future().wait();
  // The move to February would change both the date and the number, so a stale update that went
  // through would leave a visible trace.
  sale.TransactionDate = Day(2026, 2, 1);
  // The lambda refers to sale itself and not to a copy, so this thread must leave the struct alone
  // until updating.get() has returned.
  auto updating = std::async(std::launch::async, [&] { return Update(sale); });
  // The update has to be blocked before the void commits; started later, it would simply read a
  // voided row.
  AwaitLockWaiter();
  release.set_value();

  ASSERT_TRUE(voiding.get());
  const auto updated = updating.get();
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error().Message(),
            "no se puede actualizar una transacción previamente anulada o una transacción que anule a otra");
  // The date is still the one from the create, so nothing of the refused update was stored.
  EXPECT_EQ(Column("transaction_date::text", sale.ID), "2026-01-05");
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
