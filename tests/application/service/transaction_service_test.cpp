/*
 * Exercises the transaction service against a real database and a temporary attachment folder,
 * checking rows, files and log together. A picked file is first copied under a staged name, the
 * rows are written in a unit of work, and the copy is moved into place once that has committed;
 * the tests make each stage fail and look for leftovers. The fixture inserts an account,
 * categories and users for each test, and its helpers create, reload and inspect transactions.
 * Further tests cover role permissions, voiding and reverting, money limits, and the comparison of
 * an account's books with a bank balance.
 */
#include "application/service/transaction_service_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "db_service_fixture.h"
#include "infrastructure/storage/local_storage_service.h"

namespace sorlen::application::service {
namespace {

namespace fs = std::filesystem;
using sorlen::testing::ReadFile;
using sorlen::testing::RollingBackUnitOfWork;
using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;

// Neither value can be caught by a simple "less than zero" test: comparisons with NaN are false
// and positive infinity is greater than zero. Hence their own cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Bytes a text conversion would change: NUL, CR LF, a lone high byte.
const std::string kScanBytes("%PDF-1.4\0\r\n\xff\xfe scan", 19);

// Rebuilds the form in which the service's message prints its date limit, month first: 9 March
// 2025 becomes "03/09/2025". That is ten characters plus the terminator, which the buffer holds
// for four-digit years.
std::string MonthDayYear(base::Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", date.Month(), date.Day(), date.Year());
  return text;
}

// Derives the subtotal so that it agrees with quantity and price. The tax_rate is not a
// percentage: the tests pair 4 with amounts taxed at 15 % and 0 with untaxed ones.
domain::TransactionItem Item(const char* description, double quantity, double unit_price, std::int64_t tax_rate) {
  domain::TransactionItem item;
  item.Description = description;
  item.Quantity = quantity;
  item.UnitPrice = unit_price;
  item.TaxRate = tax_rate;
  item.Subtotal = quantity * unit_price;
  return item;
}

// Cuts year and month out of the ISO form, "2025-03-09" giving "202503", the middle part of a
// transaction number.
std::string YearMonth(base::Date date) { return date.ToIso().substr(0, 4) + date.ToIso().substr(5, 2); }

// The real folder, except that a folder stands where a staged copy is to be moved, as the
// copy is moved: the move then fails as it would on the disk.
class CommitFailingStorage final : public domain::StorageService {
 public:
  // Keeps a reference only, so the wrapped storage must outlive this object. The fixture's
  // storage_ does.
  explicit CommitFailingStorage(domain::StorageService& real) : real_(real) {}
  base::Status Commit(const base::Context& ctx, const std::string& staged, const std::string& name) override {
    // Creating the child folder turns the destination name itself into a folder, which a file
    // cannot replace. It requires that no file of that name exists yet, or creating the folder
    // would fail first.
    fs::create_directories(fs::path(*real_.GetFullPath(name)) / "ocupado");
    return real_.Commit(ctx, staged, name);
  }
  // The remaining operations go straight to the real storage, so staging and cleaning up touch
  // real files and a forgotten copy would be seen.
  base::Status Delete(const base::Context& ctx, const std::string& name) override { return real_.Delete(ctx, name); }
  base::Result<std::string> GetFullPath(const std::string& name) override { return real_.GetFullPath(name); }
  base::Result<std::string> Save(const base::Context& ctx, const std::string& source, const std::string& name) override {
    return real_.Save(ctx, source, name);
  }
  base::Result<std::string> Stage(const base::Context& ctx, const std::string& source,
                                  const std::string& name) override {
    return real_.Stage(ctx, source, name);
  }

 private:
  domain::StorageService& real_;
};

class TransactionServiceTest : public sorlen::testing::ServiceTest {
 protected:
  // The service needs the storage, and opening that can fail, so both are set up here and not in
  // member initialisers. A fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    auto storage = infrastructure::storage::NewLocalStorageServiceIn(files_.Path() / "Sorlen", "adjuntos");
    ASSERT_TRUE(storage.has_value()) << storage.error().Message();
    storage_ = *storage;
    service_ = ServiceOver(root_);
  }

  // Each service built here shares storage_, so StoredFiles sees the copies made by a service with
  // a failing unit of work too.
  std::unique_ptr<TransactionServiceImpl> ServiceOver(std::shared_ptr<domain::UnitOfWork> uow) {
    return NewTransactionService(std::move(uow), storage_, loggers_.info, loggers_.error);
  }

  // Inserts with plain SQL, so the role can be any text, including ones the service does not
  // recognise. Besides the ID, just the name and role are filled in on the returned user.
  domain::User InsertUser(const std::string& username, const std::string& role) {
    domain::User user;
    user.Username = username;
    user.Role = role;
    user.ID = Id("INSERT INTO users (username, password_hash, role) VALUES ('" + username + "', 'x', '" + role +
                 "') RETURNING id");
    return user;
  }

  // Passes the service's validation as it stands, so a case that changes one field is refused for
  // that field. The subtotals stay unset, which is itself a case the service handles.
  domain::Transaction NewTransaction(std::int64_t category_id, double amount = 11.50) {
    domain::Transaction transaction;
    transaction.Amount = amount;
    transaction.Description = "Venta de mostrador";
    transaction.TransactionDate = base::Date::Today();
    transaction.AccountID = account_;
    transaction.CategoryID = category_id;
    return transaction;
  }

  // A file the user picked, outside the attachment folder.
  std::string ChosenFile(const std::string& name, const std::string& content, const std::string& folder = "Escaneos") {
    // The folder parameter allows two different files with the same name, needed where a new scan
    // replaces an old one.
    const auto path = files_.Path() / folder / name;
    WriteFile(path, content);
    return path.string();
  }

  // Returns the record after the save, so its ID and number are filled in. The attachment path is
  // not: reload the transaction to see the stored name.
  domain::Transaction CreateSale(const std::optional<std::string>& attachment = std::nullopt) {
    auto sale = NewTransaction(sales_);
    sale.AttachmentPath = attachment;
    const auto created = service_->CreateTransaction(ctx_, sale, admin_user_);
    EXPECT_TRUE(created) << created.error().Message();
    return sale;
  }

