#pragma once

#include <QString>

#include "domain/read_models.h"

namespace sorlen::ui::components::transaction {

// What a synchronisation run tells the person.
struct SyncReport {
  QString title;
  QString text;
};

// What went wrong in a run, one paragraph per cause, each saying what to do; empty when
// every receipt went through.
QString SyncProblems(const domain::ReceiptSyncSummary& summary);

// The forced run's message: "Sincronización Completa" only when no receipt stayed pending,
// not even one the authority has yet to decide, otherwise "Sincronización Incompleta"; either
// with "Se procesaron %d comprobantes.", the receipts still waiting for the authority and the
// run's problems.
SyncReport ForcedSyncReport(const domain::ReceiptSyncSummary& summary);

}  // namespace sorlen::ui::components::transaction
