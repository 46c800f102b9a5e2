// The program as a new user meets it: started in an empty folder with an empty home.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <future>
#include <pqxx/connection>
#include <pqxx/nontransaction>

#include "infrastructure/database/migrator.h"
#include "infrastructure/database/private_cluster.h"
#include "support/long_wait.h"
#include "support/pg_test_database.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using sorlen::testing::ReadFile;
using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;

// What one finished run left behind: its exit code, or -1 when there was none, and all it wrote to
// each stream.
struct ProgramRun {
  int status;
  std::string stdout_text;
  std::string stderr_text;
};

// Runs the program in `cwd` with only HOME and TZ in its environment.
ProgramRun RunProgram(const fs::path& cwd, const fs::path& home) {
  // The output files lie beside the working folder, not in it, so a test can still require that
  // the program left that folder empty. A second run under the same root overwrites them.
  const fs::path out = cwd / ".." / "stdout.txt";
  const fs::path err = cwd / ".." / "stderr.txt";
  // env -i drops the variables of the test process, so settings on the developer's machine cannot
  // change the outcome. Paths are wrapped in single quotes and must therefore contain none. The
  // program path is a string literal joined in at compile time.
  const std::string command = "cd '" + cwd.string() + "' && env -i HOME='" + home.string() + "' TZ=America/Guayaquil '" SORLEN_APP_PATH "' >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not an exit code, so it has to be unpacked. The -1 matches
  // no status expected below.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
}

// The configuration is read before anything is written: a failed load must leave both the home and
// the working folder untouched.
TEST(StartupTest, WithoutConfigurationExitsWithTheLoaderErrorAndWritesNoLogs) {
  TempDir root;
  const fs::path cwd = root.Path() / "work";
  const fs::path home = root.Path() / "home";
  fs::create_directories(cwd);
  fs::create_directories(home);

  const ProgramRun run = RunProgram(cwd, home);

  EXPECT_EQ(run.status, 1);
  const std::regex line(
      R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} failed to load config: error reading config file: Config File "config" Not Found in "\[.*\]"\n$)");
  // regex_match must cover the whole of standard error, so a second line of output would fail
  // here. Only the time and the list of searched folders may vary.
  EXPECT_TRUE(std::regex_match(run.stderr_text, line)) << run.stderr_text;
  EXPECT_TRUE(run.stdout_text.empty());
  EXPECT_FALSE(fs::exists(home / ".config"));
  EXPECT_TRUE(fs::is_empty(cwd));
}

// Writes the settings as the program's config.yaml. The password is quoted so that an empty one
// stays an empty string and one made of digits stays text.
std::string DatabaseYaml(const sorlen::config::Database& db) {
  return "database:\n  host: " + db.Host + "\n  port: " + std::to_string(db.Port) + "\n  user: " + db.User +
         "\n  password: \"" + db.Password + "\"\n  name: " + db.Name + "\n  sslmode: " + db.SSLMode +
         "\n  timezone: " + db.TimeZone + "\nstorage:\n  attachment_path: adjuntos\n";
}

// Joins every file in the log folder, so a run that passes midnight is still read whole. A missing
// folder throws, which fails the test: callers rely on logging having started.
std::string DayLog(const fs::path& home) {
  std::string all;
  for (const auto& file : fs::directory_iterator(home / ".config" / "Sorlen" / "logs")) all += ReadFile(file.path());
  return all;
}

