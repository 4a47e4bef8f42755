#!/usr/bin/env bash
# Builds tavelmirdon and starts it; its help text is found beside it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh
install_deps build
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target tavelmirdon >/dev/null
exec build-release/tavelmirdon
