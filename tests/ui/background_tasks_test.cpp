// What each opening of the main window starts by itself: the invoicing set-up prompt, the
// recurring run and the receipt synchronisation with its notifications.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

#include "ui/counting_transactions.h"
#include "ui/invoicing_fixture.h"

namespace sorlen::ui {
namespace {

using application::service::testing::Authorized;
using testing::WaitUntil;

// Tests read the messages a window showed from presenter_->seen and the notifications from
// notifications_. What a login picks up, such as syncPeriod or the wrapped transaction service, is
// put in place before LoginAs; what only a tick looks at can be arranged after it.
class BackgroundTasksTest : public testing::InvoicingDesktopTest {
 protected:
  // Set before a test body can log in. The 1200 ms waits further down last more than twice as
  // long, so a prompt still pending would show within them.
  BackgroundTasksTest() { ui_.firstRunPromptDelay = std::chrono::milliseconds(500); }  // the program's own delay
  bool Seen(const QString& title) {
    for (const auto& seen : presenter_->seen) {
      if (seen.title == title) return true;
    }
    return false;
  }
  // Lets the ticker run often once the test has arranged what the ticks find.
  void TickEvery(int ms) {
    // The ticker comes with the first login, so this is called after LoginAs.
    ASSERT_NE(ui_.syncTicker, nullptr);
    // A running QTimer starts over with its new interval, so the first fast tick comes ms after
    // this call, not at the end of the old period.
    ui_.syncTicker->setInterval(ms);
  }
  // Wraps the service already in place and records the page loads that pass through. Both callers
  // do this before LoginAs, so that the window starts out with the wrapper; the returned pointer
  // shares it with ui_ and lets the test read and clear the record.
  std::shared_ptr<testing::CountingTransactions> CountLoads() {
    auto counting = std::make_shared<testing::CountingTransactions>(ui_.services.TxService);
    ui_.services.TxService = counting;
    return counting;
  }
};

TEST_F(BackgroundTasksTest, AnAdminWithoutIssuerIsAskedToConfigureHalfASecondAfterLogin) {
  QElapsedTimer clock;
  clock.start();
  LoginAs("dueno", "Admin");
  QDialog* welcome = WaitForDialog(QStringLiteral("firstRunConfiguration"));
  ASSERT_NE(welcome, nullptr);
  // The clock started before the login, so the login's own time counts too. The 50 ms below the
  // delay leave room for a timer that fires slightly early, as Qt's coarse timers may by 5%.
  EXPECT_GE(clock.elapsed(), 450) << "not before half a second";
  EXPECT_EQ(welcome->windowTitle(), QStringLiteral("Bienvenido a Sorlen - Configuración Inicial"));
  EXPECT_EQ(welcome->size(), QSize(850, 700));
  EXPECT_NE(welcome->findChild<QWidget*>(QStringLiteral("sriConfigView")), nullptr);
  // A view of its own, not the cached one.
  EXPECT_EQ(ui_.viewCache.count(QStringLiteral("Configuración SRI")), 0u);
  ASSERT_EQ(presenter_->seen.size(), 1u);
  EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Primeros Pasos"));
  EXPECT_EQ(presenter_->seen[0].text,
            QStringLiteral("Para comenzar a facturar, por favor configura los datos de tu empresa y firma electrónica."));
}

TEST_F(BackgroundTasksTest, OtherRolesAreToldTheSetUpIsPending) {
  for (const char* role : {"Cajero", "Supervisor"}) {
    // Otherwise the message left by the first role would satisfy Seen in the second role's turn
    // before anything new was shown.
    presenter_->seen.clear();
    LoginAs(role == std::string("Cajero") ? "caja1" : "jefa", role);
    ASSERT_TRUE(WaitUntil([&] { return Seen(QStringLiteral("Configuración Pendiente")); })) << role;
    EXPECT_EQ(presenter_->seen.back().text,
              QStringLiteral("El sistema aún no está configurado para facturación electrónica.\nPor favor, solicita a un "
                             "administrador que configure los datos de la empresa."));
    // Checked once the message is up: the delay has passed by then, so a missing dialog is not
    // merely a late one.
    EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("firstRunConfiguration")), nullptr) << role;
    ui_.logout();
  }
}

