/*
 * Turns a line-based description of pictures into rendered images. Text is split into words and
 * sorted into settings, global lines and pictures with their bodies; nothing is evaluated at that
 * stage. Rendering then runs the globals and the body once for each size and frame, evaluating
 * words as expressions and passing the results to a canvas. One variable map per rendering ties
 * the steps together: it is seeded with the size and frame, changed by the lines as they run, and
 * read last to fill in the names. Errors travel as RecipeError and gain the file and line number
 * on the way up.
 */
#include "tools/imagekit/recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "tools/imagekit/draw.h"
#include "tools/imagekit/font.h"

namespace imagekit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- expressions ---------------------------------------------------------------

class ExprParser {
 public:
  // Recursive descent, one method per level of precedence: Sum calls Product, Product calls Unary,
  // Unary calls Atom, and Atom returns to Sum inside parentheses. So "2+3*4" gives 14. Both
  // arguments are held by reference and must outlive the parser.
  ExprParser(const std::string& s, const std::map<std::string, double>& vars) : mS(s), mVars(vars) {}

  double Parse() {
    double v = Sum();
    Skip();
    // Anything left over is an error: "2 3" stops after the 2 and reports '3'.
    if (mPos != mS.size()) Fail("unexpected '" + mS.substr(mPos) + "'");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw RecipeError("bad expression \"" + mS + "\": " + why);
  }
  void Skip() {
    while (mPos < mS.size() && std::isspace(static_cast<unsigned char>(mS[mPos]))) ++mPos;
  }
  // Skips spaces first and moves past c only when it is there, so callers can try one operator
  // after another.
  bool Eat(char c) {
    Skip();
    if (mPos < mS.size() && mS[mPos] == c) {
      ++mPos;
      return true;
    }
    return false;
  }
  // The loop makes equal operators group from the left: "10-4-3" is (10-4)-3 = 3.
  double Sum() {
    double v = Product();
    for (;;) {
      if (Eat('+')) v += Product();
      else if (Eat('-')) v -= Product();
      else return v;
    }
  }
  double Product() {
    double v = Unary();
    for (;;) {
      if (Eat('*')) {
        v *= Unary();
      } else if (Eat('/')) {
        double d = Unary();
        if (d == 0) Fail("division by zero");
        v /= d;
      } else if (Eat('%')) {
        double d = Unary();
        if (d == 0) Fail("division by zero");
        // fmod keeps the sign of the left side: "-7%3" gives -1, not 2.
        v = std::fmod(v, d);
      } else {
        return v;
      }
    }
  }
  double Unary() {
    // Signs bind tighter than * and may be stacked: "2*-3" is -6 and "--3" is 3.
    if (Eat('-')) return -Unary();
    if (Eat('+')) return Unary();
    return Atom();
  }
  double Atom() {
    Skip();
    if (mPos >= mS.size()) Fail("missing value");
    char c = mS[mPos];
    if (Eat('(')) {
      double v = Sum();
      if (!Eat(')')) Fail("missing ')'");
      return v;
    }
    // Numbers have no exponent form: "1e3" reads as 1, and the remaining "e3" is then refused.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      size_t start = mPos;
      while (mPos < mS.size() && (std::isdigit(static_cast<unsigned char>(mS[mPos])) || mS[mPos] == '.')) ++mPos;
      return std::stod(mS.substr(start, mPos - start));
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = mPos;
      while (mPos < mS.size() && (std::isalnum(static_cast<unsigned char>(mS[mPos])) || mS[mPos] == '_')) ++mPos;
      std::string name = mS.substr(start, mPos - start);
      // A following '(' decides between function and variable, so a variable may share a
      // function's name.
      if (Eat('(')) {
        std::vector<double> args;
        // An empty list gets through here; Call checks the number of arguments.
        if (!Eat(')')) {
          do args.push_back(Sum());
          while (Eat(','));
          if (!Eat(')')) Fail("missing ')' after the arguments of " + name);
        }
        return Call(name, args);
      }
      auto it = mVars.find(name);
      if (it == mVars.end()) Fail("unknown name " + name);
      return it->second;
    }
    Fail(std::string("unexpected '") + c + "'");
  }
  // In each line below need() must stand before the comma: it throws on a wrong count before a[0]
  // or a[1] is read.
  double Call(const std::string& name, const std::vector<double>& a) {
    auto need = [&](size_t n) {
      if (a.size() != n) Fail(name + " takes " + std::to_string(n) + " argument(s)");
    };
    // Angles are in degrees, so sin(90) is 1.
    if (name == "sin") return need(1), std::sin(a[0] * kPi / 180);
    if (name == "cos") return need(1), std::cos(a[0] * kPi / 180);
    // Negative input counts as 0, which keeps NaN out of the coordinates.
    if (name == "sqrt") return need(1), std::sqrt(std::max(a[0], 0.0));
    if (name == "abs") return need(1), std::fabs(a[0]);
    if (name == "floor") return need(1), std::floor(a[0]);
    if (name == "round") return need(1), std::round(a[0]);
    if (name == "min") return need(2), std::min(a[0], a[1]);
    if (name == "max") return need(2), std::max(a[0], a[1]);
    if (name == "rnd") {
      need(1);
      // A fixed hash of the number, so every build draws the same "random" scene.
      uint64_t x = uint64_t(int64_t(std::llround(a[0] * 1000.0))) + 0x9E3779B97F4A7C15ull;
      // The argument was taken in thousandths, so 1 and 1.0004 give the same result, while 1 and
      // 1.001 are hashed as different numbers.
      x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
      x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
      x ^= x >> 31;
      // The top 53 bits fit a double exactly, so the result runs from 0 up to, but never reaching,
      // 1.
      return double(x >> 11) / double(1ull << 53);
    }
    Fail("unknown function " + name);
  }

  const std::string& mS;
  const std::map<std::string, double>& mVars;
  size_t mPos = 0;
};

