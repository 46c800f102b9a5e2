/*
 * Binds the member names of the stored records to small readers, so a check can ask for a field by
 * a string at run time. FindField picks a table through the type_identity tag, walks it from the
 * front until a name matches and calls that entry's reader on the record. The reader hands the
 * member to the ValueOf overload for its type, which yields the FieldValue the checks work on. A
 * new record type needs an overload declared in the header and a table built with the macro before
 * its #undef.
 */
#include "application/validator/record_fields.h"

namespace sorlen::application::validator {

// The stringized member keeps each name identical to the field it reads.
#define SORLEN_FIELD(member)                                        \
  Field<R> {                                                        \
#member, [](const R& record) { return ValueOf(record.member); } \
  }

// The fallback table: FindField turns to it only after the derived record's own table had no
// match, so a name listed in both would be read from the derived record.
std::span<const Field<domain::BaseEntity>> FieldTable(std::type_identity<domain::BaseEntity>) {
  using R = domain::BaseEntity;
  // Static because the returned span only points at the array; a plain local would be gone on
  // return. It is built on the first call, which C++ makes safe across threads, and then shared.
  // The macro needs the alias R in scope, and its lambda captures nothing, which lets it convert
  // to the plain function pointer in Field.
  static const Field<R> kFields[] = {SORLEN_FIELD(ID), SORLEN_FIELD(CreatedAt), SORLEN_FIELD(UpdatedAt)};
  return kFields;
}

// The unnamed tag argument only selects the overload. type_identity of a subclass does not convert
// to that of its base, so a type derived from Account needs a table of its own to count as a
// Record.
std::span<const Field<domain::Account>> FieldTable(std::type_identity<domain::Account>) {
  using R = domain::Account;
  static const Field<R> kFields[] = {SORLEN_FIELD(Name), SORLEN_FIELD(Number), SORLEN_FIELD(Type),
                                     SORLEN_FIELD(InitialBalance)};
  return kFields;
}

// Names are matched whole and by letter case: "Type" finds an entry here, "type" does not.
std::span<const Field<domain::Category>> FieldTable(std::type_identity<domain::Category>) {
  using R = domain::Category;
  static const Field<R> kFields[] = {SORLEN_FIELD(Type), SORLEN_FIELD(Name), SORLEN_FIELD(MonthlyBudget)};
  return kFields;
}

// Members kept as std::optional or std::vector arrive as a Link, which says only whether something
// is there. Required works on them, while NumberMin and MaxDate report the wrong kind even when
// the optional holds a number or a date.
std::span<const Field<domain::Transaction>> FieldTable(std::type_identity<domain::Transaction>) {
  using R = domain::Transaction;
  // Near twins such as Category and CategoryID, or VoidedByTransactionID and VoidsTransactionID,
  // are separate entries, and only the exact name tells them apart.
  static const Field<R> kFields[] = {
      SORLEN_FIELD(TransactionNumber),
      SORLEN_FIELD(Amount),
      SORLEN_FIELD(TransactionDate),
      SORLEN_FIELD(Description),
      SORLEN_FIELD(RemissionGuide),
      SORLEN_FIELD(PaymentMethodCode),
      SORLEN_FIELD(PaymentTerm),
      SORLEN_FIELD(PaymentTimeUnit),
      SORLEN_FIELD(TipAmount),
      SORLEN_FIELD(PlateNumber),
      SORLEN_FIELD(OriginalSupplierRUC),
      SORLEN_FIELD(OriginalReceiptNumber),
      SORLEN_FIELD(AccountID),
      SORLEN_FIELD(CategoryID),
      SORLEN_FIELD(Subtotal15),
      SORLEN_FIELD(Subtotal0),
      SORLEN_FIELD(TaxAmount),
      SORLEN_FIELD(TaxPayerID),
      SORLEN_FIELD(TotalReimbursementBase),
      SORLEN_FIELD(TotalReimbursementTax),
      SORLEN_FIELD(AttachmentPath),
      SORLEN_FIELD(IsVoided),
      SORLEN_FIELD(VoidedByTransactionID),
      SORLEN_FIELD(VoidsTransactionID),
      SORLEN_FIELD(Category),
      SORLEN_FIELD(TaxPayer),
      SORLEN_FIELD(CreatedByUser),
      SORLEN_FIELD(UpdatedByUser),
      SORLEN_FIELD(CreatedByID),
      SORLEN_FIELD(UpdatedByID),
      SORLEN_FIELD(RunningBalance),
      SORLEN_FIELD(Items),
      SORLEN_FIELD(Reimbursements),
      SORLEN_FIELD(ElectronicReceipt),
  };
  return kFields;
}

// Names need to be unique only within one table: Description also appears for Transaction, but the
// record type given to For decides which table is searched.
std::span<const Field<domain::TransactionItem>> FieldTable(std::type_identity<domain::TransactionItem>) {
  using R = domain::TransactionItem;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(TransactionID), SORLEN_FIELD(Description), SORLEN_FIELD(Quantity),
      SORLEN_FIELD(UnitPrice),     SORLEN_FIELD(TaxRate),     SORLEN_FIELD(Subtotal),
      SORLEN_FIELD(ProductCode),   SORLEN_FIELD(AuxCode),     SORLEN_FIELD(Discount),
  };
  return kFields;
}

