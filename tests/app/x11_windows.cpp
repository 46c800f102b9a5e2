/*
 * Finds a program's window on the X server by title and process, and asks it to close.
 * WaitForWindow polls Find, which walks the window tree and compares each visible window through
 * Title and Owner. Windows can vanish between being listed and being queried, so the constructor
 * installs an error handler for the whole process that ignores exactly that error. The other
 * methods use the display without checking it, so callers must see Connected return true first.
 */
#include "app/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

namespace sorlen::testing {

namespace {

// Xlib has one error handler per process and passes it no user data, so the handler to fall back
// on has to live outside the class.
XErrorHandler previous_handler = nullptr;

// A window listed a moment ago may be gone when it is asked about (a dialog closing, the
// program exiting): that is no failure, while Xlib's default handler would end the test.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

X11Windows::X11Windows() : display_(XOpenDisplay(nullptr)) {
  XErrorHandler installed = XSetErrorHandler(IgnoreVanishedWindows);
  // A second X11Windows gets our own handler back. Saving it would make the handler call itself
  // without end on any other error.
  if (installed != IgnoreVanishedWindows) previous_handler = installed;
}

X11Windows::~X11Windows() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<Window> X11Windows::WaitForWindow(const std::string& title, pid_t pid,
                                                std::chrono::milliseconds timeout) {
  // A steady clock keeps the limit right when the system time changes. With a timeout of zero the
  // loop never looks at all.
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < give_up) {
    if (auto found = Find(DefaultRootWindow(display_), title, pid, 0)) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

void X11Windows::RequestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  // Format 32 makes the receiver read the data as longs, the first of which names the protocol.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window, which decides itself
  // whether to close.
  XSendEvent(display_, window, False, NoEventMask, &event);
  // XSendEvent only fills the output buffer; without a flush the request could stay there unsent.
  XFlush(display_);
}

// Searches depth first, because a window manager may wrap a program's window in frames of its own.
// Starting at depth 0 on the root, it examines children, grandchildren and great-grandchildren,
// then goes no deeper.
std::optional<Window> X11Windows::Find(Window parent, const std::string& title, pid_t pid, int depth) {
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    // A window that has gone makes the query return 0, so its title and owner are not asked for.
    if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
        Title(children[i]) == title && Owner(children[i]) == pid) {
      found = children[i];
    } else if (depth < 2) {
      found = Find(children[i], title, pid, depth + 1);
    }
  }
  // The loop ends on a match instead of returning, so the list is freed on every path.
  if (children != nullptr) XFree(children);
  return found;
}

std::string X11Windows::Title(Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  std::string title;
  // The length counts 32-bit units, so 1024 allows 4096 bytes. A property of another type yields
  // no items, and the title stays empty.
  if (XGetWindowProperty(display_, window, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<const char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return title;
}

pid_t X11Windows::Owner(Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
  pid_t owner = 0;
  if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data != nullptr && items == 1 && format == 32) {
    // Xlib hands 32-bit items over as longs.
    owner = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return owner;
}

}  // namespace sorlen::testing
