/*
 * Lets SriService run with its real queue and worker threads while its data stays in memory.
 * FakeUnitOfWork hands out four repositories that share one FakeStore, and FakeMailService writes
 * to the same store, so one event list shows the order of mailing and flagging. The store and the
 * mail service each guard their state with their own mutex. Tests that assign store fields
 * directly take no lock, so they must do it before the workers start. SriServiceTest puts the
 * parts together, and TestLogs tells a test when the background work is done.
 */
#pragma once

// In-memory stand-ins for what SriService reaches: the repositories it reads and writes,
// the mail service, and two loggers writing to files the tests read back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "application/service/sri_service.h"
#include "domain/unit_of_work.h"
#include "logging/log_file.h"
#include "logging/logger.h"
#include "sri/documents.h"
#include "sri/marshal.h"
#include "support/long_wait.h"
#include "support/scoped_hold.h"
#include "support/test_env.h"

namespace sorlen::application::service::testing {

using namespace std::chrono_literals;

// The answer of repository methods that these tests do not need. It is an ordinary error, so a
// call that was not expected shows up as a failed operation in the service; methods that return a
// Result pass the same error on.
inline base::Status Unused() { return base::Fail("not used by these tests"); }

// What the fake repositories hold and what the fakes saw, shared by all of them.
struct FakeStore {
  // Guards all fields below while workers run. It is not recursive, so code that already holds it
  // must not call Record or Events.
  std::mutex mutex;
  // Empty means that no issuer is active, which is a successful answer. To make the query itself
  // fail, a test sets issuer_error.
  std::optional<domain::Issuer> issuer;
  std::optional<base::Error> issuer_error;
  std::map<std::int64_t, domain::TaxPayer> tax_payers;
  std::map<std::int64_t, domain::Transaction> transactions;
  // While set, it is returned for every transaction, even one that is in the map.
  std::optional<base::Error> transaction_error;
  // A receipt can be delivered without being in here, because QueueDelivery is given the whole
  // receipt.
  std::map<std::string, domain::ElectronicReceipt> receipts;  // by access key, with document
  std::optional<base::Error> receipt_error;
  // In order: "mail-failed:<key>", "mailed:<key>", "flag:<key>".
  std::vector<std::string> events;

  void Record(std::string event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }
  // Returns a copy, so a test can go through the events while workers add more.
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex);
    return events;
  }
};

// Answers only the lookup by ID and the locking read, both from the store's map; the other methods
// return the Unused error.
class FakeTransactions final : public domain::TransactionRepository {
 public:
  explicit FakeTransactions(std::shared_ptr<FakeStore> store) : store_(std::move(store)) {}

  base::Result<domain::Transaction> GetTransactionByID(const base::Context&, std::int64_t id,
                                                       const domain::TransactionOptions&) override {
    std::lock_guard lock(store_->mutex);
    // The scripted error is checked before the map, so it stands for a failing database rather
    // than a missing row.
    if (store_->transaction_error) return base::Fail(*store_->transaction_error);
    const auto found = store_->transactions.find(id);
    // The kind NoRows lets a caller tell a missing row from a failed query.
    if (found == store_->transactions.end()) return base::Fail("no rows in result set", base::ErrorKind::NoRows);
    return found->second;
  }

  base::Result<domain::Transaction> LockTransactionState(const base::Context& ctx, std::int64_t id) override {
    // Takes no lock that lasts beyond the call. It reads exactly as the plain lookup does, with
    // the same errors.
    return GetTransactionByID(ctx, id, {});
  }

