#pragma once

#include <optional>
#include <string>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"
#include "tables/DerivedValues.h"

namespace rp {

// One rhythm figure, by its code (Note).
class RhythmicEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((std::string, Desc), (std::string, Name),
              (std::string, Knock), // "0-0.5": stroke positions within the beat
              (std::string, Img))

    // Knock split at "-": each stroke's position in beats from the beat's start. Cached.
    const DerivedList<float>& RhythmicData() const;

private:
    mutable std::optional<DerivedList<float>> mRhythmicData;
};

} // namespace rp
