/*
 * Carries out the domain's transaction operations: creating, editing, voiding and reverting, plus
 * single reads, listings and balances. Creating and editing first read the state they depend on,
 * take a number from the month's sequence where one is needed, then write the transaction row
 * before its items. Voiding adds a counter-transaction and links the two rows to each other;
 * reverting follows that link back and deletes the counter-transaction. No method here opens or
 * commits a database transaction, so writes of several statements must run inside one of the
 * caller's, whose rollback undoes the earlier statements when a later one fails.
 */
#include "infrastructure/persistence/transaction_repository.h"

#include <algorithm>
#include <string>

#include "domain/codes.h"
#include "domain/void_refusals.h"
#include "infrastructure/persistence/mappers.h"
#include "infrastructure/persistence/paging.h"
#include "infrastructure/persistence/tax_payer_mapping.h"
#include "infrastructure/persistence/transaction_mapping.h"
#include "infrastructure/persistence/transaction_numbering.h"

namespace sorlen::infrastructure::persistence {

namespace {

// The complete listings stop here; a caller gets the newest rows.
constexpr std::int64_t kListAllLimit = 1'000'000;

// A missing row reads "la transacción no existe", still NotFound and no rows underneath; any
// other failure is returned as it came.
base::Error ReadFailure(base::Error failure) {
  // Only the no-rows case is reworded. A lost connection, for example, keeps its own kind and
  // text, so a caller does not take it for a missing transaction.
  if (!base::IsNoRows(failure)) return failure;
  return base::Error::WrapAs(std::move(failure), "la transacción no existe", base::ErrorKind::NotFound);
}

// The columns that the insert and the update both write; account, customer and creator are
// set only on insert, the id picks the updated row.
template <typename Params>
Params ToWrittenColumns(const domain::Transaction& transaction, base::Timestamp now) {
  // `Params` is the create or the update struct, and the two must keep the same member names for
  // these columns. A new column that both statements write goes here; one that a single statement
  // writes goes in ToCreateParams or ToUpdateParams.
  Params params;
  // Written as it stands in the record, so an update that does not renumber needs the record to
  // hold its current number already.
  params.TransactionNumber = transaction.TransactionNumber;
  params.Description = MapStringToText(transaction.Description);
  params.Amount = MapFloatToNumeric(transaction.Amount);
  params.TransactionDate = MapTimeToDate(transaction.TransactionDate);
  params.CategoryID = transaction.CategoryID;
  params.AttachmentPath = transaction.AttachmentPath;
  params.UpdatedByID = MapPositiveIntToInt4(transaction.UpdatedByID);
  params.UpdatedAt = now;
  params.Subtotal15 = MapFloatToNumeric(transaction.Subtotal15);
  params.Subtotal0 = MapFloatToNumeric(transaction.Subtotal0);
  params.TaxAmount = MapFloatToNumeric(transaction.TaxAmount);
  params.RemissionGuide = MapStringToText(transaction.RemissionGuide);
  params.PaymentMethodCode = MapStringToText(transaction.PaymentMethodCode);
  params.PaymentTerm = MapPositiveIntToInt4(transaction.PaymentTerm);
  params.PaymentTimeUnit = MapStringToText(transaction.PaymentTimeUnit);
  params.TipAmount = MapFloatToNumeric(transaction.TipAmount);
  params.PlateNumber = MapStringToText(transaction.PlateNumber);
  params.OriginalSupplierRuc = MapStringToText(transaction.OriginalSupplierRUC);
  params.OriginalReceiptNumber = MapStringToText(transaction.OriginalReceiptNumber);
  params.TotalReimbursementBase = MapFloatToNumeric(transaction.TotalReimbursementBase);
  params.TotalReimbursementTax = MapFloatToNumeric(transaction.TotalReimbursementTax);
  return params;
}

db::CreateTransactionParams ToCreateParams(const domain::Transaction& transaction, base::Timestamp now) {
  auto params = ToWrittenColumns<db::CreateTransactionParams>(transaction, now);
  params.AccountID = transaction.AccountID;
  params.TaxPayerID = transaction.TaxPayerID;
  params.CreatedByID = MapPositiveIntToInt4(transaction.CreatedByID);
  // Creation and update time start out equal, and a CreatedAt already in the record is ignored.
  params.CreatedAt = now;
  return params;
}

db::UpdateTransactionParams ToUpdateParams(const domain::Transaction& transaction, base::Timestamp now) {
  auto params = ToWrittenColumns<db::UpdateTransactionParams>(transaction, now);
  params.ID = transaction.ID;
  return params;
}

// The counter-transaction of a void: the voided row's amount, date, account, customer and
// tax figures in the voiding category, with nothing of the sale's invoice details.
db::CreateTransactionParams ToVoidingParams(const db::GetTransactionForVoidingRow& voided,
                                            const db::GetOpposingCategoryRow& category, std::string number,
                                            std::int64_t acting_user_id, base::Timestamp now) {
  // The amount keeps its sign; the opposite category type is what reverses it, so a voided
  // "Ingreso" of 100.00 gets a 100.00 entry that subtracts. Amounts are copied as the row holds
  // them and do not pass through double, so the pair cancels exactly. The reimbursement totals are
  // written as default decimals and not as NULL, unlike the other details left out.
  return db::CreateTransactionParams{
      .TransactionNumber = std::move(number),
      .Description = "ANULACIÓN DE: " + voided.TransactionNumber,
      .Amount = voided.Amount,
      .TransactionDate = voided.TransactionDate,
      .AccountID = WidenID(voided.AccountID),
      .CategoryID = category.ID,
      .AttachmentPath = std::nullopt,
      .CreatedByID = MapPositiveIntToInt4(acting_user_id),
      .UpdatedByID = MapPositiveIntToInt4(acting_user_id),
      .CreatedAt = now,
      .UpdatedAt = now,
      .Subtotal15 = voided.Subtotal15,
      .Subtotal0 = voided.Subtotal0,
      .TaxAmount = voided.TaxAmount,
      .TaxPayerID = WidenID(voided.TaxPayerID),
      .RemissionGuide = std::nullopt,
      .PaymentMethodCode = std::nullopt,
      .PaymentTerm = std::nullopt,
      .PaymentTimeUnit = std::nullopt,
      .TipAmount = std::nullopt,
      .PlateNumber = std::nullopt,
      .OriginalSupplierRuc = std::nullopt,
      .OriginalReceiptNumber = std::nullopt,
      .TotalReimbursementBase = base::Decimal(),
      .TotalReimbursementTax = base::Decimal(),
  };
}

// The year counts too: January 2025 and January 2026 have separate sequences.
bool SameMonth(base::Date a, base::Date b) { return a.Year() == b.Year() && a.Month() == b.Month(); }

std::vector<domain::TransactionSummary> ToSummaries(const std::vector<db::ListFullTransactionsRow>& rows) {
  std::vector<domain::TransactionSummary> summaries;
  summaries.reserve(rows.size());
  for (const auto& row : rows) summaries.push_back(MapListFullRowToSummary(row));
  return summaries;
}

}  // namespace

// Serves creation and update alike; `failure` is the text put on a failed insert, so the error
// tells which of the two was running.
base::Status TransactionRepositoryImpl::InsertItems(const base::Context& ctx,
                                                    std::vector<domain::TransactionItem>& items,
                                                    std::int64_t transaction_id, base::Timestamp now,
                                                    std::string_view failure) {
  for (auto& item : items) {
    auto id = queries_.CreateTransactionItem(ctx, MapItemToParams(item, transaction_id, now));
    // Stops at the first failure. Rows inserted before it disappear only when the caller rolls
    // back, and the items already handled keep their new ids in memory.
    if (!id) return base::Wrap(id.error(), failure);
    // Replaces whatever id the item came with by that of the inserted row.
    item.ID = *id;
  }
  return {};
}

// On success the caller's record holds the number, the new ids and the stored times. After a
// failure it may already hold some of them, so it must not be taken as saved.
base::Status TransactionRepositoryImpl::CreateTransaction(const base::Context& ctx,
                                                          domain::Transaction& transaction) {
  // Read once, so the transaction, its items and its reimbursements carry the same time.
  const auto now = base::Now();
  // The number's prefix depends on the category's type and name, which are read by id and not
  // taken from the record. A failed read stops the creation before anything is written.
  auto category = queries_.GetCategoryInfo(ctx, transaction.CategoryID);
  if (!category) return base::Wrap(category.error(), "failed to get category info");
  auto number = GenerateTransactionNumber(ctx, queries_, category->Type, category->Name, transaction.TransactionDate);
  if (!number) return base::Wrap(number.error(), "failed to generate transaction number");
  // Set before the insert because ToCreateParams takes the number from the record.
  transaction.TransactionNumber = *number;

  auto created = queries_.CreateTransaction(ctx, ToCreateParams(transaction, now));
  if (!created) return base::Wrap(created.error(), "failed to create transaction");
  // Items and reimbursements are inserted under this id, so the transaction row has to come first.
  transaction.ID = created->ID;
  transaction.CreatedAt = created->CreatedAt;
  transaction.UpdatedAt = created->UpdatedAt;
  // Gets the row as the database returned it, and so runs only after a successful insert.
  queries_.WitnessCreatedTransaction(*created);

  if (auto items = InsertItems(ctx, transaction.Items, transaction.ID, now, "failed to create transaction item");
      !items) {
    return items;
  }
  for (auto& reimbursement : transaction.Reimbursements) {
    auto id = queries_.CreateReimbursement(ctx, MapReimbursementToParams(reimbursement, transaction.ID, now));
    if (!id) return base::Wrap(id.error(), "failed to create reimbursement");
    reimbursement.ID = *id;
  }
  return {};
}

// The record's items are the complete new list, not a set of changes: an item left out is gone
// afterwards, and an empty list leaves the transaction with none.
base::Status TransactionRepositoryImpl::UpdateTransaction(const base::Context& ctx,
                                                          domain::Transaction& transaction) {
  const auto now = base::Now();
  auto original = queries_.GetOriginalTransactionVoidData(ctx, transaction.ID);
  if (!original) return base::Wrap(original.error(), "failed to get original transaction data");
  // Both halves of a voided pair are frozen: a new amount or type on one would stop it from
  // cancelling the other.
  if (original->IsVoided || original->VoidsTransactionID) {
    return base::Fail(
        "no se puede actualizar una transacción previamente anulada o una transacción que anule a otra");
  }
  auto category = queries_.GetCategoryInfo(ctx, transaction.CategoryID);
  if (!category) return base::Wrap(category.error(), "failed to get new category info");
  // Read only for the old type, which the comparison below sets against the new one.
  auto original_category = queries_.GetCategoryInfo(ctx, MapInt4ToInt(original->CategoryID));
  if (!original_category) return base::Wrap(original_category.error(), "failed to get original category info");

  // A change of category name alone never renumbers.
  if (category->Type != original_category->Type ||
      !SameMonth(transaction.TransactionDate, MapDateToTime(original->TransactionDate))) {
    // Moving the date from 31 January to 1 February 2026 takes a number of 202602. Changing the
    // type from "Egreso" to "Ajuste" takes a new number too, although neither type gives "ING".
    auto number =
        GenerateTransactionNumber(ctx, queries_, category->Type, category->Name, transaction.TransactionDate);
    if (!number) return base::Wrap(number.error(), "failed to generate new transaction number");
    transaction.TransactionNumber = *number;
  }

  if (auto updated = queries_.UpdateTransaction(ctx, ToUpdateParams(transaction, now)); !updated) {
    return base::Wrap(updated.error(), "failed to update transaction");
  }
  // Items are not matched against the stored ones: the old rows go and the list is inserted
  // afresh. Item ids therefore change with each update and must not be kept across one.
  if (auto deleted = queries_.DeleteTransactionItems(ctx, transaction.ID); !deleted) {
    return base::Wrap(deleted.error(), "failed to delete old items");
  }
  // Has to follow the deletion, which goes by transaction id and would otherwise take the new rows
  // as well.
  return InsertItems(ctx, transaction.Items, transaction.ID, now, "failed to insert new item");
}

base::Status TransactionRepositoryImpl::UpdateAttachmentPath(const base::Context& ctx, std::int64_t id,
                                                             const std::string& stored_name) {
  // Sends only the stored name and the update time, and reads nothing first, so the void check of
  // UpdateTransaction does not apply to attachments.
  return queries_.UpdateTransactionAttachment(
      ctx, {.AttachmentPath = MapStringToText(stored_name), .UpdatedAt = base::Now(), .ID = id});
}

base::Result<std::int64_t> TransactionRepositoryImpl::VoidTransaction(const base::Context& ctx, std::int64_t id,
                                                                      const domain::User& acting_user) {
  // The row lock holds until the caller's database transaction ends: a second void of the
  // same transaction waits here and then finds it voided.
  auto voided = queries_.GetTransactionForVoiding(ctx, id);
  if (!voided) return base::Fail(ReadFailure(std::move(voided.error())));
  // A row already voided and a row that itself voids another are refused with different texts.
  // Together the two checks keep a void to one pair of rows and never a chain.
  if (voided->IsVoided) return base::Fail(std::string(domain::kAlreadyVoided));
  if (voided->VoidsTransactionID) return base::Fail(std::string(domain::kVoidOfVoiding));

  // Balances add only "Ingreso": the counter-transaction of anything that subtracts ("Egreso",
  // "Ajuste") must add, or the pair would not cancel out.
  const std::string opposite_type = voided->CategoryType == "Ingreso" ? "Egreso" : "Ingreso";
  // A category of the opposite type has to be found; without one the void ends here, before
  // anything is written.
  auto category = queries_.GetOpposingCategory(ctx, opposite_type);
  if (!category) {
    return base::Wrap(category.error(), "categoría de anulación no encontrada para tipo " + opposite_type);
  }
  // Uses the voided transaction's date, so a January sale voided in March gets a January number,
  // matching the date that the counter-transaction copies.
  auto number = GenerateTransactionNumber(ctx, queries_, opposite_type, category->Name, voided->TransactionDate);
  if (!number) return base::Wrap(number.error(), "error generando número de anulación");

  // Inserted before the two updates below because both need its id.
  auto created =
      queries_.CreateTransaction(ctx, ToVoidingParams(*voided, *category, *number, acting_user.ID, base::Now()));
  if (!created) return base::Wrap(created.error(), "error creando transacción de anulación");

  // Points the voided row at its counter-transaction and records who did it. UpdateTransaction and
  // a second void look at the voided state and refuse.
  if (auto marked = queries_.MarkTransactionAsVoided(ctx, {.VoidedByTransactionID = created->ID,
                                                           .UpdatedByID = MapPositiveIntToInt4(acting_user.ID),
                                                           .ID = id});
      !marked) {
    return std::unexpected(marked.error());
  }
  // The link in the other direction. RevertVoidTransaction needs it to find the original, and a
  // row that carries it can be neither edited through UpdateTransaction nor voided.
  if (auto linked = queries_.SetTransactionVoidsID(ctx, {.VoidsTransactionID = id, .ID = created->ID}); !linked) {
    return std::unexpected(linked.error());
  }
  // This is the counter-transaction's id, not the voided one's, and it is the id that
  // RevertVoidTransaction expects.
  return created->ID;
}

// Takes the id of the counter-transaction. The checks all run before the first write, so a refusal
// changes nothing; once the writes start, undoing a failure is left to the caller's rollback.
base::Status TransactionRepositoryImpl::RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) {
  auto voiding = queries_.GetTransactionByID(ctx, void_id);
  if (!voiding) return base::Wrap(voiding.error(), "failed to get void transaction");
  // Without this link there is no original to restore, and going on would delete an ordinary
  // transaction.
  if (!voiding->VoidsTransactionID) {
    return base::Fail("transaction " + std::to_string(void_id) + " is not a void transaction", base::ErrorKind::Internal);
  }
  // The receipt rows stay locked until the caller's database transaction ends, so none turns
  // "AUTORIZADO" between this check and its deletion. Only a credit note the authority refused
  // is deleted: one that may still reach it must stay for the synchronisation. A credit note
  // not yet stored is kept out by the row locks that the service takes first.
  auto statuses = queries_.GetReceiptStatusesForUpdate(ctx, void_id);
  if (!statuses) return base::Wrap(statuses.error(), "failed to check void receipts");
  // Searched for first and over the whole list, so an authorised credit note gets its own message
  // whatever the order of the statuses. An empty list passes both searches: a void without
  // receipts can be reverted.
  if (std::ranges::find(*statuses, domain::kStatusAutorizado) != statuses->end()) {
    return base::Fail("no se puede revertir la anulación: su Nota de Crédito ya fue AUTORIZADA por el SRI",
                      base::ErrorKind::InvalidInput);
  }
  // One receipt that is not refused is enough to stop: given a refused one followed by a pending
  // one, the search ends at the pending one and its status goes into the message.
  if (const auto open = std::ranges::find_if_not(*statuses, domain::IsRefusedStatus); open != statuses->end()) {
    return base::Fail("no se puede revertir la anulación: su Nota de Crédito está en estado \"" + *open +
                          "\" y puede llegar al SRI; sincronícela desde el comprobante de la anulación",
                      base::ErrorKind::InvalidInput);
  }

  // Uses the link read at the start, while the row that holds it still exists.
  if (auto restored = queries_.RevertTransactionVoidStatus(ctx, *voiding->VoidsTransactionID); !restored) {
    return base::Wrap(restored.error(), "failed to restore original transaction");
  }
  // What belongs to the counter-transaction goes before the transaction itself, so no receipt,
  // item or reimbursement is left naming a deleted id.
  if (auto receipts = queries_.DeleteElectronicReceiptsByTransactionID(ctx, void_id); !receipts) return receipts;
  if (auto items = queries_.DeleteTransactionItems(ctx, void_id); !items) return items;
  if (auto reimbursements = queries_.DeleteReimbursements(ctx, void_id); !reimbursements) return reimbursements;
  auto deleted = queries_.DeleteTransactionByID(ctx, void_id);
  if (!deleted) return std::unexpected(deleted.error());
  return {};
}

