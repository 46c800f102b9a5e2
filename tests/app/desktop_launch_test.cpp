// The real program under an X server (the test command runs one): on an empty database the
// first-run window appears, and closing it ends the process cleanly; a failed start-up is
// shown in a dialog before the process ends.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pqxx/nontransaction>
#include <pqxx/transaction>
#include <string>
#include <thread>
#include <vector>

#include "app/x11_windows.h"
#include "support/long_wait.h"
#include "support/pg_test_database.h"
#include "support/test_env.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sorlen::testing::kLongWait;
using sorlen::testing::ReadFile;
using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;
using sorlen::testing::X11Windows;

std::string DatabaseYaml(const sorlen::config::Database& db) {
  return "database:\n  host: " + db.Host + "\n  port: " + std::to_string(db.Port) + "\n  user: " + db.User +
         "\n  password: \"" + db.Password + "\"\n  name: " + db.Name + "\n  sslmode: " + db.SSLMode +
         "\n  timezone: " + db.TimeZone + "\nstorage:\n  attachment_path: adjuntos\n";
}

// Waits for the child to end; -1 when it is still running at the limit (then it is killed).
int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  int raw = 0;
  while (std::chrono::steady_clock::now() < give_up) {
    if (waitpid(pid, &raw, WNOHANG) == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &raw, 0);
  return -1;
}

// Starts the program in `cwd` on the X server, with a bare environment; its output goes to
// stdout.txt and stderr.txt in `root`. The pid, or 0 when it could not be started.
pid_t StartOnDisplay(const fs::path& root, const fs::path& cwd, const fs::path& home, const char* display) {
  // The X server may demand its cookie: the program gets the same authority file as this test.
  const char* authority = std::getenv("XAUTHORITY");
  const std::string x_authority = authority != nullptr ? " XAUTHORITY='" + std::string(authority) + "'" : "";
  const std::string command = "cd '" + cwd.string() + "' && exec env -i HOME='" + home.string() +
                              "' TZ=America/Guayaquil DISPLAY='" + display + "'" + x_authority +
                              " QT_QPA_PLATFORM=xcb '" SORLEN_APP_PATH "' >'" + (root / "stdout.txt").string() +
                              "' 2>'" + (root / "stderr.txt").string() + "'";
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
  return pid;
}

// Each needle must come after the previous one.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& needles) {
  size_t from = 0;
  for (const std::string& needle : needles) {
    const size_t at = text.find(needle, from);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << needle << "\n" << text;
    from = at + needle.size();
  }
}

// The X server, and a working folder and home of the program's own for each test.
class DesktopLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = std::getenv("DISPLAY");
    if (display_ == nullptr || *display_ == '\0') {
      if (std::getenv("SORLEN_REQUIRE_DISPLAY") != nullptr) FAIL() << "no X server: DISPLAY is not set";
      GTEST_SKIP() << "no X server (SORLEN_REQUIRE_DISPLAY=1 makes this a failure)";
    }
    ASSERT_TRUE(x11_.Connected()) << "cannot open DISPLAY " << display_;
    fs::create_directories(home_);
  }

  pid_t Start() { return StartOnDisplay(root_.Path(), cwd_, home_, display_); }
  std::string Stderr() const { return ReadFile(root_.Path() / "stderr.txt"); }

  // The whole screen into the test output's screens folder, for a person to look at.
  void Shoot(const std::string& name) const {
    const char* out = std::getenv("SORLEN_TEST_OUTPUT");
    if (out == nullptr) return;
    // Lets the server draw what was just mapped before the shot.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path screens = fs::path(out) / "screens";
    fs::create_directories(screens);
    const std::string shot = "import -display '" + std::string(display_) + "' -window root '" +
                             (screens / (name + ".png")).string() + "' 2>/dev/null";
    if (std::system(shot.c_str()) != 0) std::printf("no screenshot taken\n");
  }

  const char* display_ = nullptr;
  X11Windows x11_;
  TempDir root_;
  const fs::path cwd_ = root_.Path() / "work";
  const fs::path home_ = root_.Path() / "home";
};

