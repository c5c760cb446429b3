// The full-screen cutscene player: plays one video file over the whole screen
// in a window of its own, its sound through SDL's audio, and returns when the
// video ends or Enter, Escape or Space is pressed (or the window is closed).
// One playback at a time; call it from the thread that runs SDL's events.
#pragma once

#include "quillonu/types.h"

// `instance` is not used (kept for the callers' sake). Failures are written to
// the log (and to stderr); with `quiet` 0 they are also shown in a message box
// captioned "PlayCutscene Error" where a display can show one. Returns S_OK
// when the video played, E_FAIL when it could not be played.
HRESULT PlayCutscene(const char16_t* path, void* instance, int quiet);
