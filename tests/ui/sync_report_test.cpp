/*
 * Checks the Spanish title and text reported for a forced receipt synchronisation. Each table row
 * turns a set of counts into a summary, passes it to ForcedSyncReport and compares both strings
 * exactly, so a changed word or line break fails. The closing checks cover SyncProblems, which
 * must return nothing when the counts hold only authorized or only undecided receipts.
 */
#include "ui/components/transaction/sync_report.h"

#include <gtest/gtest.h>

namespace sorlen::ui::components::transaction {
namespace {

// The parameters are all ints, so swapped arguments still compile. Summary(2, 0, 1, 0, 3) means
// two authorized, one unreachable and three undecided.
domain::ReceiptSyncSummary Summary(int authorized, int refused, int unreachable, int failed, int undecided = 0) {
  domain::ReceiptSyncSummary summary;
  summary.Undecided = undecided;
  summary.Authorized = authorized;
  summary.Refused = refused;
  summary.Unreachable = unreachable;
  summary.Failed = failed;
  return summary;
}

TEST(SyncReportTest, CompleteOnlyWhenNothingStayedPendingAndEveryCauseIsTold) {
  // These endings read the same for one receipt or several; only the words before them change with
  // the number.
  const QString unreachable = QStringLiteral(
      ": no se pudo conectar con el SRI. Revise la conexión a Internet; se reintentará automáticamente cada 5 minutos.");
  const QString failed = QStringLiteral(
      " por un error del SRI o del sistema (el detalle está en el registro de errores); se reintentará "
      "automáticamente cada 5 minutos.");
  struct Case {
    domain::ReceiptSyncSummary summary;
    QString title;
    QString text;
  };
  // An undecided, unreachable or failed receipt makes the title "Incompleta"; refused ones alone
  // leave it "Completa". The first sentence counts authorized receipts, so two refused still give
  // "Se procesaron 0". Paragraphs follow in a fixed order: undecided, unreachable, failed,
  // refused, and a zero count adds none.
  const Case kCases[] = {
      {Summary(0, 0, 0, 0), "Sincronización Completa", "Se procesaron 0 comprobantes."},
      {Summary(2, 0, 0, 0), "Sincronización Completa", "Se procesaron 2 comprobantes."},
      {Summary(0, 0, 1, 0), "Sincronización Incompleta",
       "Se procesaron 0 comprobantes.\n\n1 comprobante no se pudo enviar" + unreachable},
      {Summary(1, 0, 3, 2), "Sincronización Incompleta",
       "Se procesaron 1 comprobantes.\n\n3 comprobantes no se pudieron enviar" + unreachable +
           "\n\n2 comprobantes no se pudieron sincronizar" + failed},
      {Summary(0, 1, 0, 1), "Sincronización Incompleta",
       "Se procesaron 0 comprobantes.\n\n1 comprobante no se pudo sincronizar" + failed +
           "\n\n1 comprobante fue rechazado por el SRI: ábralo desde la lista de transacciones para corregirlo y "
           "volver a emitirlo."},
      {Summary(0, 2, 0, 0), "Sincronización Completa",
       "Se procesaron 0 comprobantes.\n\n2 comprobantes fueron rechazados por el SRI: ábralos desde la lista de "
       "transacciones para corregirlos y volver a emitirlos."},
      // Receipts the authority has yet to decide on ("PENDIENTE", "RECIBIDA", "EN PROCESO").
      {Summary(0, 0, 0, 0, 1), "Sincronización Incompleta",
       "Se procesaron 0 comprobantes.\n\n1 comprobante sigue pendiente: el SRI aún no ha dado su respuesta. Se "
       "consultará automáticamente cada 5 minutos."},
      {Summary(2, 0, 1, 0, 3), "Sincronización Incompleta",
       "Se procesaron 2 comprobantes.\n\n3 comprobantes siguen pendientes: el SRI aún no ha dado su respuesta. Se "
       "consultarán automáticamente cada 5 minutos.\n\n1 comprobante no se pudo enviar" + unreachable},
  };
  for (const Case& c : kCases) {
    const SyncReport report = ForcedSyncReport(c.summary);
    // Comparing as std::string lets gtest print readable text when a row fails.
    EXPECT_EQ(report.title.toStdString(), c.title.toStdString()) << c.text.toStdString();
    EXPECT_EQ(report.text.toStdString(), c.text.toStdString());
  }
  EXPECT_TRUE(SyncProblems(Summary(5, 0, 0, 0)).isEmpty());
  // Waiting for a verdict needs nothing of the person: the five-minute notification leaves it out.
  EXPECT_TRUE(SyncProblems(Summary(0, 0, 0, 0, 4)).isEmpty());
}

}  // namespace
}  // namespace sorlen::ui::components::transaction
