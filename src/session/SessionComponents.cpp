/*
 * Registers the two session components by name, so that scene data can create them and fill their
 * fields. The data component binds three settings, two of them through a range-checking setter;
 * the procedure component binds none.
 */
#include "session/SessionComponents.h"

#include <functional>
#include <stdexcept>

#include "engine/ComponentRegistry.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"

namespace rp {

namespace {

// A 16-bit scene setting; a value out of range is an error in the scene file, not a silent wrap.
std::function<void(DataComponent&, const nlohmann::json&)> UInt16Field(uint16_t DataComponent::*member)
{
    // The member pointer is captured by value, since the setter is called after this function has
    // returned.
    return [member](DataComponent& data, const nlohmann::json& value) {
        // The type test comes first, so text or a fraction such as 3.5 is refused before any
        // conversion. The range is checked at 64 bits: 65535 passes, while 65536 throws instead of
        // becoming 0 in the cast below.
        if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 65535)
            throw std::invalid_argument("expected a whole number from 0 to 65535, got " + value.dump());
        data.*member = static_cast<uint16_t>(value.get<int64_t>());
    };
}

} // namespace

void RegisterSessionComponents(ComponentRegistry& registry)
{
    registry.Register<DataComponent>("DataComponent",
                                     FieldBinder<DataComponent>{}
                                         .Custom("ChannelId", UInt16Field(&DataComponent::ChannelId))
                                         .Custom("InnerVersion", UInt16Field(&DataComponent::InnerVersion))
                                         .Field("ScoreKey", &DataComponent::ScoreKey));
    registry.Register<ProcedureComponent>("ProcedureComponent");
}

} // namespace rp
