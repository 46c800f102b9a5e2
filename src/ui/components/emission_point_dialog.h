#pragma once

#include <QDialog>
#include <QPointer>
#include <QTableWidget>
#include <memory>
#include <vector>

#include "domain/emission_point.h"
#include "ui/components/emission_point_service.h"
#include "ui/components/sequence_edit.h"

class QLineEdit;

namespace sorlen::ui::components {

class FormReturn;

inline constexpr const char* kPointsRequired =
    "Para gestionar secuenciales, primero debe guardar los 'Datos Legales' en la pestaña anterior y 'Código "
    "Establecimiento' y 'Punto de Emisión' en esta pestaña.\n\nUna vez guardados, el sistema habilitará sus puntos "
    "de emisión automáticamente.";
inline constexpr const char* kPointsReloadFailed =
    "Para gestionar secuenciales, primero debe guardar los 'Datos Legales' y 'Códigos de Emisión' en la pestaña "
    "anterior.";

// The emission points of the active issuer with their sequence numbers, and the editor that
// corrects them after a migration from other software. Its service calls run on the UI thread
// without a deadline: they are short reads and writes of one table.
class EmissionPointDialog : public std::enable_shared_from_this<EmissionPointDialog> {
 public:
  EmissionPointDialog(QWidget* window, std::shared_ptr<EmissionPointService> service);

  // Loads the points and opens the list; with no point only "Configuración Requerida" shows.
  void Show();

  QDialog* Dialog() const { return dialog_; }
  QTableWidget* List() const { return list_; }
  const std::vector<domain::EmissionPoint>& Points() const { return points_; }

 private:
  QWidget* BuildContent();
  void FillList();
  void EditPoint(int row);
  // The two entries of an open sequence editor.
  struct SequenceEntries {
    QLineEdit* current;
    QLineEdit* initial;
  };

  void Save(const SequenceEntries& entries, const domain::EmissionPoint& before, std::shared_ptr<FormReturn> back);
  void PerformUpdate(const SequenceEdit& edit, const domain::EmissionPoint& before, std::shared_ptr<FormReturn> back);
  void RefreshData();

  QPointer<QWidget> window_;
  std::shared_ptr<EmissionPointService> service_;
  std::vector<domain::EmissionPoint> points_;
  QPointer<QDialog> dialog_;
  QPointer<QTableWidget> list_;
};

std::shared_ptr<EmissionPointDialog> NewEmissionPointDialog(QWidget* window,
                                                            std::shared_ptr<EmissionPointService> service);

}  // namespace sorlen::ui::components
