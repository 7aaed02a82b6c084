#pragma once
// A peripheral that lives in the same process, for the sim central (the pad simulator is one).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rp {

struct SimCharacteristic {
    std::string Uuid;
    bool CanWrite = false;
    bool CanNotify = false;
};

struct SimService {
    std::string Uuid;
    std::vector<SimCharacteristic> Characteristics;
};

class ISimPeripheral {
public:
    using Notify = std::function<void(const std::string& characteristicUuid, const std::vector<uint8_t>& value)>;

    virtual ~ISimPeripheral() = default;

    virtual std::string Address() const = 0;
    virtual std::string Name() const = 0;
    virtual std::vector<SimService> Services() const = 0;

    // The link came up; the peripheral sends its notifications through `notify` until the link
    // goes down.
    virtual void OnConnected(Notify notify) = 0;
    virtual void OnDisconnected() = 0;
    virtual void OnWrite(const std::string& characteristicUuid, const std::vector<uint8_t>& value) = 0;
    // Moves the peripheral's own clock to `now` (seconds), running what fell due.
    virtual void Advance(double now) = 0;
};

} // namespace rp