// ---- names -------------------------------------------------------------------

// Fills {W}, {H}, {I}, {F} and {X:0N} (zero-padded to N digits) in a name.
std::string Expand(const std::string& tmpl, const std::map<std::string, double>& vars) {
  std::string out;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] != '{') {
      out += tmpl[i];
      continue;
    }
    size_t close = tmpl.find('}', i);
    if (close == std::string::npos) throw RecipeError("unclosed '{' in name " + tmpl);
    std::string field = tmpl.substr(i + 1, close - i - 1);
    int width = 0;
    size_t colon = field.find(':');
    if (colon != std::string::npos) {
      // Without a colon the width stays 0 and nothing is padded. "{F:03}" with F = 7 gives "007".
      width = std::atoi(field.c_str() + colon + 1);
      field = field.substr(0, colon);
    }
    auto it = vars.find(field);
    if (it == vars.end()) throw RecipeError("unknown field {" + field + "} in name " + tmpl);
    // Fields are written as whole numbers: a variable holding 2.6 appears as 3.
    std::string digits = std::to_string(std::llround(it->second));
    while (int(digits.size()) < width) digits = "0" + digits;
    out += digits;
    // Continues at the closing brace, which the loop's own step then passes.
    i = close;
  }
  return out;
}

// ---- paints --------------------------------------------------------------------

// Splits "a,b(c,d),e" at the commas that are not inside parentheses.
std::vector<std::string> SplitArgs(const std::string& s) {
  std::vector<std::string> out;
  // Depth keeps nested calls whole: "#ffffff,rgba(0,0,0,128)" splits into two parts, not five.
  int depth = 0;
  std::string cur;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece is added even when empty, so the result has one element at least.
  out.push_back(cur);
  return out;
}

