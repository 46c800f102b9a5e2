// The receipt queue over the real database and the loopback authority.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <thread>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/invoicing_fixture.h"
#include "ui/transaction_table_model.h"

namespace sorlen::ui {
namespace {

using application::service::testing::Authorized;
using application::service::testing::Held;
using testing::FakeSri;
using testing::WaitUntil;

// Every test starts with a configured issuer, an Admin logged in and one customer. ReceivedSale()
// then leaves a receipt in RECIBIDA, that is, accepted by the loopback authority but not yet
// authorized, which is the state the queue works on.
class SriQueueTest : public testing::InvoicingDesktopTest {
 protected:
  void SetUp() override {
    ConfigureIssuer();
    LoginAs("dueno", "Admin");
    customer_ = NewCustomer("1712345678", "Comercial Andina de Herramientas y Materiales de Construcción Cía. Ltda.");
  }

  // Returns the table and not the dialog; tests reach the dialog and its buttons through
  // list->window(). Rows arrive later from a background load, so callers wait for rowCount()
  // before reading cells.
  QTableWidget* OpenQueue() {
    ui_.openSriQueue();
    QDialog* dialog = WaitForDialog(QStringLiteral("sriQueueDialog"));
    return dialog != nullptr ? dialog->findChild<QTableWidget*>(QStringLiteral("sriQueueList")) : nullptr;
  }
  // Every cell of the row must have an item, since item() gives null for a cell that was never
  // filled.
  QStringList Row(QTableWidget* list, int row) {
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column) cells << list->item(row, column)->text();
    return cells;
  }
  // The creation time is moved back by the database clock, the one that also stamped the receipt,
  // so the age doesn't depend on the desktop's clock or time zone.
  void Age(std::int64_t sale, const std::string& age) {
    Run("UPDATE electronic_receipts SET created_at = now() - interval '" + age + "' WHERE transaction_id = " + S(sale));
  }
  std::string Number(std::int64_t sale) {
    return Scalar("SELECT transaction_number FROM transactions WHERE id = " + S(sale));
  }
  // The loopback authority is told its answers by access key, so a test can authorize one receipt
  // and leave its neighbour waiting.
  std::string Key(std::int64_t sale) {
    return Scalar("SELECT access_key FROM electronic_receipts WHERE transaction_id = " + S(sale));
  }

  std::int64_t customer_ = 0;
};

TEST_F(SriQueueTest, PendingReceiptsOfTheLastTwoDaysAreListedNewestFirst) {
  // Four receipts are made and two are listed. 47 hours falls inside the two days and 49 hours
  // outside, one hour on either side of the limit; the authorized one is left out for its status
  // and not its age.
  const std::int64_t old = ReceivedSale(customer_, "Venta de anteayer");
  Age(old, "47 hours");
  const std::int64_t too_old = ReceivedSale(customer_, "Venta antigua");
  Age(too_old, "49 hours");
  AuthorizedSale(customer_);
  const std::int64_t anonymous = ReceivedSale(std::nullopt, "Venta mostrador");  // invoiced to the final consumer

  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 2; }));
  QStringList header;
  for (int column = 0; column < list->columnCount(); ++column) header << list->horizontalHeaderItem(column)->text();
  EXPECT_EQ(header, (QStringList{"Fecha", "Nro. Doc", "Cliente", "Total", "Estado SRI"}));
  // In the desktop's local time.
  const QString created =
      QDateTime::fromSecsSinceEpoch(std::stoll(Scalar("SELECT floor(extract(epoch FROM created_at))::bigint FROM "
                                                      "electronic_receipts WHERE transaction_id = " + S(anonymous))))
          .toString(QStringLiteral("dd/MM HH:mm"));
  // The sale to the final consumer was created last, so it is row 0, and the one aged 47 hours is
  // row 1. The date is rebuilt from whole seconds since the epoch and formatted in local time, so
  // the comparison holds in any time zone.
  EXPECT_EQ(Row(list, 0), (QStringList{created, QString::fromStdString(Number(anonymous)), "CONSUMIDOR FINAL",
                                       "$26.45", "RECIBIDA"}));
  EXPECT_EQ(Row(list, 1)[1], QString::fromStdString(Number(old)));
  // Column 4 is the status, which carries an icon next to its text.
  EXPECT_FALSE(list->item(0, 4)->icon().isNull());
}

