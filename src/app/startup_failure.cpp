/*
 * Turns a failed start-up step into Spanish advice, shows it in a dialog when a display is
 * announced, and ends the process with status 1. EndStartup drives it: it builds the setting from
 * the environment, StartupFailureText picks the text by step, and the helpers choose words by how
 * the program was started and, for migrations, by the known cause. The texts depend only on their
 * arguments; the environment is read when the setting is built and when EndStartup looks for a
 * display.
 */
#include "app/startup_failure.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "config/user_dir.h"

namespace sorlen::app {

namespace {

constexpr char kStartWithRunSh[] =
    "Inicie Sorlen con scripts/run.sh o desde su entrada «Sorlen» del menú de aplicaciones: ambos ponen en marcha "
    "el servidor de la base de datos cuando está detenido.";

// The toolkit aborts (status 134) when it cannot reach the display; the failure keeps its 1.
void ExitOnToolkitFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // The line goes straight to the descriptor, because _Exit below flushes no stdio buffer and a
  // buffered line would be lost.
  const QByteArray line = message.toLocal8Bit() + '\n';
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
  // Other message types return to Qt and the dialog goes on; returning from a fatal one would let
  // Qt abort.
  if (type == QtFatalMsg) std::_Exit(1);
}

// The fallback keeps its tilde unexpanded, which is enough because the result is only put into
// messages and never opened as a path.
std::string AppDirText() {
  auto dir = config::UserAppDir();
  return dir ? dir->string() : std::string("~/.config/Sorlen");
}

// A variable that is set but empty counts as not set, so an empty SORLEN_FROM_MENU does not select
// the menu advice.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A path as one word that a shell reads back unchanged, so the command can be pasted.
std::string ShellWord(const std::string& text) {
  // Characters outside this list force quotes; the tilde is left out because a shell may expand it
  // at the start of a word.
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:@%=";
  // Empty text falls through to the quoting and becomes '', since without quotes the word would
  // vanish from the command.
  if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) return text;
  std::string word = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// A lost configuration is tested first and wins over a menu start, because its text holds the
// recovery command that keeps the existing data. Both of these cases name the setup script through
// ShellWord; the last one gives general advice without a command.
std::string ConfigText(const StartupSetting& setting) {
  const std::string& dir = setting.app_dir;
  const std::string menu_log = dir + "/logs/menu-start.log";
  if (setting.config_lost) {
    return "Falta la configuración de Sorlen (config.yaml) en la carpeta " + dir +
           ", pero su base de datos privada sigue ahí, intacta: no se cambió nada.\n\nPara recuperarla, haga una "
           "de estas dos cosas:\n\n1. Vuelva a poner su copia de config.yaml en la carpeta " + dir +
           " y abra Sorlen otra vez desde el menú.\n\n2. O ejecute en una terminal:\n"
           "    SORLEN_RESTORE_CONFIG=1 bash " + ShellWord(setting.setup_script) +
           "\nque da a la base de datos una contraseña nueva, escribe un config.yaml nuevo para los mismos datos y "
           "abre Sorlen.\n\nEl detalle está en " + menu_log + ".";
  }
  if (setting.from_menu) {
    return "No se encontró o no se pudo leer la configuración (config.yaml) en la carpeta " + dir +
           ".\n\nLo que encontró el inicio desde el menú está en " + menu_log +
           ". Para ver qué falta, ejecute en una terminal:\n    bash " + ShellWord(setting.setup_script);
  }
  return "No se encontró o no se pudo leer la configuración (config.yaml).\n\nInicie Sorlen con scripts/run.sh o "
         "desde su entrada «Sorlen» del menú de aplicaciones, que lo abren en la carpeta " + dir +
         ", donde scripts/run.sh guarda config.yaml. Si config.yaml falta allí, scripts/run.sh dice cómo "
         "recuperarlo.";
}

// What stopped the migrations, in a person's words.
std::string CauseWords(std::optional<MigrationFailure> migration) {
  // With no known cause the result is empty, and MigrationText's sentence still closes properly
  // with its full stop.
  if (!migration) return {};
  switch (*migration) {
    case MigrationFailure::kServerLost:
      return ": el servidor de la base de datos dejó de responder o se detuvo mientras tanto";
    case MigrationFailure::kBusy:
      return ": otro Sorlen la estaba poniendo al día y no terminó a tiempo";
    case MigrationFailure::kScript:
      return ": un cambio de su estructura falló, sin dejar nada a medias";
    case MigrationFailure::kDirty:
      return ": un cambio anterior de su estructura quedó sin terminar, y ese cambio no se puede repetir solo";
    case MigrationFailure::kNewerSchema:
      return ": una versión más nueva de Sorlen ya la puso al día, y esta versión no conoce esos cambios";
  }
  return {};
}

// Each update of the database commits whole, so a new start does again what a cut one left.
std::string MigrationText(const StartupSetting& setting, std::optional<MigrationFailure> migration) {
  const std::string logs = setting.app_dir + "/logs";
  const std::string what = "No se pudo poner al día la base de datos" + CauseWords(migration) + ".\n\n";
  // An empty optional equals no enumerator, so an unknown cause skips both early returns and gets
  // the general advice to start again, as does kScript.
  if (migration == MigrationFailure::kDirty) {
    return what + "Volver a iniciar Sorlen no lo arregla: quien administra la base de datos debe revisar ese cambio. "
                  "El detalle está en el registro de hoy, en " + logs + ".";
  }
  if (migration == MigrationFailure::kNewerSchema) {
    return what + "Abra Sorlen con esa versión más nueva. El detalle está en el registro de hoy, en " + logs + ".";
  }
  // The text is built as a clause without a full stop, so that the server advice can be added
  // before the common ending.
  std::string again = migration == MigrationFailure::kBusy ? "Espere un momento y vuelva a iniciar Sorlen"
                                                           : "Cierre este aviso y vuelva a iniciar Sorlen";
  if (migration == MigrationFailure::kServerLost) {
    again += setting.from_menu ? " desde el menú, que pone en marcha el servidor cuando está detenido"
                               : " con scripts/run.sh o desde su entrada «Sorlen» del menú de aplicaciones, que "
                                 "ponen en marcha el servidor cuando está detenido";
  }
  return what + again + ": lo que quedó a medias se hace otra vez, sin perder datos.\n\nSi vuelve a fallar, el "
                        "detalle está en el registro de hoy, en " + logs + ".";
}

// Both variants end with the advice for a different server, since the launcher's help does not
// cover that case.
std::string DatabaseText(const StartupSetting& setting) {
  const std::string other_server = "\n\nSi usa otro servidor, revise que esté en marcha y los datos de la sección "
                                   "database de config.yaml, en " + setting.app_dir + ".";
  if (setting.from_menu) {
    return "No se pudo conectar con la base de datos.\n\nAl abrirse desde el menú, Sorlen intentó poner en marcha "
           "su servidor; lo que encontró está en " + setting.app_dir + "/logs/menu-start.log." + other_server;
  }
  return "No se pudo conectar con la base de datos.\n\n" + std::string(kStartWithRunSh) + other_server;
}

}  // namespace