// Takes the hex forms or rgba(R,G,B,A). The four parts of the latter are expressions and may use
// variables.
Color ParseColorWord(const std::string& w, const std::map<std::string, double>& vars) {
  Color c;
  if (ParseColor(w, c)) return c;
  if (w.rfind("rgba(", 0) == 0 && w.back() == ')') {
    // Cuts off the five characters of "rgba(" and the closing parenthesis, six in all.
    auto parts = SplitArgs(w.substr(5, w.size() - 6));
    if (parts.size() == 4) {
      float v[4];
      // All four run from 0 to 255, alpha included: rgba(255,0,0,128) has an alpha of about 0.5.
      // Values beyond the range are clamped. A wrong number of parts falls through to the error
      // below.
      for (int i = 0; i < 4; ++i) v[i] = float(std::clamp(Evaluate(parts[i], vars), 0.0, 255.0) / 255.0);
      return {v[0], v[1], v[2], v[3]};
    }
  }
  throw RecipeError("not a colour: " + w);
}

Paint ParsePaint(const std::string& w, const std::map<std::string, double>& vars) {
  struct Kind {
    const char* prefix;
    Paint::Kind kind;
  };
  static const Kind kinds[] = {{"vgrad(", Paint::Kind::Vertical},
                               {"hgrad(", Paint::Kind::Horizontal},
                               {"radial(", Paint::Kind::Radial}};
  for (const Kind& k : kinds) {
    std::string p = k.prefix;
    if (w.rfind(p, 0) == 0 && w.back() == ')') {
      Paint paint;
      paint.kind = k.kind;
      // The stops keep the order in which they are written, and each may itself be an rgba(...)
      // word.
      for (const std::string& part : SplitArgs(w.substr(p.size(), w.size() - p.size() - 1)))
        paint.stops.push_back(ParseColorWord(part, vars));
      if (paint.stops.size() < 2) throw RecipeError("a gradient needs two colours at least: " + w);
      return paint;
    }
  }
  // Words without a gradient prefix must be a single colour, otherwise ParseColorWord throws.
  return Paint::Solid(ParseColorWord(w, vars));
}

// ---- drawing -----------------------------------------------------------------

class Painter {
 public:
  // Everything is held by reference. Changes to the variables stay visible to the caller and carry
  // over from one Run to the next, which is how globals reach a picture's body.
  Painter(const std::string& file, Canvas& canvas, Fonts& fonts, std::map<std::string, double>& vars)
      : mFile(file), mCanvas(canvas), mFonts(fonts), mVars(vars) {}

  void Run(const std::vector<RecipeLine>& lines) { Run(lines, 0, lines.size()); }

 private:
  [[noreturn]] void Fail(const RecipeLine& l, const std::string& why) const {
    throw RecipeError(mFile + ":" + std::to_string(l.number) + ": " + why);
  }

  // Index of the `end` that closes the `repeat` at index i.
  size_t BlockEnd(const std::vector<RecipeLine>& lines, size_t i, size_t last) const {
    // Counts nesting from the repeat at i: for repeat, repeat, end, end the depth goes 1, 2, 1, 0
    // and the fourth line is the match. Every line needs a first token; ParseRecipe ensures this
    // by dropping empty lines.
    int depth = 0;
    for (size_t j = i; j < last; ++j) {
      const std::string& k = lines[j].tokens[0];
      if (k == "repeat") ++depth;
      if (k == "end" && --depth == 0) return j;
    }
    Fail(lines[i], "repeat without end");
  }

