#pragma once
// Mouse and keyboard input sent to an X server through XTEST, as a person's devices would send it;
// the server then delivers it to whichever window is under the pointer. X11's own headers stay
// in the .cpp: their macros clash with the test framework's names.

#include <string>

namespace rp::test {

class XTestInput {
public:
    XTestInput() = default;
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // Connects to the display; "" with the reason when it cannot, or it has no XTEST. Test
    // programs run side by side share the server, and without a window manager their windows
    // overlap: the connection holds the display's lock, so one test at a time gets input.
    std::string Open(const std::string& display);
    bool IsOpen() const { return mDisplay != nullptr; }

    // Moves the pointer to the screen point and presses and releases the left button there.
    void Click(int x, int y);
    // Presses and releases the key of the X key name ("F12", "space", "j").
    void Key(const std::string& keyName);
    // Waits until the server has handled everything sent so far.
    void Sync();

private:
    void* mDisplay = nullptr;
    int mLock = -1;
};

} // namespace rp::test
