#pragma once

#include <cstdint>
#include <map>

namespace rp {

class UIFormBase;
struct UIGroup;

// Hands out canvas sorting orders per display group: each opened form lies 10 above the last one.
class UILayer {
public:
    void Init(const std::map<uint8_t, UIGroup>& groups);
    void SetSortingOrder(UIFormBase* formBase, bool isAdd);
    // The group's current order; 0 for a group it does not know.
    uint16_t CurrentOrder(uint8_t groupId) const;
    void Clear() { mUILayerDict.clear(); }

private:
    std::map<uint8_t, uint16_t> mUILayerDict;
};

} // namespace rp
