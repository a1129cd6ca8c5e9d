#!/usr/bin/env bash
# tools/wine.sh <command> [arguments...]: runs a Wine command in the run command's Wine prefix
# with the project's Wine environment (tools/wine-env.sh), for example
#   tools/wine.sh reg add 'HKLM\SOFTWARE\Velto\QelRegistration' /v LanguageCode /d DE /f
#   tools/wine.sh reg query 'HKLM\SOFTWARE\Velto\QelRegistration'
#   tools/wine.sh winecfg
# The prefix is prepared as tools/run.sh prepares it the first time (about 15 s). With $DISPLAY
# set, windows show there; else on a private Xvfb. Wine's server is stopped when the command
# ends (what it wrote is kept), unless it was running before, which is left as it is.
# Exit code: the command's.
# Environment: QEL_WINEPREFIX (the prefix, a folder named wineprefix; default the run's,
# $QEL_RUN_DIR/wineprefix, build/run/wineprefix), QEL_BUILD_DIR, QEL_RUN_DIR as for run.sh.
set -euo pipefail
# shellcheck source=tools/on-error.sh
. "$(dirname "${BASH_SOURCE[0]}")/on-error.sh"
if [ $# -eq 0 ]; then
  echo "Usage: tools/wine.sh <command> [arguments...]   (for example: reg query HKCU)" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
prefix="${QEL_WINEPREFIX:-${QEL_RUN_DIR:-$build/run}/wineprefix}"
if [ "$(basename "$prefix")" != wineprefix ]; then
  echo "wine.sh: QEL_WINEPREFIX must name a folder called wineprefix (its logs go beside it)" >&2
  exit 2
fi
dir="$(dirname "$(realpath -m "$prefix")")"
mkdir -p "$dir"
if [ -n "${DISPLAY:-}" ]; then export QEL_USE_HOST_DISPLAY=1; fi

"$root/tools/install-deps.sh"
# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"
trap qel_wine_teardown EXIT
trap 'exit 130' INT TERM
qel_wine_setup "$dir" >&2
status=0
wine "$@" || status=$?
exit $status
