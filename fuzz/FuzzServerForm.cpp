// The server's form body parser and its signature check, on any request body.
#include "server/Crypto.h"
#include "server/FormBody.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rp::server::FormBody form;
    if (!form.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    // Each field is read as both number kinds whatever it holds, so the conversions also meet
    // plain text and empty values.
    for (const auto& [name, value] : form.Fields()) {
        (void)form.Int(name);
        (void)form.Real(name);
    }
    auto device = form.Text("deviceIdentifier");
    auto sign = form.Text("sign");
    auto stamp = form.Text("t");
    // With t=1700000000 and device dev-1 the hashed text is 1700000000,dev-1; a form without one
    // of the three fields skips the comparison.
    if (device && sign && stamp) (void)rp::server::SecureEquals(*sign, rp::server::Md5Upper(*stamp + "," + *device));
    return 0;
}
