#include "app/startup_failure.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>

#include "config/user_dir.h"

namespace sorlen::app {

namespace {

constexpr char kStartWithRunSh[] =
    "Inicie Sorlen con scripts/run.sh o desde su entrada «Sorlen» del menú de aplicaciones: ambos ponen en marcha "
    "el servidor de la base de datos cuando está detenido.";

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The toolkit aborts (status 134) when it cannot reach the display; the failure keeps its 1.
void ExitOnToolkitFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const QByteArray line = message.toLocal8Bit() + '\n';
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
  if (type == QtFatalMsg) std::_Exit(1);
}

std::string AppDirText() {
  auto dir = config::UserAppDir();
  return dir ? dir->string() : std::string("~/.config/Sorlen");
}

}  // namespace

std::string StartupFailureText(StartupStep step, const std::string& app_dir) {
  const std::string logs = app_dir + "/logs";
  switch (step) {
    case StartupStep::Config:
      return "No se encontró o no se pudo leer la configuración (config.yaml).\n\nInicie Sorlen con scripts/run.sh o "
             "desde su entrada «Sorlen» del menú de aplicaciones, que lo abren en la carpeta " + app_dir +
             ", donde scripts/run.sh guarda config.yaml. Si config.yaml falta allí, scripts/run.sh dice cómo "
             "recuperarlo.";
    case StartupStep::Logging:
      return "No se pudo crear el registro en la carpeta " + logs +
             ".\n\nRevise que esa carpeta sea suya y que el disco tenga espacio.";
    case StartupStep::Database:
      return "No se pudo conectar con la base de datos.\n\n" + std::string(kStartWithRunSh) +
             "\n\nSi usa otro servidor, revise que esté en marcha y los datos de la sección database de "
             "config.yaml, en " + app_dir + ".";
    case StartupStep::Migrations:
      return "No se pudo poner al día la base de datos.\n\nEl detalle está en el registro de hoy, en " + logs +
             ". Guárdelo y consulte a quien instaló Sorlen antes de volver a iniciarlo.";
    case StartupStep::Storage:
      return "No se pudo crear la carpeta de adjuntos.\n\nRevise attachment_path en la sección storage de "
             "config.yaml, en " + app_dir + ", y que la carpeta sea suya.";
  }
  return {};
}

void EndStartup(StartupStep step) {
  if (HasDisplay()) {
    qInstallMessageHandler(&ExitOnToolkitFatal);
    int argc = 1;
    char name[] = "sorlen";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sorlen no pudo iniciar"),
                    QString::fromStdString(StartupFailureText(step, AppDirText())), QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Cerrar"));
    box.exec();
  }
  std::exit(1);
}

}  // namespace sorlen::app