base::Result<domain::Transaction> TransactionRepositoryImpl::GetTransactionByID(
    const base::Context& ctx, std::int64_t id, const domain::TransactionOptions& options) {
  auto row = queries_.GetTransactionByID(ctx, id);
  if (!row) return base::Fail(ReadFailure(std::move(row.error())));
  auto transaction = MapDBTransactionRowToDomain(*row);

  // The related parts are extras: one that fails to load stays empty and the read succeeds.
  if (options.LoadItems) {
    // A caller that must tell a transaction without items from a failed load should use
    // GetItemsByTransactionID, which reports the failure.
    if (auto items = queries_.GetTransactionItems(ctx, id)) {
      for (const auto& item : *items) transaction.Items.push_back(MapDBTransactionItemToDomain(item));
    }
  }
  if (options.LoadReimbursements) {
    if (auto reimbursements = queries_.GetTransactionReimbursements(ctx, id)) {
      for (const auto& reimbursement : *reimbursements) {
        transaction.Reimbursements.push_back(MapDBReimbursementToDomain(reimbursement));
      }
    }
  }
  // A transaction without a customer skips the query and leaves TaxPayer unset.
  if (options.LoadTaxPayer && row->TaxPayerID) {
    if (auto tax_payer = queries_.GetTaxPayerByID(ctx, *row->TaxPayerID)) {
      transaction.TaxPayer = MapDBTaxPayerToDomain(*tax_payer);
    }
  }
  // The option governs only these keys; the latest receipt came with the row above and is filled
  // in whatever the options say.
  if (options.LoadElectronicReceipt) {
    if (auto keys = queries_.FindSetAsideAuthorizedKeys(ctx, id)) transaction.SetAsideAuthorizedKeys = std::move(*keys);
  }
  return transaction;
}

