#!/bin/bash
# run_command_test.sh <tools/run.sh> <build dir>: the run command on the display of the test run,
# in a copy of the test prefix: with a world file that has a mistake, then without and with a Wine
# server held on that prefix; and a registry value set and read back by tools/wine.sh there.
set -euo pipefail
run=$1 build=$2
. "$(dirname "$run")/wine-env.sh"
dir="$build/own-prefix/qelapp_run_command"
original="$build/wineprefix"
if [ -f "${WINEPREFIX:-}/.qel-booted" ]; then original=$WINEPREFIX; fi
qel_copy_prefix "$original" "$dir"
export WINEPREFIX="$dir/wineprefix"
trap 'wineserver -k 2>/dev/null; rm -rf "$dir"' EXIT
failed=0
# A world file with a mistake: its line and why, and the program not started.
printf '[printer p]\nipv4 = 192.168.1.300\n' >"$dir/broken.world"
status=0
out=$(QEL_WORLD_FILE="$dir/broken.world" QEL_RUN_DIR="$dir" QEL_BUILD_DIR="$build" "$run" -Setup 2>&1) ||
  status=$?
echo "$out"
if [ "$status" -ne 1 ] || ! grep -q "^The simulated world did not load: .*broken.world:2: " <<<"$out" ||
  grep -q "^Starting: " <<<"$out"; then
  echo "FAILED: a broken world must stop the run with its line (exit code $status)"
  failed=1
fi
# A Wine command by tools/wine.sh in that prefix: its own output only, and what it wrote kept.
key='HKLM\SOFTWARE\Velto\QelRegistration'
out=$(QEL_WINEPREFIX="$WINEPREFIX" "$(dirname "$run")/wine.sh" reg add "$key" /v LanguageCode /d DE /f 2>&1 &&
  QEL_WINEPREFIX="$WINEPREFIX" "$(dirname "$run")/wine.sh" reg query "$key" /v LanguageCode 2>&1) || true
echo "$out"
if [ "$(tr -d '\r' <<<"$out" | grep -v '^$')" != "reg: The operation completed successfully
HKEY_LOCAL_MACHINE\SOFTWARE\Velto\QelRegistration
    LanguageCode    REG_SZ    DE" ]; then
  echo "FAILED: tools/wine.sh reg add and reg query"
  failed=1
fi
QEL_WINEPREFIX="$WINEPREFIX" "$(dirname "$run")/wine.sh" reg delete "$key" /v LanguageCode /f >/dev/null 2>&1 || true
for held in "" "this run uses it and leaves it running"; do
  [ -z "$held" ] || wineserver -p 60 >/dev/null 2>&1 </dev/null
  out=$(QEL_RUN_DIR="$dir" QEL_BUILD_DIR="$build" "$run" -HD -LOGIN "VT-X100 Series" "" 2>&1) || true
  echo "$out"
  for want in "^Page opened: http://.*FNC=MLOGIN" "^QelRegistration.exe exit code: 0$" "$held"; do
    grep -q -- "$want" <<<"$out" || { echo "FAILED: no line \"$want\""; failed=1; }
  done
  if [ -n "$held" ] && qel_wine_server_ends 0.5; then echo "FAILED: the held server ended"; failed=1; fi
done
exit $failed
