#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and the sample world in build-fuzz/ and runs
# each for the given number of seconds, VELMORA_FUZZ_JOBS targets at a time
# (default: all at once). Findings land in build-fuzz/artifacts/<target>/
# (VELMORA_FUZZ_BUILD names another build folder).
#
#   bash scripts/fuzz.sh [seconds] [target ...]
#
# Targets: fuzz_archive fuzz_csv fuzz_property fuzz_chunk fuzz_page_descriptor
# fuzz_dds fuzz_bitmap_font fuzz_level fuzz_clip fuzz_tables fuzz_save_game
# fuzz_world_rows fuzz_plans fuzz_config fuzz_cursor fuzz_gps fuzz_exam
# fuzz_scene_tables fuzz_png fuzz_tga (default: all).
# Seconds default to 60. The exit status is 0 only when no target found a fault.
# The save loader's seeds are real saves of the sample world, written by the
# game under a virtual X server (scripts/fuzz_save_seeds.sh) with the program
# VELMORA_SEED_PROGRAM (default build-test/bin/velmora, else build/bin/velmora);
# without one, only the made-up save is a seed.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(fuzz_archive fuzz_csv fuzz_property fuzz_chunk fuzz_page_descriptor fuzz_dds fuzz_bitmap_font fuzz_level
           fuzz_clip fuzz_tables fuzz_save_game fuzz_world_rows fuzz_plans fuzz_config fuzz_cursor fuzz_gps fuzz_exam
           fuzz_scene_tables fuzz_png fuzz_tga)
fi
JOBS="${VELMORA_FUZZ_JOBS:-${#TARGETS[@]}}"

# Absolute: a target that changes its working folder still finds its corpus.
BUILD="$(realpath -m "${VELMORA_FUZZ_BUILD:-build-fuzz}")"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"${VELMORA_BUILD_JOBS:-$(nproc)}" --target "${TARGETS[@]}" pkgtool levelmaker clipmaker world \
  >/dev/null
DATA="$BUILD/bin/data"

# Seed inputs, made fresh each run (nothing binary is kept in the tree).
CORPUS="$BUILD/corpus"
SEEDS="$BUILD/seeds"
rm -rf "$SEEDS" && mkdir -p "$SEEDS/folder/sub" \
  "$CORPUS"/{fuzz_archive,fuzz_csv,fuzz_property,fuzz_chunk,fuzz_page_descriptor,fuzz_dds,fuzz_bitmap_font,fuzz_level,fuzz_clip,fuzz_tables,fuzz_save_game} \
  "$CORPUS"/{fuzz_world_rows,fuzz_plans,fuzz_config,fuzz_cursor,fuzz_gps,fuzz_exam,fuzz_scene_tables,fuzz_png,fuzz_tga}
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
printf 'scene 100\nsize 50 50\nbounds 1 21 48 28\ngroup g 2\npiece a g:0 0 0 79 39 0 49\npiece b g:1 0 0 79 59 0 29\nfloor 3 3 2 2 a\nstack 3 3 b elevation=1\nstack 3 3 - floor=a\n' \
  > "$SEEDS/level.lvl"
"$BUILD/bin/levelmaker" "$SEEDS/level.lvl" "$CORPUS/fuzz_level"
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
# The world's own tables, 8-bit as they are and the language tables in UTF-16.
for t in places vip_places; do cp "world/data/csv_files/$t.csv" "$CORPUS/fuzz_tables/$t.csv"; done
cp world/data/new_plans/studies_and_job.csv "$CORPUS/fuzz_tables/studies_and_job.csv"
iconv -f UTF-8 -t UTF-16 world/data/language/sms_vocabular.csv > "$CORPUS/fuzz_tables/sms_vocabular.csv"
iconv -f UTF-8 -t UTF-16 world/data/dialog/speech/dialog.csv > "$CORPUS/fuzz_tables/dialog.csv"
# A small saved game: UTF-16LE after the two leading units, CR rows, LF flags.
{ printf '\377\000\376\000'
  { printf ';Map #;101;\r-----;\rScene character count;1;\rCharacter;130;130;.;Hero;-;101;0;101;0;-;\r'
  printf 'Inventory;2;\r3;7;\rSlots;\r7;\rMoney;\r50;\rPostPocket;\r0;\rCostum;\r1;\rnormal; ; ; ; ;\r'
  printf 'Certificats;\r1;\r1;21;03/05/2031;\rSMS UID;\r1;\r3;\rSMS Message;\r1;\r1;3;Anna;14;13;5;2031;9;30;\r'
  printf 'Mails;\r1;\r5;Dean\\s office;-;-;two;-;-;-;2;5;2031;8;0;0;0;0;0;0;0;1;129\rTest;\r1;\r1;4\rAllTest;\r0;\r'
  printf 'ScienceLevel;2;\r1;2;\rLastSpeech;\r3;2;1066000000;news;2;1066000060;odd\\stopic;1;\r-----;\r'
  printf 'Calendar;\r2030;5;14;17;42;\r1.0;2.0;\rFlags;2;\rfountain;28;28;0;5;\rgate;12;14;9;7;\r-----;\r'
  printf 'Level animation;1;\r3;1;\r-----;\r'
  printf 'Story Flags;2;\rdoor\\sopen;\n\\-;\n-----;\rGame globals;\r0;1;0;0;101;101;-;0;0;1;16;1;130;0;0;42;17;14;5;3;1;1;1;1;1;1;\r'
  printf 'Shop;1;\r15;101;1;2;\rBoxes;1;\r2;44;101;\rLaboratory;0;\r-----;\rScroller;\r28;28;\r-----;\r'
  printf 'OutLevel;1;\r1;16;26;29;18;9;7;103;0;\\-;\r-----;\rAmbient;\rday: ;255;255;255;255;\rnight: ;255;90;100;160;\r----;\r'
  printf 'TimeGame;\r3;25;\r-----;\rItemsInBoxes;1;\r101;2;44;\r-----;\rNews;1;\r14;5;17;42;key;\r-----;\r'
  printf 'Quests;1;\rq1;1;\rUpdates;1;\rq1;u1;\r#####;\r'; } | iconv -f UTF-8 -t UTF-16LE
} > "$CORPUS/fuzz_save_game/save.game"