TEST(StartupTest, UnreachableDatabaseEndsWithTheErrorInTheLogAndOnStandardError) {
  TempDir root;
  const fs::path cwd = root.Path() / "work";
  const fs::path home = root.Path() / "home";
  fs::create_directories(home);
  sorlen::config::Database db;
  db.Host = "127.0.0.1";
  db.Port = 1;  // nothing listens there
  db.User = "sorlen";
  // A recognisable value, so the searches below can show that neither the log nor standard error
  // repeats it.
  db.Password = "s3cr3t-not-logged";
  db.Name = "sorlen";
  db.SSLMode = "disable";
  db.TimeZone = "America/Guayaquil";
  WriteFile(cwd / "config.yaml", DatabaseYaml(db));

  const ProgramRun run = RunProgram(cwd, home);

  EXPECT_EQ(run.status, 1);
  const std::regex fatal(R"(ERROR\t \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} main\.cpp:\d+: failed to connect to database: failed to ping the database: )");
  // Searched for rather than matched whole, because the text after the prefix comes from the
  // database library. The same pattern must be found in the log too.
  EXPECT_TRUE(std::regex_search(run.stderr_text, fatal)) << run.stderr_text;
  EXPECT_TRUE(std::regex_search(DayLog(home), fatal));
  EXPECT_EQ(run.stderr_text.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(DayLog(home).find("s3cr3t"), std::string::npos);
  // The absence of this line shows that the start ended before the migrations were reported as
  // done.
  EXPECT_EQ(DayLog(home).find("Database migrations applied."), std::string::npos);
}

// The database is reachable here, so the start gets past the connection and must stop at the
// migrations instead.
TEST(StartupTest, DirtySchemaEndsWithTheMigrationErrorAndNoShutdownStep) {
  sorlen::testing::MigratedTestDatabase database;
  {
    auto conn = database.Connect();
    // A nontransaction commits each statement at once, so the flag is stored without a commit
    // call. The inner block then closes the connection before the program starts.
    pqxx::nontransaction(*conn).exec("UPDATE schema_migrations SET dirty = true");
  }
  TempDir root;
  const fs::path cwd = root.Path() / "work";
  const fs::path home = root.Path() / "home";
  fs::create_directories(home);
  WriteFile(cwd / "config.yaml", DatabaseYaml(database.Config().Database));

  const ProgramRun run = RunProgram(cwd, home);

  EXPECT_EQ(run.status, 1);
  const std::regex fatal(R"(ERROR\t \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} main\.cpp:\d+: failed to run migrations: )");
  EXPECT_TRUE(std::regex_search(run.stderr_text, fatal)) << run.stderr_text;
  // Neither the worker's lines nor the start of the UI may appear: the program has to leave before
  // it reaches those stages.
  EXPECT_EQ(DayLog(home).find("[SRI-WORKER]"), std::string::npos) << "no shutdown step after a fatal start";
  EXPECT_EQ(DayLog(home).find("Starting UI Loop..."), std::string::npos);
}

// The server stops once the pool is open, while the migrations wait for another run's lock: the
// start ends with the migration error and status 1, whatever the pool's own thread is doing then.
TEST(StartupTest, AServerThatStopsAfterThePoolOpenedEndsWithStatusOne) {
  // This test stops its server, so it needs one of its own; stopping a shared one would break
  // other tests.
  sorlen::testing::PrivateCluster cluster;
  const sorlen::config::Database db = cluster.Config().Database;
  pqxx::connection holder("host=" + db.Host + " port=" + std::to_string(db.Port) + " user=" + db.User +
                          " dbname=" + db.Name);
  // Computed by the migrator's own function for the same database name. With any other key the
  // program would not wait, and the moment to stop the server could not be caught.
  const std::string key = std::to_string(sorlen::infrastructure::database::MigrationLockKey(db.Name));
  // The lock belongs to the session, not to a transaction, so it stays held after this temporary
  // object is gone, for as long as holder is connected.
  pqxx::nontransaction(holder).exec("SELECT pg_advisory_lock(" + key + ")");
  TempDir root;
  const fs::path cwd = root.Path() / "work";
  const fs::path home = root.Path() / "home";
  fs::create_directories(home);
  WriteFile(cwd / "config.yaml", DatabaseYaml(db));

  // RunProgram blocks until the program ends, so it runs on another thread while this one watches
  // the server.
  auto running = std::async(std::launch::async, [&] { return RunProgram(cwd, home); });
  // Polls until exactly one session is waiting for an advisory lock. The holder already has its
  // lock and does not count itself, so that one is the program, past its connection and inside the
  // migrations.
  const bool waiting = sorlen::testing::Eventually([&] {
    return pqxx::nontransaction(holder)
               .exec1("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'advisory'")[0]
               .as<int>() == 1;
  });
  cluster.StopAtOnce();  // also ends a start that never reached the lock
  // Collected only after the server has stopped; before that the program would still be waiting
  // for a lock that this test never releases.
  const ProgramRun run = running.get();

  // Checked after the run is collected, so a start that never waited is reported together with its
  // status and output.
  EXPECT_TRUE(waiting) << "the start never waited for the lock";
  EXPECT_EQ(run.status, 1) << run.stderr_text;
  const std::regex fatal(R"(ERROR\t \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} main\.cpp:\d+: failed to run migrations: )");
  EXPECT_TRUE(std::regex_search(run.stderr_text, fatal)) << run.stderr_text;
}

// With no database settings in the file the test looks only at how logging begins; the exit status
// is left unchecked.
TEST(StartupTest, WithConfigurationStartsLoggingIntoTheDayFile) {
  TempDir root;
  const fs::path cwd = root.Path() / "work";
  const fs::path home = root.Path() / "home";
  fs::create_directories(home);
  WriteFile(cwd / "config.yaml", "app:\n  name: Sorlen\n");

  const ProgramRun run = RunProgram(cwd, home);

  const std::regex started(R"(^INFO\t \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} Starting Sorlen ERP\.\.\.\n)");
  EXPECT_TRUE(std::regex_search(run.stdout_text, started)) << run.stdout_text;
  ASSERT_TRUE(fs::is_directory(home / ".config" / "Sorlen" / "logs"));
  // A default-constructed directory_iterator is the end, so the distance is the number of entries.
  // One run must produce one file.
  const auto entries = std::distance(fs::directory_iterator(home / ".config" / "Sorlen" / "logs"), fs::directory_iterator());
  EXPECT_EQ(entries, 1);
  for (const auto& file : fs::directory_iterator(home / ".config" / "Sorlen" / "logs")) {
    // The whole name must be a date such as 2024-01-31, with no extension.
    EXPECT_TRUE(std::regex_match(file.path().filename().string(), std::regex(R"(\d{4}-\d{2}-\d{2})")));
    // The line seen on standard output must reach the file as well.
    EXPECT_TRUE(std::regex_search(ReadFile(file.path()), started));
  }
}

}  // namespace
