#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for the given number
# of seconds, all at once. Findings land in build-fuzz/artifacts/<target>/
# (VELMORA_FUZZ_BUILD names another build folder).
#
#   bash scripts/fuzz.sh [seconds] [target ...]
#
# Targets: fuzz_archive fuzz_csv fuzz_property fuzz_chunk fuzz_clip (default: all).
# Seconds default to 60. The exit status is 0 only when no target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then TARGETS=(fuzz_archive fuzz_csv fuzz_property fuzz_chunk fuzz_clip); fi

BUILD="${VELMORA_FUZZ_BUILD:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${TARGETS[@]}" pkgtool clipmaker >/dev/null

# Seed inputs, made fresh each run (nothing binary is kept in the tree).
CORPUS="$BUILD/corpus"
SEEDS="$BUILD/seeds"
rm -rf "$SEEDS" && mkdir -p "$SEEDS/folder/sub" "$CORPUS"/{fuzz_archive,fuzz_csv,fuzz_property,fuzz_chunk,fuzz_clip}
printf 'id;name\r\n1;"x";;y\r\n' > "$SEEDS/folder/table.csv"
printf 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n' > "$SEEDS/folder/sub/Repeat.TXT"
: > "$SEEDS/folder/empty"
for mode in "--store --plain" "--compress --plain" "--store --encipher" "--compress --encipher"; do
  "$BUILD/bin/pkgtool" pack "$SEEDS/folder" "$CORPUS/fuzz_archive/seed_${mode// /_}.pkg" $mode
done
printf 'id;name;value\r\n;comment\r\n1;"quoted";;3\r\n*end\r\n' > "$CORPUS/fuzz_csv/table8.csv"
printf 'id;name\r\n1;x\r\n' | iconv -f UTF-8 -t UTF-16 > "$CORPUS/fuzz_csv/table16.csv"
printf '[LANGUAGE]\r\neng\r\n[music volume]\r\n   0.40000\r\n[list]\r\n1,2;3\r\n' |
  iconv -f UTF-8 -t UTF-16 > "$CORPUS/fuzz_property/config.cfg"
printf '[credits]\r\nline one\r\nline two#[next]\r\nv#' | iconv -f UTF-8 -t UTF-16 > "$CORPUS/fuzz_property/text.txt"
printf 'HEAD\030\000\000\000abcdefghijklmnopqrstuvwxINFO\003\000\000\000xyzBASE\004\000\000\000abcd' \
  > "$CORPUS/fuzz_chunk/level.db"
# Small clips: 16 and 8 directions, with sounds, an offset-free and a packed frame.
cat > "$SEEDS/seed.clip" <<'RECIPE'
clip a waitstand fps=8 frames=2 size=8x8 pivot=4x7
circle 4 4 3 rgba(200,F*90,D*15,255)
clip b gostand suffix=Book fps=4 frames=3 size=6x5 pivot=2x4 dirs=8
sound frames=0,2 id=6
sound frames=1 id=22
rect 0 0 W-F H #336699
RECIPE
ASAN_OPTIONS=detect_leaks=0 "$BUILD/bin/clipmaker" "$SEEDS/seed.clip" "$CORPUS/fuzz_clip"

status=0
pids=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/artifacts/$t"
  "$BUILD/bin/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/$t/" "$CORPUS/$t" >"$BUILD/$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!TARGETS[@]}"; do
  t="${TARGETS[$i]}"
  if wait "${pids[$i]}"; then
    echo "$t: clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/$t.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$t: FINDING, see $BUILD/$t.log and $BUILD/artifacts/$t/"
    status=1
  fi
done
exit $status