printf '<?xml version="1.0"?>\r\n<page-descriptor>\r\n<info page-count="2" image-count="2" page-name="page" page-extension=".dds"><comment>sheet</comment></info>\r\n<image name="button" alias="b" width="10" height="8" parts="1"><part x="0" y="0" width="10" height="8" page="0" offset-x="0" offset-y="0"/></image>\r\n<image name="frame" alias="f" width="20" height="4" parts="2"><part x="0" y="0" width="10" height="4" page="1" offset-x="0" offset-y="0"/><part x="10" y="0" width="10" height="4" page="1" offset-x="10" offset-y="0"/></image>\r\n</page-descriptor>\r\n' |
  iconv -f UTF-8 -t UTF-16 > "$CORPUS/fuzz_page_descriptor/descriptor.xml"
# DDS pictures of every format the reader knows, and a bitmap font.
python3 - "$CORPUS" <<'PY'
import struct, sys
corpus = sys.argv[1]
def dds(name, w, h, flags, fourcc, bits, masks, level0):
    head = b"DDS " + struct.pack("<7I", 124, 0x1007, h, w, 0, 0, 1) + bytes(44)
    head += struct.pack("<8I", 32, flags, fourcc, bits, *masks) + bytes(20)
    open(f"{corpus}/fuzz_dds/{name}.dds", "wb").write(head + level0)
def cc(s): return struct.unpack("<I", s.encode())[0]
dds("a8r8g8b8", 3, 2, 0x41, 0, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), bytes(range(24)))
dds("x8r8g8b8", 2, 2, 0x40, 0, 32, (0xFF0000, 0xFF00, 0xFF, 0), bytes(range(16)))
dds("r5g6b5", 3, 1, 0x40, 0, 16, (0xF800, 0x7E0, 0x1F, 0), bytes(range(6)))
dds("a1r5g5b5", 2, 2, 0x41, 0, 16, (0x7C00, 0x3E0, 0x1F, 0x8000), bytes(range(8)))
dds("a4r4g4b4", 2, 2, 0x41, 0, 16, (0xF00, 0xF0, 0xF, 0xF000), bytes(range(8)))
for n in (1, 3, 5):
    dds(f"dxt{n}", 5, 3, 0x4, cc(f"DXT{n}"), 0, (0, 0, 0, 0), bytes(range(16 * 2 * (1 if n == 1 else 2))))
def chunk(tag, payload): return tag.encode() + struct.pack("<I", len(payload)) + payload
smap = bytearray([255] * 256); smap[ord("A")] = 0; smap[ord("w")] = 1; smap[0x80] = 1
font = b"FNT_" + bytes(4) + chunk("SOFS", struct.pack("<8H", 0, 0, 3, 7, 4, 0, 9, 7)) + chunk("SMAP", bytes(smap))
font += chunk("INFO", struct.pack("<IHH", 64, 0, 0x0C) + bytes([0, 0, 9, 4]) + bytes(52))
font += chunk("TEXT", bytes([0xFF]) * 64)
open(f"{corpus}/fuzz_bitmap_font/font.fnt", "wb").write(font)
PY

