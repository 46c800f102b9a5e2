#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "config/config.h"

namespace sorlen::testing {

// A PostgreSQL cluster of one test's own, in a temporary folder on a free port, for tests that
// do to the server what other tests must not see. Throws when it cannot start; stops and
// removes itself at the end.
class PrivateCluster {
 public:
  PrivateCluster();
  ~PrivateCluster();
  PrivateCluster(const PrivateCluster&) = delete;
  PrivateCluster& operator=(const PrivateCluster&) = delete;

  // Its maintenance database "postgres" over TCP, no password needed. The port may change
  // when the cluster starts again.
  config::Config Config() const;

  // Stops the server as a crash would (every process ends without a checkpoint); StartAgain
  // recovers it as a restart after a crash does. Throws when it cannot start.
  void StopAtOnce();
  void StartAgain();

  // Keeps every process of the cluster stopped (SIGSTOP) while it lives: the kernel still
  // accepts connections and takes what is sent, and nothing answers. Its end lets them go on,
  // whatever happened meanwhile.
  class Freeze {
   public:
    explicit Freeze(const PrivateCluster& cluster);
    ~Freeze();
    Freeze(const Freeze&) = delete;
    Freeze& operator=(const Freeze&) = delete;

   private:
    void Thaw();
    std::vector<pid_t> stopped_;
  };

 private:
  pid_t Postmaster() const;
  void Start();
  void Launch();

  std::string bin_;
  std::string folder_;
  int port_ = 0;
};

}  // namespace sorlen::testing
