/*
 * Wraps one SDL window and its OpenGL context, from opening through events and buffer swaps to
 * closing. open() builds the object in stages, and the destructor releases the stages that were
 * reached. The other methods use the SDL window without a null check, so they rely on open()
 * having succeeded.
 */
#include "engine/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine {

struct Window::SdlState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

std::unique_ptr<Window> Window::open(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log(std::string("window: no video device: ") + SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<Window> w(new Window());
  w->sdl_ = std::make_unique<SdlState>();
  w->sdl_->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     config.width, config.height, flags);
  if (!w->sdl_->window) {
    log(std::string("window: cannot create the window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Without its state the destructor returns at once, so the subsystems are not quit a second
    // time.
    w->sdl_.reset();
    return nullptr;
  }
  w->sdl_->context = SDL_GL_CreateContext(w->sdl_->window);
  // epoxy reports 3.3 as 33 and needs a current context, which SDL_GL_CreateContext has provided
  // by then.
  if (!w->sdl_->context || epoxy_gl_version() < 33) {
    log(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;  // the destructor closes what was opened
  }
  SDL_GL_MakeCurrent(w->sdl_->window, w->sdl_->context);
  w->fullscreen_ = config.fullscreen;
  // The swap interval belongs to the current context, so this comes after it is made current.
  w->setVsync(config.vsync);
  return w;
}

Window::~Window() {
  if (!sdl_) return;
  // Released in reverse order of creation: context, window, then the subsystems.
  if (sdl_->context) SDL_GL_DeleteContext(sdl_->context);
  if (sdl_->window) SDL_DestroyWindow(sdl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::pumpEvents(const std::function<void(const SDL_Event&)>& onEvent) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quitRequested_ = true;
    // Key repeats are skipped, or holding F11 would keep switching the mode back and forth.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const bool altEnter = (e.key.keysym.sym == SDLK_RETURN) && (e.key.keysym.mod & KMOD_ALT);
      if (e.key.keysym.sym == SDLK_F11 || altEnter) toggleFullscreen();
    }
    if (onEvent) onEvent(e);
  }
}

void Window::swap() { SDL_GL_SwapWindow(sdl_->window); }

void Window::setFullscreen(bool on) {
  // The flag changes only if SDL succeeds, so toggleFullscreen() keeps working from the real
  // state.
  if (SDL_SetWindowFullscreen(sdl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::setVsync(bool on) {
  // Adaptive vsync first, then plain vsync; some drivers refuse both.
  bool ok = !on || SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  if (!on) SDL_GL_SetSwapInterval(0);
  // Stays false when the driver refused both intervals, so vsync() tells what took effect rather
  // than what was asked for.
  vsync_ = on && ok;
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(sdl_->window, title.c_str()); }

PixelSize Window::size() const {
  PixelSize s;
  SDL_GetWindowSize(sdl_->window, &s.width, &s.height);
  return s;
}

PixelSize Window::drawableSize() const {
  PixelSize s;
  SDL_GL_GetDrawableSize(sdl_->window, &s.width, &s.height);
  return s;
}

void Window::resize(int width, int height) { SDL_SetWindowSize(sdl_->window, width, height); }

}  // namespace engine
