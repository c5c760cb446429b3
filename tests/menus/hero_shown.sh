# The hero's figure on a screenshot, told by its colours: the sample world
# draws him (world/data/models/persons.clip, "hero") with a blue shirt, a face
# above it and dark trousers below; no other person wears that shirt, and
# nothing else in the scenes has a face over a blue patch over dark legs.
# Source it after xvfb.sh (it needs WX, WY and workdir).
#
# hero_shown [shot]: a new screenshot ($workdir/hero.png unless given) shows
# the hero off the menus (right of the icon bar, below the clock); sets
# HERO_X, HERO_Y to the middle of his shirt in the window and HERO_MATCHES to
# how many shirt pixels of his figure have the face and the trousers where the
# figure has them.
hero_shown() {
  local shot=${1:-$workdir/hero.png} found
  shoot "$shot" || return 1
  convert "$shot" -crop "1024x768+$WX+$WY" +repage -depth 8 "rgb:$workdir/hero_scan.rgb" 2>/dev/null || return 1
  found=$(python3 - "$workdir/hero_scan.rgb" <<'PY'
import sys
W, H = 1024, 768
data = open(sys.argv[1], "rb").read()
if len(data) < W * H * 3:
    sys.exit(1)
def px(x, y):
    k = (y * W + x) * 3
    return data[k], data[k + 1], data[k + 2]
def shirt(c):
    r, g, b = c
    return b >= 90 and b > g + 35 and b > r * 2 and g > r
def skin(c):
    r, g, b = c
    return r >= 120 and r > g > b and 25 <= r - b <= 110
def trousers(c):
    r, g, b = c
    return max(r, g, b) <= 110 and b >= r and b - r <= 40 and min(r, g, b) >= 10
# The menus drawn over the scene are no figure: the icon bar with the
# portrait (left), the clock and its buttons (top).
def hud(x, y):
    return x < 120 or (y < 110 and x < 640)
hits = []
for y in range(20, H - 25, 2):
    for x in range(85, W - 6, 2):
        if hud(x, y) or not shirt(px(x, y)):
            continue
        face = any(skin(px(x + dx, y - dy)) for dx in (-2, 0, 2) for dy in range(12, 22))
        legs = face and any(trousers(px(x + dx, y + dy)) for dx in (-4, -3, 3, 4) for dy in range(12, 24))
        if face and legs:
            hits.append((x, y))
# The largest group of hits within a figure's size is the hero.
best = []
for hx, hy in hits:
    group = [(x, y) for x, y in hits if abs(x - hx) <= 14 and abs(y - hy) <= 24]
    if len(group) > len(best):
        best = group
if len(best) < 4:
    print(len(best))
    sys.exit(1)
x = sum(p[0] for p in best) // len(best)
y = sum(p[1] for p in best) // len(best)
print(len(best), x, y)
PY
  )
  local status=$?
  read -r HERO_MATCHES HERO_X HERO_Y <<<"$found"
  return $status
}
