#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

namespace sorlen::testing {

// Runs `body` on a thread of its own whose mounts no other thread and no other process sees,
// so a test can put a tiny or a read-only file system under a folder of its own. Mounting
// needs root: without it `body` does not run and the answer is false.
bool RunWithPrivateMounts(const std::function<void()>& body);

// Inside RunWithPrivateMounts: a file system in memory of `bytes` over `dir`, gone with the
// thread; and the same made read-only. Both fail the test when the system refuses.
void MountSmallDisk(const std::filesystem::path& dir, std::size_t bytes);
void MakeReadOnly(const std::filesystem::path& dir);

}  // namespace sorlen::testing
