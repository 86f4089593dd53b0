// The PT and PH flashes of the first N points of the robustness grid drawn from its earlier seed
// (kDigestGridSeed, so that a reference file made before the grid moved on stays valid), every
// returned number written bit for bit (hexadecimal), for comparing results before and after a
// change that must not alter them, and as the workload of an instruction-count profile:
//
//   kelmar_flash_digest [N] [FILE]        (defaults: 200, standard output)
//   valgrind --tool=callgrind kelmar_flash_digest 200 /dev/null
//
// The last line is a digest of everything written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/robustness_grid.h"

namespace {

std::uint64_t digest = 0xcbf29ce484222325ULL;

void put(std::FILE* f, const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    digest = (digest ^ static_cast<unsigned char>(*c)) * 0x100000001b3ULL;
  std::fputs(text, f);
}

void put_int(std::FILE* f, long v) {
  char b[32];
  std::snprintf(b, sizeof b, "%ld ", v);
  put(f, b);
}

void put_double(std::FILE* f, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  char b[32];
  std::snprintf(b, sizeof b, "%016llx ", static_cast<unsigned long long>(bits));
  put(f, b);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelmar::testing;
  const int count = argc > 1 ? std::atoi(argv[1]) : 200;
  std::FILE* f = argc > 2 ? std::fopen(argv[2], "w") : stdout;
  if (f == nullptr || !initialise_package()) return 1;
  const std::vector<GridPoint> grid = robustness_grid(count, kDigestGridSeed);
  for (int k = 0; k < count; ++k) {
    const GridPoint& pt = grid[static_cast<std::size_t>(k)];
    const PtResult r = pt_flash(pt.idx, pt.z, pt.t, pt.p);
    put_int(f, k);
    put(f, "PT ");
    put_int(f, r.status);
    put_int(f, r.np);
    for (int m = 0; m < r.np; ++m) {
      put_int(f, r.present[static_cast<std::size_t>(m)]);
      put_double(f, r.amounts[static_cast<std::size_t>(m)]);
      for (int i = 0; i < r.n(); ++i) put_double(f, r.X(i, m));
    }
    for (int c : interface_codes()) put_int(f, c);
    double h = 0.0;
    if (r.status == 0 && grid_total_enthalpy(r, h)) {
      const PhResult ph = ph_flash(pt.idx, pt.z, pt.p, h);
      put(f, "PH ");
      put_int(f, ph.status);
      put_double(f, ph.t);
      put_int(f, ph.np);
      for (int m = 0; m < ph.np && m < 3; ++m) {
        put_int(f, ph.present[static_cast<std::size_t>(m)]);
        put_double(f, ph.amounts[static_cast<std::size_t>(m)]);
        for (std::size_t i = 0; i < pt.idx.size(); ++i)
          put_double(f, ph.x[static_cast<std::size_t>(m) * pt.idx.size() + i]);
      }
      for (int c : ph.codes) put_int(f, c);
    }
    put(f, "\n");
  }
  std::fprintf(f, "digest %016llx\n", static_cast<unsigned long long>(digest));
  if (f != stdout) std::fclose(f);
  return 0;
}