// Fills in only the id, the void state and the category. The result serves for checks and must not
// be handed to UpdateTransaction, which would write its empty fields over the stored ones.
base::Result<domain::Transaction> TransactionRepositoryImpl::LockTransactionState(const base::Context& ctx,
                                                                                std::int64_t id) {
  auto row = queries_.GetTransactionStateForUpdate(ctx, id);
  if (!row) return base::Fail(ReadFailure(std::move(row.error())));
  domain::Transaction transaction;
  transaction.ID = row->ID;
  transaction.IsVoided = row->IsVoided;
  if (row->VoidsTransactionID) transaction.VoidsTransactionID = *row->VoidsTransactionID;
  // With both texts empty Category stays unset, so a caller must test it before reading it.
  // GetTransactionByID differs: there the category is set for every row.
  if (!row->CategoryName.empty() || !row->CategoryType.empty()) {
    transaction.Category = domain::Category{};
    transaction.Category->Name = row->CategoryName;
    transaction.Category->Type = row->CategoryType;
  }
  return transaction;
}

base::Result<std::vector<domain::TransactionItem>> TransactionRepositoryImpl::GetItemsByTransactionID(
    const base::Context& ctx, std::int64_t transaction_id) {
  auto rows = queries_.GetTransactionItems(ctx, transaction_id);
  if (!rows) return base::Wrap(rows.error(), "failed to get transaction items");
  std::vector<domain::TransactionItem> items;
  items.reserve(rows->size());
  for (const auto& row : *rows) items.push_back(MapDBTransactionItemToDomain(row));
  return items;
}

