#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"
#include "tables/DerivedValues.h"

namespace rp {

class LevelEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((std::string, SceneId), (std::string, NoteId), (std::string, TalkOrder), // "1-2-3"
              (std::string, StartTalk),                                                // talk lines joined by "-"
              (std::string, EndTalk))

    // Derived on first use and cached.
    const DerivedList<int32_t>& Order() const;         // TalkOrder split at "-"
    const std::vector<std::string>& TalkStart() const; // StartTalk split at "-"
    const std::vector<std::string>& TalkEnd() const;   // EndTalk split at "-"

private:
    mutable std::optional<DerivedList<int32_t>> mOrder;
    mutable std::optional<std::vector<std::string>> mTalkStart;
    mutable std::optional<std::vector<std::string>> mTalkEnd;
};

} // namespace rp
