#include "app/shell/text_colors.h"

namespace {
// Constant-initialised, so it is ready before any other static initialiser runs.
constinit cTextColors gTable;
}  // namespace

cTextColors* const gTextColors = &gTable;