  // Runs the lines from first up to, but not including, last. A repeat calls it again for its
  // body, so blocks can nest.
  void Run(const std::vector<RecipeLine>& lines, size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
      const RecipeLine& l = lines[i];
      try {
        if (l.tokens[0] == "repeat") {
          if (l.tokens.size() != 3) Fail(l, "repeat NAME COUNT");
          size_t end = BlockEnd(lines, i, last);
          // Evaluated once, before the first round, and rounded: 2.5 gives 3 rounds. Zero or less
          // skips the body.
          int count = int(std::lround(Evaluate(l.tokens[2], mVars)));
          for (int k = 0; k < count; ++k) {
            // The variable is set from k at the start of each round, so a set inside the body
            // cannot change the number of rounds. It counts from 0 and keeps its last value after
            // the block.
            mVars[l.tokens[1]] = k;
            Run(lines, i + 1, end);
          }
          // Goes to the end line, which the loop's step then passes; otherwise the body would run
          // once more and its end would be refused.
          i = end;
          continue;
        }
        if (l.tokens[0] == "end") Fail(l, "end without repeat");
        Command(l);
      } catch (const RecipeError& e) {
        // Errors from expressions and colours carry no position and get this line's. Those that
        // already start with the file name, such as one from inside a repeat, pass unchanged so
        // that the innermost line is reported.
        std::string what = e.what();
        if (what.rfind(mFile + ":", 0) == 0) throw;
        Fail(l, what);
      }
    }
  }

  double Num(const std::string& s) { return Evaluate(s, mVars); }

  // Positional words and key=value options of a command.
  struct Args {
    std::vector<std::string> pos;
    std::map<std::string, std::string> opt;
  };
  Args Split(const RecipeLine& l) {
    Args a;
    for (size_t i = 1; i < l.tokens.size(); ++i) {
      const std::string& t = l.tokens[i];
      size_t eq = t.find('=');
      bool quoted = !t.empty() && t[0] == '"';
      // An option starts with a letter and has its '=' before any '('. So radius=4 is an option,
      // while a quoted text with '=' in it stays positional. Options may stand anywhere on the
      // line, and a repeated key keeps its last value.
      if (!quoted && eq != std::string::npos && eq > 0 && std::isalpha(static_cast<unsigned char>(t[0])) &&
          t.find('(') > eq)
        a.opt[t.substr(0, eq)] = t.substr(eq + 1);
      else
        a.pos.push_back(t);
    }
    return a;
  }
  // Demands exactly n positional words. It must run before a.pos is indexed.
  void Need(const RecipeLine& l, const Args& a, size_t n, const char* usage) {
    if (a.pos.size() != n) Fail(l, std::string("usage: ") + usage);
  }
  // An option's value is an expression too, evaluated only when the option is present.
  double Opt(const Args& a, const std::string& key, double fallback) {
    auto it = a.opt.find(key);
    return it == a.opt.end() ? fallback : Num(it->second);
  }

  void Command(const RecipeLine& l) {
    const std::string& k = l.tokens[0];
    Args a = Split(l);
    if (k == "set") {
      Need(l, a, 2, "set NAME VALUE");
      // The value may use the variable's present value, so "set x x+1" counts up. Names like W can
      // be overwritten as well, and the picture's name then shows the new value.
      mVars[a.pos[0]] = Num(a.pos[1]);
    } else if (k == "fill") {
      Need(l, a, 1, "fill PAINT");
      mCanvas.Fill(ParsePaint(a.pos[0], mVars));
    } else if (k == "rect") {
      Need(l, a, 5, "rect X Y W H PAINT [radius=R]");
      mCanvas.Rect(Num(a.pos[0]), Num(a.pos[1]), Num(a.pos[2]), Num(a.pos[3]), Opt(a, "radius", 0),
                   ParsePaint(a.pos[4], mVars));
    } else if (k == "frame") {
      Need(l, a, 6, "frame X Y W H THICKNESS PAINT [radius=R]");
      mCanvas.Frame(Num(a.pos[0]), Num(a.pos[1]), Num(a.pos[2]), Num(a.pos[3]), Num(a.pos[4]), Opt(a, "radius", 0),
                    ParsePaint(a.pos[5], mVars));
    } else if (k == "circle") {
      Need(l, a, 4, "circle CX CY R PAINT");
      // Evaluated once and used for both radii.
      double r = Num(a.pos[2]);
      mCanvas.Ellipse(Num(a.pos[0]), Num(a.pos[1]), r, r, ParsePaint(a.pos[3], mVars));
    } else if (k == "ellipse") {
      Need(l, a, 5, "ellipse CX CY RX RY PAINT");
      mCanvas.Ellipse(Num(a.pos[0]), Num(a.pos[1]), Num(a.pos[2]), Num(a.pos[3]), ParsePaint(a.pos[4], mVars));
    } else if (k == "ring") {
      Need(l, a, 5, "ring CX CY R THICKNESS PAINT");
      mCanvas.Ring(Num(a.pos[0]), Num(a.pos[1]), Num(a.pos[2]), Num(a.pos[3]), ParsePaint(a.pos[4], mVars));
    } else if (k == "oval") {
      Need(l, a, 6, "oval CX CY RX RY THICKNESS PAINT");
      mCanvas.Oval(Num(a.pos[0]), Num(a.pos[1]), Num(a.pos[2]), Num(a.pos[3]), Num(a.pos[4]),
                   ParsePaint(a.pos[5], mVars));
    } else if (k == "line") {
      Need(l, a, 6, "line X1 Y1 X2 Y2 WIDTH PAINT");
      mCanvas.Line({Num(a.pos[0]), Num(a.pos[1])}, {Num(a.pos[2]), Num(a.pos[3])}, Num(a.pos[4]),
                   ParsePaint(a.pos[5], mVars));
    } else if (k == "polyline" || k == "poly") {
      bool isLine = k == "polyline";
      // Number of words before the coordinates: width and paint for polyline, paint alone for
      // poly. What follows must come in pairs: "polyline 2 #ffffff 0 0 10 5" leaves four numbers,
      // or two points.
      size_t skip = isLine ? 2 : 1;
      if (a.pos.size() < skip + 4 || (a.pos.size() - skip) % 2 != 0)
        Fail(l, isLine ? "usage: polyline WIDTH PAINT X1 Y1 X2 Y2 ..."
                      : "usage: poly PAINT X1 Y1 X2 Y2 X3 Y3 ... [outline=W] [outline-color=C]");
      std::vector<Point> pts;
      for (size_t i = skip; i < a.pos.size(); i += 2) pts.push_back({Num(a.pos[i]), Num(a.pos[i + 1])});
      if (isLine) {
        mCanvas.Polyline(pts, Num(a.pos[0]), ParsePaint(a.pos[1], mVars));
      } else {
        mCanvas.Polygon(pts, ParsePaint(a.pos[0], mVars));
        double outline = Opt(a, "outline", 0);
        if (outline > 0) {
          // Repeating the first point closes the outline. It is drawn after the fill and so lies
          // on top of it.
          pts.push_back(pts.front());
          Color c{0, 0, 0, 1};
          if (a.opt.count("outline-color")) c = ParseColorWord(a.opt["outline-color"], mVars);
          mCanvas.Polyline(pts, outline, Paint::Solid(c));
        }
      }
    } else if (k == "rotate") {
      Need(l, a, 3, "rotate DEGREES CX CY");
      // Starts from the current transform and replaces only the turn, so an earlier place stays in
      // force. Turns do not add up: rotating by 30 twice leaves 30. The setting holds for later
      // commands until it is changed.
      Transform t = mCanvas.GetTransform();
      t.angleDeg = Num(a.pos[0]);
      t.centre = {Num(a.pos[1]), Num(a.pos[2])};
      mCanvas.SetTransform(t);
    } else if (k == "place") {
      Need(l, a, 4, "place X0 Y0 SX SY");
      Transform t = mCanvas.GetTransform();
      // Replaces offset and scale but keeps the turn; "place 0 0 1 1" takes both back to their
      // defaults.
      t.offset = {Num(a.pos[0]), Num(a.pos[1])};
      t.scale = {Num(a.pos[2]), Num(a.pos[3])};
      mCanvas.SetTransform(t);
    } else if (k == "text") {
      Need(l, a, 5, "text X Y SIZE PAINT \"TEXT\" [bold=1] [align=left|center|right] [outline=W] "
                    "[outline-color=C] [shadow=D] [shadow-color=C]");
      const std::string& quoted = a.pos[4];
      // SplitRecipeLine leaves the quotes on the word, so they can be checked here and cut off
      // below. The length test keeps a lone quote from counting as both ends.
      if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') Fail(l, "the text must be in quotes");
      TextStyle style;
      style.size = Num(a.pos[2]);
      style.bold = Opt(a, "bold", 0) != 0;
      if (a.opt.count("align")) {
        const std::string& al = a.opt["align"];
        if (al == "left") style.align = Align::Left;
        else if (al == "center") style.align = Align::Center;
        else if (al == "right") style.align = Align::Right;
        else Fail(l, "align is left, center or right");
      }
      style.outline = Opt(a, "outline", 0);
      if (a.opt.count("outline-color")) style.outlineColor = ParseColorWord(a.opt["outline-color"], mVars);
      style.shadow = Opt(a, "shadow", 0);
      if (a.opt.count("shadow-color")) style.shadowColor = ParseColorWord(a.opt["shadow-color"], mVars);
      // Checked only when text is drawn, so recipes without text work without the font.
      if (!mFonts.Ok()) Fail(l, mFonts.Error());
      mFonts.Draw(mCanvas, Num(a.pos[0]), Num(a.pos[1]), quoted.substr(1, quoted.size() - 2), style,
                  ParsePaint(a.pos[3], mVars));
    } else {
      Fail(l, "unknown command " + k);
    }
  }

  const std::string& mFile;
  Canvas& mCanvas;
  Fonts& mFonts;
  std::map<std::string, double>& mVars;
};

