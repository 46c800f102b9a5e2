/*
 * Checks that the fields of the domain records can be found by name. Compile-time assertions
 * settle which types count as records. One test then runs Required over the listed names of a
 * default record and compares the joined messages with the text built by Expected; the other shows
 * that a name which is nearly right is reported as not found. The lists are kept by hand, so a
 * field added to a record is covered only once its name is added here too.
 */
#include "application/validator/record_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/validator/validator.h"
#include "domain/read_models.h"

namespace sorlen::application::validator {
namespace {

// Being a class is not enough to be a record: std::string and TransactionSummary are refused,
// along with a plain int and a pointer to a record. A wrong answer stops the build before any test
// can run.
static_assert(Record<domain::Account>);
static_assert(Record<domain::BaseEntity>);
static_assert(!Record<int>);
static_assert(!Record<std::string>);
static_assert(!Record<domain::Account*>);
static_assert(!Record<domain::TransactionSummary>);

// The fields of every stored record, named as the records are documented, BaseEntity's first.
struct RecordCase {
  // Used only to label a failure, so that a long text mismatch can be traced to its record.
  const char* record;
  // The order matters: messages come out in the order the names are checked, and the comparison is
  // on the whole text.
  std::vector<std::string> fields;
  // A plain function pointer gives the instances of RequiredOnDefault for different record types
  // one common type, so they can sit in the same array.
  std::string (*required_messages)(const std::vector<std::string>& fields);
};

// Required on each name of a default record, one call per name: every field holds its
// empty value, so each name must give its own "es requerido" and none "not found".
template <typename T>
std::string RequiredOnDefault(const std::vector<std::string>& fields) {
  // The record is a named variable declared before the validator because the checks read it after
  // For has returned, so it has to stay alive until the last of them.
  const T record{};
  Validator validator;
  validator.For(record);
  // Messages pile up in the one validator over these calls, and ConsolidateErrors then returns
  // them together in list order.
  for (const std::string& name : fields) validator.Required(name);
  const auto status = validator.ConsolidateErrors();
  return status ? std::string() : status.error().Message();
}

// Builds the text that Required should give when every name is missing. For ID and Name it is "el
// campo ID es requerido", a newline, then "el campo Name es requerido", with no newline at the
// end.
std::string Expected(const std::vector<std::string>& fields) {
  std::string text;
  // The inner parentheses produce a std::string first. Without them the separator would be a char
  // pointer followed by + and a literal, which does not compile.
  for (const std::string& name : fields) text += (text.empty() ? "" : "\n") + ("el campo " + name + " es requerido");
  return text;
}

// Takes the list by value so that it can be changed and returned. A single insert at the front
// keeps the three names in their given order: {"Name"} becomes ID, CreatedAt, UpdatedAt, Name.
std::vector<std::string> WithBase(std::vector<std::string> fields) {
  fields.insert(fields.begin(), {"ID", "CreatedAt", "UpdatedAt"});
  return fields;
}

// The expected text holds one line per name, so a field whose default is anything but its empty
// value would break the test too. A flag that starts as true, for example, would lose its line. A
// misspelt or renamed field instead turns its line into the "not found" message.
TEST(RecordFieldsTest, EveryDocumentedFieldIsFoundByName) {
  // BaseEntity is listed without WithBase because the three shared names are its whole list.
  const RecordCase cases[] = {
      {"BaseEntity", {"ID", "CreatedAt", "UpdatedAt"}, RequiredOnDefault<domain::BaseEntity>},
      {"Account", WithBase({"Name", "Number", "Type", "InitialBalance"}), RequiredOnDefault<domain::Account>},
      {"Category", WithBase({"Type", "Name", "MonthlyBudget"}), RequiredOnDefault<domain::Category>},
      {"Transaction",
       WithBase({"TransactionNumber",
                 "Amount",
                 "TransactionDate",
                 "Description",
                 "RemissionGuide",
                 "PaymentMethodCode",
                 "PaymentTerm",
                 "PaymentTimeUnit",
                 "TipAmount",
                 "PlateNumber",
                 "OriginalSupplierRUC",
                 "OriginalReceiptNumber",
                 "AccountID",
                 "CategoryID",
                 "Subtotal15",
                 "Subtotal0",
                 "TaxAmount",
                 "TaxPayerID",
                 "TotalReimbursementBase",
                 "TotalReimbursementTax",
                 "AttachmentPath",
                 "IsVoided",
                 "VoidedByTransactionID",
                 "VoidsTransactionID",
                 "Category",
                 "TaxPayer",
                 "CreatedByUser",
                 "UpdatedByUser",
                 "CreatedByID",
                 "UpdatedByID",
                 "RunningBalance",
                 "Items",
                 "Reimbursements",
                 "ElectronicReceipt"}),
       RequiredOnDefault<domain::Transaction>},
      {"TransactionItem",
       WithBase({"TransactionID", "Description", "Quantity", "UnitPrice", "TaxRate", "Subtotal", "ProductCode",
                 "AuxCode", "Discount"}),
       RequiredOnDefault<domain::TransactionItem>},
      {"Reimbursement",
       WithBase({"TransactionID", "ProviderIDType", "ProviderIDNumber", "ProviderCountryCode", "ProviderType",
                 "DocType", "DocEstab", "DocPtoEmi", "DocSecuencial", "DocAuthCode", "IssueDate", "TaxBase0",
                 "TaxBase15", "TaxAmount", "Total"}),
       RequiredOnDefault<domain::Reimbursement>},
      {"RecurringTransaction",
       WithBase({"Description", "Amount", "AccountID", "CategoryID", "Interval", "StartDate", "NextRunDate", "IsActive",
                 "Account", "Category"}),
       RequiredOnDefault<domain::RecurringTransaction>},
      {"User", WithBase({"Username", "PasswordHash", "FirstName", "LastName", "Role"}),
       RequiredOnDefault<domain::User>},
      {"TaxPayer",
       WithBase({"Identification", "IdentificationType", "Name", "TradeName", "Email", "Phone", "Addresses"}),
       RequiredOnDefault<domain::TaxPayer>},
      {"TaxPayerAddress",
       WithBase({"TaxPayerID", "Alias", "AddressLine1", "AddressLine2", "Phone", "EmailNotification", "IsDefault"}),
       RequiredOnDefault<domain::TaxPayerAddress>},
      {"Issuer",
       WithBase({"RUC",
                 "BusinessName",
                 "TradeName",
                 "MainAddress",
                 "EstablishmentAddress",
                 "EstablishmentCode",
                 "EmissionPointCode",
                 "ContributionClass",
                 "WithholdingAgent",
                 "RimpeType",
                 "Environment",
                 "KeepAccounting",
                 "SignaturePath",
                 "LogoPath",
                 "IsActive",
                 "BusinessType",
                 "DefaultTaxRate",
                 "SMTPServer",
                 "SMTPPort",
                 "SMTPUser",
                 "SMTPPassword",
                 "SMTPSSL",
                 "EmissionPoints"}),
       RequiredOnDefault<domain::Issuer>},
      {"EmissionPoint",
       WithBase({"IssuerID", "EstablishmentCode", "EmissionPointCode", "ReceiptType", "CurrentSequence",
                 "InitialSequence", "IsActive"}),
       RequiredOnDefault<domain::EmissionPoint>},
      {"ElectronicReceipt",
       WithBase({"TransactionID", "IssuerID", "TaxPayerID", "AccessKey", "ReceiptType", "XMLContent",
                 "AuthorizationDate", "SRIStatus", "SRIMessage", "RidePath", "Environment", "EmailSent", "Issuer",
                 "TaxPayer"}),
       RequiredOnDefault<domain::ElectronicReceipt>},
  };
  // The lines of a record are compared as one text, so an extra, missing or misplaced message
  // fails the case.
  for (const auto& c : cases) EXPECT_EQ(c.required_messages(c.fields), Expected(c.fields)) << c.record;
}

// The lookup neither folds case nor trims. "Name" is a field of Account and Category, but the
// search stays within the record given to For, so it is unknown on a Transaction.
TEST(RecordFieldsTest, NamesMatchExactly) {
  const domain::Transaction transaction{};
  struct Case {
    const char* name;
  };
  // Other letter cases, column names, blanks and fields of other records are unknown.
  const Case cases[] = {{"id"}, {"amount"}, {"transaction_date"}, {"Amount "}, {" Amount"},
                        {""},   {"Name"},   {"CategoryName"}};
  for (const auto& c : cases) {
    // The temporary Validator is gone at the end of this statement, so the status has to stand on
    // its own when its message is read below.
    const auto status = Validator().For(transaction).Required(c.name).ConsolidateErrors();
    // ASSERT, because error() may be read only on a failed status. The first name that is wrongly
    // found ends the test.
    ASSERT_FALSE(status) << c.name;
    EXPECT_EQ(status.error().Message(), "field '" + std::string(c.name) + "' not found in struct") << c.name;
  }
}

}  // namespace
}  // namespace sorlen::application::validator
