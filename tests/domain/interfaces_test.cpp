// Every interface header compiles on its own and declares an abstract class that can be
// deleted through its base; the value-returning RunInTransaction keeps the unit's rules.
#include "domain/account_repository.h"
#include "domain/category_repository.h"
#include "domain/document_signer.h"
#include "domain/electronic_receipt_repository.h"
#include "domain/emission_point_repository.h"
#include "domain/issuer_repository.h"
#include "domain/mail_service.h"
#include "domain/recurring_transaction_repository.h"
#include "domain/report_repository.h"
#include "domain/storage_service.h"
#include "domain/tax_payer_repository.h"
#include "domain/transaction_repository.h"
#include "domain/unit_of_work.h"
#include "domain/user_repository.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>

#include "domain/codes.h"

namespace sorlen::domain {
namespace {

// Takes the interfaces as a pack, so one call covers the whole list and a new interface needs just
// one more name in it.
template <typename... Interfaces>
constexpr bool AllAbstractWithVirtualDestructor() {
  // Folds with &&, so a single type that is concrete or lacks a virtual destructor makes the whole
  // result false. Without a virtual destructor, deleting an implementation through its interface
  // would be undefined behaviour.
  return ((std::is_abstract_v<Interfaces> && std::has_virtual_destructor_v<Interfaces>) && ...);
}

// Checked while compiling, so a broken interface stops the build before a test runs.
static_assert(AllAbstractWithVirtualDestructor<
              UnitOfWork, AccountRepository, CategoryRepository, TransactionRepository, TaxPayerRepository,
              IssuerRepository, EmissionPointRepository, RecurringTransactionRepository,
              ElectronicReceiptRepository, UserRepository, ReportRepository, StorageService, MailService,
              DocumentSigner>());

// Runs the function on itself and records what a real unit would do with the outcome.
class RecordingUnitOfWork : public UnitOfWork {
 public:
  using UnitOfWork::RunInTransaction;

  // The accessors return references and so cannot answer with null; throwing makes a test that
  // reaches for a repository fail loudly. The functions passed in below ignore their unit, so none
  // of these is called.
  AccountRepository& Accounts() override { throw std::logic_error("no repositories"); }
  CategoryRepository& Categories() override { throw std::logic_error("no repositories"); }
  ElectronicReceiptRepository& ElectronicReceipts() override { throw std::logic_error("no repositories"); }
  EmissionPointRepository& EmissionPoints() override { throw std::logic_error("no repositories"); }
  IssuerRepository& Issuers() override { throw std::logic_error("no repositories"); }
  RecurringTransactionRepository& RecurringTransactions() override { throw std::logic_error("no repositories"); }
  ReportRepository& Reports() override { throw std::logic_error("no repositories"); }
  TaxPayerRepository& TaxPayers() override { throw std::logic_error("no repositories"); }
  TransactionRepository& Transactions() override { throw std::logic_error("no repositories"); }
  UserRepository& Users() override { throw std::logic_error("no repositories"); }

  // Declaring this override hides the base overloads of the same name; the using-declaration at
  // the top of the class brings back the value-returning one for calls on this type.
  base::Status RunInTransaction(const base::Context&, TransactionFn fn) override {
    // The function runs exactly once and before anything is counted. Its status then picks the
    // counter and is returned untouched, so a failure adds one rollback and no commit.
    auto status = fn(*this);
    (status ? commits : rollbacks)++;
    return status;
  }

  int commits = 0;
  int rollbacks = 0;
};

// The value has to travel around the virtual function, which returns only a status, and still
// arrive once the commit is counted.
TEST(UnitOfWorkTest, ValueComesBackAfterCommit) {
  RecordingUnitOfWork uow;
  // Called through the base reference, as code that knows only the interface would do it.
  UnitOfWork& root = uow;
  base::Result<std::string> got =
      root.RunInTransaction(base::Context::Background(), [](UnitOfWork&) -> base::Result<std::string> {
        return std::string(kFinalConsumerName);
      });
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(*got, "CONSUMIDOR FINAL");
  EXPECT_EQ(uow.commits, 1);
  EXPECT_EQ(uow.rollbacks, 0);
}

TEST(UnitOfWorkTest, ValueNeedsNoDefaultConstructor) {
  // The explicit constructor leaves the struct without a default one, so the value-returning
  // overload would not compile for it if it first made an empty value to fill in later.
  struct Drawn {
    explicit Drawn(std::int64_t n) : number(n) {}
    std::int64_t number;
  };
  RecordingUnitOfWork uow;
  base::Result<Drawn> got = uow.RunInTransaction(
      base::Context::Background(), [](UnitOfWork&) -> base::Result<Drawn> { return Drawn(42); });
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->number, 42);
}

// Both the message and the kind are compared, since callers may branch on the kind. The rollback
// count shows that the error also reached the virtual function and was not just handed back to the
// caller.
TEST(UnitOfWorkTest, ErrorOfTheFunctionComesBackUnchanged) {
  RecordingUnitOfWork uow;
  base::Result<int> got = uow.RunInTransaction(base::Context::Background(), [](UnitOfWork&) -> base::Result<int> {
    return base::Fail(base::Error("duplicate", base::ErrorKind::UniqueViolation));
  });
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().Message(), "duplicate");
  EXPECT_TRUE(got.error().Is(base::ErrorKind::UniqueViolation));
  EXPECT_EQ(uow.commits, 0);
  EXPECT_EQ(uow.rollbacks, 1);
}

// A function that returns a plain status has no value to carry. The call counter guards against it
// being run a second time on the way, and one commit is expected for the one call.
TEST(UnitOfWorkTest, StatusFunctionsUseTheVirtualDirectly) {
  RecordingUnitOfWork uow;
  int calls = 0;
  base::Status got = uow.RunInTransaction(base::Context::Background(), [&](UnitOfWork&) -> base::Status {
    ++calls;
    return {};
  });
  EXPECT_TRUE(got.has_value());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(uow.commits, 1);
}

}  // namespace
}  // namespace sorlen::domain
