#pragma once

// Emission and synchronisation over a real database, the loopback authority and a signing
// certificate made with openssl: sales are stored through the repositories, the receipt rows
// are read back from the database.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "application/service/fake_sri.h"
#include "application/service/sri_service.h"
#include "application/service/sri_service_fakes.h"
#include "base/date.h"
#include "brastell/test_certificates.h"
#include "domain/codes.h"
#include "infrastructure/persistence/seeded_rows.h"
#include "infrastructure/persistence/unit_of_work.h"
#include "sri/access_key.h"
#include "sri/document_decoder.h"
#include "sri/soap_client.h"

namespace sorlen::application::service::testing {

inline constexpr const char* kRuc = "1790011223001";

inline base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

class SriEmissionTest : public sorlen::testing::SeededTest {
 protected:
  void SetUp() override {
    domain::Issuer issuer = ActiveIssuerRecord();
    issuer.RUC = kRuc;
    issuer.MainAddress = "Av. Amazonas N34-120, Quito";
    issuer.EstablishmentAddress = "Av. Amazonas N34-120, Quito";
    issuer.EstablishmentCode = "001";
    issuer.EmissionPointCode = "002";
    issuer.Environment = domain::kEnvironmentTest;
    issuer.SignaturePath = brastell::testing::TestCertificates::Get().File("modern.p12").string();
    issuer.DefaultTaxRate = domain::kVatRate15;
    ASSERT_TRUE(root_->Issuers().Create(ctx_, issuer));
    issuer_ = issuer;
    service_ = NewSriService(root_, LoopbackClient(), mail_, logs_.Info(), logs_.Error(), {.TempDir = temp_.Path()});
    service_->SetDurations(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
  }
  void TearDown() override { service_->Close(); }

  static std::string Password() { return brastell::testing::kPassword; }

  // The loopback authority, which the service asks from the start.
  std::shared_ptr<sri::SoapClient> LoopbackClient() {
    return std::make_shared<sri::SoapClient>(std::chrono::seconds(10), sri_.ClientOptions());
  }
  // The service asks a port that nothing listens on, or the loopback authority again.
  void Unreachable() {
    service_->SetClient(std::make_shared<sri::SoapClient>(
        std::chrono::seconds(5), sri::SoapClientOptions{"http://127.0.0.1:1", "http://127.0.0.1:1", ""}));
  }
  void Reachable() { service_->SetClient(LoopbackClient()); }

  // A customer with e-mail and a default address.
  std::int64_t NewCustomer(const std::string& identification) {
    domain::TaxPayer customer = Customer(0, identification, kCustomerEmail);
    domain::TaxPayerAddress office;
    office.Alias = "Oficina";
    office.AddressLine1 = "Calle Larga 5-10, Cuenca";
    office.IsDefault = true;
    customer.Addresses.push_back(office);
    EXPECT_TRUE(root_->TaxPayers().Create(ctx_, customer));
    return customer.ID;
  }

  // A stored sale of one line: 2 x 10.00 at 15 % VAT.
  std::int64_t NewSale(std::optional<std::int64_t> customer, base::Date date = Day(2026, 2, 20),
                       std::int64_t category = 0) {
    domain::Transaction sale;
    sale.AccountID = account_id_;
    sale.CategoryID = category > 0 ? category : sales_id_;
    sale.TransactionDate = date;
    sale.Description = "Venta de herramientas";
    sale.Amount = 23;
    sale.Subtotal15 = 20;
    sale.TaxAmount = 3;
    sale.PaymentMethodCode = std::string(domain::kPaymentCash);
    sale.TaxPayerID = customer;
    domain::TransactionItem line;
    line.Description = "Martillo";
    line.ProductCode = "MAR-01";
    line.Quantity = 2;
    line.UnitPrice = 10;
    line.TaxRate = domain::kVatRate15;
    line.Subtotal = 20;
    sale.Items.push_back(line);
    const auto made = root_->RunInTransaction(
        ctx_, [&](domain::UnitOfWork& tx) { return tx.Transactions().CreateTransaction(ctx_, sale); });
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return sale.ID;
  }

  std::int64_t Void(std::int64_t sale_id) {
    const auto voided = root_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) {
      return tx.Transactions().VoidTransaction(ctx_, sale_id, domain::User{});
    });
    EXPECT_TRUE(voided) << (voided ? "" : voided.error().Message());
    return voided.value_or(0);
  }

