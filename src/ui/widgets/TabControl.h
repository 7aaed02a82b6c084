#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <vector>

namespace rp {

// One tab of a TabControl: the button on its own object and its "Select" child, shown while the
// tab is selected.
class TabControlEntity : public Component {
public:
    int32_t Id = 0;

    Button* Tab();
    Node* Panel();

private:
    Ref<Button> mTab;
    Ref<Node> mPanel;
    bool mLooked = false;
    void Look();
};

// A tab strip: the tabs below it sorted by Id; selecting one makes the others clickable.
class TabControl : public Component {
public:
    void Awake() override;
    void Start() override;

    // Selects the first tab.
    void Init();
    // Selects tab `index`, counted from 1; nothing when out of range.
    void UpdateTab(int index);

    const std::vector<Ref<TabControlEntity>>& Tabs() const { return mTabEntities; }
    int Selected() const { return mSelected; }

private:
    void Select(int position);

    std::vector<Ref<TabControlEntity>> mTabEntities;
    int mSelected = -1;
};

} // namespace rp