  // The transaction as the edit dialogs load it: the attachment is its stored name.
  domain::Transaction Load(std::int64_t id) {
    // Goes through the service and not SQL, so an update test starts from what a user would have
    // on screen and changes it from there.
    auto loaded = service_->GetTransactionByID(ctx_, id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithItems}));
    EXPECT_TRUE(loaded) << loaded.error().Message();
    // A blank transaction has ID 0, so later steps fail visibly instead of reading an absent
    // value.
    return loaded ? *loaded : domain::Transaction{};
  }

  // Every file in the attachment folder, staged copies included.
  std::vector<std::string> StoredFiles() const {
    std::vector<std::string> names;
    // Directory iteration has no defined order. Sorting makes the result comparable with a literal
    // list.
    for (const auto& entry : fs::directory_iterator(storage_->BasePath())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Stored(const std::string& name) const { return ReadFile(storage_->BasePath() / name); }

  // Two results are easily confused: a NULL column reads as "NULL", while a row that does not
  // exist reads as "". The revert test uses the second to show that a row is gone.
  std::string Column(std::int64_t id, const std::string& column) {
    return Scalar("SELECT " + column + " FROM transactions WHERE id = " + std::to_string(id));
  }
  std::string TransactionCount() { return Scalar("SELECT count(*) FROM transactions"); }

  // Declared before storage_ and service_, so it is destroyed after them and the folder outlives
  // the objects that use it.
  TempDir files_;
  std::shared_ptr<infrastructure::storage::LocalStorageService> storage_;
  std::unique_ptr<TransactionServiceImpl> service_;
  // These rows are inserted in the order of declaration while the fixture is constructed, so they
  // exist before SetUp runs.
  std::int64_t account_ = InsertAccount("Caja");
  std::int64_t sales_ = InsertCategory("Ventas", "Ingreso");
  std::int64_t expenses_ = InsertCategory("Servicios básicos", "Egreso");
  // The three roles the service tells apart: the first two may enter expenses and void
  // transactions, the third may do neither.
  domain::User admin_user_ = InsertUser("admin", "Admin");
  domain::User supervisor_ = InsertUser("supervisora", "Supervisor");
  domain::User cashier_ = InsertUser("cajero", "Cajero");
};

TEST_F(TransactionServiceTest, CreateRefusesInvalidRecordsAndStoresNothing) {
  const std::string today = MonthDayYear(base::Date::Today());
  struct Case {
    const char* what;
    void (*change)(domain::Transaction&);
    std::string want;
  };
  // Zero counts as a missing amount and gets the "required" message, while negative and non-finite
  // values share the minimum message. The last case clears the whole record and expects one line
  // per field, joined by line breaks in a fixed order.
  const Case cases[] = {
      {"zero amount", [](domain::Transaction& t) { t.Amount = 0; }, "el campo Amount es requerido"},
      {"negative amount", [](domain::Transaction& t) { t.Amount = -0.01; }, "Amount debe ser almenos 0"},
      {"NaN amount", [](domain::Transaction& t) { t.Amount = kNaN; }, "Amount debe ser almenos 0"},
      {"infinite amount", [](domain::Transaction& t) { t.Amount = kInf; }, "Amount debe ser almenos 0"},
      {"minus infinite amount", [](domain::Transaction& t) { t.Amount = -kInf; }, "Amount debe ser almenos 0"},
      {"no description", [](domain::Transaction& t) { t.Description.clear(); }, "el campo Description es requerido"},
      {"no date", [](domain::Transaction& t) { t.TransactionDate = {}; }, "el campo TransactionDate es requerido"},
      {"dated tomorrow", [](domain::Transaction& t) { t.TransactionDate = base::Date::Today().AddDays(1); },
       "el campo 'TransactionDate' debe ser antes o igual a " + today},
      {"no account", [](domain::Transaction& t) { t.AccountID = 0; }, "el campo AccountID es requerido"},
      {"no category", [](domain::Transaction& t) { t.CategoryID = 0; }, "el campo CategoryID es requerido"},
      {"nothing", [](domain::Transaction& t) { t = {}; },
       "el campo Amount es requerido\nel campo Description es requerido\nel campo TransactionDate es requerido\n"
       "el campo AccountID es requerido\nel campo CategoryID es requerido"},
  };
  const auto scan = ChosenFile("factura.pdf", kScanBytes);
  for (const auto& c : cases) {
    auto transaction = NewTransaction(sales_);
    // A real file is attached before the change, so the empty folder at the end shows that refused
    // records leave no copy. The last case clears it along with the rest.
    transaction.AttachmentPath = scan;
    c.change(transaction);
    auto created = service_->CreateTransaction(ctx_, transaction, admin_user_);
    ASSERT_FALSE(created) << c.what;
    EXPECT_EQ(created.error().Message(), c.want) << c.what;
    EXPECT_NE(LogText().find("Validation error creating transaction: " + c.want), std::string::npos) << c.what;
  }
  EXPECT_EQ(TransactionCount(), "0");
  EXPECT_TRUE(StoredFiles().empty());
}

TEST_F(TransactionServiceTest, CreateRefusesOtherAmountsThatAreNoNumbers) {
  struct Case {
    const char* what;
    void (*change)(domain::Transaction&);
  };
  // The total is valid in each of these, so the field validation lets them through. They are
  // refused in a later step, which the different message prefix below reveals.
  const Case cases[] = {
      {"NaN subtotal", [](domain::Transaction& t) { t.Subtotal15 = kNaN; }},
      {"infinite tax", [](domain::Transaction& t) { t.TaxAmount = kInf; }},
      {"NaN tip", [](domain::Transaction& t) { t.TipAmount = kNaN; }},
      {"infinite item price", [](domain::Transaction& t) { t.Items.push_back(Item("Caja", 1, kInf, 0)); }},
  };
  for (const auto& c : cases) {
    auto transaction = NewTransaction(sales_);
    transaction.AttachmentPath = ChosenFile("factura.pdf", kScanBytes);
    c.change(transaction);
    auto created = service_->CreateTransaction(ctx_, transaction, admin_user_);
    ASSERT_FALSE(created) << c.what;
    EXPECT_TRUE(created.error().Is(base::ErrorKind::InvalidInput)) << c.what << ": " << created.error().Message();
    EXPECT_EQ(created.error().Message().rfind("error al crear la transacción: ", 0), 0u) << created.error().Message();
  }
  EXPECT_EQ(TransactionCount(), "0");
  // The refusal comes after validation, so a staged copy could exist by then; none may remain.
  EXPECT_TRUE(StoredFiles().empty());
}

// Each line fits its column, yet the sale's total may not: it is refused before anything is
// written, naming the amount and the limit, on a create and on an update alike.
TEST_F(TransactionServiceTest, AmountsBeyondTheMoneyColumnAreRefusedBeforeAnyWrite) {
  struct Case {
    const char* what;
    void (*change)(domain::Transaction&);
    std::string want;  // empty: stored
  };
  // Thirteen digits before the point and two after it are the most the money columns take.
  const std::string limit = " supera el máximo que se puede guardar ($9999999999999.99)";
  const Case cases[] = {
      {"a line of 9,000,000,000,000.00 at 15 %",
       [](domain::Transaction& t) {
         // 9,000,000 × 1,000,000 is 9,000,000,000,000, which fits. The 15 % tax adds
         // 1,350,000,000,000, and the sum of 10,350,000,000,000 is over the limit, so checking
         // lines alone would miss it.
         t.Items = {Item("Lote de maquinaria", 9000000, 1000000, 4)};
         t.Subtotal15 = 9000000000000;
         t.Subtotal0 = 0;
         t.TaxAmount = 1350000000000;
         t.Amount = 10350000000000;
       },
       "el total ($10350000000000.00)" + limit},
      {"a total just beyond the limit", [](domain::Transaction& t) { t.Amount = 10000000000000; },
       "el total ($10000000000000.00)" + limit},
      {"a subtotal beyond the limit", [](domain::Transaction& t) { t.Subtotal0 = 10000000000000; },
       "el subtotal 0% ($10000000000000.00)" + limit},
      {"a taxed subtotal beyond the limit", [](domain::Transaction& t) { t.Subtotal15 = 12000000000000.5; },
       "el subtotal 15% ($12000000000000.50)" + limit},
      {"VAT beyond the limit", [](domain::Transaction& t) { t.TaxAmount = 10000000000000; },
       "el IVA ($10000000000000.00)" + limit},
      {"a total at the limit", [](domain::Transaction& t) {
         // The largest amount accepted. Doubles of this size lie about 0.002 apart, so the 99
         // cents survive and the column shows them exactly.
         t.Amount = 9999999999999.99;
         t.Subtotal0 = 9999999999999.99;
       },
       ""},
  };
  const auto scan = ChosenFile("factura.pdf", kScanBytes);
  for (const auto& c : cases) {
    // A new sale.
    const std::string count = TransactionCount();
    auto transaction = NewTransaction(sales_);
    transaction.AttachmentPath = scan;
    c.change(transaction);
    const auto created = service_->CreateTransaction(ctx_, transaction, admin_user_);
    if (c.want.empty()) {
      ASSERT_TRUE(created) << c.what << ": " << created.error().Message();
      EXPECT_EQ(Column(transaction.ID, "amount::text"), "9999999999999.99") << c.what;
      // The accepted case has no refusal to repeat as an update, so the second half of the loop is
      // for the refused ones.
      continue;
    }
    ASSERT_FALSE(created) << c.what;
    EXPECT_EQ(created.error().Message(), c.want) << c.what;
    EXPECT_TRUE(created.error().Is(base::ErrorKind::InvalidInput)) << c.what;
    // The count is taken anew in each round because the update half below adds a stored sale of
    // its own.
    EXPECT_EQ(TransactionCount(), count) << c.what;

    // The same amounts on a stored sale leave it as it was.
    auto stored = CreateSale();
    auto changed = Load(stored.ID);
    changed.Description = "cambiada";
    changed.AttachmentPath = scan;
    // Applied after the description was changed, so an update that wrote part of the record before
    // checking would leave "cambiada" behind.
    c.change(changed);
    const auto updated = service_->UpdateTransaction(ctx_, changed, admin_user_);
    ASSERT_FALSE(updated) << c.what;
    EXPECT_EQ(updated.error().Message(), c.want) << c.what;
    EXPECT_TRUE(updated.error().Is(base::ErrorKind::InvalidInput)) << c.what;
    EXPECT_EQ(Column(stored.ID, "description || ' ' || amount::text || ' ' || subtotal_15::text || ' ' || "
                                "tax_amount::text"),
              "Venta de mostrador 11.50 0.00 0.00")
        << c.what;
    // The first case also replaces the item list; a count of 0 shows that its line was not written
    // either.
    EXPECT_EQ(Scalar("SELECT count(*) FROM transaction_items WHERE transaction_id = " + std::to_string(stored.ID)),
              "0")
        << c.what;
  }
  // Only the sale at the limit brought its copy.
  EXPECT_EQ(StoredFiles().size(), 1u);
}

TEST_F(TransactionServiceTest, CreateStoresASaleWithItemsReimbursementsAndAttachment) {
  // The figures agree: a taxed base of 11 plus 15 % tax, 1.65, is 12.65.
  auto sale = NewTransaction(sales_, 12.65);
  sale.Subtotal15 = 11;
  sale.TaxAmount = 1.65;
  sale.Items = {Item("Servicio técnico", 1, 11, 4), Item("Tornillo", 2, 0, 0)};
  domain::Reimbursement reimbursement;
  reimbursement.ProviderIDType = "04";
  reimbursement.ProviderIDNumber = "1790011001001";
  reimbursement.ProviderType = "02";
  reimbursement.DocEstab = "001";
  reimbursement.DocPtoEmi = "002";
  reimbursement.DocSecuencial = "000000123";
  reimbursement.DocAuthCode = std::string(49, '1');
  reimbursement.IssueDate = base::Date::Today();
  reimbursement.Total = 3.5;
  sale.Reimbursements = {reimbursement};
  // A space and a non-ASCII letter in the name, and bytes that text handling would alter in the
  // content, must both arrive unchanged.
  sale.AttachmentPath = ChosenFile("factura escaneada ñ.pdf", kScanBytes);

  auto created = service_->CreateTransaction(ctx_, sale, supervisor_);
  ASSERT_TRUE(created) << created.error().Message();
  ASSERT_GT(sale.ID, 0);
  // The number is made of a prefix for income, the year and month, and a counter that starts at
  // 0001 for the first sale.
  EXPECT_EQ(sale.TransactionNumber, "ING-" + YearMonth(base::Date::Today()) + "-0001");
  // After a create the caller's record has no attachment path, although the column holds the
  // stored name. Code that needs the name has to load the transaction again.
  EXPECT_FALSE(sale.AttachmentPath.has_value());
  EXPECT_GT(sale.Items[0].ID, 0);
  EXPECT_GT(sale.Items[1].ID, sale.Items[0].ID);
  EXPECT_GT(sale.Reimbursements[0].ID, 0);

  const std::string id = std::to_string(sale.ID);
  const std::string stored = "tx-" + id + "-factura escaneada ñ.pdf";
  EXPECT_EQ(Column(sale.ID, "attachment_path"), stored);
  EXPECT_EQ(StoredFiles(), std::vector<std::string>{stored});
  // Compares the whole content byte by byte, including the zero byte that would end a C string.
  EXPECT_EQ(Stored(stored), kScanBytes);
  // A taxed base is given, so the untaxed one stays at 0.00. The next test covers a sale without
  // any base.
  EXPECT_EQ(Column(sale.ID, "subtotal_15::text || ' ' || subtotal_0::text"), "11.00 0.00");
  // On a new transaction the creator is also recorded as its last editor.
  EXPECT_EQ(Column(sale.ID, "created_by_id::text || ' ' || updated_by_id::text"),
            std::to_string(supervisor_.ID) + " " + std::to_string(supervisor_.ID));
  EXPECT_EQ(Scalar("SELECT count(*) FROM transaction_items WHERE transaction_id = " + id), "2");
  EXPECT_EQ(Scalar("SELECT doc_secuencial FROM reimbursements WHERE transaction_id = " + id), "000000123");
  EXPECT_NE(LogText().find("Transaction created: ID " + id + " (User: supervisora)"), std::string::npos);
}

TEST_F(TransactionServiceTest, APlainAmountGoesIntoTheZeroRateBase) {
  auto sale = NewTransaction(sales_, 11.50);
  ASSERT_TRUE(service_->CreateTransaction(ctx_, sale, cashier_));
  // With no subtotals given, the whole amount becomes the untaxed base, so the bases add up to the
  // total. The service writes this into the caller's record as well as the row.
  EXPECT_EQ(sale.Subtotal0, 11.50);
  EXPECT_EQ(Column(sale.ID, "subtotal_0::text || ' ' || subtotal_15::text"), "11.50 0.00");
  EXPECT_EQ(Column(sale.ID, "attachment_path"), "NULL");
  EXPECT_TRUE(StoredFiles().empty());
}

TEST_F(TransactionServiceTest, OnlyAdminAndSupervisorEnterExpenses) {
  const auto adjustment = InsertCategory("Ajuste manual", "Ajuste");
  const auto stranger = InsertUser("otro", "admin");  // not a role: grants nothing
  struct Case {
    const domain::User* user;
    std::int64_t category;
    bool allowed;
  };
  // The adjustment category is restricted just like an expense. A user whose role is not
  // recognised is treated like a cashier: sales are allowed, the rest refused. Five of the eight
  // cases are allowed, which gives the number of files expected below.
  const Case cases[] = {
      {&admin_user_, expenses_, true}, {&supervisor_, expenses_, true}, {&cashier_, expenses_, false},
      {&cashier_, adjustment, false},  {&stranger, expenses_, false},   {&cashier_, sales_, true},
      {&stranger, sales_, true},       {&admin_user_, adjustment, true},
  };
  for (const auto& c : cases) {
    const std::string what = c.user->Username + " in category " + std::to_string(c.category);
    // Allowed cases add rows as the loop goes on, so a refusal is compared with the count just
    // before it and not with a fixed number.
    const auto before = TransactionCount();
    auto transaction = NewTransaction(c.category);
    transaction.AttachmentPath = ChosenFile("gasto.pdf", "recibo");
    auto created = service_->CreateTransaction(ctx_, transaction, *c.user);
    if (c.allowed) {
      EXPECT_TRUE(created) << what << ": " << created.error().Message();
      continue;
    }
    ASSERT_FALSE(created) << what;
    EXPECT_EQ(created.error().Message(), kExpenseNotAllowed) << what;
    // Refusals over rights have their own error kind, which lets callers tell them from invalid
    // input without reading the message.
    EXPECT_TRUE(created.error().Is(base::ErrorKind::PermissionDenied)) << what;
    EXPECT_EQ(TransactionCount(), before) << what;
  }
  // Only the allowed transactions left a copy, and no staged one is left behind.
  EXPECT_EQ(StoredFiles().size(), 5u);
  for (const auto& name : StoredFiles()) EXPECT_EQ(name.rfind("tx-", 0), 0u) << name;
}

TEST_F(TransactionServiceTest, CreateWithAnUnreadableAttachmentStoresNothing) {
  auto sale = NewTransaction(sales_);
  // The path has a folder but no file behind it. Staging fails, and the message names both the
  // step and its cause.
  sale.AttachmentPath = (files_.Path() / "no existe.pdf").string();
  auto created = service_->CreateTransaction(ctx_, sale, admin_user_);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().Message().rfind("failed to save attachment: failed to open source file: ", 0), 0u)
      << created.error().Message();
  // A sale whose scan cannot be copied is not stored without it: the user gets an error and no row
  // exists.
  EXPECT_EQ(TransactionCount(), "0");
  EXPECT_TRUE(StoredFiles().empty());
  EXPECT_NE(LogText().find("Failed to create transaction: failed to save attachment: "), std::string::npos);
}