// The search is linear, so finding Total, the last of 15 entries, takes 15 comparisons. Order
// affects that cost but not the result, as the names differ.
std::span<const Field<domain::Reimbursement>> FieldTable(std::type_identity<domain::Reimbursement>) {
  using R = domain::Reimbursement;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(TransactionID),
      SORLEN_FIELD(ProviderIDType),
      SORLEN_FIELD(ProviderIDNumber),
      SORLEN_FIELD(ProviderCountryCode),
      SORLEN_FIELD(ProviderType),
      SORLEN_FIELD(DocType),
      SORLEN_FIELD(DocEstab),
      SORLEN_FIELD(DocPtoEmi),
      SORLEN_FIELD(DocSecuencial),
      SORLEN_FIELD(DocAuthCode),
      SORLEN_FIELD(IssueDate),
      SORLEN_FIELD(TaxBase0),
      SORLEN_FIELD(TaxBase15),
      SORLEN_FIELD(TaxAmount),
      SORLEN_FIELD(Total),
  };
  return kFields;
}

// A flag counts as missing when false, so Required on a bool field demands true rather than merely
// a value.
std::span<const Field<domain::RecurringTransaction>> FieldTable(std::type_identity<domain::RecurringTransaction>) {
  using R = domain::RecurringTransaction;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(Description), SORLEN_FIELD(Amount),    SORLEN_FIELD(AccountID),   SORLEN_FIELD(CategoryID),
      SORLEN_FIELD(Interval),    SORLEN_FIELD(StartDate), SORLEN_FIELD(NextRunDate), SORLEN_FIELD(IsActive),
      SORLEN_FIELD(Account),     SORLEN_FIELD(Category),
  };
  return kFields;
}

// Listing a field does not put its content into messages: the checks write the field's name and
// the limit, not the value they read.
std::span<const Field<domain::User>> FieldTable(std::type_identity<domain::User>) {
  using R = domain::User;
  static const Field<R> kFields[] = {SORLEN_FIELD(Username), SORLEN_FIELD(PasswordHash), SORLEN_FIELD(FirstName),
                                     SORLEN_FIELD(LastName), SORLEN_FIELD(Role)};
  return kFields;
}

// A name reaches one member of the record itself. Nothing descends into a list, so
// "Addresses.Alias" matches no entry; an address is checked by passing it to For as its own
// record.
std::span<const Field<domain::TaxPayer>> FieldTable(std::type_identity<domain::TaxPayer>) {
  using R = domain::TaxPayer;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(Identification), SORLEN_FIELD(IdentificationType),
      SORLEN_FIELD(Name),           SORLEN_FIELD(TradeName),
      SORLEN_FIELD(Email),          SORLEN_FIELD(Phone),
      SORLEN_FIELD(Addresses),
  };
  return kFields;
}