// Accepts digits, one 'x' and digits: "64x32" gives 64 and 32, while "x32", "64x" and "1x2x3"
// fail. Each side must be 1 to 8192. out may already be written when the range test fails, so use
// it only after true.
bool ParseSize(const std::string& w, std::pair<int, int>& out) {
  size_t x = w.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= w.size()) return false;
  for (size_t i = 0; i < w.size(); ++i)
    if (i != x && !std::isdigit(static_cast<unsigned char>(w[i]))) return false;
  out = {std::atoi(w.c_str()), std::atoi(w.c_str() + x + 1)};
  return out.first > 0 && out.second > 0 && out.first <= 8192 && out.second <= 8192;
}

}  // namespace

std::vector<std::string> SplitRecipeLine(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    // A comment starts only where a word could start; "//" within a word or in quotes is kept.
    if (line.compare(i, 2, "//") == 0) break;
    std::string tok;
    bool quoted = false;
    while (i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i])))) {
      char c = line[i];
      if (c == '"') {
        // Quotes switch the treatment of spaces but stay in the word, because Split and the text
        // command look for them.
        quoted = !quoted;
        tok += c;
      } else if (quoted && c == '\\' && i + 1 < line.size()) {
        // Inside quotes a backslash takes the next character as it is, so \" adds a quote without
        // closing the text. The backslash itself is dropped.
        tok += line[++i];
      } else {
        tok += c;
      }
      ++i;
    }
    if (quoted) throw RecipeError("unclosed quote in: " + line);
    out.push_back(tok);
  }
  return out;
}