TEST_F(TransactionServiceTest, CreateWhoseCommitFailsLeavesNoCopy) {
  // The commit is forced to fail after all the work went through, the latest point at which the
  // database can still refuse.
  auto service = ServiceOver(std::make_shared<RollingBackUnitOfWork>(*root_));
  auto sale = NewTransaction(sales_);
  sale.AttachmentPath = ChosenFile("factura.pdf", kScanBytes);
  auto created = service->CreateTransaction(ctx_, sale, admin_user_);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().Message(), RollingBackUnitOfWork::kForced);
  EXPECT_EQ(TransactionCount(), "0");
  // The staged copy was made before the commit and must be removed when that fails, or the folder
  // would fill up with files belonging to no transaction.
  EXPECT_TRUE(StoredFiles().empty());
}

// The transaction is stored by the time the copy is moved into place: a failed move is the
// save's warning, never a failed save that a cashier would enter again.
TEST_F(TransactionServiceTest, ACopyThatCannotBePutInPlaceAfterTheCommitIsAWarningOnASavedTransaction) {
  // Built directly because ServiceOver passes the normal storage_. Only the storage differs; rows
  // and logs go to the usual places.
  auto service = NewTransactionService(root_, std::make_shared<CommitFailingStorage>(*storage_), loggers_.info,
                                       loggers_.error);
  const std::string reason = "no se pudo mover el adjunto a su lugar: el nombre elegido es una carpeta";
  struct Case {
    const char* what;
    // Fills `sale` with the chosen file attached and saves it.
    std::function<base::Result<SavedTransaction>(domain::Transaction& sale, const std::string& chosen)> save;
    const char* description;
  };
  // Created without an attachment, so no file occupies the name that the failing storage turns
  // into a folder.
  const std::int64_t edited = CreateSale().ID;
  const Case cases[] = {
      {"create",
       [&](domain::Transaction& sale, const std::string& chosen) {
         sale = NewTransaction(sales_);
         sale.Description = "Venta con escaneo";
         sale.AttachmentPath = chosen;
         return service->CreateTransaction(ctx_, sale, admin_user_);
       },
       "Venta con escaneo"},
      {"edit",
       [&](domain::Transaction& sale, const std::string& chosen) {
         // Fills the caller's variable rather than a local one, because the loop reads the ID from
         // it to find the row and the log line.
         sale = Load(edited);
         sale.Description = "Venta corregida";
         sale.AttachmentPath = chosen;
         return service->UpdateTransaction(ctx_, sale, admin_user_);
       },
       "Venta corregida"},
  };
  for (const auto& c : cases) {
    domain::Transaction sale;
    auto saved = c.save(sale, ChosenFile("factura.pdf", kScanBytes));
    ASSERT_TRUE(saved) << c.what << ": " << saved.error().Message();
    // The result is a success that carries a warning, so a caller that only tests for success
    // would not notice the lost attachment.
    ASSERT_TRUE(saved->Warning) << c.what;
    EXPECT_EQ(saved->Warning->Message(), std::string(kAttachmentNotStored) + ": " + reason) << c.what;
    EXPECT_EQ(Column(sale.ID, "description"), c.description) << c.what << ": the row is stored";
    EXPECT_NE(LogText().find("Failed to store attachment of transaction " + std::to_string(sale.ID) + ": " + reason),
              std::string::npos)
        << c.what;
    // The folder made by the failing storage may remain, but the staged copy has to be cleaned up
    // although the move failed.
    for (const auto& name : StoredFiles()) EXPECT_NE(name.rfind(".staged-", 0), 0u) << c.what << ": " << name;
  }
  // The sale made before the loop and the one from the create case. The edit changes its row and
  // adds none.
  EXPECT_EQ(TransactionCount(), "2");
}

