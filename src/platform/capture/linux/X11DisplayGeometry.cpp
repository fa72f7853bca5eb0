#include "platform/capture/linux/X11DisplayGeometry.h"

#include "platform/capture/VirtualDisplayDescriptor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <cstdlib>
#include <cstring>

X11DisplayGeometry::X11DisplayGeometry(std::string display)
    : display_(std::move(display)) {}

bool X11DisplayGeometry::mainDisplayRegion(CaptureRegion *region) {
  const char *name =
      display_.empty() ? std::getenv("DISPLAY") : display_.c_str();
  if (!name || !*name) {
    return false;
  }
  Display *dpy = XOpenDisplay(name);
  if (!dpy) {
    return false;
  }
  const Window root = DefaultRootWindow(dpy);
  CaptureRegion found;
  found.display = name;
  found.width = DisplayWidth(dpy, DefaultScreen(dpy));
  found.height = DisplayHeight(dpy, DefaultScreen(dpy));

  int eventBase = 0;
  int errorBase = 0;
  if (XRRQueryExtension(dpy, &eventBase, &errorBase)) {
    int count = 0;
    XRRMonitorInfo *monitors = XRRGetMonitors(dpy, root, True, &count);
    const XRRMonitorInfo *chosen = nullptr;
    for (int i = 0; i < count; ++i) {
      char *monitorName = XGetAtomName(dpy, monitors[i].name);
      const bool ours =
          monitorName &&
          std::strcmp(monitorName, VirtualDisplayDescriptor::kName) == 0;
      XFree(monitorName);
      if (ours || monitors[i].width <= 0 || monitors[i].height <= 0) {
        continue;
      }
      if (monitors[i].primary || !chosen) {
        chosen = &monitors[i];
      }
      if (monitors[i].primary) {
        break;
      }
    }
    if (chosen) {
      found.x = chosen->x;
      found.y = chosen->y;
      found.width = chosen->width;
      found.height = chosen->height;
    }
    if (monitors) {
      XRRFreeMonitors(monitors);
    }
  }
  XCloseDisplay(dpy);
  *region = found;
  return !found.isEmpty();
}
