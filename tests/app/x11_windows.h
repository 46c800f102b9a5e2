#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

namespace sorlen::testing {

// A connection to the X server of DISPLAY, for finding the program's windows the way a
// window manager sees them and asking one to close.
class X11Windows {
 public:
  X11Windows();
  ~X11Windows();
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  bool Connected() const { return display_ != nullptr; }
  // A mapped window titled exactly `title`, waited for up to `timeout`.
  std::optional<Window> WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
  // What a window manager sends when the person closes a window.
  void RequestClose(Window window);

 private:
  std::optional<Window> Find(Window parent, const std::string& title, int depth);
  std::string Title(Window window);

  Display* display_;
};

}  // namespace sorlen::testing
