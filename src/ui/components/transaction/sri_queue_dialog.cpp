/*
 * Fills a table from the receipt queue, starts a forced synchronisation and opens the details of a
 * clicked row. Show() builds the widgets before it starts the first load. Later reloads come from
 * the button, a status announcement, a forced run that changed nothing or the details dialog's
 * callback, and they all pass through LoadData(), which replaces data_ and has FillList() redraw
 * the table from it. Row numbers serve as indexes into data_, so the two must change together.
 * Callbacks either share ownership of this object or check a weak pointer before using it.
 */
#include "ui/components/transaction/sri_queue_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <chrono>

#include "base/clock.h"
#include "ui/components/custom_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/importance.h"
#include "ui/components/long_running_operation.h"
#include "ui/components/plain_tool_tip.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/transaction/details_dialog.h"
#include "ui/components/transaction/receipt_rules.h"
#include "ui/components/transaction/receipt_status_feed.h"
#include "ui/components/transaction/sync_report.h"
#include "ui/components/transaction/voucher_content.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::transaction {

namespace {

// Limits the queue read and the loading of a clicked receipt; the forced run goes by the token of
// its long-running operation instead.
constexpr std::chrono::seconds kQueueTimeout{5};
// The order must match the header labels in BuildContent(). kColumnCount stays last so that it
// equals the number of columns, 5.
enum Column { kDate, kNumber, kClient, kTotal, kStatus, kColumnCount };

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SriQueueDialog::SriQueueDialog(QWidget* parent, std::shared_ptr<SriService> sri_service,
                               std::shared_ptr<TransactionService> tx_service)
    : parent_(parent), sri_service_(std::move(sri_service)), tx_service_(std::move(tx_service)) {}

void SriQueueDialog::Show() {
  QDialog* dialog = NewCustomDialog(QStringLiteral("Cola de Procesamiento SRI"), BuildContent(),
                                    QStringLiteral("Cerrar"), parent_);
  dialog->setObjectName(QStringLiteral("sriQueueDialog"));
  // The empty handler exists for its capture: the connection holds a shared pointer to this object
  // until the dialog is destroyed. Without it the object could die as soon as the caller let go of
  // its pointer, and the buttons would find nothing to call.
  QObject::connect(dialog, &QObject::destroyed, [self = shared_from_this()] {});
  // With the dialog as context, the connection ends when the dialog does, so later announcements
  // no longer trigger a load.
  QObject::connect(&ReceiptStatuses(), &ReceiptStatusFeed::changed, dialog, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->LoadData();
  });
  dialog_ = dialog;
  dialog->resize(800, 500);
  // BuildContent() must have run by now, because it sets list_ and FillList() does nothing without
  // it.
  LoadData();
  Presenter().Open(dialog);
}

QWidget* SriQueueDialog::BuildContent() {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(8);

  auto* toolbar = new QHBoxLayout();
  auto* reload = new QPushButton(BundledIcon(QStringLiteral("refresh")), QStringLiteral("Recargar"), content);
  reload->setObjectName(QStringLiteral("reloadQueue"));
  auto* force = new QPushButton(content->style()->standardIcon(QStyle::SP_MediaPlay),
                                QStringLiteral("Forzar Sincronización"), content);
  force->setObjectName(QStringLiteral("forceSync"));
  SetImportance(force, Importance::kHigh);
  // The widgets' handlers own nothing: the object's life hangs on the capture in Show(), and a
  // click that finds it gone is ignored.
  const std::weak_ptr<SriQueueDialog> weak = weak_from_this();
  QObject::connect(reload, &QPushButton::clicked, reload, [weak] {
    if (auto self = weak.lock()) self->LoadData();
  });
  QObject::connect(force, &QPushButton::clicked, force, [weak] {
    if (auto self = weak.lock()) self->ForceSync();
  });
  toolbar->addWidget(reload);
  toolbar->addWidget(force);
  toolbar->addStretch(1);
  auto* note = new QLabel(QStringLiteral("El sistema verifica automáticamente cada 5 minutos."), content);
  QFont italic = note->font();
  italic.setItalic(true);
  note->setFont(italic);
  toolbar->addWidget(note);
  layout->addLayout(toolbar);

  auto* list = new QTableWidget(0, kColumnCount, content);
  list->setObjectName(QStringLiteral("sriQueueList"));
  list->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Nro. Doc"), QStringLiteral("Cliente"),
                                   QStringLiteral("Total"), QStringLiteral("Estado SRI")});
  QFont bold = list->horizontalHeader()->font();
  bold.setBold(true);
  list->horizontalHeader()->setFont(bold);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // This form sets the mode of every column, so the two per-column calls must come after it or
  // they would be overwritten.
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  list->horizontalHeader()->setSectionResizeMode(kDate, QHeaderView::ResizeToContents);
  list->horizontalHeader()->setSectionResizeMode(kNumber, QHeaderView::ResizeToContents);
  list->horizontalHeader()->setMinimumSectionSize(110);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(32);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setTextElideMode(Qt::ElideRight);
  list->setWordWrap(false);
  list->setShowGrid(false);
  list->setAlternatingRowColors(true);
  QObject::connect(list, &QTableWidget::cellClicked, list, [weak](int row, int) {
    if (auto self = weak.lock()) self->ChooseRow(row);
  });
  list_ = list;
  layout->addWidget(list, 1);
  return content;
}