TEST_F(TransactionServiceTest, UpdateRefusesInvalidRecordsWithTheIDFirst) {
  auto sale = CreateSale();
  struct Case {
    const char* what;
    void (*change)(domain::Transaction&);
    const char* want;
  };
  // The case with two errors fixes the order of the messages: the ID line stands before the amount
  // line.
  const Case cases[] = {
      {"no ID", [](domain::Transaction& t) { t.ID = 0; }, "el campo ID es requerido"},
      {"no ID and NaN", [](domain::Transaction& t) {
         t.ID = 0;
         t.Amount = kNaN;
       },
       "el campo ID es requerido\nAmount debe ser almenos 0"},
      {"infinite amount", [](domain::Transaction& t) { t.Amount = kInf; }, "Amount debe ser almenos 0"},
  };
  for (const auto& c : cases) {
    auto changed = Load(sale.ID);
    changed.Description = "cambiada";
    c.change(changed);
    auto updated = service_->UpdateTransaction(ctx_, changed, admin_user_);
    ASSERT_FALSE(updated) << c.what;
    EXPECT_EQ(updated.error().Message(), c.want) << c.what;
    EXPECT_NE(LogText().find(std::string("Validation error updating transaction: ") + c.want), std::string::npos);
  }
  // Each attempt carried a changed description, so the original text shows that none of them
  // reached the row.
  EXPECT_EQ(Column(sale.ID, "description"), "Venta de mostrador");
}

