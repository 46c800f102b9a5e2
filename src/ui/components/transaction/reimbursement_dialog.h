#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/date.h"
#include "base/error.h"
#include "domain/reimbursement.h"
#include "ui/components/field_refusal.h"
#include "ui/components/form_dialog.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace sorlen::ui::components {
class LatinDateEntry;
}

namespace sorlen::ui::components::transaction {

// What the reimbursement form holds when "Agregar" is pressed.
struct ReimbursementInput {
  QString id_type;        // "RUC (04)", "Cédula (05)", "Pasaporte (06)"
  QString provider_type;  // "Persona Natural (01)", "Sociedad (02)"
  std::string id_number;
  std::string establishment;
  std::string emission_point;
  std::string sequential;
  std::string authorization;
  std::optional<base::Date> issue_date;
  std::string base0;
  std::string base15;
};

// The field of the reimbursement form that a refusal is about.
enum class ReimbursementField { kIdNumber, kAuthorization, kIssueDate, kBase0, kBase15 };

// A supplier document reimbursed through the sale: a base that is not a number counts as 0;
// the VAT is 15 % of the 15 % base, to the cent.
Checked<domain::Reimbursement, ReimbursementField> BuildReimbursement(const ReimbursementInput& input);

// The form of one reimbursed supplier invoice of an intermediary's sale.
class ReimbursementDialog : public std::enable_shared_from_this<ReimbursementDialog> {
 public:
  using OnSave = std::function<void(const domain::Reimbursement&)>;

  ReimbursementDialog(QWidget* parent, OnSave on_save);

  void Show();

  FormDialog* Form() const { return form_; }
  QComboBox* IdTypeSelect() const { return id_type_; }
  QLineEdit* IdNumberEntry() const { return id_number_; }
  QComboBox* ProviderTypeSelect() const { return provider_type_; }
  QLineEdit* EstablishmentEntry() const { return establishment_; }
  QLineEdit* EmissionPointEntry() const { return emission_point_; }
  QLineEdit* SequentialEntry() const { return sequential_; }
  QLineEdit* AuthorizationEntry() const { return authorization_; }
  LatinDateEntry* IssueDate() const { return issue_date_; }
  QLineEdit* Base0Entry() const { return base0_; }
  QLineEdit* Base15Entry() const { return base15_; }

 private:
  void ConfigureWidgets();
  void BuildForm();
  void Submit(std::shared_ptr<FormReturn> back);
  QWidget* Widget(ReimbursementField field) const;

  QPointer<QWidget> parent_;
  OnSave on_save_;
  QPointer<FormDialog> form_;
  QComboBox* id_type_ = nullptr;
  QLineEdit* id_number_ = nullptr;
  QComboBox* provider_type_ = nullptr;
  QLineEdit* establishment_ = nullptr;
  QLineEdit* emission_point_ = nullptr;
  QLineEdit* sequential_ = nullptr;
  QLineEdit* authorization_ = nullptr;
  LatinDateEntry* issue_date_ = nullptr;
  QLineEdit* base0_ = nullptr;
  QLineEdit* base15_ = nullptr;
};

std::shared_ptr<ReimbursementDialog> NewReimbursementDialog(QWidget* parent, ReimbursementDialog::OnSave on_save);

}  // namespace sorlen::ui::components::transaction