// A member left out of this table still compiles, but a check that names it reports the field as
// not found, so extend the table along with the struct.
std::span<const Field<domain::TaxPayerAddress>> FieldTable(std::type_identity<domain::TaxPayerAddress>) {
  using R = domain::TaxPayerAddress;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(TaxPayerID),   SORLEN_FIELD(Alias), SORLEN_FIELD(AddressLine1),
      SORLEN_FIELD(AddressLine2), SORLEN_FIELD(Phone), SORLEN_FIELD(EmailNotification),
      SORLEN_FIELD(IsDefault),
  };
  return kFields;
}

// Renaming a member breaks the build here until its entry follows. The strings that callers pass
// to the checks are compared only at run time, so they must be changed by hand.
std::span<const Field<domain::Issuer>> FieldTable(std::type_identity<domain::Issuer>) {
  using R = domain::Issuer;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(RUC),
      SORLEN_FIELD(BusinessName),
      SORLEN_FIELD(TradeName),
      SORLEN_FIELD(MainAddress),
      SORLEN_FIELD(EstablishmentAddress),
      SORLEN_FIELD(EstablishmentCode),
      SORLEN_FIELD(EmissionPointCode),
      SORLEN_FIELD(ContributionClass),
      SORLEN_FIELD(WithholdingAgent),
      SORLEN_FIELD(RimpeType),
      SORLEN_FIELD(Environment),
      SORLEN_FIELD(KeepAccounting),
      SORLEN_FIELD(SignaturePath),
      SORLEN_FIELD(LogoPath),
      SORLEN_FIELD(IsActive),
      SORLEN_FIELD(BusinessType),
      SORLEN_FIELD(DefaultTaxRate),
      SORLEN_FIELD(SMTPServer),
      SORLEN_FIELD(SMTPPort),
      SORLEN_FIELD(SMTPUser),
      SORLEN_FIELD(SMTPPassword),
      SORLEN_FIELD(SMTPSSL),
      SORLEN_FIELD(EmissionPoints),
  };
  return kFields;
}

// EstablishmentCode and EmissionPointCode are in the Issuer table too; each reader takes its own
// record type, so the two sets cannot be mixed.
std::span<const Field<domain::EmissionPoint>> FieldTable(std::type_identity<domain::EmissionPoint>) {
  using R = domain::EmissionPoint;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(IssuerID),    SORLEN_FIELD(EstablishmentCode), SORLEN_FIELD(EmissionPointCode),
      SORLEN_FIELD(ReceiptType), SORLEN_FIELD(CurrentSequence),   SORLEN_FIELD(InitialSequence),
      SORLEN_FIELD(IsActive),
  };
  return kFields;
}

// A member's type must fit one ValueOf overload. A plain int would not compile, since it converts
// equally well to bool, std::int64_t and double.
std::span<const Field<domain::ElectronicReceipt>> FieldTable(std::type_identity<domain::ElectronicReceipt>) {
  using R = domain::ElectronicReceipt;
  static const Field<R> kFields[] = {
      SORLEN_FIELD(TransactionID), SORLEN_FIELD(IssuerID),   SORLEN_FIELD(TaxPayerID),        SORLEN_FIELD(AccessKey),
      SORLEN_FIELD(ReceiptType),   SORLEN_FIELD(XMLContent), SORLEN_FIELD(AuthorizationDate), SORLEN_FIELD(SRIStatus),
      SORLEN_FIELD(SRIMessage),    SORLEN_FIELD(RidePath),   SORLEN_FIELD(Environment),       SORLEN_FIELD(EmailSent),
      SORLEN_FIELD(Issuer),        SORLEN_FIELD(TaxPayer),
  };
  return kFields;
}

#undef SORLEN_FIELD

}  // namespace sorlen::application::validator