double Evaluate(const std::string& expr, const std::map<std::string, double>& vars) {
  return ExprParser(expr, vars).Parse();
}

// Sorts lines by their first word and checks only their outer form; commands and expressions in a
// body are not looked at until it is drawn.
Recipe ParseRecipe(const std::string& text, const std::string& fileName) {
  Recipe r;
  r.file = fileName;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Always throws. number is captured by reference, so the message names the line being read.
  auto fail = [&](const std::string& why) { throw RecipeError(fileName + ":" + std::to_string(number) + ": " + why); };
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the carriage return of Windows line ends, which would otherwise count as a
    // character of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> tokens;
    try {
      tokens = SplitRecipeLine(line);
    } catch (const RecipeError& e) {
      fail(e.what());
    }
    // Blank and comment-only lines end here, so each stored line has a first token.
    if (tokens.empty()) continue;
    if (tokens[0] == "sheet") {
      if (!r.pictures.empty()) fail("the sheet line comes before the first picture");
      for (size_t i = 1; i < tokens.size(); ++i) {
        size_t eq = tokens[i].find('=');
        if (eq == std::string::npos || eq == 0) fail("sheet takes key=value words");
        r.settings[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
      }
    } else if (tokens[0] == "picture") {
      PictureSpec p;
      // Kept for errors found after drawing, when the name is filled in.
      p.line = number;
      if (tokens.size() < 3) fail("usage: picture NAME WxH... [frames=N] [alias=NAME] [png|tga|argb|dxt1|dxt5]");
      p.nameTemplate = tokens[1];
      for (size_t i = 2; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        std::pair<int, int> size;
        // The words may come in any order. Each size adds another rendering, while a repeated
        // frames, alias or format word replaces the earlier one.
        if (ParseSize(t, size)) {
          p.sizes.push_back(size);
        } else if (t.rfind("frames=", 0) == 0) {
          p.frames = std::atoi(t.c_str() + 7);
          // atoi gives 0 for a word that is not a number, so "frames=abc" is refused here too.
          if (p.frames < 1 || p.frames > 1000) fail("frames must be 1 to 1000");
        } else if (t.rfind("alias=", 0) == 0) {
          p.aliasTemplate = t.substr(6);
        } else if (ParseFileFormat(t, p.format)) {
          p.hasFormat = true;
        } else {
          fail("unknown word on the picture line: " + t);
        }
      }
      if (p.sizes.empty()) fail("a picture needs a size such as 64x32");
      r.pictures.push_back(std::move(p));
    } else if (r.pictures.empty()) {
      if (tokens[0] != "set") fail("only sheet and set lines may come before the first picture");
      r.globals.push_back({number, tokens});
    } else {
      // A body has no end mark: lines belong to the latest picture until the next picture line.
      r.pictures.back().body.push_back({number, tokens});
    }
  }
  return r;
}

