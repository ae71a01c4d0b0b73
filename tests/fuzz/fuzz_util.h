// Shared by the fuzz targets: a scratch folder for readers that only take files, and quiet logs
// (a reader's one log line per bad input would otherwise drown the fuzzer's own output).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log.h"

namespace fuzz {

// A folder of this process, in memory when the machine has /dev/shm.
inline const std::string& scratchDir() {
  static const std::string dir = [] {
    std::string tmpl = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/tw-fuzz-XXXXXX");
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }();
  return dir;
}

inline std::string writeScratch(const std::string& name, const void* data, size_t size) {
  const std::string path = scratchDir() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

inline void quietLogs() {
  static const bool once = [] {
    eng::setLogQuiet(true);
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
