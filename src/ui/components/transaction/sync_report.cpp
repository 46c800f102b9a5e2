/*
 * Turns the counts of a synchronisation run into Spanish text. SyncProblems() writes a paragraph
 * for each of the unreachable, failed and refused counts above zero; ForcedSyncReport() puts the
 * authorized and undecided receipts before them and picks the title. Undecided receipts are not a
 * problem to SyncProblems(), which returns empty text when there is nothing else to tell.
 */
#include "ui/components/transaction/sync_report.h"

#include <QStringList>

namespace sorlen::ui::components::transaction {

namespace {

QString Counted(int count, const QString& one, const QString& many) {
  // `one` is complete as written, while `many` needs a %1: 1 gives "1 comprobante ...", 3 gives "3
  // comprobantes ...".
  return count == 1 ? one : many.arg(count);
}

}  // namespace

QString SyncProblems(const domain::ReceiptSyncSummary& summary) {
  QStringList problems;
  if (summary.Unreachable > 0) {
    problems << Counted(summary.Unreachable, QStringLiteral("1 comprobante no se pudo enviar"),
                        QStringLiteral("%1 comprobantes no se pudieron enviar")) +
                    QStringLiteral(": no se pudo conectar con el SRI. Revise la conexión a Internet; se reintentará "
                                   "automáticamente cada 5 minutos.");
  }
  if (summary.Failed > 0) {
    problems << Counted(summary.Failed, QStringLiteral("1 comprobante no se pudo sincronizar"),
                        QStringLiteral("%1 comprobantes no se pudieron sincronizar")) +
                    QStringLiteral(" por un error del SRI o del sistema (el detalle está en el registro de errores); "
                                   "se reintentará automáticamente cada 5 minutos.");
  }
  if (summary.Refused > 0) {
    problems << Counted(summary.Refused,
                        QStringLiteral("1 comprobante fue rechazado por el SRI: ábralo desde la lista de "
                                       "transacciones para corregirlo y volver a emitirlo."),
                        QStringLiteral("%1 comprobantes fueron rechazados por el SRI: ábralos desde la lista de "
                                       "transacciones para corregirlos y volver a emitirlos."));
  }
  // The blank line falls only between paragraphs, and no problems give the empty string that
  // ForcedSyncReport() tests for.
  return problems.join(QStringLiteral("\n\n"));
}

SyncReport ForcedSyncReport(const domain::ReceiptSyncSummary& summary) {
  // Counts authorized receipts only: with 3 authorized and 2 undecided it says 3, and the 2 get
  // their own paragraph.
  QString text = QStringLiteral("Se procesaron %1 comprobantes.").arg(summary.Authorized);
  if (summary.Undecided > 0) {
    text += QStringLiteral("\n\n") +
            Counted(summary.Undecided,
                    QStringLiteral("1 comprobante sigue pendiente: el SRI aún no ha dado su respuesta. Se "
                                   "consultará automáticamente cada 5 minutos."),
                    QStringLiteral("%1 comprobantes siguen pendientes: el SRI aún no ha dado su respuesta. Se "
                                   "consultarán automáticamente cada 5 minutos."));
  }
  if (const QString problems = SyncProblems(summary); !problems.isEmpty()) text += QStringLiteral("\n\n") + problems;
  // The title follows NotSynced(), not the paragraphs added above, so a new kind of count has to
  // be considered in both.
  return {summary.NotSynced() > 0 ? QStringLiteral("Sincronización Incompleta") : QStringLiteral("Sincronización Completa"),
          text};
}

}  // namespace sorlen::ui::components::transaction
