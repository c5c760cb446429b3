/*
 * Gives out pointers into the clip's own sequence array, valid while the clip lives.
 */
#include "character/clips/clip.h"

ClipSequence* cClip::GetSequence(int index) { return HasSequence(index) ? &mSequences[index] : nullptr; }

const ClipSequence* cClip::GetSequence(int index) const {
  return HasSequence(index) ? &mSequences[index] : nullptr;
}
