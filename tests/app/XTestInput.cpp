#include "XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace rp::test {

namespace {
Display* Dpy(void* d) { return static_cast<Display*>(d); }
} // namespace

XTestInput::~XTestInput()
{
    if (mDisplay)
        XCloseDisplay(Dpy(mDisplay));
}

std::string XTestInput::Open(const std::string& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return "cannot reach the X server " + display;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        return "the X server " + display + " has no XTEST";
    }
    mDisplay = d;
    return {};
}

void XTestInput::Click(int x, int y)
{
    Display* d = Dpy(mDisplay);
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

void XTestInput::Key(const std::string& keyName)
{
    Display* d = Dpy(mDisplay);
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keyName.c_str()));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
}

void XTestInput::Sync() { XSync(Dpy(mDisplay), False); }

} // namespace rp::test
