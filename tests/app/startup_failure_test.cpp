/*
 * Checks the Spanish advice a person gets when the program cannot start, and how the setting that
 * shapes it is read from the environment. StartupFailureText takes the step that failed, a
 * StartupSetting and, for migrations, an optional kind of failure; the tables list phrases that
 * its text must and must not contain. StartupSettingFromEnvironment builds the same StartupSetting
 * from three variables and a given folder. The second test changes the environment of the whole
 * test process, so it sets or clears all three variables for every row and removes them at the
 * end.
 */
#include "app/startup_failure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace sorlen::app {
namespace {

TEST(StartupFailureTextTest, SaysWhatToDoInSpanish) {
  const std::string folder = "/home/ana/.config/Sorlen";
  const std::string menu_log = folder + "/logs/menu-start.log";
  const StartupSetting plain{.app_dir = folder};
  // This path has nothing the shell would treat specially, so the expected command below shows it
  // without quotes.
  const StartupSetting menu{.app_dir = folder, .from_menu = true, .setup_script = "/home/ana/sorlen/scripts/run.sh"};
  StartupSetting lost = menu;
  // The space and the apostrophe force shell quoting. The expected command closes the quoted part
  // before the apostrophe, writes it as \' and opens the quotes again, so that the pasted line
  // still names one file.
  lost.setup_script = "/home/ana/d'Ana libros/scripts/run.sh";
  lost.config_lost = true;
  // One failed start. Each phrase in named must occur in the text and none in absent may. The
  // migration kind comes last with a default, so rows for other steps can leave it out.
  struct Case {
    const char* name;
    StartupStep step;
    StartupSetting setting;
    std::vector<std::string> named;
    std::vector<std::string> absent;
    std::optional<MigrationFailure> migration = std::nullopt;
  };
  const std::string logs = folder + "/logs";
  // Shared by the migration rows in which starting again is the advice; a dirty or newer schema
  // must not promise it.
  const std::string again_helps = "lo que quedó a medias se hace otra vez, sin perder datos";
  // The whole sentence is matched, with the log folder at its end. The rows where another start is
  // no help list its opening words as absent instead.
  const std::string again_fails = "Si vuelve a fallar, el detalle está en el registro de hoy, en " + logs + ".";
  // Rows often come in pairs, started from the menu or otherwise. Someone who came from the menu
  // is pointed to menu-start.log for configuration and database failures, and is not told to use
  // the menu as if it were something new.
  const Case kCases[] = {
      {"configuration, started otherwise", StartupStep::Config, plain,
       {"config.yaml", "scripts/run.sh", "menú de aplicaciones", folder}, {}},
      // The menu start was just used: the way back is to recover the file, not to start again.
      {"configuration lost, from the menu", StartupStep::Config, lost,
       {"Vuelva a poner su copia de config.yaml en la carpeta " + folder,
        "SORLEN_RESTORE_CONFIG=1 bash '/home/ana/d'\\''Ana libros/scripts/run.sh'\n", "intacta", menu_log},
       {"Inicie Sorlen", "menú de aplicaciones"}},
      {"configuration unreadable, from the menu", StartupStep::Config, menu,
       {"config.yaml", folder, menu_log, "bash /home/ana/sorlen/scripts/run.sh"},
       {"Inicie Sorlen", "menú de aplicaciones", "SORLEN_RESTORE_CONFIG"}},
      {"logging", StartupStep::Logging, plain, {folder + "/logs"}, {}},
      {"server down, started otherwise", StartupStep::Database, plain,
       {"base de datos", "scripts/run.sh", "menú de aplicaciones", "config.yaml", folder}, {}},
      {"server down, from the menu", StartupStep::Database, menu,
       {"base de datos", menu_log, "config.yaml", folder}, {"Inicie Sorlen", "menú de aplicaciones"}},
      // Each update commits whole: starting again is the way on, unless a person must look first.
      {"migrations", StartupStep::Migrations, plain,
       {"Cierre este aviso y vuelva a iniciar Sorlen", again_helps, again_fails}, {"quien instaló"}},
      {"migrations, the server stopped", StartupStep::Migrations, plain,
       {"el servidor de la base de datos dejó de responder", "vuelva a iniciar Sorlen con scripts/run.sh", again_helps,
        again_fails},
       {"quien instaló"}, MigrationFailure::kServerLost},
      {"migrations, the server stopped, from the menu", StartupStep::Migrations, menu,
       {"vuelva a iniciar Sorlen desde el menú", again_helps, again_fails}, {"scripts/run.sh"},
       MigrationFailure::kServerLost},
      {"migrations, another start updating", StartupStep::Migrations, plain,
       {"otro Sorlen la estaba poniendo al día", "Espere un momento y vuelva a iniciar Sorlen", again_fails}, {},
       MigrationFailure::kBusy},
      {"migrations, a script failed", StartupStep::Migrations, plain,
       {"un cambio de su estructura falló", again_helps, again_fails}, {}, MigrationFailure::kScript},
      {"migrations, a change left unfinished", StartupStep::Migrations, plain,
       {"quedó sin terminar", "Volver a iniciar Sorlen no lo arregla", "quien administra la base de datos", logs},
       {"vuelva a iniciar", "Si vuelve a fallar"}, MigrationFailure::kDirty},
      {"migrations, a newer schema", StartupStep::Migrations, plain,
       {"una versión más nueva de Sorlen", "Abra Sorlen con esa versión más nueva", logs},
       {"vuelva a iniciar", "Si vuelve a fallar"}, MigrationFailure::kNewerSchema},
      {"storage", StartupStep::Storage, plain, {"attachment_path", "config.yaml", folder}, {}},
  };
  for (const auto& c : kCases) {
    // The first migrations row passes no kind, so it covers the general advice given when the
    // cause is unknown.
    const std::string text = StartupFailureText(c.step, c.setting, c.migration);
    // Phrases are looked for one by one, so their order in the text is free. The whole text is
    // printed on failure, because the missing phrase alone would not show what was said.
    for (const auto& name : c.named) {
      EXPECT_NE(text.find(name), std::string::npos) << c.name << ": " << name << " in: " << text;
    }
    for (const auto& name : c.absent) {
      EXPECT_EQ(text.find(name), std::string::npos) << c.name << ": " << name << " in: " << text;
    }
    // The library's English never reaches this text; it stays in the log line.
    EXPECT_EQ(text.find("failed"), std::string::npos) << c.name << ": " << text;
  }
}

// What scripts/run.sh exports before it starts the program from the menu.
TEST(StartupFailureTextTest, ReadsTheSettingThatTheSetUpScriptPassesOn) {
  // A null pointer means that the variable is unset, an empty string that it is set to nothing.
  // The last row expects both to give the same setting.
  struct Case {
    const char* name;
    const char* from_menu;
    const char* script;
    const char* lost;
    StartupSetting expected;
  };
  const Case kCases[] = {
      {"started otherwise", nullptr, nullptr, nullptr, {.app_dir = "/d"}},
      {"from the menu", "1", "/c/scripts/run.sh", nullptr,
       {.app_dir = "/d", .from_menu = true, .setup_script = "/c/scripts/run.sh"}},
      {"configuration lost", "1", "/c/scripts/run.sh", "1",
       {.app_dir = "/d", .from_menu = true, .setup_script = "/c/scripts/run.sh", .config_lost = true}},
      {"empty values", "", "", "", {.app_dir = "/d"}},
  };
  // Variables outlive a row, so a null value must actively remove what the row before left. The
  // final 1 makes setenv replace an existing value; with 0 the older one would stay.
  const auto put = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  for (const auto& c : kCases) {
    put("SORLEN_FROM_MENU", c.from_menu);
    put("SORLEN_SETUP_SCRIPT", c.script);
    put("SORLEN_CONFIG_LOST", c.lost);
    // The folder is an argument, not a variable, and must come back unchanged in app_dir.
    const StartupSetting got = StartupSettingFromEnvironment("/d");
    // Fields are compared separately, so a failure names the one that differs as well as the row.
    EXPECT_EQ(got.app_dir, c.expected.app_dir) << c.name;
    EXPECT_EQ(got.from_menu, c.expected.from_menu) << c.name;
    EXPECT_EQ(got.setup_script, c.expected.setup_script) << c.name;
    EXPECT_EQ(got.config_lost, c.expected.config_lost) << c.name;
  }
  // Later tests in this process, and programs they start, would otherwise inherit the last row's
  // values.
  for (const char* name : {"SORLEN_FROM_MENU", "SORLEN_SETUP_SCRIPT", "SORLEN_CONFIG_LOST"}) unsetenv(name);
}

}  // namespace
}  // namespace sorlen::app
