#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <functional>
#include <memory>

namespace rp {

class TimeAction;

// The send-code button's 60-second countdown: the button is not clickable from the press on; the
// countdown starts only once the code was sent, its label the seconds left ("59秒" … "1秒"), then
// "发送验证码" and clickable again. A send that failed, or stopping early, gives the button back.
class SmsCountdown {
public:
    static constexpr int32_t kTicks = 60;

    ~SmsCountdown() { Stop(); }

    // The press: the button waits for the reply; `send` asks for the code.
    void Begin(Button* button, std::function<void()> send);
    // The reply: the countdown runs on a sent code; a refused or failed one gives the button back.
    void Sent(bool success);
    void Stop();
    // From the press until the button is given back.
    bool Running() const;

private:
    void Restore();
    void ShowCount(int32_t left);

    Ref<Button> mButton;
    std::shared_ptr<TimeAction> mAction;
    bool mWaiting = false;
};

} // namespace rp
