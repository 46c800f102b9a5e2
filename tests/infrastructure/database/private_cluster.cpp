#include "private_cluster.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sorlen::testing {

namespace {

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

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The server refuses to run as root.
std::string AsServerUser() { return ::geteuid() == 0 ? "runuser -u postgres -- " : ""; }

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

pid_t ParentOf(const std::filesystem::path& stat_file) {
  std::ifstream in(stat_file);
  std::string line;
  std::getline(in, line);
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 1));
  std::string state;
  pid_t parent = -1;
  rest >> state >> parent;
  return parent;
}

}  // namespace

PrivateCluster::PrivateCluster() {
  char pattern[] = "/tmp/sorlen-private-pg.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  port_ = FreePort();
  const std::string bin = Output("pg_config --bindir");
  if (::geteuid() == 0) Run("chown postgres:postgres " + folder_);
  const std::string as = AsServerUser();
  Run(as + bin + "/initdb -D " + folder_ + "/data -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync > " +
      folder_ + "/initdb.log 2>&1");
  Run(as + bin + "/pg_ctl -D " + folder_ + "/data -l " + folder_ + "/server.log -w -o \"-c listen_addresses=127.0.0.1 -p " +
      std::to_string(port_) + " -k " + folder_ + " -c fsync=off\" start > /dev/null");
}

PrivateCluster::~PrivateCluster() {
  std::system((AsServerUser() + Output("pg_config --bindir") + "/pg_ctl -D " + folder_ +
               "/data -m immediate -w stop > /dev/null 2>&1").c_str());
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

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

std::vector<pid_t> PrivateCluster::Processes() const {
  std::ifstream pid_file(folder_ + "/data/postmaster.pid");
  pid_t postmaster = -1;
  pid_file >> postmaster;
  if (postmaster <= 0) throw std::runtime_error("no postmaster pid");
  std::vector<pid_t> pids{postmaster};
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ParentOf(entry.path() / "stat") == postmaster) pids.push_back(std::stoi(name));
  }
  return pids;
}

PrivateCluster::Frozen PrivateCluster::Freeze() const { return Frozen(Processes()); }

PrivateCluster::Frozen::Frozen(std::vector<pid_t> pids) : pids_(std::move(pids)) {
  // The postmaster first: it forks no new backend once stopped.
  for (pid_t pid : pids_) ::kill(pid, SIGSTOP);
}

void PrivateCluster::Frozen::Thaw() {
  for (pid_t pid : pids_) ::kill(pid, SIGCONT);
  pids_.clear();
}

}  // namespace sorlen::testing