TEST_F(BackgroundTasksTest, NothingIsShownWithAnIssuerOrAfterAQuickLogout) {
  LoginAs("dueno", "Admin");
  ui_.logout();  // within half a second
  // An absence cannot be waited for, so the test outlasts the 500 ms delay: a prompt that survived
  // the logout would have come by now.
  testing::Settle(1200);
  EXPECT_TRUE(presenter_->seen.empty());
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("firstRunConfiguration")), nullptr);

  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  testing::Settle(1200);
  EXPECT_TRUE(presenter_->seen.empty());
}

// Were a ticker added with each login, the fourth login would leave four of them, each starting
// synchronisations of its own.
TEST_F(BackgroundTasksTest, ThreeLoginsLeaveOneSynchronisationTicker) {
  ConfigureIssuer();
  for (int i = 0; i < 3; ++i) {
    LoginAs("dueno", "Admin");
    ui_.logout();
  }
  LoginAs("dueno", "Admin");
  const auto tickers = ui_.findChildren<QTimer*>(QStringLiteral("receiptSyncTicker"));
  ASSERT_EQ(tickers.size(), 1);
  EXPECT_EQ(tickers[0], ui_.syncTicker.data());
  EXPECT_TRUE(tickers[0]->isActive());
  EXPECT_EQ(tickers[0]->interval(), 300000);  // five minutes in the program
}

TEST_F(BackgroundTasksTest, ATickThatAuthorizesNotifiesAndReloadsTheOpenList) {
  // With an hour between ticks, none falls while the sales and the list are being set up;
  // TickEvery shortens the period once both are ready.
  ui_.syncPeriod = std::chrono::hours(1);
  ConfigureIssuer();
  auto counting = CountLoads();
  LoginAs("dueno", "Admin");
  const std::int64_t customer = NewCustomer("1712345678");
  ReceivedSale(customer);
  ReceivedSale(customer);
  auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
  ui_.navList->setCurrentItem(items[0]);
  ASSERT_TRUE(WaitUntil([&] { return ui_.transactionList && ui_.transactionList->model()->rowCount() == 2; }));
  // The list has shown its two rows by now, so dropping the loads of its opening leaves only those
  // that a tick causes.
  counting->Clear();
  // One answer for each of the two received sales, queued before the ticks speed up so that a
  // single run finds both and reports them together.
  sri.QueueAuthorization({Authorized(), Authorized()});
  TickEvery(300);

  ASSERT_TRUE(WaitUntil([&] { return !notifications_.empty(); }));
  ASSERT_EQ(notifications_.size(), 1u);
  EXPECT_EQ(notifications_[0].title, QStringLiteral("✅ Facturación Electrónica"));
  EXPECT_EQ(notifications_[0].content, QStringLiteral("2 comprobantes han sido autorizados por el SRI."));
  ASSERT_TRUE(WaitUntil([&] { return !counting->Loads().empty(); }));
  EXPECT_EQ(counting->Loads().front().page, 1);
  EXPECT_EQ(counting->Loads().front().page_size, 10);
  EXPECT_TRUE(WaitUntil([&] {
    return ui_.transactionModel->index(0, TransactionTableModel::kSri).data().toString() == QStringLiteral("AUTORIZADO");
  }));

  // Later ticks find nothing new: no notification, no reload.
  counting->Clear();
  // At 300 ms a tick, this second leaves time for about three more runs.
  testing::Settle(1000);
  EXPECT_EQ(notifications_.size(), 1u);
  EXPECT_TRUE(counting->Loads().empty());
}

TEST_F(BackgroundTasksTest, ATickNotifiesWithoutReloadingAListThatWasNeverOpened) {
  ui_.syncPeriod = std::chrono::hours(1);
  ConfigureIssuer();
  auto counting = CountLoads();
  LoginAs("dueno", "Admin");  // the summary is the first view: the list is never built
  ReceivedSale(NewCustomer("1712345678"));
  sri.QueueAuthorization({Authorized()});
  TickEvery(300);

  ASSERT_TRUE(WaitUntil([&] { return !notifications_.empty(); }));
  // The wording stays plural for a single receipt; only the number changes.
  EXPECT_EQ(notifications_[0].content, QStringLiteral("1 comprobantes han sido autorizados por el SRI."));
  // A reload would follow the same tick as the notification, so it gets a moment to show up before
  // its absence is checked.
  testing::Settle(100);
  EXPECT_TRUE(counting->Loads().empty());
}

