// Loads the shared library as a host does, resolves every export by name and runs the host
// checks of tests/host/host_checks.h: one test case per check, each in its own process on a
// freshly loaded library. The plain check program for Windows runs the same list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/host/host_checks.h"

namespace kelmar_host {
// Test names in GoogleTest's output.
void PrintTo(const NamedCheck& check, std::ostream* os) { *os << check.name; }
}  // namespace kelmar_host

namespace {

using kelmar_host::Library;
using kelmar_host::NamedCheck;

class GTestChecker : public kelmar_host::Checker {
 public:
  void fail(const char* file, int line, const std::string& what) override {
    ADD_FAILURE_AT(file, line) << what;
  }
  void skip(const std::string& why) override { skipped = why; }
  std::string skipped;
};

class Host : public ::testing::TestWithParam<NamedCheck> {};

TEST_P(Host, Check) {
  Library lib(KELMAR_LIBRARY_PATH);
  ASSERT_TRUE(lib.loaded()) << lib.error();
  GTestChecker checker;
  GetParam().run(lib, checker);
  if (!checker.skipped.empty()) GTEST_SKIP() << checker.skipped;
}

INSTANTIATE_TEST_SUITE_P(Exports, Host, ::testing::ValuesIn(kelmar_host::kChecks),
                         [](const ::testing::TestParamInfo<NamedCheck>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
