// The hero's action menu (slot 3, always shown): the things the hero can start
// by itself (play, dance, weights, hula hoop, a book, costume, antivirus, the
// quest hints), opened by a click on the hero. Escape closes it.
#pragma once

#include <string>
#include <vector>

#include "gui/menu_prototype.h"

namespace Scene {

struct ContextEntry {
  int32_t mCode = 0;
  std::u16string mLabel;
  int32_t mX = 0;
  int32_t mY = 0;
};

class MenuContext : public MenuPrototype {
 public:
  MenuContext() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;
  void BuildEntries();
  void Execute(size_t entry);

  void StartPlay();
  void StartDance();
  void StartWeights();
  void StartReading();
  void StartHulaHoop();
  void StartUseBook();
  void StartAntivirus();
  void StopPlayMusic();

  std::vector<ContextEntry> mEntries;

 private:
  void ChangeCostume();
};

}  // namespace Scene