  // A sale whose invoice the authority authorized.
  std::int64_t AuthorizedSale(std::optional<std::int64_t> customer) {
    const std::int64_t sale = NewSale(customer);
    sri_.QueueReception({Received()});
    sri_.QueueAuthorization({Authorized()});
    const auto emitted = service_->EmitirFactura(ctx_, sale, Password());
    EXPECT_TRUE(emitted) << (emitted ? "" : emitted.error().Message());
    EXPECT_EQ(Receipt(sale).SRIStatus, "AUTORIZADO");
    sri_.ClearCalls();
    return sale;
  }

  // The transaction's receipt row as stored.
  domain::ElectronicReceipt Receipt(std::int64_t transaction_id) {
    auto receipt = root_->ElectronicReceipts().GetLatestByTransactionID(ctx_, transaction_id);
    EXPECT_TRUE(receipt && *receipt) << "no receipt for transaction " << transaction_id;
    return receipt && *receipt ? **receipt : domain::ElectronicReceipt{};
  }
  bool HasReceipt(std::int64_t transaction_id) {
    return Scalar("SELECT count(*) FROM electronic_receipts WHERE transaction_id = " +
                  std::to_string(transaction_id)) != "0";
  }
  // A receipt row of the transaction in `status`, created `age` ago, holding an unsigned
  // document of its key.
  domain::ElectronicReceipt StoreReceipt(int n, std::int64_t transaction_id, std::int64_t customer,
                                         const std::string& status, const std::string& receipt_type = "01",
                                         const std::string& age = "1 minute",
                                         std::int64_t environment = domain::kEnvironmentTest) {
    domain::ElectronicReceipt receipt;
    receipt.TransactionID = transaction_id;
    receipt.IssuerID = issuer_.ID;
    receipt.TaxPayerID = customer;
    receipt.AccessKey = Key(n);
    receipt.ReceiptType = receipt_type;
    receipt.XMLContent = Document(receipt_type, receipt.AccessKey);
    receipt.SRIStatus = status;
    receipt.Environment = environment;
    EXPECT_TRUE(root_->ElectronicReceipts().Create(ctx_, receipt));
    SetReceipt(transaction_id, status, age);
    return receipt;
  }
  // Moves the transaction's receipt to `status`, created `age` ago (an SQL interval).
  void SetReceipt(std::int64_t transaction_id, const std::string& status, const std::string& age) {
    Run("UPDATE electronic_receipts SET sri_status = '" + status + "', created_at = now() - interval '" + age +
        "' WHERE transaction_id = " + std::to_string(transaction_id));
  }
  // The last number drawn on the issuer's point of `receipt_type`; "" when it has none.
  std::string Sequence(const std::string& receipt_type) {
    return Scalar("SELECT current_sequence FROM emission_points WHERE issuer_id = " + std::to_string(issuer_.ID) +
                  " AND receipt_type = '" + receipt_type + "'");
  }
  static std::string SequentialOf(const std::string& key) { return sri::SplitAccessKey(key)->Sequential; }

  // A key of the issuer's series (type, sequential, date) with a fixed numeric code.
  std::string SeriesKey(const std::string& receipt_type, const std::string& sequential, base::Date date) const {
    return sri::GenerateAccessKey(date, receipt_type, kRuc, 1, 1, "001", "002", sequential, "12345678");
  }

  FakeSri sri_;
  std::shared_ptr<FakeStore> events_ = std::make_shared<FakeStore>();
  std::shared_ptr<FakeMailService> mail_ = std::make_shared<FakeMailService>(events_);
  std::shared_ptr<domain::UnitOfWork> root_ = infrastructure::persistence::NewUnitOfWork(pool_);
  TestLogs logs_;
  sorlen::testing::TempDir temp_;
  std::shared_ptr<SriService> service_;
  domain::Issuer issuer_;
  std::int64_t account_id_ = InsertAccount("Caja");
  std::int64_t sales_id_ = InsertCategory("Ventas", "Ingreso");
};

}  // namespace sorlen::application::service::testing