TEST_F(DesktopLaunchTest, FirstRunWindowOnAnEmptyDatabaseAndCleanExitOnClose) {
  sorlen::testing::TestDatabase database;
  WriteFile(cwd_ / "config.yaml", DatabaseYaml(database.Config().Database));

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = Start();
  ASSERT_GT(pid, 0);

  auto window = x11_.WaitForWindow("Bienvenido - Crear Administrador", pid, kLongWait);
  const auto shown_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  if (!window) {
    WaitForExit(pid, std::chrono::seconds(1));
    FAIL() << "no first-run window\n" << Stderr();
  }
  std::printf("first-run window mapped %lld ms after the start\n", static_cast<long long>(shown_ms));
  Shoot("xvfb_first_run");

  x11_.RequestClose(*window);
  EXPECT_EQ(WaitForExit(pid, kLongWait), 0) << Stderr();

  std::string log;
  for (const auto& file : fs::directory_iterator(home_ / ".config" / "Sorlen" / "logs")) log += ReadFile(file.path());
  ExpectInOrder(log, {"Starting Sorlen ERP...", "Database migrations applied.", "Main Window created.",
                      "Starting UI Loop...", "[SRI-WORKER] Solicitando cierre seguro del worker...",
                      "[SRI-WORKER] Worker detenido completamente."});
  EXPECT_TRUE(fs::is_directory(home_ / ".config" / "Sorlen" / "adjuntos"));
  auto conn = database.Connect();
  pqxx::nontransaction tx(*conn);
  EXPECT_EQ(tx.exec1("SELECT count(*) FROM schema_migrations WHERE NOT dirty")[0].as<int>(), 1);
  EXPECT_EQ(tx.exec1("SELECT count(*) FROM users")[0].as<int>(), 0);
}

TEST_F(DesktopLaunchTest, AStartUpFailureIsShownInADialogAndStillEndsWithStatusOne) {
  sorlen::config::Database db = sorlen::testing::TestServerConfig().Database;
  db.Port = 1;  // a server that is down
  WriteFile(cwd_ / "config.yaml", DatabaseYaml(db));

  const pid_t pid = Start();
  ASSERT_GT(pid, 0);

  auto dialog = x11_.WaitForWindow("Sorlen no pudo iniciar", pid, kLongWait);
  if (!dialog) {
    WaitForExit(pid, std::chrono::seconds(1));
    FAIL() << "no failure dialog\n" << Stderr();
  }
  // The line is written before the dialog waits for the person.
  EXPECT_NE(Stderr().find("failed to connect to database: "), std::string::npos);
  Shoot("xvfb_startup_failure");
  x11_.RequestClose(*dialog);
  EXPECT_EQ(WaitForExit(pid, kLongWait), 1) << Stderr();
}

// Another session holds the users while the program starts on a database without any: the check
// runs out of its time, and the login window opens with the error over it, never the first run.
TEST_F(DesktopLaunchTest, UsersHeldAtTheStartOpenTheLoginWithTheErrorOverIt) {
  sorlen::testing::MigratedTestDatabase database;
  WriteFile(cwd_ / "config.yaml", DatabaseYaml(database.Config().Database));
  auto holder = database.Connect();
  pqxx::work lock(*holder);
  lock.exec("LOCK TABLE users IN ACCESS EXCLUSIVE MODE");

  const pid_t pid = Start();
  ASSERT_GT(pid, 0);
  auto error = x11_.WaitForWindow("Error", pid, kLongWait);
  if (!error) {
    WaitForExit(pid, std::chrono::seconds(1));
    FAIL() << "no error dialog\n" << Stderr();
  }
  auto login = x11_.WaitForWindow("Login - Sorlen", pid, kLongWait);
  ASSERT_TRUE(login.has_value()) << Stderr();
  EXPECT_NE(Stderr().find("Error checking for users: "), std::string::npos) << Stderr();
  Shoot("xvfb_users_check_failed");
  lock.abort();

  x11_.RequestClose(*error);
  x11_.RequestClose(*login);
  EXPECT_EQ(WaitForExit(pid, kLongWait), 0) << Stderr();
}

// The dialog waits while the pool's own thread still keeps its connections: the end is status 1
// all the same.
TEST_F(DesktopLaunchTest, AFailedMigrationIsShownWithWhatToDoAndEndsWithStatusOne) {
  sorlen::testing::MigratedTestDatabase database;
  {
    auto conn = database.Connect();
    pqxx::nontransaction(*conn).exec("UPDATE schema_migrations SET dirty = true");
  }
  WriteFile(cwd_ / "config.yaml", DatabaseYaml(database.Config().Database));

  const pid_t pid = Start();
  ASSERT_GT(pid, 0);
  auto dialog = x11_.WaitForWindow("Sorlen no pudo iniciar", pid, kLongWait);
  if (!dialog) {
    WaitForExit(pid, std::chrono::seconds(1));
    FAIL() << "no failure dialog\n" << Stderr();
  }
  EXPECT_NE(Stderr().find("failed to run migrations: "), std::string::npos) << Stderr();
  Shoot("xvfb_migration_failure");
  x11_.RequestClose(*dialog);
  EXPECT_EQ(WaitForExit(pid, kLongWait), 1) << Stderr();
}

}  // namespace
