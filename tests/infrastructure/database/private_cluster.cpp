/*
 * Runs a throwaway PostgreSQL server through its command-line tools: initdb fills a temporary
 * folder and pg_ctl starts a server from it on a loopback port. The constructor goes through Start
 * to Launch, while a later restart uses Launch alone, so the data survives but the port may
 * change. A failed initdb or start throws with its log as text. Freeze works on processes instead:
 * it takes the main pid from the data folder, finds the children through /proc and keeps them
 * stopped until it is destroyed.
 */
#include "private_cluster.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sorlen::testing {

namespace {

// Trims trailing newlines and blanks so that the text can be joined into a path. The exit status
// is not looked at: a command that prints nothing gives an empty string, which Start checks for.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool Succeeds(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The server refuses to run as root.
std::string AsServerUser() { return ::geteuid() == 0 ? "runuser -u postgres -- " : ""; }

// The address leaves the port at 0, which makes the kernel choose a free one; getsockname then
// tells which. The socket is closed before returning so that the server can bind the port.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a free port");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(fd);
  if (!bound) throw std::runtime_error("no free port");
  return ntohs(address.sin_port);
}

// "pid (name) state ppid ...": the name may hold blanks and parentheses.
struct ProcessStat {
  // These values stand when the process is gone or its line cannot be read; a parent of -1 matches
  // no real process.
  char state = '?';
  pid_t parent = -1;
};

ProcessStat ReadStat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  ProcessStat stat;
  // From "7 (a) b) S 1" the last parenthesis leaves " S 1", so the state is S and the parent 1.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return stat;
  std::istringstream rest(line.substr(close + 1));
  rest >> stat.state >> stat.parent;
  return stat;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (ReadStat(pid).parent == parent) children.push_back(pid);
  }
  return children;
}

// SIGSTOP lands asynchronously; the test must not go on before the process has stopped (or
// ended: a backend that exited stays a zombie while its parent is stopped).
void AwaitStopped(pid_t pid) {
  // 200 rounds of 5 ms: the wait ends after about a second at the latest.
  for (int i = 0; i < 200; ++i) {
    const char state = ReadStat(pid).state;
    if (state == 'T' || state == 'Z' || state == 'X' || state == '?') return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

PrivateCluster::PrivateCluster() : bin_(Output("pg_config --bindir")) {
  char pattern[] = "/tmp/sorlen-private-pg.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  try {
    Start();
  } catch (...) {
    // A constructor that throws gets no destructor call, so the folder is removed here. The
    // error_code form keeps a failed removal from replacing the first error.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

void PrivateCluster::Start() {
  if (bin_.empty()) throw std::runtime_error("pg_config --bindir gave nothing");
  // As root, mkdtemp leaves a folder that only root may enter, so the postgres user could not
  // write into it.
  if (::geteuid() == 0 && !Succeeds("chown postgres:postgres " + folder_)) {
    throw std::runtime_error("cannot hand " + folder_ + " to postgres");
  }
  if (!Succeeds(AsServerUser() + bin_ + "/initdb -D " + folder_ + "/data -U postgres --auth=trust -E UTF8 " +
                "--locale=C.UTF-8 --no-sync > " + folder_ + "/initdb.log 2>&1")) {
    throw std::runtime_error("initdb failed: " + ReadFile(folder_ + "/initdb.log"));
  }
  Launch();
}

void PrivateCluster::Launch() {
  // A free port may be taken before the server binds it: try another.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreePort();
    // -w waits until the server is ready, and -k keeps its Unix socket inside the folder.
    if (Succeeds(AsServerUser() + bin_ + "/pg_ctl -D " + folder_ + "/data -l " + folder_ + "/server.log -w " +
                 "-o \"-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " + folder_ +
                 " -c fsync=off\" start > /dev/null 2>&1")) {
      return;
    }
  }
  throw std::runtime_error("the private cluster did not start: " + ReadFile(folder_ + "/server.log"));
}

PrivateCluster::~PrivateCluster() {
  StopAtOnce();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void PrivateCluster::StopAtOnce() {
  // The result is not used: the destructor comes here too, perhaps after a test has already
  // stopped the server, and pg_ctl then just fails.
  Succeeds(AsServerUser() + bin_ + "/pg_ctl -D " + folder_ + "/data -m immediate -w stop > /dev/null 2>&1");
}

void PrivateCluster::StartAgain() { Launch(); }

config::Config PrivateCluster::Config() const {
  config::Config config;
  config.Database.Host = "127.0.0.1";
  config.Database.Port = port_;
  config.Database.User = "postgres";
  config.Database.Name = "postgres";
  config.Database.SSLMode = "disable";
  config.Database.TimeZone = "America/Guayaquil";
  return config;
}

pid_t PrivateCluster::Postmaster() const {
  std::ifstream pid_file(folder_ + "/data/postmaster.pid");
  pid_t pid = -1;
  pid_file >> pid;
  // kill takes 0 or -1 as a whole group of processes or every one it may signal, so only a
  // positive pid may leave here.
  if (pid <= 0) throw std::runtime_error("no postmaster pid");
  return pid;
}

PrivateCluster::Freeze::Freeze(const PrivateCluster& cluster) {
  const pid_t postmaster = cluster.Postmaster();
  try {
    // The postmaster first, so that it starts no new process meanwhile.
    if (::kill(postmaster, SIGSTOP) != 0) throw std::runtime_error("cannot stop the postmaster");
    stopped_.push_back(postmaster);
    for (const pid_t child : ChildrenOf(postmaster)) {
      // A child that exited since the listing fails here and is left out of what Thaw signals.
      if (::kill(child, SIGSTOP) == 0) stopped_.push_back(child);
    }
    for (const pid_t pid : stopped_) AwaitStopped(pid);
  } catch (...) {
    // The destructor does not run for a half-built Freeze, so processes already stopped are let go
    // here.
    Thaw();
    throw;
  }
}

PrivateCluster::Freeze::~Freeze() { Thaw(); }

void PrivateCluster::Freeze::Thaw() {
  for (const pid_t pid : stopped_) ::kill(pid, SIGCONT);
  stopped_.clear();
}

}  // namespace sorlen::testing
