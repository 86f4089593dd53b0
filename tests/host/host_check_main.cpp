// The host checks as a plain program, without GoogleTest: loads the library named on the
// command line (LoadLibrary on Windows, dlopen elsewhere), runs every check of host_checks.h
// (or those named after the library) on a freshly loaded copy, prints PASS, FAIL or SKIP for
// each, and returns nonzero when any check failed.
//
//   kelmar_host_check kelmar.dll [CheckName ...]
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/host/host_checks.h"

namespace {

class PrintingChecker : public kelmar_host::Checker {
 public:
  void pass() override { ++passed; }
  void fail(const char* file, int line, const std::string& what) override {
    ++failed;
    std::printf("    %s:%d: %s\n", file, line, what.c_str());
  }
  void skip(const std::string& why) override { skipped = why; }
  int passed = 0;
  int failed = 0;
  std::string skipped;
};

bool wanted(const char* name, int argc, char** argv) {
  if (argc <= 2) return true;
  for (int k = 2; k < argc; ++k)
    if (std::strcmp(argv[k], name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LIBRARY [CHECK ...]\n", argv[0]);
    return 2;
  }
  const char* path = argv[1];
  int passed = 0, failed = 0, skipped = 0;
  for (const kelmar_host::NamedCheck& check : kelmar_host::kChecks) {
    if (!wanted(check.name, argc, argv)) continue;
    PrintingChecker checker;
    {
      kelmar_host::Library lib(path);
      if (!lib.loaded()) {
        std::printf("FAIL %s: cannot load %s: %s\n", check.name, path, lib.error().c_str());
        ++failed;
        continue;
      }
      check.run(lib, checker);
    }
    // The next check must start from the library's load-time state.
    if (kelmar_host::Library::still_mapped(path))
      checker.fail(__FILE__, __LINE__, "the library stayed loaded after it was released");
    if (checker.failed > 0) {
      std::printf("FAIL %s (%d of %d expectations failed)\n", check.name, checker.failed,
                  checker.failed + checker.passed);
      ++failed;
    } else if (!checker.skipped.empty()) {
      std::printf("SKIP %s: %s (%d expectations held)\n", check.name, checker.skipped.c_str(),
                  checker.passed);
      ++skipped;
    } else {
      std::printf("PASS %s (%d expectations)\n", check.name, checker.passed);
      ++passed;
    }
  }
  std::printf("host checks: %d passed, %d failed, %d skipped\n", passed, failed, skipped);
  return failed == 0 && passed + skipped > 0 ? 0 : 1;
}