base::Result<domain::PaginatedResult<domain::TransactionSummary>> TransactionRepositoryImpl::FindTransactionsByAccount(
    const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
    const domain::TransactionFilters& filters, const std::optional<std::string>& search) {
  // Checked ahead of the queries, so a page without a valid offset fails without touching the
  // database.
  auto offset = PageOffset(page, page_size);
  if (!offset) return base::Wrap(offset.error(), "failed to query transactions");
  const auto params = MapFiltersToParams(account_id, filters, search);
  auto total = queries_.CountFullTransactions(ctx, params);
  if (!total) return base::Wrap(total.error(), "failed to count transactions");
  // The listing takes the total as well, so the count has to run first. They are two statements:
  // unless the caller's transaction gives both one snapshot, a row added in between can appear in
  // one and not the other.
  auto rows = queries_.ListFullTransactions(
      ctx, {.Filters = params, .Offset = *offset, .Limit = page_size, .Total = *total});
  if (!rows) return base::Wrap(rows.error(), "failed to query transactions");
  return domain::PaginatedResult<domain::TransactionSummary>{
      .Data = ToSummaries(*rows),
      .TotalCount = *total,
      .Page = page,
      .PageSize = page_size,
      .TotalPages = domain::TotalPagesFor(*total, page_size),
  };
}