TEST_F(TransactionServiceTest, UpdateKeepsTheStoredAttachmentAndSetsTheEditor) {
  auto sale = CreateSale(ChosenFile("factura.pdf", kScanBytes));
  const std::string stored = "tx-" + std::to_string(sale.ID) + "-factura.pdf";
  auto changed = Load(sale.ID);
  // A loaded transaction holds the bare stored name. Handing it back untouched means "keep the
  // file", so an edit of other fields needs no special care.
  ASSERT_EQ(changed.AttachmentPath, stored);
  changed.Description = "Venta corregida";

  auto updated = service_->UpdateTransaction(ctx_, changed, supervisor_);
  ASSERT_TRUE(updated) << updated.error().Message();
  EXPECT_EQ(Column(sale.ID, "description"), "Venta corregida");
  EXPECT_EQ(Column(sale.ID, "attachment_path"), stored);
  // The sale was created by the administrator and edited by the supervisor, so the column must
  // have changed.
  EXPECT_EQ(Column(sale.ID, "updated_by_id"), std::to_string(supervisor_.ID));
  EXPECT_EQ(StoredFiles(), std::vector<std::string>{stored});
  EXPECT_EQ(Stored(stored), kScanBytes);
  EXPECT_NE(LogText().find("Transaction updated: ID " + std::to_string(sale.ID) + " (User: supervisora)"),
            std::string::npos);

  // Absent means no attachment; the old copy stays in the folder.
  changed.AttachmentPath.reset();
  ASSERT_TRUE(service_->UpdateTransaction(ctx_, changed, supervisor_));
  EXPECT_EQ(Column(sale.ID, "attachment_path"), "NULL");
  EXPECT_EQ(StoredFiles(), std::vector<std::string>{stored});
}