TEST_F(SriQueueTest, AForcedRunReportsTheAuthorizedAndReloads) {
  const std::int64_t first = ReceivedSale(customer_);
  ReceivedSale(customer_);
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 2; }));
  // Only this key gets an authorization. The other receipt has no verdict, so the run ends with
  // one processed and one pending.
  sri.AnswerFor(FakeSri::Service::kAuthorization, Key(first), Authorized());

  list->window()->findChild<QPushButton*>(QStringLiteral("forceSync"))->click();

  // The other receipt is still waiting for the authority's verdict.
  ASSERT_TRUE(WaitForMessage(QStringLiteral("Sincronización Incompleta")));
  // Both counts are in one text: one receipt processed, one still waiting. The pending one is what
  // makes the title "Incompleta" although nothing failed.
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Se procesaron 1 comprobantes.\n\n1 comprobante sigue "
                                                         "pendiente: el SRI aún no ha dado su respuesta. Se consultará "
                                                         "automáticamente cada 5 minutos."));
  // The authorized receipt leaves the list without the dialog being reopened.
  EXPECT_TRUE(WaitUntil([&] { return list->rowCount() == 1; }));
  EXPECT_EQ(Status(first), "AUTORIZADO");
}

// Forced while the five-minute run is still working: the person is told what that run did,
// never "Completa" over an empty result.
TEST_F(SriQueueTest, AForcedRunDuringTheBackgroundRunTellsThatRunsOutcome) {
  const std::int64_t waiting = ReceivedSale(customer_, "Venta en espera");
  // Made an hour older so that the other receipt is the newest and is asked about first. Otherwise
  // the held answer would not be the one that stops the run.
  Age(waiting, "1 hour");
  const std::int64_t held = ReceivedSale(customer_, "Venta por autorizar");  // the run asks about it first
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 2; }));
  // The authority keeps this answer back until Release(), so the background run stays inside its
  // first call for as long as the test needs.
  sri.AnswerFor(FakeSri::Service::kAuthorization, Key(held), Held(Authorized()));
  std::thread background([&] { (void)backend_.sri->ProcessBackgroundSync(base::Context::Background()); });
  // Waits until the background run has really reached the authority. A click before that could
  // start a run of its own, and the test would no longer cover the overlap.
  ASSERT_TRUE(sri.WaitForCalls(1));

  list->window()->findChild<QPushButton*>(QStringLiteral("forceSync"))->click();
  // The log line proves that the forced run is waiting for the other one. The result is kept and
  // asserted after the join: returning here with the thread still running would end the process,
  // because destroying a joinable std::thread calls std::terminate.
  const bool joined = WaitUntil(
      [&] { return LogText().find("Ya hay una sincronización en curso: se espera su resultado") != std::string::npos; });
  // The release must come before the join, since the thread can't finish while its answer is held.
  sri.Release();
  background.join();
  ASSERT_TRUE(joined);

  ASSERT_TRUE(WaitForMessage(QStringLiteral("Sincronización Incompleta")));
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Se procesaron 1 comprobantes.\n\n1 comprobante sigue "
                                                         "pendiente: el SRI aún no ha dado su respuesta. Se consultará "
                                                         "automáticamente cada 5 minutos."));
  for (const auto& shown : presenter_->seen) EXPECT_NE(shown.title, QStringLiteral("Sincronización Completa"));
  // One question for each of the two receipts, both from the background run. A forced run that
  // asked for itself would raise the count.
  EXPECT_EQ(sri.Calls().size(), 2u) << "the forced run asked nothing of its own";
  EXPECT_TRUE(WaitUntil([&] { return list->rowCount() == 1; }));
  EXPECT_EQ(Status(held), "AUTORIZADO");
  EXPECT_EQ(Status(waiting), "RECIBIDA");
}

TEST_F(SriQueueTest, AnEmptyQueueShowsOnlyTheHeaderAndARunOfNothingCountsZero) {
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  // An empty queue gives no change to wait for, so a fixed pause leaves time for an unwanted row
  // to appear.
  testing::Settle(200);
  EXPECT_EQ(list->rowCount(), 0);
  list->window()->findChild<QPushButton*>(QStringLiteral("forceSync"))->click();
  ASSERT_TRUE(WaitForMessage(QStringLiteral("Se procesaron 0 comprobantes.")));
}