  base::Status CreateTransaction(const base::Context&, domain::Transaction&) override { return Unused(); }
  base::Status UpdateTransaction(const base::Context&, domain::Transaction&) override { return Unused(); }
  base::Status UpdateAttachmentPath(const base::Context&, std::int64_t, const std::string&) override {
    return Unused();
  }
  base::Result<std::int64_t> VoidTransaction(const base::Context&, std::int64_t, const domain::User&) override {
    return base::Fail(Unused().error());
  }
  base::Status RevertVoidTransaction(const base::Context&, std::int64_t) override { return Unused(); }
  base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context&,
                                                                             std::int64_t) override {
    return base::Fail(Unused().error());
  }
  base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(
      const base::Context&, std::int64_t, std::int64_t, std::int64_t, const domain::TransactionFilters&,
      const std::optional<std::string>&) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context&, std::int64_t, const domain::TransactionFilters&,
      const std::optional<std::string>&) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactions(
      const base::Context&, const domain::TransactionFilters&, const std::optional<std::string>&) override {
    return base::Fail(Unused().error());
  }
  base::Result<base::Decimal> GetBalanceAsOf(const base::Context&, std::int64_t, base::Date) override {
    return base::Fail(Unused().error());
  }

 private:
  std::shared_ptr<FakeStore> store_;
};

// Has three outcomes for the active issuer: a scripted error, a success without an issuer, or the
// stored issuer.
class FakeIssuers final : public domain::IssuerRepository {
 public:
  explicit FakeIssuers(std::shared_ptr<FakeStore> store) : store_(std::move(store)) {}

  base::Result<std::optional<domain::Issuer>> GetActive(const base::Context&, const domain::IssuerOptions&) override {
    std::lock_guard lock(store_->mutex);
    if (store_->issuer_error) return base::Fail(*store_->issuer_error);
    return store_->issuer;
  }
  base::Status Create(const base::Context&, domain::Issuer&) override { return Unused(); }
  base::Result<std::int64_t> Update(const base::Context&, const domain::Issuer&) override {
    return base::Fail(Unused().error());
  }

 private:
  std::shared_ptr<FakeStore> store_;
};

// Only GetByID is answered. An ID that is not in the map gives NoRows, which is how a test gets a
// customer that cannot be read.
class FakeTaxPayers final : public domain::TaxPayerRepository {
 public:
  explicit FakeTaxPayers(std::shared_ptr<FakeStore> store) : store_(std::move(store)) {}

  base::Result<domain::TaxPayer> GetByID(const base::Context&, std::int64_t id,
                                         const domain::TaxPayerOptions&) override {
    std::lock_guard lock(store_->mutex);
    const auto found = store_->tax_payers.find(id);
    if (found == store_->tax_payers.end()) return base::Fail("no rows in result set", base::ErrorKind::NoRows);
    return found->second;
  }
  base::Status AddAddress(const base::Context&, domain::TaxPayerAddress&) override { return Unused(); }
  base::Status Create(const base::Context&, domain::TaxPayer&) override { return Unused(); }
  base::Result<std::int64_t> DeleteAddress(const base::Context&, std::int64_t) override {
    return base::Fail(Unused().error());
  }
  base::Result<domain::TaxPayerAddress> GetAddressByID(const base::Context&, std::int64_t) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::vector<domain::TaxPayer>> GetAll(const base::Context&) override {
    return base::Fail(Unused().error());
  }
  base::Result<domain::TaxPayer> GetByIdentification(const base::Context&, const std::string&,
                                                     const domain::TaxPayerOptions&) override {
    return base::Fail(Unused().error());
  }
  base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context&, std::int64_t,
                                                                       std::int64_t, const std::string&) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::vector<domain::TaxPayerSummary>> SearchSummary(const base::Context&,
                                                                   const std::string&) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::int64_t> SetDefaultAddress(const base::Context&, std::int64_t, std::int64_t) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::int64_t> Update(const base::Context&, const domain::TaxPayer&) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::int64_t> UpdateAddress(const base::Context&, const domain::TaxPayerAddress&) override {
    return base::Fail(Unused().error());
  }

 private:
  std::shared_ptr<FakeStore> store_;
};

// Supports the two operations around a delivery: reading the document by access key and storing
// the e-mail flag.
class FakeReceipts final : public domain::ElectronicReceiptRepository {
 public:
  explicit FakeReceipts(std::shared_ptr<FakeStore> store) : store_(std::move(store)) {}

