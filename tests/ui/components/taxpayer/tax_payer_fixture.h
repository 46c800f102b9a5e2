/*
 * Lets a test hold back or fail the load of a single customer, and stores and reads back customers
 * for the tax-payer dialog tests. The wrapper passes calls on to the real service; only GetByID
 * first waits on a gate and then looks at the failure flag, so look-ups by identification,
 * paginated reads and writes run at once. The gate opens once and stays open for the rest of the
 * wrapper's life. The fixture writes customers through the service, but reads addresses back with
 * SQL or from the list's row widgets, so stored and displayed data are checked separately.
 */
#pragma once

#include <QLabel>
#include <QListWidget>
#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "domain/options.h"
#include "ui/components/dialog_fixture.h"
#include "ui/components/taxpayer/tax_payer_service.h"

namespace sorlen::testing {

// The real tax-payer service whose customer reads wait until the test opens the gate, and
// fail once the test says so.
class GatedTaxPayerService final : public ui::components::taxpayer::TaxPayerService {
 public:
  explicit GatedTaxPayerService(std::shared_ptr<ui::components::taxpayer::TaxPayerService> real)
      : real_(std::move(real)), gate_(opened_.get_future().share()) {}
  ~GatedTaxPayerService() override { Open(); }

  // Opening twice does nothing: a second set_value on the promise would throw, and the destructor
  // calls this again after a test has already opened the gate.
  void Open() {
    if (!open_) {
      open_ = true;
      opened_.set_value();
    }
  }

  void FailReads() { fail_reads_ = true; }

  base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                         const domain::TaxPayerOptions& options) override {
    gate_.wait();
    // Read after the wait, so FailReads still affects a load that is already held, provided it is
    // called before Open.
    if (fail_reads_) return base::Fail("sin conexión");
    return real_->GetByID(ctx, id, options);
  }
  base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) override {
    return real_->AddAddress(ctx, address);
  }
  base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) override {
    return real_->Create(ctx, tax_payer);
  }
  base::Status DeleteAddress(const base::Context& ctx, std::int64_t address_id) override {
    return real_->DeleteAddress(ctx, address_id);
  }
  base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx, const std::string& identification,
                                                     const domain::TaxPayerOptions& options) override {
    return real_->GetByIdentification(ctx, identification, options);
  }
  base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx, std::int64_t page,
                                                                       std::int64_t page_size,
                                                                       const std::string& search) override {
    return real_->GetPaginated(ctx, page, page_size, search);
  }
  base::Status SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                 std::int64_t address_id) override {
    return real_->SetDefaultAddress(ctx, tax_payer_id, address_id);
  }
  base::Status UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) override {
    return real_->UpdateAddress(ctx, address);
  }
  base::Status Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) override {
    return real_->Update(ctx, tax_payer);
  }

 private:
  std::shared_ptr<ui::components::taxpayer::TaxPayerService> real_;
  // Must stay declared before gate_, whose initializer takes the future from this promise; members
  // are built in declaration order.
  std::promise<void> opened_;
  std::shared_future<void> gate_;
  bool open_ = false;
  std::atomic<bool> fail_reads_{false};
};

class TaxPayerDialogTest : public DialogTest {
 protected:
  std::shared_ptr<ui::components::taxpayer::TaxPayerService> Service() { return ui_.services.TaxService; }

  // A stored customer with the given addresses ("*" after an alias marks the default).
  domain::TaxPayer StoreCustomer(const std::string& identification, const std::string& name,
                                 const std::vector<std::string>& aliases) {
    domain::TaxPayer customer;
    customer.Identification = identification;
    // Fixed for every stored customer, whatever the length of the identification passed in.
    customer.IdentificationType = "05";
    customer.Name = name;
    customer.Email = "cliente@example.com";
    // Taken by copy because the marker is cut off below: "Casa*" gives a default address with
    // alias "Casa" and line "Av. Casa".
    for (std::string alias : aliases) {
      domain::TaxPayerAddress address;
      address.IsDefault = alias.ends_with('*');
      if (address.IsDefault) alias.pop_back();
      address.Alias = alias;
      address.AddressLine1 = "Av. " + alias;
      customer.Addresses.push_back(address);
    }
    // Create takes the customer by non-const reference, so the record returned below includes
    // anything the service wrote into it.
    EXPECT_TRUE(Service()->Create(base::Context::Background(), customer));
    return customer;
  }

  // The rows of a list of addresses as "<title>/<line>".
  static std::vector<QString> Rows(QWidget* within, const char* list_name) {
    std::vector<QString> rows;
    auto* list = within->findChild<QListWidget*>(QString::fromLatin1(list_name));
    // A missing list becomes one recognisable row, so the comparison fails with readable text
    // instead of dereferencing null.
    if (list == nullptr) return {QStringLiteral("<no list>")};
    for (int i = 0; i < list->count(); ++i) {
      // Expects each item to have a row widget that holds both address labels.
      QWidget* row = list->itemWidget(list->item(i));
      rows.push_back(row->findChild<QLabel*>(QStringLiteral("addressTitle"))->text() + QLatin1Char('/') +
                     row->findChild<QLabel*>(QStringLiteral("addressLine"))->text());
    }
    return rows;
  }

  // The address aliases as stored, the default first and marked "*".
  std::string StoredAddresses(std::int64_t tax_payer_id) {
    // Aliases {"Bodega", "Casa*"} give "Casa*:Av. Casa,Bodega:Av. Bodega". string_agg returns NULL
    // when there are no rows, which coalesce turns into an empty string.
    return Scalar("SELECT coalesce(string_agg(alias || CASE WHEN is_default THEN '*' ELSE '' END || ':' || "
                  "address_line1, ',' ORDER BY is_default DESC, alias), '') FROM tax_payer_addresses "
                  "WHERE tax_payer_id = " + std::to_string(tax_payer_id));
  }
};

}  // namespace sorlen::testing
