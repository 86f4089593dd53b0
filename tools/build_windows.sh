#!/usr/bin/env bash
# Windows builds of the library with Debian's MinGW-w64 cross toolchains:
#   1. the 32-bit DLL (the product) and the 64-bit DLL, each with the host check program and
#      the demonstration host (and for 64-bit the C host of examples/);
#   2. static checks of both DLLs with objdump -p: exactly the 24 exports under the names of
#      their platform (decorated _NAME@n on 32-bit Windows, with n the bytes the callee pops),
#      imports from system DLLs only, no static initialiser of the library's own;
#   3. the 64-bit host check program, demonstration host and C host under Wine (this machine
#      cannot run 32-bit Windows programs).
#
#   tools/build_windows.sh [BUILD_DIR]      (default: build-windows)
#
# Installs the toolchains and Wine with apt-get when they are missing. Exit status: 0 all built
# and checked, 1 a build or a check failed, 77 the toolchains are missing and could not be
# installed (nothing was built).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-build-windows}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

started=$SECONDS
mark=$SECONDS
timing=()
lap() {  # lap NAME: record the seconds since the last lap
  timing+=("$1 $((SECONDS - mark)) s")
  mark=$SECONDS
}
die() {
  echo "windows: FAIL: $*"
  exit 1
}

# --- Tools -------------------------------------------------------------------------------------

have_toolchains() {
  local t
  for t in i686-w64-mingw32-g++ x86_64-w64-mingw32-g++ i686-w64-mingw32-objdump \
           x86_64-w64-mingw32-objdump; do
    command -v "$t" >/dev/null 2>&1 || return 1
  done
}
find_wine() {
  local w
  for w in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$w" >/dev/null 2>&1; then
      command -v "$w"
      return 0
    fi
  done
  return 1
}

apt_install() {
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "windows: apt-get is not available" >"$out/apt.log"
    return 1
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "windows: not root and no sudo" >"$out/apt.log"
      return 1
    fi
    sudo="sudo -n"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq >"$out/apt.log" 2>&1 &&
    $sudo apt-get install -y -qq --no-install-recommends "$@" >>"$out/apt.log" 2>&1
}

need=()
have_toolchains || need+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686
                          binutils-mingw-w64-x86-64)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