TEST_F(TransactionServiceTest, UpdateWithANewFileReplacesTheCopy) {
  auto sale = CreateSale(ChosenFile("factura.pdf", "old scan"));
  const std::string id = std::to_string(sale.ID);

  // The same file name from another folder replaces the copy's content.
  auto changed = Load(sale.ID);
  // The stored name consists of the transaction ID and the file name without its folder. A file
  // from "Nuevos" therefore lands on the same name and overwrites the copy.
  changed.AttachmentPath = ChosenFile("factura.pdf", kScanBytes, "Nuevos");
  ASSERT_TRUE(service_->UpdateTransaction(ctx_, changed, admin_user_));
  // Unlike a create, an update puts the stored name into the caller's record, so the record can be
  // saved again as it is.
  EXPECT_EQ(changed.AttachmentPath, "tx-" + id + "-factura.pdf");
  EXPECT_EQ(StoredFiles(), std::vector<std::string>{"tx-" + id + "-factura.pdf"});
  EXPECT_EQ(Stored("tx-" + id + "-factura.pdf"), kScanBytes);

  // Another name becomes the attachment; the replaced file stays in the folder.
  changed = Load(sale.ID);
  changed.AttachmentPath = ChosenFile("recibo.png", "png bytes");
  ASSERT_TRUE(service_->UpdateTransaction(ctx_, changed, admin_user_));
  EXPECT_EQ(Column(sale.ID, "attachment_path"), "tx-" + id + "-recibo.png");
  EXPECT_EQ(StoredFiles(), (std::vector<std::string>{"tx-" + id + "-factura.pdf", "tx-" + id + "-recibo.png"}));
  EXPECT_EQ(Stored("tx-" + id + "-recibo.png"), "png bytes");
}

TEST_F(TransactionServiceTest, AFailedUpdateKeepsTheOldAttachmentFile) {
  struct Case {
    const char* what;
    const char* want_prefix;
    bool void_first;          // the repository refuses to change a voided transaction
    bool rollback_at_commit;  // everything passes and the commit fails
    const domain::User* user;
  };
  // The cases fail at different points: the repository's refusal, the commit after everything else
  // has passed, and the permission check.
  const Case cases[] = {
      {"voided transaction", "error al actualizar la transacción: no se puede actualizar", true, false, &admin_user_},
      {"failed commit", RollingBackUnitOfWork::kForced, false, true, &admin_user_},
      {"no right to the new category", "el usuario no tiene permiso", false, false, &cashier_},
  };
  for (const auto& c : cases) {
    auto sale = CreateSale(ChosenFile("factura.pdf", "old scan"));
    const std::string stored = "tx-" + std::to_string(sale.ID) + "-factura.pdf";
    if (c.void_first) {
      // The void has to come before the reload, so that the update meets a transaction already
      // marked as voided.
      ASSERT_TRUE(service_->VoidTransaction(ctx_, sale.ID, VoidPath::kLocal, admin_user_)) << c.what;
    }
    // Sales from earlier rounds leave their copies in the folder, so the listing is taken per
    // round, after the preparation and before the update.
    const auto files_before = StoredFiles();

    auto changed = Load(sale.ID);
    changed.Description = "cambiada";
    // Moving the sale to an expense category is what the cashier has no right to. For the
    // administrator the category stays the same, so it plays no part in the failure.
    changed.CategoryID = c.user == &cashier_ ? expenses_ : sales_;
    const auto chosen = ChosenFile("factura.pdf", "new scan", "Nuevos");
    changed.AttachmentPath = chosen;
    auto service = c.rollback_at_commit ? ServiceOver(std::make_shared<RollingBackUnitOfWork>(*root_))
                                        : ServiceOver(root_);
    auto updated = service->UpdateTransaction(ctx_, changed, *c.user);
    ASSERT_FALSE(updated) << c.what;
    EXPECT_EQ(updated.error().Message().rfind(c.want_prefix, 0), 0u) << c.what << ": " << updated.error().Message();
    // The new scan would take exactly this name. Had the copy been moved before the commit, the
    // old content would be lost here with no way back.
    EXPECT_EQ(Stored(stored), "old scan") << c.what;
    EXPECT_EQ(StoredFiles(), files_before) << c.what;
    EXPECT_EQ(Column(sale.ID, "attachment_path"), stored) << c.what;
    EXPECT_EQ(Column(sale.ID, "description"), "Venta de mostrador") << c.what;
    // The path the user picked stays in the record after a failure, so the same record can be
    // submitted again.
    EXPECT_EQ(changed.AttachmentPath, chosen) << c.what;
    EXPECT_NE(LogText().find("Failed to update transaction " + std::to_string(sale.ID) + ": "), std::string::npos);
  }
}

TEST_F(TransactionServiceTest, UpdateAcceptsOnlyTheStoredNameOrAnExistingFile) {
  auto sale = CreateSale(ChosenFile("factura.pdf", "scan"));
  const std::string stored = "tx-" + std::to_string(sale.ID) + "-factura.pdf";
  const auto other = CreateSale(ChosenFile("otra.pdf", "other scan"));
  const std::string others = "tx-" + std::to_string(other.ID) + "-otra.pdf";
  // None of these is this sale's stored name or an existing file: another transaction's stored
  // name, a path climbing out of the folder, a missing file and a path from another system.
  // Accepting the first would let two transactions share one copy.
  for (const std::string& name : {others, std::string("../../secreto.txt"), (files_.Path() / "no.pdf").string(),
                                  std::string("C:\\docs\\factura.pdf")}) {
    auto changed = Load(sale.ID);
    changed.Description = "cambiada";
    changed.AttachmentPath = name;
    auto updated = service_->UpdateTransaction(ctx_, changed, admin_user_);
    ASSERT_FALSE(updated) << name;
    EXPECT_EQ(updated.error().Message().rfind(std::string(kAttachmentNotFound) + ": \"", 0), 0u)
        << updated.error().Message();
    EXPECT_TRUE(updated.error().Is(base::ErrorKind::InvalidInput)) << name;
  }
  EXPECT_EQ(Column(sale.ID, "attachment_path"), stored);
  EXPECT_EQ(Column(sale.ID, "description"), "Venta de mostrador");
  // The other sale's file is still there too, so the refused attempts neither moved nor removed
  // it.
  EXPECT_EQ(StoredFiles(), (std::vector<std::string>{stored, others}));
}

