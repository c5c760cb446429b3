#!/usr/bin/env bash
# Installs what is missing, builds the game and the sample world, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build -j"$(nproc)"
exec build/bin/velmora "$@"