void SriQueueDialog::FillList() {
  // The QPointer turns null when the table is destroyed, which can happen while a load is still
  // under way.
  if (!list_) return;
  // Deletes the old cells but keeps the headers; the new row count then adds or drops rows to fit
  // data_.
  list_->clearContents();
  list_->setRowCount(static_cast<int>(data_.size()));
  for (int row = 0; row < static_cast<int>(data_.size()); ++row) {
    const domain::ReceiptSummary& receipt = data_[static_cast<size_t>(row)];
    list_->setItem(row, kDate, new QTableWidgetItem(Text(base::FormatLocal(receipt.CreatedAt, "%d/%m %H:%M"))));
    list_->setItem(row, kNumber, new QTableWidgetItem(Text(receipt.TransactionNumber)));
    auto* client = new QTableWidgetItem(Text(receipt.ClientName));
    client->setToolTip(PlainToolTip(client->text()));
    list_->setItem(row, kClient, client);
    list_->setItem(row, kTotal, new QTableWidgetItem(Money(receipt.Amount)));
    auto* status =
        new QTableWidgetItem(BundledIcon(QueueStatusIcon(receipt.SRIStatus)), Text(receipt.SRIStatus));
    if (receipt.Held != domain::InvoiceBar::kNone) {
      // No run sends it: the row says why, and the person opens it to look.
      status->setIcon(BundledIcon(QStringLiteral("warning")));
      status->setText(Text(receipt.SRIStatus + " · " + domain::HeldInvoiceReason(receipt.Held)));
    }
    // Set after the hold reason has been added, so the tip shows the whole text even where the
    // cell cuts it off.
    status->setToolTip(PlainToolTip(status->text()));
    list_->setItem(row, kStatus, status);
  }
}

void SriQueueDialog::LoadData() {
  LoadLatestInWorker(
      parent_.data(), loads_,
      [sri = sri_service_] { return sri->GetPendingQueue(base::Context::Background().WithTimeout(kQueueTimeout)); },
      [self = shared_from_this()](base::Result<std::vector<domain::ReceiptSummary>> loaded) {
        // After a failed load data_ and the rows stay as they were, so clicks on the old rows
        // still find their receipts.
        if (!loaded) {
          ShowError(self->parent_, loaded.error());
          return;
        }
        // Replaced together with the rows, since ChooseRow() looks up the clicked row number in
        // data_.
        self->data_ = std::move(*loaded);
        self->FillList();
      });
}

void SriQueueDialog::ForceSync() {
  // The operation can return only a status, so the counts travel in this shared object: the
  // operation fills it and the completion handler reads it.
  auto summary = std::make_shared<domain::ReceiptSyncSummary>();
  HandleLongRunningOperation(
      parent_, QStringLiteral("Procesando Cola SRI..."),
      [sri = sri_service_, summary](const base::Context& token) -> base::Status {
        auto synced = sri->ProcessBackgroundSync(token);
        if (!synced) return base::Fail(synced.error());
        *summary = *synced;
        return {};
      },
      [self = shared_from_this(), summary] {
        const SyncReport report = ForcedSyncReport(*summary);
        ShowInformation(self->parent_, report.title, report.text);
        // The queue reloads with everything else that shows statuses.
        if (summary->Changed > 0) {
          // This comes back to LoadData() through the connection made in Show(), so a direct call
          // here as well would load the queue twice. With no change nothing is announced, and the
          // other branch reloads the list itself.
          ReceiptStatuses().Announce();
        } else {
          self->LoadData();
        }
      });
}

void SriQueueDialog::ChooseRow(int row) {
  // Takes the highlight off again, as a click opens the receipt rather than leaving it selected.
  if (list_) list_->clearSelection();
  if (row < 0 || row >= static_cast<int>(data_.size())) return;
  // The ID is copied out before the worker starts, because a reload may replace data_ while the
  // transaction is being read.
  const std::int64_t transaction_id = data_[static_cast<size_t>(row)].TransactionID;
  // The result is addressed to the parent window, not to this dialog, and the captured `self`
  // keeps this object alive until it has been handled.
  QPointer<QObject> receiver = parent_.data();
  RunInWorker([self = shared_from_this(), receiver, transaction_id] {
    auto loaded = self->tx_service_->GetTransactionByID(
        base::Context::Background().WithTimeout(kQueueTimeout), transaction_id,
        domain::ApplyOptions<domain::TransactionOptions>({domain::WithAllRelations}));
    RunOnUiThread(receiver, [self, loaded = std::move(loaded)] {
      if (!loaded) {
        ShowError(self->parent_, loaded.error());
        return;
      }
      // The details dialog gets only a weak pointer, so its callback reloads the queue while this
      // object exists and does not prolong its life.
      const std::weak_ptr<SriQueueDialog> weak = self;
      NewDetailsDialog(self->parent_, loaded->ID, self->tx_service_, self->sri_service_, [weak] {
        if (auto queue = weak.lock()) queue->LoadData();
      })->Show();
    });
  });
}

std::shared_ptr<SriQueueDialog> NewSriQueueDialog(QWidget* parent, std::shared_ptr<SriService> sri_service,
                                                  std::shared_ptr<TransactionService> tx_service) {
  // Show() and the loads call shared_from_this(), which throws on an object that no shared_ptr
  // owns, so an instance must not live on the stack or in a unique_ptr.
  return std::make_shared<SriQueueDialog>(parent, std::move(sri_service), std::move(tx_service));
}

}  // namespace sorlen::ui::components::transaction
