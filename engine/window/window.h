#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context.
// One window per process, created and used on the main thread only.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace engine {

struct WindowConfig {
  std::string title = "City";
  int width = 1280;  // phone-like 16:9 landscape by default
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;  // desktop full screen at the display's size
  bool vsync = true;
  bool hidden = false;  // for tests and off-screen tools
};

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

class Window {
 public:
  // Opens the window and makes its GL context current. Returns null (and logs
  // the reason) when no display or no OpenGL 3.3 core context is available.
  static std::unique_ptr<Window> open(const WindowConfig& config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every pending SDL event to `onEvent` (which may be empty). The
  // window itself handles resizes, quit requests and the full-screen keys
  // (F11, Alt+Enter) before passing the event on.
  void pumpEvents(const std::function<void(const SDL_Event&)>& onEvent);
  void swap();

  bool quitRequested() const { return quitRequested_; }
  void clearQuitRequest() { quitRequested_ = false; }

  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  bool vsync() const { return vsync_; }
  void setVsync(bool on);
  void setTitle(const std::string& title);
  // Size in window coordinates and in drawable pixels (equal except on high-DPI displays).
  PixelSize size() const;
  PixelSize drawableSize() const;
  void resize(int width, int height);

 private:
  Window() = default;
  struct SdlState;
  std::unique_ptr<SdlState> sdl_;
  bool quitRequested_ = false;
  bool fullscreen_ = false;
  bool vsync_ = true;
};

}  // namespace engine
