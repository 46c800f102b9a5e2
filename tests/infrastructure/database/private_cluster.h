#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "config/config.h"

namespace sorlen::testing {

// A PostgreSQL cluster of one test's own, in a temporary folder on a free port, for tests that
// do to the server what other tests must not see (freezing it, say). Throws when it cannot
// start; stops and removes itself at the end.
class PrivateCluster {
 public:
  PrivateCluster();
  ~PrivateCluster();
  PrivateCluster(const PrivateCluster&) = delete;
  PrivateCluster& operator=(const PrivateCluster&) = delete;

  // Its maintenance database "postgres" over TCP, no password needed.
  config::Config Config() const;

  // Stops every process of the cluster (SIGSTOP) until Thaw or the end of its lifetime, so
  // the server accepts connections and reads nothing.
  class Frozen {
   public:
    explicit Frozen(std::vector<pid_t> pids);
    ~Frozen() { Thaw(); }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;
    // Lets the processes go on; harmless when repeated.
    void Thaw();

   private:
    std::vector<pid_t> pids_;
  };
  Frozen Freeze() const;

 private:
  std::vector<pid_t> Processes() const;

  std::string folder_;
  int port_ = 0;
};

}  // namespace sorlen::testing
