#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "infrastructure/persistence/unit_of_work.h"
#include "persistence_fixture.h"
#include "support/commit_cutting_proxy.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::CommitCuttingProxy;
using Cut = CommitCuttingProxy::Cut;

class CommitOutcomeTest : public sorlen::testing::PersistenceTest {
 protected:
  // One account written through a pool whose connections pass the proxy.
  base::Status SaveThrough(const CommitCuttingProxy& proxy, const std::string& name, const base::Context& ctx) {
    auto config = db_.Config();
    config.Database.Port = proxy.Port();
    auto uow = NewUnitOfWork(sorlen::testing::OpenPool(config, {.min_connections = 0}));
    return uow->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
      domain::Account account;
      account.Name = name;
      account.Type = "Ahorros";
      account.InitialBalance = 10;
      return tx.Accounts().CreateAccount(ctx, account);
    });
  }
  std::string Stored(const std::string& name) {
    return Scalar("SELECT count(*) FROM accounts WHERE name = '" + name + "'");
  }
};

TEST_F(CommitOutcomeTest, AConnectionLostAtCommitIsAnsweredByWhatTheServerKept) {
  struct Case {
    const char* name;
    Cut cut;
    bool reachable_after;  // whether the server can be asked afterwards
    const char* stored;
    enum { Saved, Failed, Unknown } outcome;
  };
  const Case kCases[] = {
      {"perdido antes", Cut::BeforeCommit, true, "0", Case::Failed},
      {"guardado sin respuesta", Cut::AfterCommit, true, "1", Case::Saved},
      {"perdido y sin servidor", Cut::BeforeCommit, false, "0", Case::Unknown},
      {"guardado y sin servidor", Cut::AfterCommit, false, "1", Case::Unknown},
  };
  for (const auto& c : kCases) {
    CommitCuttingProxy proxy(db_.Config().Database.Port, c.cut, !c.reachable_after);
    const auto saved = SaveThrough(proxy, c.name, ctx_.WithTimeout(std::chrono::seconds(3)));
    EXPECT_TRUE(proxy.HasCut()) << c.name;
    EXPECT_EQ(Stored(c.name), c.stored) << c.name;
    switch (c.outcome) {
      case Case::Saved:
        EXPECT_TRUE(saved) << c.name << ": " << saved.error().Message();
        break;
      case Case::Failed:
        ASSERT_FALSE(saved) << c.name;
        EXPECT_FALSE(base::IsOutcomeUnknown(saved.error())) << c.name << ": " << saved.error().Message();
        EXPECT_TRUE(saved.error().Is(base::ErrorKind::Database)) << c.name << ": " << saved.error().Message();
        break;
      case Case::Unknown:
        ASSERT_FALSE(saved) << c.name;
        EXPECT_TRUE(base::IsOutcomeUnknown(saved.error())) << c.name << ": " << saved.error().Message();
        break;
    }
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
