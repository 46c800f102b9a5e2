/*
 * Declares the first-run form, its fixed texts and its factory. The field and button pointers are
 * null until Show builds the widgets, and the accessors hand out those same raw pointers. Qt
 * parents under the given window own the widgets, so the pointers are good only while that content
 * exists.
 */
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "application/uivalidators/ui_validator.h"
#include "logging/logger.h"
#include "ui/components/user/user_service.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace sorlen::ui::components {
class ValidatedForm;
}

namespace sorlen::ui::components::user {

inline constexpr const char* kFixFormErrors = "por favor corrige los errores en el formulario";
inline constexpr const char* kAdminCreated = "Usuario administrador creado.";

// The first-run form: fills the first-run window and creates the first administrator.
class RegistrationDialog : public std::enable_shared_from_this<RegistrationDialog> {
 public:
  // The service comes before the logger here, while the edit and delete dialogs take the logger
  // first.
  RegistrationDialog(QWidget* window, std::shared_ptr<UserService> user_service,
                     std::shared_ptr<logging::Logger> logger, std::function<void()> on_success);

  // Builds the content into the window; the caller shows and sizes the window.
  void Show();

  QLineEdit* UsernameEntry() const { return username_; }
  QLineEdit* PasswordEntry() const { return password_; }
  QLineEdit* FirstNameEntry() const { return first_name_; }
  QLineEdit* LastNameEntry() const { return last_name_; }
  QPushButton* CreateButton() const { return create_; }

 private:
  void Submit();

  QPointer<QWidget> window_;
  std::shared_ptr<UserService> user_service_;
  std::shared_ptr<logging::Logger> logger_;
  std::function<void()> on_success_;
  // Show gives the form a copy of each validator through CheckWith and Submit runs the validator
  // again, so the messages while typing and the final decision follow the same rules.
  application::uivalidators::UIValidator username_check_;
  application::uivalidators::UIValidator password_check_;
  QLineEdit* username_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* first_name_ = nullptr;
  QLineEdit* last_name_ = nullptr;
  QPushButton* create_ = nullptr;
};

std::shared_ptr<RegistrationDialog> NewRegistrationDialog(QWidget* window, std::shared_ptr<UserService> user_service,
                                                          std::shared_ptr<logging::Logger> logger,
                                                          std::function<void()> on_success);

}  // namespace sorlen::ui::components::user