  base::Result<domain::ElectronicReceipt> GetByAccessKey(const base::Context&, const std::string& access_key,
                                                         const domain::ElectronicReceiptOptions&) override {
    std::lock_guard lock(store_->mutex);
    if (store_->receipt_error) return base::Fail(*store_->receipt_error);
    const auto found = store_->receipts.find(access_key);
    if (found == store_->receipts.end()) return base::Fail("no rows in result set", base::ErrorKind::NoRows);
    return found->second;
  }
  base::Status UpdateEmailSent(const base::Context&, const std::string& access_key, bool sent) override {
    std::lock_guard lock(store_->mutex);
    // Added directly instead of through Record, which would lock the same mutex again and block
    // forever. Clearing the flag is recorded as "unflag:", so it cannot be taken for a delivery.
    store_->events.push_back(std::string(sent ? "flag:" : "unflag:") + access_key);
    // An unknown key is not an error: the event alone is recorded and the call succeeds, because
    // the delivery tests queue receipts that were never put in the store.
    if (const auto found = store_->receipts.find(access_key); found != store_->receipts.end()) {
      found->second.EmailSent = sent;
    }
    return {};
  }
  base::Status Create(const base::Context&, domain::ElectronicReceipt&) override { return Unused(); }
  base::Result<std::vector<domain::ReceiptSummary>> FindPendingReceipts(const base::Context&) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::optional<domain::ElectronicReceipt>> GetLatestByTransactionID(const base::Context&,
                                                                                  std::int64_t) override {
    return base::Fail(Unused().error());
  }
  base::Status Update(const base::Context&, const domain::ElectronicReceipt&) override { return Unused(); }
  base::Result<std::optional<domain::ElectronicReceipt>> LockByTransactionAndKey(const base::Context&, std::int64_t,
                                                                                 const std::string&) override {
    return base::Fail(Unused().error());
  }
  base::Result<std::vector<std::string>> FindSetAsideAuthorizedKeys(const base::Context&, std::int64_t) override {
    return base::Fail(Unused().error());
  }
  base::Status ClaimSending(const base::Context&, std::int64_t, base::Timestamp) override { return Unused(); }
  base::Result<bool> RecordAnswer(const base::Context&, std::int64_t, const std::string&, const std::string&,
                                  const std::string&, const std::optional<base::Timestamp>&) override {
    return base::Fail(Unused().error());
  }
  base::Result<bool> RecordAuthorization(const base::Context&, std::int64_t, const std::string&, const std::string&,
                                         const std::string&, const std::optional<base::Timestamp>&) override {
    return base::Fail(Unused().error());
  }
  base::Status UpdateTaxPayerID(const base::Context&, const std::string&, std::int64_t) override { return Unused(); }
  base::Status UpdateXML(const base::Context&, const std::string&, const std::string&) override { return Unused(); }

 private:
  std::shared_ptr<FakeStore> store_;
};

// The root unit of work over the fakes. Repositories SriService never touches end the test.
class FakeUnitOfWork final : public domain::UnitOfWork {
 public:
  // Each repository gets its own shared pointer to the same store, so a change made through one is
  // seen by the others. The pointer is copied, not moved, as it is used four times.
  explicit FakeUnitOfWork(std::shared_ptr<FakeStore> store)
      : transactions_(store), issuers_(store), tax_payers_(store), receipts_(store) {}

  domain::ElectronicReceiptRepository& ElectronicReceipts() override { return receipts_; }
  domain::IssuerRepository& Issuers() override { return issuers_; }
  domain::TaxPayerRepository& TaxPayers() override { return tax_payers_; }
  domain::TransactionRepository& Transactions() override { return transactions_; }
  // Runs the function on this same object, without a transaction. Nothing is rolled back, so
  // changes made before a failure stay in the store.
  base::Status RunInTransaction(const base::Context&, TransactionFn fn) override { return fn(*this); }
  using domain::UnitOfWork::RunInTransaction;

  domain::AccountRepository& Accounts() override { Unexpected("Accounts"); }
  domain::CategoryRepository& Categories() override { Unexpected("Categories"); }
  domain::EmissionPointRepository& EmissionPoints() override { Unexpected("EmissionPoints"); }
  domain::RecurringTransactionRepository& RecurringTransactions() override { Unexpected("RecurringTransactions"); }
  domain::ReportRepository& Reports() override { Unexpected("Reports"); }
  domain::UserRepository& Users() override { Unexpected("Users"); }

