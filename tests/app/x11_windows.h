#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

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
  // A mapped window of the process `pid` titled exactly `title`, waited for up to `timeout`.
  // Tests that run at once share the X server, and their programs' windows may bear one title.
  std::optional<Window> WaitForWindow(const std::string& title, pid_t pid, std::chrono::milliseconds timeout);
  // What a window manager sends when the person closes a window.
  void RequestClose(Window window);

 private:
  std::optional<Window> Find(Window parent, const std::string& title, pid_t pid, int depth);
  std::string Title(Window window);
  // The process that owns the window, as the toolkit records it (_NET_WM_PID); 0 when unknown.
  pid_t Owner(Window window);

  Display* display_;
};

}  // namespace sorlen::testing
