#pragma once

#include "platform/Platform.h"
#include "platform/system/BrowserUrl.h"

#include <string>
#include <vector>

namespace rp {

// Device facts chosen by the test.
class FakeSystem : public ISystem {
public:
    std::string DeviceLanguage() const override { return Language; }
    std::string DeviceIdentifier() const override { return Identifier; }
    std::string DeviceModel() const override { return Model; }
    void SetKeepAwake(bool keepAwake) override
    {
        KeepAwake = keepAwake;
        ++KeepAwakeCalls;
    }
    // Records the address instead of starting a browser; refuses what the real one refuses.
    bool OpenUrl(const std::string& url) override
    {
        if (!IsBrowsableUrl(url) || NoBrowser) {
            RefusedUrls.push_back(url);
            return false;
        }
        OpenedUrls.push_back(url);
        return true;
    }
    void SetClipboardText(const std::string& text) override { Clipboard = text; }
    std::string ClipboardText() const override { return Clipboard; }

    std::string Language = "zh-CN";
    std::string Identifier = "fake-device-id";
    std::string Model = "Fake Device";
    bool KeepAwake = false;
    int KeepAwakeCalls = 0;
    std::vector<std::string> OpenedUrls;
    std::vector<std::string> RefusedUrls;
    // As a desktop without a browser: every address is refused.
    bool NoBrowser = false;
    std::string Clipboard;
};

} // namespace rp