 private:
  // Being noreturn, it lets the accessors above leave out a return value, as they have no
  // repository to refer to. The failure names the repository before abort ends the whole test
  // process, not just this test.
  [[noreturn]] static void Unexpected(const char* what) {
    ADD_FAILURE() << "SriService reached the " << what << " repository";
    std::abort();
  }

  FakeTransactions transactions_;
  FakeIssuers issuers_;
  FakeTaxPayers tax_payers_;
  FakeReceipts receipts_;
};

// One e-mail as the mail service saw it, files read while they existed.
struct SentMail {
  std::string recipient;
  std::string access_key;
  // Kept for checks on name and folder only; the service deletes the file after the attempt, so
  // its content is in xml.
  std::filesystem::path xml_path;
  std::filesystem::path pdf_path;
  std::string xml;
  std::string pdf;
  unsigned xml_mode = 0;  // permission bits
  unsigned pdf_mode = 0;
  // When the call came in, before any hold. Differences between two entries measure the retry
  // wait.
  std::chrono::steady_clock::time_point at;
};

// Answers from a script (then success), and can hold every call until released.
class FakeMailService final : public domain::MailService {
 public:
  explicit FakeMailService(std::shared_ptr<FakeStore> store) : store_(std::move(store)) {}

  // Each call is recorded before its answer is known, so failed attempts appear in Mails() too:
  // three failures give three entries. Workers may be in here at the same time.
  base::Status SendReceipt(const domain::Issuer&, const std::string& recipient_email,
                           const domain::ElectronicReceipt& receipt, const std::string& xml_path,
                           const std::string& pdf_path) override {
    // The files are read before the lock is taken and before a possible hold, so a slow read does
    // not block other calls.
    SentMail mail{recipient_email, receipt.AccessKey, xml_path, pdf_path, ReadOrEmpty(xml_path),
                  ReadOrEmpty(pdf_path), Mode(xml_path), Mode(pdf_path), std::chrono::steady_clock::now()};
    base::Status answer;
    {
      std::unique_lock lock(mutex_);
      // Recorded before the wait below, so that WaitForCalls also counts calls that are being
      // held.
      mails_.push_back(mail);
      changed_.notify_all();
      // Gives up the mutex while it waits. The other workers can therefore come in and be held as
      // well, and a test can still call Release.
      changed_.wait(lock, [this] { return !held_; });
      // The answer is picked after the hold, so held calls use up the script in the order they
      // wake, not the order they came. With an empty script the default Status stands, which means
      // success.
      if (!script_.empty()) {
        answer = script_.front();
        script_.pop_front();
      }
    }
    // Done after mutex_ is released, so the two mutexes are never held together. It also comes
    // before the return, which puts "mailed:" ahead of the "flag:" that the service writes next.
    store_->Record((answer ? "mailed:" : "mail-failed:") + receipt.AccessKey);
    return answer;
  }

  // Replaces any answers left over from an earlier script.
  void Script(std::vector<base::Status> answers) {
    std::lock_guard lock(mutex_);
    script_.assign(answers.begin(), answers.end());
  }
  // Stops calls that have not passed the wait yet, including those that come in later.
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    // Has to wake all waiters: several workers may be held, and WaitForCalls sleeps on the same
    // condition variable.
    changed_.notify_all();
  }
  // True once `count` calls have come in (held or not).
  bool WaitForCalls(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Gives false when the time runs out, so a test fails instead of hanging if the calls never
    // come.
    return changed_.wait_for(lock, sorlen::testing::kLongWait, [&] { return mails_.size() >= count; });
  }
  std::vector<SentMail> Mails() {
    std::lock_guard lock(mutex_);
    return mails_;
  }

 private:
  // A missing file gives an empty string. The checks on the content then fail in the test, rather
  // than an exception being thrown on a worker thread.
  static std::string ReadOrEmpty(const std::string& path) {
    return std::filesystem::exists(path) ? sorlen::testing::ReadFile(path) : std::string();
  }
  static unsigned Mode(const std::string& path) {
    struct stat info {};
    // The mask removes the file type, so a regular file with mode 0100600 gives 0600. A file that
    // cannot be examined gives 0, which no permission check here expects.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0;
  }

  std::shared_ptr<FakeStore> store_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<base::Status> script_;
  std::vector<SentMail> mails_;
  bool held_ = false;
};

