// The work each opening of the main window starts without being asked: the first-run prompt
// for the invoicing set-up, the recurring transactions that fell due, and the periodic
// synchronisation of pending receipts.
#include <QDialog>
#include <QTimer>
#include <chrono>

#include "ui/components/custom_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/entry_dialog.h"
#include "ui/components/transaction/receipt_status_feed.h"
#include "ui/components/transaction/sync_report.h"
#include "ui/components/ui_thread.h"
#include "ui/notifications.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

constexpr std::chrono::seconds kSyncTimeout{60};

}  // namespace

void UI::startBackgroundTasks() {
  QPointer<QWidget> window = mainWindow;
  QTimer::singleShot(firstRunPromptDelay, window.data(), [this, window] { promptFirstRunConfiguration(window); });
  loadAccountsForSummary();
  processRecurrences();
  lastSyncProblems.clear();  // the one logging in has not been told yet
  if (!syncTicker) {
    auto* ticker = new QTimer(this);
    ticker->setObjectName(QStringLiteral("receiptSyncTicker"));
    ticker->setInterval(syncPeriod);
    connect(ticker, &QTimer::timeout, this, [this] { syncReceipts(); });
    ticker->start();
    syncTicker = ticker;
    // Whoever changed receipt statuses, the list shows them.
    connect(&components::transaction::ReceiptStatuses(), &components::transaction::ReceiptStatusFeed::changed, this,
            [this] { reloadCurrentPage(); });
  }
}

// `window` is the main window of the login that asked: after a logout it no longer is.
void UI::promptFirstRunConfiguration(QPointer<QWidget> window) {
  auto issuers = services.IssuerService;
  QPointer<UI> self = this;
  components::RunInWorker([this, self, issuers, window] {
    auto issuer = issuers->GetIssuerConfig(base::Context::Background());
    if (!issuer || *issuer) return;
    components::RunOnUiThread(QPointer<QObject>(window.data()), [this, self, window] {
      if (!self || !currentUser || mainWindow != window) return;
      if (currentUser->Role != "Admin") {
        components::ShowInformation(
            window, QStringLiteral("Configuración Pendiente"),
            QStringLiteral("El sistema aún no está configurado para facturación electrónica.\nPor favor, solicita a un "
                           "administrador que configure los datos de la empresa."));
        return;
      }
      auto* dialog = new components::EntryDialog(window);
      QPointer<components::EntryDialog> shown = dialog;
      components::SetCustomDialogContent(dialog, QStringLiteral("Bienvenido a Sorlen - Configuración Inicial"),
                                         makeSriConfigTab([shown] {
                                           if (shown) shown->MarkSaved();
                                         }),
                                         QStringLiteral("Cerrar"));
      // Escape, the close button and "Cerrar" ask before dropping a typed RUC or name.
      dialog->AskBeforeDiscarding();
      dialog->setObjectName(QStringLiteral("firstRunConfiguration"));
      dialog->resize(850, 700);
      components::Presenter().Open(dialog);
      components::ShowInformation(
          dialog, QStringLiteral("Primeros Pasos"),
          QStringLiteral("Para comenzar a facturar, por favor configura los datos de tu empresa y firma electrónica."));
    });
  });
}

void UI::processRecurrences() {
  if (!currentUser) return;
  auto recurring = services.RecurService;
  auto logger = errorLogger;
  QPointer<QObject> receiver = this;
  components::RunInWorker([recurring, logger, receiver, user = *currentUser] {
    auto generated = recurring->ProcessPendingRecurrences(base::Context::Background(), user);
    if (!generated) logger->Printf("Failed to process recurring transactions: %s", generated.error().Message());
    const int count = generated.value_or(0);
    if (count <= 0) return;
    components::RunOnUiThread(receiver, [count] {
      Notifier().Info(QStringLiteral("Transacciones Recurrentes"),
                      QStringLiteral("Se han generado %1 transacciones automáticas pendientes.").arg(count));
    });
  });
}

// A tick while a run is still going, or with nobody logged in, does nothing. Receipts left
// pending are told once: the same problems again at the next tick are not repeated.
void UI::syncReceipts() {
  if (!currentUser || syncRunning) return;
  syncRunning = true;
  auto sri = services.SriService;
  auto logger = errorLogger;
  QPointer<QObject> receiver = this;
  components::RunInWorker([this, sri, logger, receiver] {
    auto synced = sri->ProcessBackgroundSync(base::Context::Background().WithTimeout(kSyncTimeout));
    if (!synced) logger->Printf("SRI Sync Error: %s", synced.error().Message());
    const domain::ReceiptSyncSummary summary = synced.value_or(domain::ReceiptSyncSummary{});
    components::RunOnUiThread(receiver, [this, summary] {
      syncRunning = false;
      // A forced run that shared this one reports it itself, authorizations and problems.
      if (summary.Authorized > 0 && !summary.Shared) {
        Notifier().Success(QStringLiteral("Facturación Electrónica"),
                           QStringLiteral("%1 comprobantes han sido autorizados por el SRI.").arg(summary.Authorized));
      }
      const QString problems = components::transaction::SyncProblems(summary);
      if (!problems.isEmpty() && problems != lastSyncProblems && !summary.Shared) {
        Notifier().Warning(QStringLiteral("Facturación Electrónica"), problems);
      }
      lastSyncProblems = problems;
      if (summary.Changed > 0) components::transaction::ReceiptStatuses().Announce();
    });
  });
}

}  // namespace sorlen::ui