TEST_F(TransactionServiceTest, ACashierEditsSalesButNoExpenses) {
  auto sale = CreateSale();
  auto expense = NewTransaction(expenses_);
  ASSERT_TRUE(service_->CreateTransaction(ctx_, expense, supervisor_));

  auto changed_sale = Load(sale.ID);
  changed_sale.Description = "editada por caja";
  EXPECT_TRUE(service_->UpdateTransaction(ctx_, changed_sale, cashier_));
  EXPECT_EQ(Column(sale.ID, "description"), "editada por caja");

  struct Case {
    const char* what;
    std::int64_t id;
    std::int64_t new_category;
  };
  // Rights are checked for both the stored category and the new one. In the second case the new
  // category alone would be allowed, in the third the stored one alone would be; both are refused.
  const Case cases[] = {
      {"expense kept an expense", expense.ID, expenses_},
      {"expense turned into a sale", expense.ID, sales_},
      {"sale turned into an expense", sale.ID, expenses_},
  };
  for (const auto& c : cases) {
    auto changed = Load(c.id);
    changed.Description = "intento";
    changed.CategoryID = c.new_category;
    auto updated = service_->UpdateTransaction(ctx_, changed, cashier_);
    ASSERT_FALSE(updated) << c.what;
    EXPECT_EQ(updated.error().Message(), kExpenseNotAllowed) << c.what;
    EXPECT_TRUE(updated.error().Is(base::ErrorKind::PermissionDenied)) << c.what;
    EXPECT_NE(Column(c.id, "description"), "intento") << c.what;
  }
}

TEST_F(TransactionServiceTest, VoidAndRevertThroughTheService) {
  auto sale = CreateSale();
  const std::string id = std::to_string(sale.ID);

  // The result is the ID of the new voiding row, not that of the sale. The revert below needs this
  // ID.
  auto voiding = service_->VoidTransaction(ctx_, sale.ID, VoidPath::kLocal, supervisor_);
  ASSERT_TRUE(voiding) << voiding.error().Message();
  const std::string void_id = std::to_string(*voiding);
  // The two rows point at each other: the sale names the row that voids it, and that row names the
  // sale.
  EXPECT_EQ(Column(sale.ID, "is_voided::text || ' ' || voided_by_transaction_id::text"), "true " + void_id);
  EXPECT_EQ(Column(*voiding, "description"), "ANULACIÓN DE: " + sale.TransactionNumber);
  EXPECT_EQ(Column(*voiding, "voids_transaction_id"), id);
  EXPECT_EQ(Column(*voiding, "created_by_id"), std::to_string(supervisor_.ID));
  EXPECT_EQ(Column(*voiding, "left(transaction_number, 4)"), "ANU-");
  EXPECT_NE(LogText().find("Transaction " + id + " voided by user supervisora (New Void Tx ID: " + void_id + ")"),
            std::string::npos);

  auto again = service_->VoidTransaction(ctx_, sale.ID, VoidPath::kLocal, admin_user_);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().Message(), "la transacción ya ha sido anulada");
  // The sale and its single voiding row; the refused second attempt added nothing.
  EXPECT_EQ(TransactionCount(), "2");

  ASSERT_TRUE(service_->RevertVoidTransaction(ctx_, *voiding));
  // The link is cleared along with the flag. The cast makes the boolean read "false" instead of
  // "f", and the dash stands for NULL.
  EXPECT_EQ(Column(sale.ID, "is_voided::text || ' ' || coalesce(voided_by_transaction_id::text, '-')"), "false -");
  EXPECT_EQ(Column(*voiding, "id"), "");
  EXPECT_NE(LogText().find("Void transaction " + void_id + " reverted"), std::string::npos);

  // A revert removes the row it is given, so it must refuse an ordinary sale or that sale would be
  // deleted.
  auto ordinary = service_->RevertVoidTransaction(ctx_, sale.ID);
  ASSERT_FALSE(ordinary);
  EXPECT_EQ(ordinary.error().Message(), "transaction " + id + " is not a void transaction");
  EXPECT_NE(LogText().find("Failed to revert void transaction " + id + ": transaction " + id), std::string::npos);

  // After the revert the sale can be voided anew.
  EXPECT_TRUE(service_->VoidTransaction(ctx_, sale.ID, VoidPath::kLocal, admin_user_));
}

TEST_F(TransactionServiceTest, VoidRefusesBadIDsMissingRowsAndRolesWithoutTheRight) {
  auto sale = CreateSale();
  const auto stranger = InsertUser("otro", "supervisor");  // wrong letter case: no role
  struct Case {
    std::int64_t id;
    const domain::User* user;
    std::string want;
  };
  // Zero and negative IDs are refused with the number in the message, before any lookup. An ID
  // that is merely unknown fails on reading the transaction and says so.
  const Case cases[] = {
      {0, &admin_user_, "ID de transacción inválido: 0"},
      {-3, &admin_user_, "ID de transacción inválido: -3"},
      {sale.ID, &cashier_, std::string(kVoidNotAllowed)},
      {sale.ID, &stranger, std::string(kVoidNotAllowed)},
      {sale.ID + 1000, &admin_user_, "error al obtener la transacción: la transacción no existe"},
  };
  for (const auto& c : cases) {
    auto voided = service_->VoidTransaction(ctx_, c.id, VoidPath::kLocal, *c.user);
    ASSERT_FALSE(voided) << c.want;
    EXPECT_EQ(voided.error().Message(), c.want);
    // These plain refusals do not carry the kVoidPathRefused code, so a caller testing for that
    // code can tell them apart.
    EXPECT_FALSE(voided.error().HasCode(kVoidPathRefused)) << c.want;
  }
  EXPECT_EQ(TransactionCount(), "1");
  EXPECT_EQ(Column(sale.ID, "is_voided"), "f");
  EXPECT_NE(LogText().find("Failed to void transaction " + std::to_string(sale.ID) + ": " +
                           std::string(kVoidNotAllowed)),
            std::string::npos);
}