// The information and error logs, each in its own file.
class TestLogs {
 public:
  // Creates both log files in the private folder, so the tests can read back what the workers
  // wrote.
  TestLogs()
      : info_(Make(logging::Logger::Level::kInfo, "info.log")),
        error_(Make(logging::Logger::Level::kError, "error.log")) {}

  std::shared_ptr<logging::Logger> Info() const { return info_; }
  std::shared_ptr<logging::Logger> Error() const { return error_; }
  const std::filesystem::path& Dir() const { return dir_.Path(); }
  std::string InfoText() const { return Read("info.log"); }
  std::string ErrorText() const { return Read("error.log"); }

  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // Starts again one character after each hit, so overlapping matches count too: "aa" is found
    // twice in "aaa". The text is matched as a plain substring; a search for Key(1)'s line needs
    // its full key to be exact.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // Waits until the log holds `what` at least `times` times; the workers log as they go.
  bool WaitFor(bool error_log, const std::string& what, std::size_t times = 1) const {
    // Reads the whole file again on each try, so it needs no signal from the loggers. The count is
    // a minimum, and more matches also satisfy it.
    return sorlen::testing::Eventually([&] { return Count(error_log ? ErrorText() : InfoText(), what) >= times; });
  }

 private:
  std::shared_ptr<logging::Logger> Make(logging::Logger::Level level, const char* name) {
    // Never closed: a worker that outlives the test may still log to it.
    static const int console = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Opened for appending, and each log has its own file, so a message written to the wrong log
    // is noticed.
    auto file = logging::LogFile::OpenAppend(dir_.Path() / name);
    // Called while the fixture is constructed, where ASSERT cannot be used; the exception makes
    // the test fail before it starts.
    if (!file) throw std::runtime_error(file.error().Message());
    return std::make_shared<logging::Logger>(level, *file, console);
  }
  std::string Read(const char* name) const {
    const auto path = dir_.Path() / name;
    // A log that does not exist reads as empty, so a count gives 0 and WaitFor simply tries again.
    return std::filesystem::exists(path) ? sorlen::testing::ReadFile(path) : std::string();
  }

  sorlen::testing::TempDir dir_;  // first: the loggers are made in it
  std::shared_ptr<logging::Logger> info_;
  std::shared_ptr<logging::Logger> error_;
};

// A 49-digit access key ending in `n`.
inline std::string Key(int n) {
  std::string digits = std::to_string(n);
  // For n = 1 this makes 48 zeros, writes the ten fixed digits over the first ten, and adds "1":
  // 49 digits in all. Even the largest int has ten digits and leaves 39 places, so it cannot reach
  // the fixed part. The prefix is the same for every receipt type.
  return std::string(49 - digits.size(), '0').replace(0, 10, "1206202501") + digits;
}

// A small stored document of the receipt's kind that reads back.
inline std::string Document(const std::string& receipt_type, const std::string& key) {
  sri::InfoTributaria info;
  info.Ambiente = "1";
  info.TipoEmision = "1";
  info.RazonSocial = "FERRETERIA EL CLAVO S.A.";
  info.Ruc = "1790011223001";
  info.ClaveAcceso = key;
  info.CodDoc = receipt_type;
  info.Estab = "001";
  info.PtoEmi = "002";
  // Nine digits from offset 30. In a key made by Key(n) the digits of n start at offset 39 at the
  // earliest, so this is "000000000" for each of them. A key shorter than 30 characters would make
  // substr throw.
  info.Secuencial = key.substr(30, 9);
  info.DirMatriz = "Av. Amazonas N34-120";
  // Only "04" gives a credit note; any other type is written as an invoice.
  if (receipt_type == "04") {
    sri::NotaCredito nota;
    nota.InfoTributaria = info;
    nota.InfoNotaCredito.FechaEmision = "12/06/2025";
    nota.InfoNotaCredito.Motivo = "Devolución";
    return sri::MarshalNotaCredito(nota);
  }
  sri::Factura factura;
  factura.InfoTributaria = info;
  factura.InfoFactura.FechaEmision = "12/06/2025";
  return sri::MarshalFactura(factura);
}

