// Demonstration host: loads the shared library by name, resolves every export, calls PPINIT and
// prints what the package answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kelmar.h"
#include "tests/host/library_loader.h"

namespace {

kelmar_host::Library* library = nullptr;

template <typename Fn>
Fn resolve(const char* name) {
  Fn symbol = library->get<Fn>(name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "export %s not found\n", name);
    std::exit(2);
  }
  return symbol;
}

std::string trimmed(const char* text, int len) {
  std::string s(text, static_cast<std::size_t>(len));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  const char* path = argc > 1 ? argv[1] : "kelmar.dll";
#else
  const char* path = argc > 1 ? argv[1] : "./libkelmar.so";
#endif
  kelmar_host::Library lib(path);
  if (!lib.loaded()) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, lib.error().c_str());
    return 2;
  }
  library = &lib;

  auto ppinit = resolve<decltype(&PPINIT)>("PPINIT");
  auto ncompounds = resolve<decltype(&PPGETNCOMPOUNDS)>("PPGETNCOMPOUNDS");
  auto nphases = resolve<decltype(&PPGETNPHASES)>("PPGETNPHASES");
  auto nconst = resolve<decltype(&PPGETNCONSTPROPS)>("PPGETNCONSTPROPS");
  auto constname = resolve<decltype(&PPGETCONSTPROPNAME)>("PPGETCONSTPROPNAME");
  auto ntdep = resolve<decltype(&PPGETNTDEPPROPS)>("PPGETNTDEPPROPS");
  auto tdepname = resolve<decltype(&PPGETTDEPPROPNAME)>("PPGETTDEPPROPNAME");
  auto n1 = resolve<decltype(&PPGETN1PHASEPROPS)>("PPGETN1PHASEPROPS");
  auto name1 = resolve<decltype(&PPGET1PHASEPROPNAME)>("PPGET1PHASEPROPNAME");
  auto n2 = resolve<decltype(&PPGETN2PHASEPROPS)>("PPGETN2PHASEPROPS");
  auto name2 = resolve<decltype(&PPGET2PHASEPROPNAME)>("PPGET2PHASEPROPNAME");
  auto npdep = resolve<decltype(&PPGETNPDEPPROPS)>("PPGETNPDEPPROPS");

  char version[8];
  int32_t count = 0;
  const int32_t status = ppinit(version, sizeof version, &count);
  std::printf("KELMAR property package, version %s\n", trimmed(version, sizeof version).c_str());
  std::printf("PPINIT: status %d, call %d\n", status, count);

  int32_t n = 0;
  int32_t st = ncompounds(&n);
  std::printf("compounds: %d (status %d)\n", n, st);
  st = nphases(&n);
  std::printf("phases: %d (status %d)\n", n, st);

  struct Vocabulary {
    const char* title;
    decltype(&PPGETNCONSTPROPS) count;
    decltype(&PPGETCONSTPROPNAME) name;
  };
  const Vocabulary lists[] = {{"constant properties", nconst, constname},
                              {"temperature-dependent properties", ntdep, tdepname},
                              {"single-phase properties", n1, name1},
                              {"two-phase properties", n2, name2}};
  for (const Vocabulary& v : lists) {
    v.count(&n);
    std::printf("%s (%d):", v.title, n);
    for (int32_t k = 0; k < n; ++k) {
      char name[40];
      if (v.name(&k, name, sizeof name) == 0) std::printf(" %s", trimmed(name, sizeof name).c_str());
    }
    std::printf("\n");
  }
  npdep(&n);
  std::printf("pressure-dependent properties: %d\n", n);
  return 0;
}