// Receipts a run could not send are told once, with why; the same again is not repeated.
TEST_F(BackgroundTasksTest, ATickThatCannotReachTheAuthorityTellsHowManyStayedAndWhyOnce) {
  ui_.syncPeriod = std::chrono::hours(1);
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  const std::int64_t customer = NewCustomer("1712345678");
  ReceivedSale(customer);
  ReceivedSale(customer);
  MakeAuthorityUnreachable();
  TickEvery(100);

  ASSERT_TRUE(WaitUntil([&] { return !notifications_.empty(); }));
  ASSERT_EQ(notifications_.size(), 1u);
  EXPECT_EQ(notifications_[0].title, QStringLiteral("⚠️ Facturación Electrónica"));
  EXPECT_EQ(notifications_[0].content,
            QStringLiteral("2 comprobantes no se pudieron enviar: no se pudo conectar con el SRI. Revise la conexión a "
                           "Internet; se reintentará automáticamente cada 5 minutos."));

  // Later runs that find the same are silent; one that finds something else tells it.
  const auto receipts_left = [&] {
    // Reads the whole log again on each call and counts the phrase, one occurrence for each
    // receipt a run left behind.
    const std::string log = LogText();
    int lines = 0;
    for (auto at = log.find("sin sincronizar"); at != std::string::npos; at = log.find("sin sincronizar", at + 1)) {
      ++lines;
    }
    return lines;
  };
  // Two receipts stay behind in each run, so six entries stand for three runs: 2 x 3.
  ASSERT_TRUE(WaitUntil([&] { return receipts_left() >= 6; })) << "three runs";
  EXPECT_EQ(notifications_.size(), 1u);
  const std::int64_t third = NewSale(customer);
  // Issuing has to fail here as well: it leaves a third receipt unsent, and the change from two to
  // three is what makes the next run speak again.
  ASSERT_FALSE(backend_.sri->EmitirFactura(base::Context::Background(), third, Password()));
  ASSERT_TRUE(WaitUntil([&] { return notifications_.size() == 2u; }));
  EXPECT_TRUE(notifications_[1].content.startsWith(QStringLiteral("3 comprobantes no se pudieron enviar")))
      << notifications_[1].content.toStdString();
}

TEST_F(BackgroundTasksTest, TicksWithNobodyLoggedInDoNothing) {
  ui_.syncPeriod = std::chrono::milliseconds(150);
  ConfigureIssuer();
  ASSERT_EQ(ui_.syncTicker, nullptr);  // no login yet, no ticker
  LoginAs("dueno", "Admin");
  ASSERT_NE(ui_.syncTicker, nullptr);
  EXPECT_EQ(ui_.syncTicker->interval(), 150);
  ReceivedSale(NewCustomer("1712345678"));
  ui_.logout();
  testing::Settle(500);  // a tick already under way ends
  // Calls made while the session was open must not count in the check below.
  sri.Reset();
  // An answer is ready, so a tick that did work without a session would have something to
  // authorize and to notify.
  sri.QueueAuthorization({Authorized()});
  // Long enough for six periods of 150 ms.
  testing::Settle(1000);
  EXPECT_TRUE(sri.Calls().empty());
  EXPECT_TRUE(notifications_.empty());
}

TEST_F(BackgroundTasksTest, TwoRulesDueThreeTimesEachGiveOneNotificationOfSix) {
  ConfigureIssuer();
  const auto account = InsertAccount("Banco");
  const auto rent = InsertCategory("Arriendo", "Egreso");
  for (const char* description : {"Arriendo bodega", "Internet"}) {
    // A weekly rule whose next run was 14 days ago is due on that day, 7 days ago and today: three
    // transactions each, six for the two rules. The rows are in place before the login because
    // opening the window starts the run.
    Run("INSERT INTO recurring_transactions (description, amount, account_id, category_id, \"interval\", start_date, "
        "next_run_date, is_active, created_at, updated_at) VALUES ('" + std::string(description) + "', 50, " +
        S(account) + ", " + S(rent) + ", 'WEEKLY', current_date - 14, current_date - 14, true, now(), now())");
  }
  LoginAs("dueno", "Admin");

  ASSERT_TRUE(WaitUntil([&] { return !notifications_.empty(); }));
  // Gives a second notification, such as one for each rule, time to arrive before they are
  // counted.
  testing::Settle(300);
  ASSERT_EQ(notifications_.size(), 1u);
  EXPECT_EQ(notifications_[0].title, QStringLiteral("ℹ️ Transacciones Recurrentes"));
  EXPECT_EQ(notifications_[0].content, QStringLiteral("Se han generado 6 transacciones automáticas pendientes."));
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions WHERE description LIKE '%(Recurrente)'"), "6");
}

}  // namespace
}  // namespace sorlen::ui
