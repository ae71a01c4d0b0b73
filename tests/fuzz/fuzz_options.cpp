// The command line: the input split at NUL bytes into arguments.
#include "engine/application.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"tindlewick"};
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += char(data[i]);
    }
  }
  // Pushed even when empty, so n NUL bytes make n + 1 arguments and empty input makes one empty
  // argument.
  args.push_back(cur);
  // Pointers are taken only once args is complete, as a later push_back could move the strings.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  eng::RunOptions options;
  std::string error;
  (void)eng::parseRunOptions(int(args.size()), argv.data(), options, &error);
  return 0;
}
