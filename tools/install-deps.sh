#!/usr/bin/env bash
# Installs with apt-get what building KELMAR needs and this machine lacks (Debian and its
# derivatives); when everything is there it installs nothing and touches no package list.
#
#   tools/install-deps.sh            CMake (3.25 or newer), make, a C and a C++20 compiler: the
#                                    library, the demonstration host and the C example
#   tools/install-deps.sh --tests    also GoogleTest and Google Benchmark: the test suite (which
#                                    runs the benchmarks once)
#   tools/install-deps.sh --fuzz     also clang and its fuzzer run-time: tools/run_fuzz.sh
#
# apt-get runs through sudo when the script is not run as root. Exit status: 0 everything asked
# for is there, 1 something is still missing (the script says what), 2 a bad argument.
set -uo pipefail

tests=0
fuzz=0
for arg in "$@"; do
  case $arg in
    --tests) tests=1 ;;
    --fuzz) fuzz=1 ;;
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install-deps: unknown argument $arg (--tests, --fuzz)" >&2; exit 2 ;;
  esac
done

# CMake 3.25 or newer on the path.
cmake_is_recent() {
  local version
  version=$(cmake --version 2>/dev/null | sed -n 's/^cmake version \([0-9]*\.[0-9]*\).*/\1/p')
  [ -n "$version" ] && printf '3.25\n%s\n' "$version" | sort -V -C
}
has() { command -v "$1" >/dev/null 2>&1; }
fuzzer_runtime() {
  compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null
}

# Each requirement: the test that finds it, and the Debian package that brings it.
missing() {
  local need=()
  cmake_is_recent || need+=(cmake)
  has make || need+=(make)
  has cc || need+=(gcc)
  has c++ || need+=(g++)
  [ -f /usr/include/stdio.h ] || need+=(libc6-dev)
  if [ "$tests" -eq 1 ]; then
    [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
    [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  fi
  if [ "$fuzz" -eq 1 ]; then
    has clang++ || has clang++-14 || need+=(clang)
    fuzzer_runtime || need+=(libclang-rt-dev)
  fi
  echo "${need[@]}"
}

need=$(missing)
if [ -z "$need" ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
echo "install-deps: installing $need"
if ! has apt-get; then
  echo "install-deps: apt-get is not available; install these by hand: $need" >&2
  exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! has sudo; then
    echo "install-deps: not root and no sudo; as root run: apt-get install $need" >&2
    exit 1
  fi
  sudo=sudo
fi
# shellcheck disable=SC2086  # $need is a list of package names
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $need \
    >/dev/null
still=$(missing)
if [ -n "$still" ]; then
  echo "install-deps: still missing: $still" >&2
  cmake_is_recent || echo "install-deps: CMake 3.25 or newer is needed; found:" \
    "$(cmake --version 2>/dev/null | head -1)" >&2
  exit 1
fi
echo "install-deps: done"