std::string ReadRecipeFile(const std::string& path) {
  // Binary mode keeps the bytes as they are; ParseRecipe deals with the line ends.
  std::ifstream f(path, std::ios::binary);
  if (!f) throw RecipeError(path + ": cannot be read");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

Recipe LoadRecipe(const std::string& path) { return ParseRecipe(ReadRecipeFile(path), path); }

// Draws on an image the caller already has. Variables set by the lines remain in the caller's map,
// while the transform starts afresh with each call.
void DrawLines(const std::string& file, const std::vector<RecipeLine>& lines, Image& image, Fonts& fonts,
               std::map<std::string, double>& vars) {
  Canvas canvas(image);
  Painter(file, canvas, fonts, vars).Run(lines);
}

// The order is by picture, then size, then frame: two sizes with three frames give six results,
// all frames of the first size first.
std::vector<RenderedPicture> RenderRecipe(const Recipe& recipe, Fonts& fonts) {
  std::vector<RenderedPicture> out;
  for (const PictureSpec& p : recipe.pictures) {
    for (size_t s = 0; s < p.sizes.size(); ++s) {
      for (int f = 0; f < p.frames; ++f) {
        // A new map for each rendering, so nothing set in one frame or picture reaches another.
        std::map<std::string, double> vars;
        vars["W"] = p.sizes[s].first;
        vars["H"] = p.sizes[s].second;
        // Sizes count from 1 but frames from 0.
        vars["I"] = double(s + 1);
        vars["F"] = f;
        vars["FRAMES"] = p.frames;
        RenderedPicture pic;
        pic.image = Image(p.sizes[s].first, p.sizes[s].second);
        // The canvas refers to pic.image, so pic must stay in place until drawing is done.
        Canvas canvas(pic.image);
        Painter painter(recipe.file, canvas, fonts, vars);
        // Run again for each rendering, because globals may be computed from W, H or F. They must
        // come before the body that uses them.
        painter.Run(recipe.globals);
        painter.Run(p.body);
        try {
          // Filled in after drawing, so names can use variables set by the globals or the body.
          pic.name = Expand(p.nameTemplate, vars);
          pic.alias = Expand(p.aliasTemplate, vars);
        } catch (const RecipeError& e) {
          throw RecipeError(recipe.file + ":" + std::to_string(p.line) + ": " + e.what());
        }
        // A format on the picture line wins; otherwise it must follow from the finished name.
        if (p.hasFormat) pic.format = p.format;
        else if (!FormatFromName(pic.name, pic.format))
          throw RecipeError(recipe.file + ":" + std::to_string(p.line) + ": say the format of " + pic.name);
        out.push_back(std::move(pic));
      }
    }
  }
  return out;
}

}  // namespace imagekit