inline domain::Issuer ActiveIssuerRecord() {
  domain::Issuer issuer;
  // Matches the IssuerID that AuthorizedReceipt sets. The database tests replace both with the
  // stored row's ID.
  issuer.ID = 1;
  issuer.RUC = "1790011223001";
  issuer.BusinessName = "FERRETERIA EL CLAVO S.A.";
  issuer.TradeName = "El Clavo";
  issuer.IsActive = true;
  issuer.Environment = 1;
  return issuer;
}

inline domain::TaxPayer Customer(std::int64_t id, std::string identification, std::string email) {
  domain::TaxPayer customer;
  customer.ID = id;
  customer.Identification = std::move(identification);
  // Stays "05" whatever identification is passed, so tests that use a final consumer differ from
  // the others only in the identification and the e-mail.
  customer.IdentificationType = "05";
  customer.Name = "María Pérez";
  customer.Email = std::move(email);
  return customer;
}

// Builds a receipt that is ready for delivery, with a document that matches its type and key. It
// is not put in any store, and each one has the same ID and transaction, so tests tell receipts
// apart by access key.
inline domain::ElectronicReceipt AuthorizedReceipt(const std::string& key, std::int64_t tax_payer_id,
                                                   const std::string& receipt_type = "01") {
  domain::ElectronicReceipt receipt;
  receipt.ID = 7;
  receipt.TransactionID = 70;
  receipt.IssuerID = 1;
  receipt.TaxPayerID = tax_payer_id;
  receipt.AccessKey = key;
  receipt.ReceiptType = receipt_type;
  receipt.XMLContent = Document(receipt_type, key);
  receipt.SRIStatus = "AUTORIZADO";
  receipt.AuthorizationDate = base::Now();
  receipt.Environment = 1;
  return receipt;
}

constexpr std::int64_t kCustomerID = 11;
constexpr const char* kCustomerEmail = "maria.perez@correo.ec";

// A service over the fakes with an active issuer and a customer with e-mail, writing its
// files to a private folder, with retry waits short enough for tests.
class SriServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_->issuer = ActiveIssuerRecord();
    store_->tax_payers[kCustomerID] = Customer(kCustomerID, "1712345678", kCustomerEmail);
  }
  void TearDown() override {
    // There is no service if the test never called Service() or dropped it. Closing again after a
    // test has already done so is allowed.
    if (service_) service_->Close();
  }

  // Makes a new service on each call and lets go of the one before, which leaves earlier
  // references dangling. Tests therefore call it once and keep the reference.
  SriService& Service(std::chrono::milliseconds retry_wait = 1ms) {
    service_ = NewSriService(uow_, nullptr, mail_, logs_.Info(), logs_.Error(), {.TempDir = temp_.Path()});
    // Set before the service is handed to the test, so no delivery is queued with the normal
    // waits. Only the retry wait can be chosen by the test.
    service_->SetDurations(1ms, retry_wait);
    return *service_;
  }
  // Regular files left in the service's folder.
  std::vector<std::string> FilesLeft() const {
    std::vector<std::string> names;
    // Goes through the folder itself, not its subfolders. An empty result shows that the attempts
    // cleaned up after themselves.
    for (const auto& entry : std::filesystem::directory_iterator(temp_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::shared_ptr<FakeStore> store_ = std::make_shared<FakeStore>();
  // uow_ and mail_ are built from store_, so it has to be declared before them. Sharing it is what
  // puts their events in one list.
  std::shared_ptr<FakeUnitOfWork> uow_ = std::make_shared<FakeUnitOfWork>(store_);
  std::shared_ptr<FakeMailService> mail_ = std::make_shared<FakeMailService>(store_);
  TestLogs logs_;
  sorlen::testing::TempDir temp_;
  // Shared with nothing in the fixture, and declared after the logs and the folder, so it is
  // released before they are destroyed.
  std::shared_ptr<SriService> service_;
  base::Context ctx_;
};

}  // namespace sorlen::application::service::testing
