// The job board (slot 14): the pin board listing up to seven studies and jobs
// of the timetable whose science the hero holds no certificate for, with
// their hours, subject, scene and country, and a button that closes it.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuStudy : public MenuPrototype {
 public:
  static constexpr int32_t kButtonX = 318, kButtonY = 300, kButtonW = 154, kButtonH = 40;
  static constexpr int32_t kMaxEntries = 7;

  MenuStudy() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

 private:
  void DrawSchedule();
  // The board's picture button: the caption shadowed 2 pixels while hovered;
  // true when clicked (the click is consumed).
  bool BoardButton(iFont* font, const char16_t* picture, const char16_t* hoverPicture, const char16_t* text,
                   int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t hoverR,
                   int32_t hoverG, int32_t hoverB);
};

}  // namespace Scene
