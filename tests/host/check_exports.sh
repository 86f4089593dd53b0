#!/bin/sh
# The shared library exports exactly the 24 PP* functions and runs no static initialiser.
set -eu
lib="$1"
expected="PP1PHASEPROPS PP2PHASEPROPS PPCALCLNPHI PPGET1PHASEPROPNAME PPGET2PHASEPROPNAME
PPGETCOMPOUND PPGETCONST PPGETCONSTPROPNAME PPGETN1PHASEPROPS PPGETN2PHASEPROPS PPGETNCOMPOUNDS
PPGETNCONSTPROPS PPGETNPDEPPROPS PPGETNPHASES PPGETNTDEPPROPS PPGETPDEP PPGETPDEPPROPNAME
PPGETPHASE PPGETPHASEINFO PPGETTDEP PPGETTDEPPROPNAME PPINIT PPPHFLASH PPPTFLASH"
want=$(echo $expected | tr ' ' '\n' | sort)
have=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort)
if [ "$want" != "$have" ]; then
  echo "exported symbols differ:"
  echo "want:"; echo "$want"; echo "have:"; echo "$have"
  exit 1
fi
if nm -C "$lib" | grep -q '_GLOBAL__sub_I'; then
  echo "static initialisers found:"
  nm -C "$lib" | grep '_GLOBAL__sub_I'
  exit 1
fi
echo "24 exports, no static initialiser"
