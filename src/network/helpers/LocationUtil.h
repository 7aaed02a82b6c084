#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "framework/BaseAction.h"
#include "framework/Services.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rp {

// The geolocation service's reply, mapped by member name.
struct LocationReply {
    struct Point {
        std::string x, y;
    };
    struct AddressDetail {
        std::string city;
        int32_t city_code = 0;
        std::string district, province, street, street_number;
    };
    struct Content {
        std::string address;
        AddressDetail address_detail;
        Point point;
    };
    std::string address;
    Content content;
    int32_t status = 0;

    // None when the text is not a JSON object.
    static std::optional<LocationReply> Parse(const std::string& text);
};

// One-shot IP geolocation lookup, on a scene object made on first use; the city it finds goes to
// its context's CurrentCity.
class LocationUtil : public Component {
public:
    // The context's lookup, made on first use.
    static LocationUtil* Of(Services& services);

    BaseAction<> OnGetLocationDataOKEvent;
    // The service's full query address (endpoint, access key and address to locate): a
    // deployment setting, never part of the code.
    std::string url;
    // Whether the network can be reached; the lookup waits while it cannot.
    std::function<bool()> IsReachable = [] { return true; };

    void GetLocationData();

    void OnDestroy() override;

private:
    Routine LookUp();
    Services* mServices = nullptr;
};

// "\u4e2d\n" and the other JSON escapes resolved to UTF-8; the rest kept as it is.
std::string ResolveEscapes(const std::string& text);

} // namespace rp
