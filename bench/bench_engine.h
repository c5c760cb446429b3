// What the benchmarks that draw share: the CPU time of the calling thread, and
// the engine's device and renderer on a hidden OpenGL window (SDL's off-screen
// driver unless another is set).
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>
#include <ctime>

#include "quillonu/engine.h"

namespace bench {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Opens the window and the engine on it with its blend states made; a
// benchmark that cannot have them ends the program.
inline SDL_Window* OpenEngineWindow(int width, int height, iGraphicsDevice** device, iRenderer2D** renderer) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  InitEngine(kEngineInterfaceVersion, device, renderer);
  if (!window || (*device)->Create(window, width, height, 32, false) != S_OK) std::abort();
  (*renderer)->CreateBlendStates();
  return window;
}

// Closes what OpenEngineWindow opened.
inline void CloseEngineWindow(SDL_Window* window, iRenderer2D* renderer) {
  renderer->ReleaseBlendStates();
  CloseEngine();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace bench
