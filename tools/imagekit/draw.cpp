/*
 * Draws shapes with smooth edges onto an image. Rectangles, ellipses, rings and lines give
 * FillDistance a function for the distance to their edge, negative inside, which it turns into
 * coverage; Polygon adds up coverage along sample rows instead. PaintAt picks the colour from a
 * pixel's place in the shape's box, and Image::Blend applies it. Polyline and Polygon move their
 * points by mTransform first, while the other shapes take their coordinates as given.
 */
#include "tools/imagekit/draw.h"

#include <algorithm>
#include <cmath>

namespace imagekit {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Rows are sampled at 0.1, 0.3, 0.5, 0.7 and 0.9 of a pixel's height.
constexpr int kSubRows = 5;  // samples per pixel row when filling polygons

Color Mix(const Color& a, const Color& b, double t) {
  float f = float(t);
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// Measures against an inner box smaller by r on each side, then takes r off, which rounds the
// corners. Inside, the larger of qx and qy counts: with hw 10, hh 5 and r 2 the centre has qx -8
// and qy -3, giving -3 - 2 = -5, the depth to the nearest side.
double RoundRectDistance(double px, double py, double cx, double cy, double hw, double hh, double r) {
  // A radius beyond half a side would make the inner box negative.
  r = std::min({r, hw, hh});
  double qx = std::fabs(px - cx) - (hw - r);
  double qy = std::fabs(py - cy) - (hh - r);
  double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

double SegmentDistance(Point p, Point a, Point b) {
  double vx = b.x - a.x, vy = b.y - a.y;
  double wx = p.x - a.x, wy = p.y - a.y;
  double len2 = vx * vx + vy * vy;
  // The nearest point is held between the two ends, which makes line ends round. When both ends
  // coincide, t stays 0 and the distance is that to the point.
  double t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0, 1.0) : 0.0;
  double dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

// The corners moved by the transform, and the box that holds them.
struct Placed {
  std::vector<Point> points;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Placed Place(const std::vector<Point>& points, const Transform& transform) {
  Placed out;
  out.points.reserve(points.size());
  for (const Point& q : points) out.points.push_back(transform.Apply(q));
  if (out.points.empty()) return out;
  // Starts from the first point, since starting from zero would always pull the origin into the
  // box.
  out.x0 = out.x1 = out.points[0].x;
  out.y0 = out.y1 = out.points[0].y;
  for (const Point& q : out.points) {
    out.x0 = std::min(out.x0, q.x), out.y0 = std::min(out.y0, q.y);
    out.x1 = std::max(out.x1, q.x), out.y1 = std::max(out.y1, q.y);
  }
  return out;
}

}  // namespace

PaintAt::PaintAt(const Paint& paint, double x0, double y0, double x1, double y1)
    : mPaint(paint), mX0(x0), mY0(y0), mX1(x1), mY1(y1) {}

Color PaintAt::Ramp(double t) const {
  const auto& s = mPaint.stops;
  if (s.empty()) return {};
  if (s.size() == 1) return s[0];
  // Stops are evenly spaced: with three of them, t = 0.75 becomes 1.5, halfway between the second
  // and the third.
  t = std::clamp(t, 0.0, 1.0) * double(s.size() - 1);
  // At t = 1 the index would be the last stop, which has no successor; the cap takes the last pair
  // with a mix of 1 instead.
  size_t i = std::min(size_t(t), s.size() - 2);
  return Mix(s[i], s[i + 1], t - double(i));
}

Color PaintAt::At(double x, double y) const {
  switch (mPaint.kind) {
    case Paint::Kind::Solid:
      return mPaint.stops.empty() ? Color{} : mPaint.stops[0];
    case Paint::Kind::Vertical:
      // A box without height would divide by zero, so it takes the first stop.
      return Ramp(mY1 > mY0 ? (y - mY0) / (mY1 - mY0) : 0.0);
    case Paint::Kind::Horizontal:
      return Ramp(mX1 > mX0 ? (x - mX0) / (mX1 - mX0) : 0.0);
    case Paint::Kind::Radial: {
      double cx = (mX0 + mX1) / 2, cy = (mY0 + mY1) / 2;
      // The last stop is reached on the ellipse that touches the box's sides, and Ramp's clamp
      // carries it on into the corners. The tiny minimum avoids a division by zero for flat boxes.
      double rx = std::max((mX1 - mX0) / 2, 1e-9), ry = std::max((mY1 - mY0) / 2, 1e-9);
      double dx = (x - cx) / rx, dy = (y - cy) / ry;
      return Ramp(std::sqrt(dx * dx + dy * dy));
    }
  }
  return {};
}

Point Transform::Apply(Point p) const {
  // Scaling and moving come before the turn, so centre is given in the coordinates that result
  // from them. Turned by 90 degrees, a point 10 to the right of centre ends up 10 further along y.
  p = {offset.x + p.x * scale.x, offset.y + p.y * scale.y};
  if (angleDeg == 0) return p;
  double a = angleDeg * kPi / 180.0;
  double c = std::cos(a), s = std::sin(a);
  double dx = p.x - centre.x, dy = p.y - centre.y;
  return {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

// Visits the pixels of the box, widened by one because a soft edge reaches half a pixel past the
// shape, and clipped to the image. The box must therefore hold the whole shape.
template <class Distance>
void Canvas::FillDistance(double x0, double y0, double x1, double y1, const PaintAt& paint, Distance dist) {
  int ix0 = std::max(0, int(std::floor(x0 - 1)));
  int iy0 = std::max(0, int(std::floor(y0 - 1)));
  int ix1 = std::min(mImage.Width() - 1, int(std::ceil(x1 + 1)));
  int iy1 = std::min(mImage.Height() - 1, int(std::ceil(y1 + 1)));
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      double px = x + 0.5, py = y + 0.5;
      // Distance becomes coverage at the pixel's centre: 0.5 inside or deeper is full, on the edge
      // is half, and 0.5 outside is none.
      double cover = std::clamp(0.5 - dist(px, py), 0.0, 1.0);
      if (cover > 0) mImage.Blend(x, y, paint.At(px, py), float(cover));
    }
  }
}

void Canvas::Fill(const Paint& paint) {
  PaintAt at(paint, 0, 0, mImage.Width(), mImage.Height());
  for (int y = 0; y < mImage.Height(); ++y)
    for (int x = 0; x < mImage.Width(); ++x) mImage.Blend(x, y, at.At(x + 0.5, y + 0.5), 1.0f);
}

void Canvas::Rect(double x, double y, double w, double h, double radius, const Paint& paint) {
  if (w <= 0 || h <= 0) return;
  PaintAt at(paint, x, y, x + w, y + h);
  double cx = x + w / 2, cy = y + h / 2;
  FillDistance(x, y, x + w, y + h, at,
               [&](double px, double py) { return RoundRectDistance(px, py, cx, cy, w / 2, h / 2, radius); });
}

void Canvas::Frame(double x, double y, double w, double h, double t, double radius, const Paint& paint) {
  if (w <= 0 || h <= 0 || t <= 0) return;
  PaintAt at(paint, x, y, x + w, y + h);
  double cx = x + w / 2, cy = y + h / 2;
  // Taking the thickness off the radius as well keeps the band equally wide around the corners.
  double ihw = w / 2 - t, ihh = h / 2 - t, ir = std::max(radius - t, 0.0);
  FillDistance(x, y, x + w, y + h, at, [&](double px, double py) {
    double outer = RoundRectDistance(px, py, cx, cy, w / 2, h / 2, radius);
    // The sides meet in the middle, so no hole is left and the frame is a filled rectangle.
    if (ihw <= 0 || ihh <= 0) return outer;
    double inner = RoundRectDistance(px, py, cx, cy, ihw, ihh, ir);
    // Cuts the inner shape out of the outer one. With a thickness of 3, a point 1 inside the edge
    // gets max(-1, -2) = -1 and is drawn; one 5 inside gets max(-5, 2) = 2 and is not.
    return std::max(outer, -inner);
  });
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, const Paint& paint) {
  if (rx <= 0 || ry <= 0) return;
  PaintAt at(paint, cx - rx, cy - ry, cx + rx, cy + ry);
  double m = std::min(rx, ry);
  FillDistance(cx - rx, cy - ry, cx + rx, cy + ry, at, [&](double px, double py) {
    double dx = (px - cx) / rx, dy = (py - cy) / ry;
    // Exact for a circle, an estimate otherwise: for radii 40 and 10, one pixel past the end of
    // the long axis counts as 0.25, so the edge is softer there.
    return (std::sqrt(dx * dx + dy * dy) - 1.0) * m;
  });
}

void Canvas::Ring(double cx, double cy, double r, double t, const Paint& paint) {
  if (r <= 0 || t <= 0) return;
  PaintAt at(paint, cx - r, cy - r, cx + r, cy + r);
  FillDistance(cx - r, cy - r, cx + r, cy + r, at, [&](double px, double py) {
    double d = std::hypot(px - cx, py - cy);
    // Covers distances from r - t to r: with r 10 and t 3, a point at 8 gets max(-2, -1) = -1. A
    // thickness of r or more leaves a disc.
    return std::max(d - r, (r - t) - d);
  });
}

void Canvas::Oval(double cx, double cy, double rx, double ry, double t, const Paint& paint) {
  if (rx <= 0 || ry <= 0 || t <= 0) return;
  PaintAt at(paint, cx - rx, cy - ry, cx + rx, cy + ry);
  double m = std::min(rx, ry);
  FillDistance(cx - rx, cy - ry, cx + rx, cy + ry, at, [&](double px, double py) {
    double dx = (px - cx) / rx, dy = (py - cy) / ry;
    double d = (std::sqrt(dx * dx + dy * dy) - 1.0) * m;
    // The band grows inwards from the edge in the same scaled distance as Ellipse: with radii 40
    // and 10 and t 2, it is 2 pixels wide on the short axis and 8 on the long one.
    return std::max(d, -(d + t));
  });
}

void Canvas::Line(Point a, Point b, double width, const Paint& paint) {
  Polyline({a, b}, width, paint);
}

void Canvas::Polyline(const std::vector<Point>& points, double width, const Paint& paint) {
  if (points.empty() || width <= 0) return;
  const Placed placed = Place(points, mTransform);
  const std::vector<Point>& p = placed.points;
  const double x0 = placed.x0, y0 = placed.y0, x1 = placed.x1, y1 = placed.y1;
  double hw = width / 2;
  PaintAt at(paint, x0 - hw, y0 - hw, x1 + hw, y1 + hw);
  FillDistance(x0 - hw, y0 - hw, x1 + hw, y1 + hw, at, [&](double px, double py) {
    // Starting with the first point lets a single point draw a round dot. Taking the minimum over
    // all segments blends each pixel once, so a translucent stroke does not darken at its joints.
    // The width itself is not scaled by the transform.
    double d = std::hypot(px - p[0].x, py - p[0].y);
    for (size_t i = 1; i < p.size(); ++i) d = std::min(d, SegmentDistance({px, py}, p[i - 1], p[i]));
    return d - hw;
  });
}

void Canvas::Polygon(const std::vector<Point>& points, const Paint& paint) {
  if (points.size() < 3) return;
  const Placed placed = Place(points, mTransform);
  const std::vector<Point>& p = placed.points;
  const double x0 = placed.x0, y0 = placed.y0, x1 = placed.x1, y1 = placed.y1;
  PaintAt at(paint, x0, y0, x1, y1);
  const int width = mImage.Width();
  int iy0 = std::max(0, int(std::floor(y0)));
  int iy1 = std::min(mImage.Height() - 1, int(std::ceil(y1)));
  std::vector<float> cover(size_t(std::max(width, 0)) + 1);
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Crossing> crossings;
  for (int y = iy0; y <= iy1; ++y) {
    std::fill(cover.begin(), cover.end(), 0.0f);
    int minX = width, maxX = -1;
    for (int s = 0; s < kSubRows; ++s) {
      double sy = y + (s + 0.5) / kSubRows;
      crossings.clear();
      for (size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        // The modulo joins the last point to the first, so the outline need not repeat its start.
        const Point& b = p[(i + 1) % p.size()];
        // One end counts and the other does not, so a corner lying exactly on a sample row is not
        // counted twice where the outline passes through it. Level edges never match, which also
        // keeps the division below from being by zero.
        if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
          double t = (sy - a.y) / (b.y - a.y);
          crossings.push_back({a.x + t * (b.x - a.x), b.y > a.y ? 1 : -1});
        }
      }
      std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
      int winding = 0;
      for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        // Needs the crossings sorted by x. A span is filled while the sum is not zero, so parts
        // overlapping in the same direction stay solid and an inner loop running the other way
        // cuts a hole.
        winding += crossings[i].dir;
        if (winding == 0) continue;
        double xa = std::clamp(crossings[i].x, 0.0, double(width));
        double xb = std::clamp(crossings[i + 1].x, 0.0, double(width));
        if (xb <= xa) continue;
        int ca = int(std::floor(xa)), cb = int(std::floor(xb));
        // Each sample row adds up to a fifth of a pixel. A span from 2.25 to 4.5 adds 0.75 x 0.2 =
        // 0.15 to pixel 2, 0.2 to pixel 3 and 0.5 x 0.2 = 0.1 to pixel 4.
        const float w = 1.0f / kSubRows;
        if (ca == cb) {
          cover[ca] += float(xb - xa) * w;
        } else {
          cover[ca] += float(ca + 1 - xa) * w;
          for (int c = ca + 1; c < cb; ++c) cover[c] += w;
          if (cb < width) cover[cb] += float(xb - cb) * w;
        }
        minX = std::min(minX, ca);
        maxX = std::max(maxX, std::min(cb, width - 1));
      }
    }
    // A row without spans keeps minX at width and maxX at -1, so the loop does not run. The cap at
    // 1 takes off rounding from the added fractions.
    for (int x = std::max(minX, 0); x <= maxX; ++x)
      if (cover[x] > 0) mImage.Blend(x, y, at.At(x + 0.5, y + 0.5), std::min(cover[x], 1.0f));
  }
}

}  // namespace imagekit