// A run that could not send is no success: the person reads how many stayed and why.
TEST_F(SriQueueTest, AForcedRunThatCannotReachTheAuthoritySaysSo) {
  ReceivedSale(customer_);
  const std::int64_t unsent = ReceivedSale(customer_);
  // One receipt still waits for its verdict and this one has yet to be sent, so the run needs both
  // kinds of call to the authority.
  Run("UPDATE electronic_receipts SET sri_status = 'ERROR_RED' WHERE transaction_id = " + S(unsent));
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 2; }));
  // Cut off after the sales and the listing, because ReceivedSale() needs the authority to accept
  // each receipt.
  MakeAuthorityUnreachable();

  list->window()->findChild<QPushButton*>(QStringLiteral("forceSync"))->click();

  ASSERT_TRUE(WaitForMessage(QStringLiteral("Sincronización Incompleta")));
  // Both receipts count as not sent, whichever call they were waiting for, and the processed count
  // stays at 0.
  EXPECT_EQ(presenter_->seen.back().text,
            QStringLiteral("Se procesaron 0 comprobantes.\n\n2 comprobantes no se pudieron enviar: no se pudo conectar "
                           "con el SRI. Revise la conexión a Internet; se reintentará automáticamente cada 5 minutos."));
  // A failed run leaves both receipts in the queue for the next attempt.
  EXPECT_EQ(list->rowCount(), 2);
}

// After a forced run the transactions list shows the new statuses by itself.
TEST_F(SriQueueTest, AForcedRunUpdatesTheTransactionsList) {
  const std::int64_t sale = ReceivedSale(customer_);
  auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
  ui_.navList->setCurrentItem(items[0]);
  // The list pointer is tested first because the view is created when its navigation entry is
  // opened, and its rows load after that.
  ASSERT_TRUE(WaitUntil([&] { return ui_.transactionList && ui_.transactionList->model()->rowCount() == 1; }));
  // Reads the model afresh on every call, so the same lambda serves for the status before the run
  // and for the wait after it.
  const auto sri_cell = [&] {
    return ui_.transactionModel->index(0, TransactionTableModel::kSri).data(Qt::DisplayRole).toString();
  };
  ASSERT_EQ(sri_cell(), QStringLiteral("RECIBIDA"));
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 1; }));
  sri.AnswerFor(FakeSri::Service::kAuthorization, Key(sale), Authorized());

  list->window()->findChild<QPushButton*>(QStringLiteral("forceSync"))->click();

  // The only pending receipt was authorized, so nothing is left over and the title is "Completa".
  ASSERT_TRUE(WaitForMessage(QStringLiteral("Sincronización Completa")));
  EXPECT_TRUE(WaitUntil([&] { return sri_cell() == QStringLiteral("AUTORIZADO"); })) << sri_cell().toStdString();
}

TEST_F(SriQueueTest, ChoosingARowOpensItsVoucherAndTheRowCanBeChosenAgain) {
  const std::int64_t sale = ReceivedSale(customer_);
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 1; }));
  // The clicks below are aimed at coordinates inside the list, which needs a window that is really
  // on screen and laid out.
  ASSERT_TRUE(testing::WindowExposed(list->window()));

  // Two rounds on the same row. The selection is cleared once the voucher opens; if the row stayed
  // selected, choosing it again would not count as a change.
  for (int time = 0; time < 2; ++time) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 1)).center());
    QDialog* voucher = WaitForDialog(QStringLiteral("voucherDialog"));
    ASSERT_NE(voucher, nullptr) << time;
    EXPECT_TRUE(list->selectedItems().isEmpty());
    auto* number = voucher->findChild<QWidget*>(QStringLiteral("voucherHeader"));
    ASSERT_NE(number, nullptr);
    // The voucher is closed and the events are left to settle, so the next round waits for a new
    // dialog and not this one.
    Dismiss(voucher);
    testing::Settle();
  }
  // The voucher's actions reload the queue: a retry that authorizes empties it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 1)).center());
  QDialog* voucher = WaitForDialog(QStringLiteral("voucherDialog"));
  ASSERT_NE(voucher, nullptr);
  sri.QueueAuthorization({Authorized()});
  Button(voucher, "syncButton")->click();
  QDialog* verdict = WaitForDialog(QStringLiteral("sriVerdict"));
  ASSERT_NE(verdict, nullptr);
  // The verdict is closed first; the queue behind it must then lose its row, though it was opened
  // before the retry.
  Dismiss(verdict);
  EXPECT_TRUE(WaitUntil([&] { return list->rowCount() == 0; }));
  EXPECT_EQ(Status(sale), "AUTORIZADO");
}

