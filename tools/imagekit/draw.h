// Shapes with soft edges and the paints that fill them. Coordinates are pixels
// with (0, 0) the top-left corner of the picture; a pixel's centre lies at
// (x + 0.5, y + 0.5).
#pragma once

#include <vector>

#include "tools/imagekit/image.h"

namespace imagekit {

struct Point {
  double x = 0, y = 0;
};

// What fills a shape: one colour or a gradient over the shape's bounding box.
struct Paint {
  enum class Kind { Solid, Vertical, Horizontal, Radial };
  Kind kind = Kind::Solid;
  std::vector<Color> stops;  // one for Solid; two or more, evenly spaced, otherwise

  static Paint Solid(Color c) { return Paint{Kind::Solid, {c}}; }
};

// A paint placed on a box: gives the colour at any point.
class PaintAt {
 public:
  PaintAt(const Paint& paint, double x0, double y0, double x1, double y1);
  Color At(double x, double y) const;

 private:
  Color Ramp(double t) const;
  const Paint& mPaint;
  double mX0, mY0, mX1, mY1;
};

// Applied to the corners of polygons and lines: first scaled and moved
// (offset + p * scale), then turned about a centre.
struct Transform {
  double angleDeg = 0;
  Point centre;
  Point offset{0, 0};
  Point scale{1, 1};
  Point Apply(Point p) const;
};

class Canvas {
 public:
  explicit Canvas(Image& image) : mImage(image) {}
  Image& Target() { return mImage; }

  void SetTransform(const Transform& t) { mTransform = t; }
  const Transform& GetTransform() const { return mTransform; }

  void Fill(const Paint& paint);
  // Rectangle, with rounded corners when radius > 0.
  void Rect(double x, double y, double w, double h, double radius, const Paint& paint);
  // Band of thickness t along the inside of the (rounded) rectangle's edge.
  void Frame(double x, double y, double w, double h, double t, double radius, const Paint& paint);
  void Ellipse(double cx, double cy, double rx, double ry, const Paint& paint);
  // Band of thickness t whose outer edge is the circle of radius r.
  void Ring(double cx, double cy, double r, double t, const Paint& paint);
  // Band of thickness t whose outer edge is the ellipse with radii rx, ry.
  void Oval(double cx, double cy, double rx, double ry, double t, const Paint& paint);
  // Segment with round ends.
  void Line(Point a, Point b, double width, const Paint& paint);
  void Polyline(const std::vector<Point>& points, double width, const Paint& paint);
  // Filled polygon (non-zero winding).
  void Polygon(const std::vector<Point>& points, const Paint& paint);

 private:
  template <class Distance>
  void FillDistance(double x0, double y0, double x1, double y1, const PaintAt& paint, Distance dist);

  Image& mImage;
  Transform mTransform;
};

}  // namespace imagekit
