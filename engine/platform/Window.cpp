#include "engine/platform/Window.h"

#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/App.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
Window* g_main = nullptr;

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }
}  // namespace

bool Window::HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

Window* Window::Main() { return g_main; }

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Window>();
  };
  if (settings.width <= 0 || settings.height <= 0) return fail("the window needs a positive size");
  // Ctrl-C and SIGTERM stay with the app's own handlers (engine::App).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The driver is picked when video starts; a window already open keeps its own.
  if (settings.offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SdlError("cannot start SDL video"));
  // The GL driver is loaded once and kept: SDL would unload it with the last
  // window, orphaning what the driver still holds (sanitizers report it as
  // leaked) and paying the load again for the next window.
  static bool gl_loaded = false;
  if (!gl_loaded) {
    if (SDL_GL_LoadLibrary(nullptr) != 0) return fail(SdlError("cannot load OpenGL"));
    gl_loaded = true;
  }

  std::unique_ptr<Window> w(new Window());
  w->settings_ = settings;
  SDL_GL_ResetAttributes();
  if (settings.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.width, settings.height, flags);
  if (!w->window_) {
    return fail(SdlError("cannot open a window"));
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    std::string why = SdlError(settings.gles ? "cannot create an OpenGL ES 3.0 context"
                                             : "cannot create an OpenGL 3.3 core context");
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    return fail(why);
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Adaptive vsync first, then plain; some drivers (offscreen) have neither.
  w->vsync_ = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  if (const GLubyte* v = glGetString(GL_VERSION)) w->gl_version_ = reinterpret_cast<const char*>(v);
  if (const GLubyte* r = glGetString(GL_RENDERER)) w->gl_renderer_ = reinterpret_cast<const char*>(r);
  w->RefreshSize();
  if (!g_main) g_main = w.get();
  return w;
}

Window::~Window() {
  if (g_main == this) g_main = nullptr;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  // SDL video stays up, with the GL driver, for the next window.
  if (window_) SDL_DestroyWindow(window_);
}

void Window::RefreshSize() {
  SDL_GetWindowSize(window_, &width_, &height_);
  SDL_GL_GetDrawableSize(window_, &drawable_width_, &drawable_height_);
  if (g_main == this || !g_main) Screen::SetSize(drawable_width_, drawable_height_);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) App::RequestQuit(0);
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) RefreshSize();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) App::RequestQuit(0);
    }
    // A listener may remove itself (or others) while it runs.
    std::vector<Listener> now = listeners_;
    for (const Listener& l : now) l.fn(e);
  }
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

int Window::AddEventListener(EventListener listener) {
  if (!listener) return 0;
  listeners_.push_back({++next_token_, std::move(listener)});
  return next_token_;
}

void Window::RemoveEventListener(int token) {
  std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
}

}  // namespace engine