TEST_F(SriQueueTest, TheToolsMenuOpensTheQueue) {
  auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
  ui_.navList->setCurrentItem(items[0]);
  auto* menu = ui_.mainWindow->findChild<QMenu*>(QStringLiteral("toolsMenu"));
  ASSERT_NE(menu, nullptr);
  // The entry is found by its visible text. If the text changes, nothing is triggered and the
  // missing dialog fails the test below.
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("Cola SRI")) action->trigger();
  }
  QDialog* queue = WaitForDialog(QStringLiteral("sriQueueDialog"));
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->windowTitle(), QStringLiteral("Cola de Procesamiento SRI"));
  EXPECT_EQ(queue->size(), QSize(800, 500));
}

// A voided sale's invoice left by the network is never sent: the row says why, and a forced
// run only asks the authority about its key.
TEST_F(SriQueueTest, AVoidedSalesInvoiceIsListedWithItsReasonAndNeverSent) {
  const std::int64_t voided = ReceivedSale(customer_, "Venta anulada");
  Run("UPDATE electronic_receipts SET sri_status = 'ERROR_RED' WHERE transaction_id = " + S(voided));
  // Voided through the repository inside a transaction and not with a plain UPDATE, so the sale
  // gets whatever state the application itself gives a voided one.
  ASSERT_TRUE(backend_.uow->RunInTransaction(base::Context::Background(), [&](domain::UnitOfWork& tx) {
    return tx.Transactions().VoidTransaction(base::Context::Background(), voided, domain::User{});
  }));
  const std::int64_t live = ReceivedSale(customer_, "Venta viva");
  Run("UPDATE electronic_receipts SET sri_status = 'ERROR_RED' WHERE transaction_id = " + S(live));
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 2; }));
  // The position is looked up by document number and not assumed. With two rows, 1 - held_row is
  // always the other one.
  const int held_row = Row(list, 0)[1] == QString::fromStdString(Number(voided)) ? 0 : 1;
  EXPECT_EQ(Row(list, held_row)[4], QStringLiteral("ERROR_RED · Venta anulada: no se envía; revísela"));
  EXPECT_EQ(Row(list, 1 - held_row)[4], QStringLiteral("ERROR_RED"));
  ASSERT_TRUE(testing::WindowExposed(list->window()));
  testing::Settle(50);
  EXPECT_TRUE(testing::SaveScreen(list->window(), QStringLiteral("sri_queue_held")));
  // Creating the two sales already used the reception service. The reset comes before the new
  // answer is set, so the calls counted below belong to the forced run.
  sri.Reset();
  sri.AnswerFor(FakeSri::Service::kReception, Key(live), application::service::testing::Received());

  list->window()->findChild<QPushButton*>(QStringLiteral("forceSync"))->click();

  ASSERT_TRUE(WaitUntil([&] { return Status(live) == "RECIBIDA"; }));
  // The status can change while the run is still working. Its closing message shows that it has
  // ended, and only then is the number of calls final.
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->seen.empty(); }));
  const auto sent = sri.Calls(FakeSri::Service::kReception);
  // One reception call, with the live sale's key, proves that the voided invoice was not sent; its
  // status stays ERROR_RED.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().key, Key(live));
  EXPECT_EQ(Status(voided), "ERROR_RED");
}

TEST_F(SriQueueTest, PictureOfTheQueue) {
  // The picture holds a row for each of four statuses: RECIBIDA, ERROR_RED, EN PROCESO and
  // PENDIENTE. The wait for four rows also confirms that all of them are listed.
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  ReceivedSale(customer_, "Venta a crédito");
  const std::int64_t stuck = ReceivedSale(customer_, "Venta sin red");
  Run("UPDATE electronic_receipts SET sri_status = 'ERROR_RED' WHERE transaction_id = " + S(stuck));
  const std::int64_t processing = ReceivedSale(std::nullopt, "Venta mostrador");
  Run("UPDATE electronic_receipts SET sri_status = 'EN PROCESO' WHERE transaction_id = " + S(processing));
  const std::int64_t pending = ReceivedSale(customer_, "Venta pendiente");
  Run("UPDATE electronic_receipts SET sri_status = 'PENDIENTE' WHERE transaction_id = " + S(pending));
  QTableWidget* list = OpenQueue();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 4; }));
  ASSERT_TRUE(testing::WindowExposed(list->window()));
  testing::Settle(50);
  EXPECT_TRUE(testing::SaveScreen(list->window(), QStringLiteral("sri_queue")));
}

}  // namespace
}  // namespace sorlen::ui