class ReconcileAccountTest : public TransactionServiceTest {
 protected:
  // Fixed dates in a past month keep the sums independent of the day the tests run and satisfy the
  // rule against future dates. The day must exist in March, since the result is used unchecked.
  static base::Date March(unsigned day) { return *base::Date::FromYmd(2025, 3, day); }

  // Enters rows through the service, so the reconciliation reads amounts rounded and stored the
  // way real entries are.
  domain::Transaction Add(std::int64_t category, double amount, base::Date date) {
    auto transaction = NewTransaction(category, amount);
    transaction.TransactionDate = date;
    const auto created = service_->CreateTransaction(ctx_, transaction, admin_user_);
    EXPECT_TRUE(created) << created.error().Message();
    return transaction;
  }
};

TEST_F(ReconcileAccountTest, ComparesTheBooksOfThePeriodWithTheBank) {
  // Initial balance 10; before the period +5 and -1.25.
  Add(sales_, 5, March(1));
  Add(expenses_, 1.25, March(9));
  // The period 10 to 20 March: +0.1 +0.2 -0.05, a voided sale and its voiding row, and 1.005,
  // which the column rounds to 1.01.
  const auto first = Add(sales_, 0.1, March(10));
  Add(sales_, 0.2, March(15));
  Add(expenses_, 0.05, March(20));
  const auto voided = Add(sales_, 99.99, March(12));
  ASSERT_TRUE(service_->VoidTransaction(ctx_, voided.ID, VoidPath::kLocal, admin_user_));
  Add(sales_, 1.005, March(18));
  // After the period.
  Add(sales_, 1000, March(21));

  struct Case {
    const char* actual;
    const char* want_difference;
  };
  // The books start at 10 + 5 - 1.25 = 13.75 and end at 13.75 + 0.1 + 0.2 - 0.05 + 1.01 = 15.01,
  // with the voided sale adding nothing. The difference is the bank's figure minus the books: 14 -
  // 15.01 = -1.01, negative when the bank has less.
  const Case cases[] = {{"15.01", "0"}, {"15.02", "0.01"}, {"14", "-1.01"}, {"0", "-15.01"}};
  for (const auto& c : cases) {
    auto got = service_->ReconcileAccount(ctx_, account_, March(10), March(20), *base::Decimal::Parse(c.actual));
    ASSERT_TRUE(got) << got.error().Message();
    EXPECT_EQ(got->StartingBalance.ToString(), "13.75") << c.actual;
    EXPECT_EQ(got->CalculatedEndingBalance.ToString(), "15.01") << c.actual;
    EXPECT_EQ(got->EndingBalance, *base::Decimal::Parse(c.actual)) << c.actual;
    // The exact text "0" needs decimal arithmetic. In binary floating point 0.1 + 0.2 is not
    // exactly 0.3, and a tiny remainder would show up as a difference.
    EXPECT_EQ(got->Difference.ToString(), c.want_difference) << c.actual;
    EXPECT_EQ(got->AccountID, account_);
    EXPECT_EQ(got->StartDate, March(10));
    EXPECT_EQ(got->EndDate, March(20));
    // Four ordinary rows plus the voided sale and its voiding row: both are listed although
    // together they do not change the balance.
    ASSERT_EQ(got->Transactions.size(), 6u);
    EXPECT_EQ(got->Transactions.front().TransactionDate, March(20));  // newest first
    EXPECT_EQ(got->Transactions.back().ID, first.ID);
    ASSERT_TRUE(got->Transactions.back().Category.has_value());
    EXPECT_EQ(got->Transactions.back().Category->Name, "Ventas");
    EXPECT_EQ(got->Transactions.back().Category->Type, "Ingreso");
  }
}

TEST_F(ReconcileAccountTest, OneDayAndEmptyPeriods) {
  Add(sales_, 5, March(9));
  Add(sales_, 2.5, March(10));
  Add(expenses_, 0.5, March(10));

  // Both ends of the period count, so a single day works: the row of 9 March goes into the start,
  // 10 + 5 = 15, and those of 10 March lead to 15 + 2.5 - 0.5 = 17.
  auto one_day = service_->ReconcileAccount(ctx_, account_, March(10), March(10), *base::Decimal::Parse("17"));
  ASSERT_TRUE(one_day) << one_day.error().Message();
  EXPECT_EQ(one_day->StartingBalance.ToString(), "15");
  EXPECT_EQ(one_day->CalculatedEndingBalance.ToString(), "17");
  EXPECT_TRUE(one_day->Difference.IsZero());
  EXPECT_EQ(one_day->Transactions.size(), 2u);

  // Without rows in the period the ending balance equals the starting one, 17, and an empty list
  // is no error. The bank's 20 then leaves a difference of 3.
  auto empty = service_->ReconcileAccount(ctx_, account_, March(11), March(31), *base::Decimal::Parse("20"));
  ASSERT_TRUE(empty) << empty.error().Message();
  EXPECT_EQ(empty->StartingBalance.ToString(), "17");
  EXPECT_EQ(empty->CalculatedEndingBalance, empty->StartingBalance);
  EXPECT_EQ(empty->Difference.ToString(), "3");
  EXPECT_TRUE(empty->Transactions.empty());
}

TEST_F(ReconcileAccountTest, ReadFailuresNameTheirStep) {
  // An unknown account is an error from the first read, not a reconciliation that starts at zero.
  auto missing = service_->ReconcileAccount(ctx_, account_ + 1000, March(1), March(31), {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Message().rfind("error al obtener el balance inicial: ", 0), 0u)
      << missing.error().Message();

  auto canceled = service_->ReconcileAccount(Canceled(), account_, March(1), March(31), {});
  ASSERT_FALSE(canceled);
  EXPECT_EQ(canceled.error().Message().rfind("error al obtener el balance inicial: ", 0), 0u);
  // The added prefix must not hide the cause: callers still have to recognise a cancellation in
  // the wrapped error.
  EXPECT_TRUE(base::IsCanceled(canceled.error()));
}

}  // namespace
}  // namespace sorlen::application::service