base::Result<std::vector<domain::TransactionSummary>> TransactionRepositoryImpl::ListAll(
    const base::Context& ctx, std::optional<std::int64_t> account_id, const domain::TransactionFilters& filters,
    const std::optional<std::string>& search) {
  // No count is run here, hence the absent total. A listing longer than the limit is cut without
  // an error.
  auto rows = queries_.ListFullTransactions(
      ctx, {.Filters = MapFiltersToParams(account_id, filters, search), .Offset = 0, .Limit = kListAllLimit, .Total = std::nullopt});
  if (!rows) return base::Wrap(rows.error(), "failed to query transactions");
  return ToSummaries(*rows);
}

base::Result<std::vector<domain::TransactionSummary>> TransactionRepositoryImpl::FindAllTransactionsByAccount(
    const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters,
    const std::optional<std::string>& search) {
  return ListAll(ctx, account_id, filters, search);
}

base::Result<std::vector<domain::TransactionSummary>> TransactionRepositoryImpl::FindAllTransactions(
    const base::Context& ctx, const domain::TransactionFilters& filters, const std::optional<std::string>& search) {
  // Absent and not 0, because a present value would be taken as the id of an account to match.
  return ListAll(ctx, std::nullopt, filters, search);
}

// Gives the decimal and not a double, so the balance reaches the caller without rounding to
// binary.
base::Result<base::Decimal> TransactionRepositoryImpl::GetBalanceAsOf(const base::Context& ctx,
                                                                      std::int64_t account_id, base::Date date) {
  auto balance = queries_.GetBalanceAsOf(ctx, {.ID = account_id, .TransactionDate = MapTimeToDate(date)});
  if (balance) return MapNumericToDecimal(*balance);
  // Only a missing row goes on to the second read; other failures end the call as they came.
  if (!base::IsNoRows(balance.error())) return std::unexpected(balance.error());
  // No row: the account does not exist, which the initial balance's read reports.
  auto initial = queries_.GetAccountInitialBalance(ctx, account_id);
  if (!initial) return base::Wrap(initial.error(), "failed to get initial balance");
  // Reached when the first read found no row but the account is there after all, for instance when
  // it was created between the two reads. The initial balance is then the answer.
  return MapNumericToDecimal(*initial);
}

}  // namespace sorlen::infrastructure::persistence
