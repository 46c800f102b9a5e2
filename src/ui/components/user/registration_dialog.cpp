/*
 * Builds the first-run form inside a given window and creates the first administrator from it.
 * Show lays out the fields, ties the username and password checks to the form and routes the
 * button to Submit. Submit repeats those two checks, calls CreateUser and waits for it, then shows
 * either the error or a success message that carries on_success_. Show has to run before Submit,
 * because it creates the fields that Submit reads.
 */
#include "ui/components/user/registration_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "ui/components/dialog_presenter.h"
#include "ui/components/keyboard_order.h"
#include "ui/components/user/user_form.h"
#include "ui/components/user/user_refusals.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::user {

namespace {

// The deadline travels to CreateUser inside the context; Submit waits for that call in place.
constexpr std::chrono::seconds kCreateTimeout{10};

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// toStdString gives UTF-8, so a letter such as é normally reaches the validators and the service
// as two bytes.
std::string Utf8(const QLineEdit* entry) { return entry->text().toStdString(); }

}  // namespace

RegistrationDialog::RegistrationDialog(QWidget* window, std::shared_ptr<UserService> user_service,
                                       std::shared_ptr<logging::Logger> logger, std::function<void()> on_success)
    : window_(window),
      user_service_(std::move(user_service)),
      logger_(std::move(logger)),
      on_success_(std::move(on_success)),
      username_check_(UsernameChecks()),
      password_check_(PasswordChecks()) {}

// Qt does not replace a layout that a widget already has, so this expects a window without one.
void RegistrationDialog::Show() {
  auto* content = new QWidget(window_);
  auto* outer = new QVBoxLayout(window_);
  outer->setContentsMargins(32, 24, 32, 24);
  // The equal stretches above and below keep the content vertically centred when the window is
  // taller than it needs.
  outer->addStretch(1);
  outer->addWidget(content);
  outer->addStretch(1);

  auto* box = new QVBoxLayout(content);
  box->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("Bienvenido a Sorlen"), content);
  title->setAlignment(Qt::AlignCenter);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  box->addWidget(title);
  auto* intro = new QLabel(QStringLiteral("Crea la cuenta del Administrador para comenzar."), content);
  intro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  box->addWidget(intro);
  box->addWidget(Separator(content));

  auto* form = new ValidatedForm(content);
  username_ = new QLineEdit(form);
  password_ = new QLineEdit(form);
  password_->setEchoMode(QLineEdit::Password);
  first_name_ = new QLineEdit(form);
  last_name_ = new QLineEdit(form);
  username_->setObjectName(QStringLiteral("firstRunUsername"));
  password_->setObjectName(QStringLiteral("firstRunPassword"));
  first_name_->setObjectName(QStringLiteral("firstRunFirstName"));
  last_name_->setObjectName(QStringLiteral("firstRunLastName"));
  form->AddRow(QStringLiteral("Nombre de Usuario"), username_, CheckWith(username_check_));
  form->AddRow(QStringLiteral("Contraseña"), password_, CheckWith(password_check_));
  // The two names have no check here, so an empty one goes to the service as it stands.
  form->AddRow(QStringLiteral("Nombre"), first_name_);
  form->AddRow(QStringLiteral("Apellido"), last_name_);
  box->addWidget(form);
  box->addWidget(Separator(content));

  create_ = new QPushButton(QStringLiteral("Crear Cuenta"), content);
  create_->setObjectName(QStringLiteral("firstRunCreate"));
  create_->setDefault(true);
  box->addWidget(create_);
  // The lambda's shared_ptr keeps this object alive for as long as the connection exists; with
  // content as context, the connection ends when content is destroyed.
  QObject::connect(create_, &QPushButton::clicked, content, [self = shared_from_this()] { self->Submit(); });
  SubmitOnEnter(content, create_);
  FollowVisualOrder(window_);
  username_->setFocus(Qt::OtherFocusReason);
}

void RegistrationDialog::Submit() {
  const bool username_ok = username_check_.Validate(Utf8(username_)).has_value();
  if (!username_ok || !password_check_.Validate(Utf8(password_))) {
    // The username is judged first: "ab" with a seven-letter password sends the focus to the
    // username, while "ana" with the same password sends it to the password. The QPointer covers a
    // callback that runs after the field is gone.
    QPointer<QLineEdit> wrong = username_ok ? password_ : username_;
    ShowError(window_, QString::fromUtf8(kFixFormErrors), [wrong] {
      if (wrong) wrong->setFocus(Qt::OtherFocusReason);
    });
    return;
  }
  // Nobody is stored yet: an acting "Admin" that was never stored creates the first user.
  domain::User acting;
  acting.Role = "Admin";
  const auto ctx = base::Context::Background().WithTimeout(kCreateTimeout);
  auto created = user_service_->CreateUser(ctx, Utf8(username_), Utf8(password_), Utf8(first_name_),
                                           Utf8(last_name_), "Admin", acting);
  if (!created) {
    // The fields keep their texts, so the person can correct a name and press the button again.
    ShowError(window_, UserErrorText(created.error()));
    return;
  }
  // on_success_ is handed over with the message instead of being called here; a failed creation
  // has already returned and does not reach it.
  ShowInformation(window_, QStringLiteral("Éxito"), QString::fromUtf8(kAdminCreated), on_success_);
}

std::shared_ptr<RegistrationDialog> NewRegistrationDialog(QWidget* window, std::shared_ptr<UserService> user_service,
                                                          std::shared_ptr<logging::Logger> logger,
                                                          std::function<void()> on_success) {
  // make_shared gives the object the owner that shared_from_this in Show needs; without one, that
  // call throws std::bad_weak_ptr.
  return std::make_shared<RegistrationDialog>(window, std::move(user_service), std::move(logger),
                                              std::move(on_success));
}

}  // namespace sorlen::ui::components::user