# The built world's own files, each behind the byte that picks its reader.
seed() {  # seed <target> <picking byte> <file>
  [ -f "$3" ] || return 0
  { printf "\\$(printf '%03o' "$2")"; cat "$3"; } >"$CORPUS/$1/$(basename "$3").$2"
}
rows=(csv_files/items.csv csv_files/characters.csv csv_files/game_setup.csv language/quests.csv csv_files/exit.csv
      csv_files/places.csv csv_files/light.csv csv_files/light_point.csv sound/music.csv sound/sound.csv
      language/speech_word.csv)
for i in "${!rows[@]}"; do seed fuzz_world_rows "$i" "$DATA/${rows[$i]}"; done
seed fuzz_plans 0 "$DATA/new_plans/london/anna__london.csv"
seed fuzz_plans 1 "$DATA/new_plans/all_plans.csv"
seed fuzz_plans 2 "$DATA/new_plans/protagonist.csv"
seed fuzz_plans 3 "$DATA/new_plans/london/boris__london.csv"
for n in 101 102 103 158 202; do
  seed fuzz_scene_tables 0 "$DATA/scene/$n/load_list_$n"
  seed fuzz_scene_tables 1 "$DATA/scene/$n/macros.csv"
  seed fuzz_scene_tables 2 "$DATA/scene/$n/animated_macros.csv"
done
cp "$BUILD/bin/config.cfg" "$CORPUS/fuzz_config/config.cfg" 2>/dev/null || true
cp "$CORPUS/fuzz_property/config.cfg" "$CORPUS/fuzz_config/config_small.cfg"
cp "$DATA/gui/cursor/cursor.csv" "$CORPUS/fuzz_cursor/" 2>/dev/null || true
cp "$DATA/gui/interface/menu/menu_sms/gps.dat" "$CORPUS/fuzz_gps/" 2>/dev/null || true
cp "$DATA/test/test.csv" "$CORPUS/fuzz_exam/" 2>/dev/null || true
# Small pictures of the world, and TGA files of each kind the reader knows.
find "$DATA" -name '*.png' -size -6k | head -n 12 | while read -r f; do cp "$f" "$CORPUS/fuzz_png/"; done
python3 - "$CORPUS/fuzz_tga" <<'PY'
import struct, sys
out = sys.argv[1]
def tga(name, kind, bits, w, h, pixels, cmap=b"", cmap_bits=0, desc=0):
    head = struct.pack("<BBBHHBHHHHBB", 0, 1 if cmap else 0, kind, 0, len(cmap) // max(1, cmap_bits // 8), cmap_bits,
                       0, 0, w, h, bits, desc)
    open(f"{out}/{name}.tga", "wb").write(head + cmap + pixels)
tga("rgb24", 2, 24, 3, 2, bytes(range(18)))
tga("rgba32_top", 2, 32, 2, 2, bytes(range(16)), desc=0x28)
tga("grey8", 3, 8, 4, 2, bytes(range(8)))
tga("mapped8", 1, 8, 2, 2, bytes([0, 1, 1, 0]), cmap=bytes(range(6)), cmap_bits=24)
tga("rle24", 10, 24, 4, 1, bytes([0x83, 9, 8, 7]))
tga("rle32_mixed", 10, 32, 3, 1, bytes([0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x80, 9, 9, 9, 9]))
PY
# Real saves of the world, when a program to write them is there.
SEED_PROGRAM="${VELMORA_SEED_PROGRAM:-}"
if [ -z "$SEED_PROGRAM" ]; then
  for p in build-test/bin/velmora build/bin/velmora; do [ -x "$p" ] && { SEED_PROGRAM="$p"; break; }; done
fi
if [ -n "$SEED_PROGRAM" ] && bash scripts/fuzz_save_seeds.sh "$SEED_PROGRAM" "$SEEDS/saves" >"$BUILD/save_seeds.log" 2>&1; then
  cp "$SEEDS/saves/"*.game "$CORPUS/fuzz_save_game/"
  cp "$SEEDS/saves/image_quicksave.png" "$CORPUS/fuzz_png/" 2>/dev/null || true
else
  echo "no real saves as seeds (see $BUILD/save_seeds.log)"
fi

run() {  # run <target>: fuzzes it, then says how it went (and leaves $BUILD/<target>.found when it found one)
  local t=$1
  mkdir -p "$BUILD/artifacts/$t"
  rm -f "$BUILD/$t.found"
  if "$BUILD/bin/$t" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/$t/" "$CORPUS/$t" >"$BUILD/$t.log" 2>&1; then
    echo "$t: clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/$t.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$t: FINDING, see $BUILD/$t.log and $BUILD/artifacts/$t/"
    touch "$BUILD/$t.found"
  fi
}
for t in "${TARGETS[@]}"; do
  # At most JOBS targets at a time: wait for one to end first.
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  run "$t" &
done
wait
status=0
for t in "${TARGETS[@]}"; do [ -e "$BUILD/$t.found" ] && status=1; done
exit $status
