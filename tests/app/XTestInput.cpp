/*
 * Turns clicks and key presses into XTEST events on one X connection, held together with an
 * exclusive file lock for that display. Open has to succeed before any input is sent, because the
 * input methods hand the stored pointer straight to Xlib. Connection and lock then last as long as
 * the object.
 */
#include "XTestInput.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace rp::test {

namespace {
Display* Dpy(void* d)
{
    return static_cast<Display*>(d);
}
} // namespace

XTestInput::~XTestInput()
{
    if (mDisplay) XCloseDisplay(Dpy(mDisplay));
    if (mLock >= 0) ::close(mLock); // releases the lock
}

std::string XTestInput::Open(const std::string& display)
{
    std::string name = display;
    // Display ":1" gives rp-xtest_1.lock; a slash left in would be read as a directory.
    for (char& c : name)
        if (c == ':' || c == '/') c = '_';
    const auto lockFile = std::filesystem::temp_directory_path() / ("rp-xtest" + name + ".lock");
    // Close-on-exec keeps child programs from inheriting the descriptor, which would hold the lock
    // after this object is gone.
    mLock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mLock < 0 || ::flock(mLock, LOCK_EX) != 0) return "cannot lock " + lockFile.string();
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return "cannot reach the X server " + display;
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
    // Xlib buffers requests, so without this the events could sit unsent.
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

void XTestInput::Sync()
{
    XSync(Dpy(mDisplay), False);
}

} // namespace rp::test
