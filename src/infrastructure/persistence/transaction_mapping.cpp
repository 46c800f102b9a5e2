/*
 * Copies transaction data field by field between database rows and domain records, with no queries
 * and no state of its own. On the way in, a row becomes a transaction, a listing summary, an item
 * or a reimbursement, with decimal amounts turned into doubles. On the way out, items,
 * reimbursements and listing filters become statement values. The repository runs the statements,
 * passes their rows through here, and supplies the owning transaction's id and the time for
 * inserts. A new column needs its own line in each direction that uses it.
 */
#include "infrastructure/persistence/transaction_mapping.h"

#include "infrastructure/persistence/mappers.h"

namespace sorlen::infrastructure::persistence {

namespace {

// The row brings only the user's name, so the returned user has its other fields at their
// defaults. An empty name gives no user at all: "caja1" yields a user, "" yields nullopt.
std::optional<domain::User> UserNamed(const std::string& username) {
  if (username.empty()) return std::nullopt;
  domain::User user;
  user.Username = username;
  return user;
}

std::optional<domain::ElectronicReceipt> LatestReceipt(const db::GetTransactionByIDRow& row) {
  // An id at or below zero stands for a transaction without a receipt; returning here keeps the
  // record from carrying a receipt made of empty fields.
  if (row.ReceiptID <= 0) return std::nullopt;
  domain::ElectronicReceipt receipt;
  receipt.ID = row.ReceiptID;
  receipt.CreatedAt = row.ReceiptCreatedAt;
  receipt.UpdatedAt = row.ReceiptUpdatedAt;
  // The receipt belongs to the transaction of the same row, so its owner is the row's own id and
  // not a receipt column.
  receipt.TransactionID = row.ID;
  receipt.TaxPayerID = row.ReceiptTaxPayerID;
  receipt.SRIStatus = row.SriStatus;
  receipt.SRIMessage = row.SriMessage;
  receipt.LastSentAt = row.ReceiptLastSentAt;
  receipt.AccessKey = row.AccessKey;
  receipt.RidePath = row.RidePath;
  receipt.ReceiptType = row.ReceiptType;
  receipt.Environment = row.Environment;
  receipt.EmailSent = row.EmailSent;
  receipt.AuthorizationDate = row.AuthorizationDate;
  return receipt;
}

}  // namespace

std::optional<std::int64_t> WidenID(const std::optional<std::int32_t>& id) {
  if (!id) return std::nullopt;
  // Going from 32 to 64 bits loses no value: 42 stays 42, and an absent id stays absent instead of
  // becoming 0.
  return *id;
}

domain::Transaction MapDBTransactionRowToDomain(const db::GetTransactionByIDRow& row) {
  auto transaction = MapTransactionColumns(row);
  // Set for every row, even when both texts are empty, and only with name and type; the id is
  // found in the transaction's CategoryID.
  domain::Category category;
  category.Name = row.CategoryName;
  category.Type = row.CategoryType;
  transaction.Category = category;
  transaction.CreatedByUser = UserNamed(row.CreatedBy);
  transaction.UpdatedByUser = UserNamed(row.UpdatedBy);
  transaction.ElectronicReceipt = LatestReceipt(row);
  return transaction;
}

// Designated initialisers must follow the order in which the struct declares its members, so a new
// field goes at its place in that order and not simply at the end.
domain::TransactionSummary MapListFullRowToSummary(const db::ListFullTransactionsRow& row) {
  return domain::TransactionSummary{
      .ID = row.ID,
      .TransactionNumber = row.TransactionNumber,
      .TransactionDate = row.TransactionDate,
      .Description = MapTextToString(row.Description),
      .Amount = row.Amount.ToDouble(),
      .AccountID = MapInt4ToInt(row.AccountID),
      .CategoryID = MapInt4ToInt(row.CategoryID),
      .CategoryName = row.CategoryName,
      .CategoryType = row.CategoryType,
      .RunningBalance = MapNumericToFloat(row.RunningBalance),
      .PaymentMethodCode = MapTextToString(row.PaymentMethodCode),
      .SRIStatus = row.SriStatus,
      .IsVoided = row.IsVoided,
      .CreatedBy = row.CreatedBy,
  };
}

domain::TransactionItem MapDBTransactionItemToDomain(const db::GetTransactionItemsRow& row) {
  domain::TransactionItem item;
  item.ID = row.ID;
  item.CreatedAt = row.CreatedAt;
  item.UpdatedAt = row.UpdatedAt;
  item.TransactionID = row.TransactionID;
  item.Description = row.Description;
  // The amounts leave the exact decimal here: 0.10 is held as its nearest double from now on.
  // TaxRate is copied in the row's own form.
  item.Quantity = row.Quantity.ToDouble();
  item.UnitPrice = row.UnitPrice.ToDouble();
  item.TaxRate = row.TaxRate;
  item.Subtotal = row.Subtotal.ToDouble();
  item.ProductCode = row.ProductCode;
  item.AuxCode = row.AuxCode;
  item.Discount = row.Discount.ToDouble();
  return item;
}

domain::Reimbursement MapDBReimbursementToDomain(const db::Reimbursement& row) {
  domain::Reimbursement reimbursement;
  reimbursement.ID = row.ID;
  reimbursement.CreatedAt = row.CreatedAt;
  reimbursement.UpdatedAt = row.UpdatedAt;
  reimbursement.TransactionID = row.TransactionID;
  reimbursement.ProviderIDType = row.ProviderIDType;
  reimbursement.ProviderIDNumber = row.ProviderIDNumber;
  reimbursement.ProviderCountryCode = MapTextToString(row.ProviderCountryCode);
  reimbursement.ProviderType = row.ProviderType;
  reimbursement.DocType = MapTextToString(row.DocType);
  reimbursement.DocEstab = row.DocEstab;
  reimbursement.DocPtoEmi = row.DocPtoEmi;
  reimbursement.DocSecuencial = row.DocSecuencial;
  reimbursement.DocAuthCode = row.DocAuthCode;
  reimbursement.IssueDate = MapDateToTime(row.IssueDate);
  reimbursement.TaxBase0 = MapNumericToFloat(row.TaxBase0);
  reimbursement.TaxBase15 = MapNumericToFloat(row.TaxBase15);
  reimbursement.TaxAmount = MapNumericToFloat(row.TaxAmount);
  reimbursement.Total = MapNumericToFloat(row.Total);
  return reimbursement;
}

// The owner comes from `transaction_id` and not from item.TransactionID, which an item of a
// transaction just being created cannot know yet. The item's own id and times are ignored too: the
// insert returns a new id, and `now` fills both times.
db::CreateTransactionItemParams MapItemToParams(const domain::TransactionItem& item, std::int64_t transaction_id,
                                                base::Timestamp now) {
  return db::CreateTransactionItemParams{
      .TransactionID = transaction_id,
      .Description = item.Description,
      .Quantity = MapFloatToNumeric(item.Quantity),
      .UnitPrice = MapFloatToNumeric(item.UnitPrice),
      .TaxRate = item.TaxRate,
      .Subtotal = MapFloatToNumeric(item.Subtotal),
      .CreatedAt = now,
      .UpdatedAt = now,
      .ProductCode = MapStringToText(item.ProductCode),
      .AuxCode = MapStringToText(item.AuxCode),
      .Discount = MapFloatToNumeric(item.Discount),
  };
}

// Follows the same rule as MapItemToParams: owner and times come from the arguments, and an id
// that the record already holds is not sent.
db::CreateReimbursementParams MapReimbursementToParams(const domain::Reimbursement& reimbursement,
                                                       std::int64_t transaction_id, base::Timestamp now) {
  return db::CreateReimbursementParams{
      .TransactionID = transaction_id,
      .ProviderIDType = reimbursement.ProviderIDType,
      .ProviderIDNumber = reimbursement.ProviderIDNumber,
      .ProviderCountryCode = MapStringToText(reimbursement.ProviderCountryCode),
      .ProviderType = reimbursement.ProviderType,
      .DocType = MapStringToText(reimbursement.DocType),
      .DocEstab = reimbursement.DocEstab,
      .DocPtoEmi = reimbursement.DocPtoEmi,
      .DocSecuencial = reimbursement.DocSecuencial,
      .DocAuthCode = reimbursement.DocAuthCode,
      .IssueDate = MapTimeToDate(reimbursement.IssueDate),
      .TaxBase0 = MapFloatToNumeric(reimbursement.TaxBase0),
      .TaxBase15 = MapFloatToNumeric(reimbursement.TaxBase15),
      .TaxAmount = MapFloatToNumeric(reimbursement.TaxAmount),
      .Total = MapFloatToNumeric(reimbursement.Total),
      .CreatedAt = now,
      .UpdatedAt = now,
  };
}

// One set of values serves the count and the rows of a page, so both work on the same filter.
// `search` stays apart from the description filter, so the two can be given together.
db::CountFullTransactionsParams MapFiltersToParams(std::optional<std::int64_t> account_id,
                                                   const domain::TransactionFilters& filters,
                                                   const std::optional<std::string>& search) {
  return db::CountFullTransactionsParams{
      .AccountID = account_id,
      .StartDate = MapTimeToDatePointer(filters.StartDate),
      .EndDate = MapTimeToDatePointer(filters.EndDate),
      .CategoryID = filters.CategoryID,
      .CategoryType = filters.CategoryType,
      .Description = MapStringPointerToText(filters.Description),
      .Search = MapStringPointerToText(search),
  };
}

}  // namespace sorlen::infrastructure::persistence