find_wine >/dev/null || need+=(wine64)
if [ ${#need[@]} -gt 0 ]; then
  echo "windows: installing ${need[*]}"
  if ! apt_install "${need[@]}"; then
    echo "windows: they could not be installed:"
    tail -3 "$out/apt.log" | sed 's/^/    /'
  fi
fi
lap "install"
if ! have_toolchains || ! command -v cmake >/dev/null 2>&1; then
  echo "windows: SKIPPED: the MinGW-w64 cross toolchains are not installed and could not be" \
       "installed here; no Windows build was made."
  exit 77
fi
wine=$(find_wine || true)

# --- Build -------------------------------------------------------------------------------------

build() {  # build TARGET: configure and build one Windows target into $out/TARGET
  local target=$1
  cmake -S "$root" -B "$out/$target" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/platform/toolchains/mingw-$target.cmake" \
        >"$out/$target-configure.log" 2>&1 || { cat "$out/$target-configure.log"; return 1; }
  cmake --build "$out/$target" -j"$jobs" >"$out/$target-build.log" 2>&1 ||
    { cat "$out/$target-build.log"; return 1; }
  # The library code must build without a warning for Windows too.
  if grep -E -i "warning:" "$out/$target-build.log"; then
    echo "windows: compiler warnings in the $target build"
    return 1
  fi
}
build i686 || die "the 32-bit build"
lap "32-bit build"
build x86_64 || die "the 64-bit build"
lap "64-bit build"

# --- Static checks -----------------------------------------------------------------------------

# name bytes, in the order of kelmar.h; n is 4 for each pointer and each text length.
exports="PPINIT 12
PPGETNCOMPOUNDS 4
PPGETCOMPOUND 28
PPGETNCONSTPROPS 4
PPGETCONSTPROPNAME 12
PPGETCONST 16
PPGETNPHASES 4
PPGETPHASE 28
PPGETPHASEINFO 20
PPGETNTDEPPROPS 4
PPGETTDEPPROPNAME 12
PPGETTDEP 20
PPGETNPDEPPROPS 4
PPGETPDEPPROPNAME 12
PPGETPDEP 20
PPCALCLNPHI 56
PPGETN1PHASEPROPS 4
PPGET1PHASEPROPNAME 12
PP1PHASEPROPS 40
PPGETN2PHASEPROPS 4
PPGET2PHASEPROPNAME 12
PP2PHASEPROPS 48
PPPTFLASH 44
PPPHFLASH 48"

# The names in the export table of a DLL, one a line, sorted.
export_names() {
  "$1" -p "$2" | awk '/^\[Ordinal\/Name Pointer\] Table/ {t = 1; next}
                      t && /^[ \t]*$/ {t = 0}
                      t && /^[ \t]*\[ *[0-9]+\]/ {print $NF}' | LC_ALL=C sort
}
# The DLLs a PE file imports from, one a line.
imported_dlls() {
  "$1" -p "$2" | awk '/^[ \t]*DLL Name:/ {print $NF}' | LC_ALL=C sort -u
}

failures=0
check() {  # check DESCRIPTION COMMAND...: run a check, print its verdict
  local what=$1
  shift
  if "$@"; then
    echo "windows: ok   $what"
  else
    echo "windows: FAIL $what"
    failures=$((failures + 1))
  fi
}

same_lists() {  # same_lists WANT HAVE: print the difference when the two lists differ
  if [ "$1" != "$2" ]; then
    diff <(echo "$1") <(echo "$2") | sed 's/^/    /'
    return 1
  fi
}

check_exports_32() {
  local want have
  want=$(echo "$exports" | awk '{print "_" $1 "@" $2}' | LC_ALL=C sort)
  have=$(export_names i686-w64-mingw32-objdump "$out/i686/kelmar.dll")
  same_lists "$want" "$have"
}
check_exports_64() {
  local want have
  want=$(echo "$exports" | awk '{print $1}' | LC_ALL=C sort)
  have=$(export_names x86_64-w64-mingw32-objdump "$out/x86_64/kelmar.dll")
  same_lists "$want" "$have"
}

# Every return of an exported 32-bit function pops its argument bytes (ret $n): the standard
# Windows calling convention, read from the machine code.
check_callee_pops() {
  local asm name bytes bad=0
  asm=$(i686-w64-mingw32-objdump -d --no-show-raw-insn "$out/i686/kelmar.dll")
  while read -r name bytes; do
    local body rets
    body=$(awk -v sym="<_${name}@${bytes}>:" '$2 == sym {f = 1; next} f && /^$/ {exit} f' <<<"$asm")
    rets=$(echo "$body" | grep -E '\sret' || true)
    if [ -z "$body" ]; then
      echo "    _${name}@${bytes}: no code found"
      bad=1
    elif [ -n "$rets" ] && grep -v -q -E "ret +\\\$$(printf '0x%x' "$bytes")\$" <<<"$rets"; then
      echo "    _${name}@${bytes}: $(echo "$rets" | head -1)"
      bad=1
    fi
  done <<<"$exports"
  return $bad
}

# Imports: only the system's own DLLs (no MinGW run-time DLL such as libstdc++-6.dll,
# libgcc_s_dw2-1.dll or libwinpthread-1.dll).
check_imports() {  # check_imports OBJDUMP FILE
  local dlls bad
  dlls=$(imported_dlls "$1" "$2")
  echo "$dlls" | sed 's/^/    imports /'
  bad=$(echo "$dlls" | grep -v -i -E '^(KERNEL32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$' || true)
  [ -n "$dlls" ] && [ -z "$bad" ]
}

# The entry point switches off the per-thread notifications.
check_entry_32() {
  local imports symbols
  imports=$(i686-w64-mingw32-objdump -p "$out/i686/kelmar.dll")
  symbols=$(i686-w64-mingw32-nm "$out/i686/kelmar.dll")
  grep -q -E '\sDisableThreadLibraryCalls$' <<<"$imports" && grep -q -E ' _DllMain@12$' <<<"$symbols"
}

# Loading runs none of the library's own code: no static initialiser of ours.
check_no_initialisers() {  # check_no_initialisers NM FILE
  local symbols
  symbols=$("$1" -C "$2") || return 1
  ! grep '_GLOBAL__sub_I' <<<"$symbols"
}

check "32-bit DLL exports exactly the 24 decorated names _NAME@n" check_exports_32
check "32-bit exports pop their argument bytes (stdcall)" check_callee_pops
check "32-bit DLL imports system DLLs only" check_imports i686-w64-mingw32-objdump "$out/i686/kelmar.dll"
check "32-bit entry point calls DisableThreadLibraryCalls" check_entry_32
check "32-bit DLL has no static initialiser" check_no_initialisers i686-w64-mingw32-nm "$out/i686/kelmar.dll"
check "64-bit DLL exports exactly the 24 plain names" check_exports_64
check "64-bit DLL imports system DLLs only" check_imports x86_64-w64-mingw32-objdump "$out/x86_64/kelmar.dll"
check "64-bit host program imports system DLLs only" check_imports x86_64-w64-mingw32-objdump "$out/x86_64/kelmar_host_check.exe"
check "64-bit DLL has no static initialiser" check_no_initialisers x86_64-w64-mingw32-nm "$out/x86_64/kelmar.dll"
lap "static checks"

# --- Wine --------------------------------------------------------------------------------------

if [ -z "$wine" ]; then
  echo "windows: SKIPPED the Wine run: Wine is not installed and could not be installed here."
else
  # A private, writable prefix in the build tree; headless; no Mono or Gecko installers.
  export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 "$wine" wineboot --init >"$out/wineboot.log" 2>&1
    "$wineserver" -w >/dev/null 2>&1 || true
    lap "wine prefix"
  fi
  cd "$out/x86_64"
  echo "windows: $wine kelmar_host_check.exe kelmar.dll"
  timeout 300 "$wine" kelmar_host_check.exe kelmar.dll </dev/null | tr -d '\r' | sed 's/^/    /'
  rc=${PIPESTATUS[0]}
  check "64-bit host checks pass under Wine" test "$rc" -eq 0
  timeout 120 "$wine" kelmar_demo.exe kelmar.dll </dev/null >"$out/demo-wine.txt" 2>&1
  rc=$?
  check "64-bit demonstration host runs under Wine" test "$rc" -eq 0
  tr -d '\r' <"$out/demo-wine.txt" | head -4 | sed 's/^/    /'
  timeout 120 "$wine" kelmar_c_host.exe </dev/null >"$out/c-host-wine.txt" 2>&1
  rc=$?
  check "64-bit C host runs under Wine" test "$rc" -eq 0
  tr -d '\r' <"$out/c-host-wine.txt" | tail -2 | sed 's/^/    /'
  cd "$root"
  lap "wine run"
fi

echo "windows: times: ${timing[*]/%/;} total $((SECONDS - started)) s"
if [ "$failures" -gt 0 ]; then
  echo "windows: $failures check(s) failed"
  exit 1
fi
echo "windows: all checks passed"
