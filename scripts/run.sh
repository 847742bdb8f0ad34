#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player with the given files.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/configure.sh" --target vesk vesk-errordialog typebind
exec "${VESK_BUILD_DIR:-$top/build}/bin/vesk" "$@"
