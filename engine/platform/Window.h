#pragma once
// The game's window and its OpenGL context, through SDL2: OpenGL 3.3 core
// (or OpenGL ES 3.0), vsync, resizing, and the event pump. With `offscreen`
// SDL's offscreen video driver renders through EGL with no display at all
// (screenshots on a server, tests).
//
// The window owns the event pump: PollEvents reads every pending SDL event,
// handles quit and resizing, and hands each event to every listener, which
// is where input and the UI plug in.

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowSettings {
  std::string title = "Kestrin";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;
  bool offscreen = false;  // SDL's offscreen driver; needs no display
  bool gles = false;       // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
};

class Window {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  // Null, with the reason in `error`, when SDL or the GL context fails.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string* error = nullptr);
  // The game's window while one is open, else null.
  static Window* Main();
  // Whether an X11 or Wayland display is named in the environment.
  static bool HasDisplay();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads all pending events. A quit event asks the app to stop.
  void PollEvents();
  void Present();
  void MakeCurrent();

  int AddEventListener(EventListener listener);
  void RemoveEventListener(int token);

  int width() const { return width_; }   // window size in screen units
  int height() const { return height_; }
  int drawable_width() const { return drawable_width_; }  // pixels of the framebuffer
  int drawable_height() const { return drawable_height_; }
  bool offscreen() const { return settings_.offscreen; }
  bool gles() const { return settings_.gles; }
  bool vsync() const { return vsync_; }
  const std::string& gl_version() const { return gl_version_; }
  const std::string& gl_renderer() const { return gl_renderer_; }
  SDL_Window* sdl_window() const { return window_; }

 private:
  Window() = default;
  void RefreshSize();

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0, drawable_width_ = 0, drawable_height_ = 0;
  bool vsync_ = false;
  std::string gl_version_, gl_renderer_;
  struct Listener {
    int token;
    EventListener fn;
  };
  std::vector<Listener> listeners_;
  int next_token_ = 0;
};

}  // namespace engine
