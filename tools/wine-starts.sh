#!/usr/bin/env bash
# tools/wine-starts.sh [starts] [parallel]: how reliably Wine starts a process on this machine.
# Starts a trivial Windows program <starts> times (default 30000), <parallel> at a time (default
# 6), in a prefix prepared as the tests prepare theirs, with a persistent Wine server as theirs, and
# counts the starts that died. Most starts are the program's own CreateProcessW of itself, as the
# product starts the browser and the tests their programs; the rest are `wine` from this shell,
# as the scripts start the test programs. A start that dies in Wine's own start-up fails
# CreateProcessW with ERROR_INTERNAL_ERROR (1359), or `wine` with a non-zero status.
# Prints one line per start that died and the totals; exits 1 when any died.
# Environment: QEL_BUILD_DIR (build tree, default build/; the prefix is <build>/wine-starts).
set -euo pipefail
# shellcheck source=tools/on-error.sh
. "$(dirname "${BASH_SOURCE[0]}")/on-error.sh"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
starts="${1:-30000}"
parallel="${2:-6}"
batch=50
dir="$build/wine-starts"
mkdir -p "$dir"

"$root/tools/install-deps.sh"
# The program: with a count, starts itself that many times (with no argument: it only returns 0)
# and prints "<started> <died>", and a line per start that died.
program="$dir/qelstart.exe"
x86_64-w64-mingw32-gcc -O2 -municode -o "$program" -x c - <<'EOF'
#include <windows.h>
#include <stdio.h>
#include <wchar.h>
int wmain(int argc, wchar_t **argv) {
    if (argc < 2) return 0;
    int count = _wtoi(argv[1]), died = 0;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    for (int i = 0; i < count; ++i) {
        wchar_t line[MAX_PATH + 2];
        swprintf(line, MAX_PATH + 2, L"\"%ls\"", self);
        STARTUPINFOW si = {sizeof si};
        PROCESS_INFORMATION pi;
        DWORD code = 0;
        if (!CreateProcessW(self, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
            code = GetLastError();
            printf("died: CreateProcessW error %lu\n", code);
        } else {
            WaitForSingleObject(pi.hProcess, INFINITE);
            GetExitCodeProcess(pi.hProcess, &code);
            if (code != 0) printf("died: the started process ended with 0x%lx\n", code);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        if (code != 0) ++died;
    }
    printf("%d %d\n", count, died);
    return 0;
}
EOF

# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"
trap qel_wine_teardown EXIT
trap 'exit 143' INT TERM
qel_wine_setup "$dir" unmanaged
echo "Address randomisation: $(cat /proc/sys/kernel/randomize_va_space)" \
  "(this shell's personality $(cat /proc/self/personality));" \
  "wine64-preloader: $(dpkg-query -W -f='${Status}' wine64-preloader 2>/dev/null || echo absent)"

# worker <starts>: batches of the program's own starts, each from a `wine` of this shell; prints
# "<started> <died>" and the line of each start that died.
worker() {
  local left=$1 started=0 died=0 n out status
  while [ "$left" -gt 0 ]; do
    n=$((left < batch ? left : batch))
    status=0
    out=$(wine "$program" "$n" 2>&1 </dev/null | tr -d '\r') || status=$?
    left=$((left - n - 1))
    started=$((started + 1))
    if [ "$status" -ne 0 ] || ! tail -n 1 <<<"$out" | grep -qE '^[0-9]+ [0-9]+$'; then
      died=$((died + 1))
      echo "died: wine $program $n exited $status: $(tail -n 3 <<<"$out" | tr '\n' ' ')"
      continue
    fi
    grep -a '^died:' <<<"$out" || true
    read -r s d < <(tail -n 1 <<<"$out")
    started=$((started + s))
    died=$((died + d))
  done
  echo "$started $died"
}

begin=$SECONDS
results="$dir/results"
rm -rf "$results"
mkdir -p "$results"
pids=()
for i in $(seq 1 "$parallel"); do
  worker $((starts / parallel + (i <= starts % parallel ? 1 : 0))) >"$results/$i" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
started=0
died=0
for i in $(seq 1 "$parallel"); do
  grep '^died:' "$results/$i" || true
  read -r s d < <(tail -n 1 "$results/$i")
  started=$((started + s))
  died=$((died + d))
done
echo "Wine starts: $started, died: $died ($parallel at a time, $((SECONDS - begin)) s)"
if [ "$died" -ne 0 ]; then exit 1; fi