StartupSetting StartupSettingFromEnvironment(const std::string& app_dir) {
  StartupSetting setting{.app_dir = app_dir, .from_menu = IsSet("SORLEN_FROM_MENU")};
  // When the variable is unset or empty, the default path from StartupSetting stays, so the shown
  // command always names a script.
  if (IsSet("SORLEN_SETUP_SCRIPT")) setting.setup_script = std::getenv("SORLEN_SETUP_SCRIPT");
  setting.config_lost = IsSet("SORLEN_CONFIG_LOST");
  return setting;
}

// The migration cause matters only for the Migrations step; the other steps ignore it.
std::string StartupFailureText(StartupStep step, const StartupSetting& setting,
                               std::optional<MigrationFailure> migration) {
  const std::string logs = setting.app_dir + "/logs";
  switch (step) {
    case StartupStep::Config:
      return ConfigText(setting);
    case StartupStep::Logging:
      return "No se pudo crear el registro en la carpeta " + logs +
             ".\n\nRevise que esa carpeta sea suya y que el disco tenga espacio.";
    case StartupStep::Database:
      return DatabaseText(setting);
    case StartupStep::Migrations:
      return MigrationText(setting, migration);
    case StartupStep::Storage:
      return "No se pudo crear la carpeta de adjuntos.\n\nRevise attachment_path en la sección storage de "
             "config.yaml, en " + setting.app_dir + ", y que la carpeta sea suya.";
  }
  return {};
}

void EndStartup(StartupStep step, std::optional<MigrationFailure> migration) {
  // Without either variable the dialog is skipped altogether, as QApplication could not reach a
  // display, and only the exit below remains.
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) {
    // The handler must be in place before QApplication is constructed, because that is where a
    // display that cannot be reached raises the fatal message.
    qInstallMessageHandler(&ExitOnToolkitFatal);
    // QApplication keeps references to argc and argv, so these locals are declared before it and
    // outlive it; argv ends with a null pointer as in main.
    int argc = 1;
    char name[] = "sorlen";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const std::string text = StartupFailureText(step, StartupSettingFromEnvironment(AppDirText()), migration);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sorlen no pudo iniciar"), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Cerrar"));
    // The recovery steps hold a command to copy into a terminal.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This runs a local event loop and blocks until the person closes the dialog.
    box.exec();
  }
  // _Exit skips the usual flush of stdio streams, so pending output of every open stream is
  // written out first.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace sorlen::app
