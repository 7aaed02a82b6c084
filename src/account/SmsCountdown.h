#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <functional>
#include <memory>

namespace rp {

class TimeAction;

// The send-code button's 60-second countdown: not clickable while it runs, its label counting
// down, then "发送验证码" and clickable again. Stopping it early gives the button back at once.
class SmsCountdown {
public:
    static constexpr int32_t kTicks = 60;

    ~SmsCountdown() { Stop(); }

    // `send` runs as the countdown starts.
    void Start(Button* button, std::function<void()> send);
    void Stop();
    bool Running() const;

private:
    void Restore();
    void ShowCount(int32_t left);

    Ref<Button> mButton;
    std::shared_ptr<TimeAction> mAction;
};

} // namespace rp
