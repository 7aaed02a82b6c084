// List items: loaded by name, made under a container, clicked through their own button, emptied.

#include "FormFixture.h"

#include "engine/Node.h"
#include "engine/World.h"
#include "ui/UIFormId.h"
#include "ui/UIItemBase.h"

namespace rp::test {
namespace {

// Both overrides call the base first and then count, so the stock item behaviour still runs. The
// count goes up on every call without a condition, so an unchanged Clicks after a click means
// OnBtnClick was not reached.
class RecordingItem : public UIItemBase {
public:
    int Clicks = 0;
    int Despawns = 0;
    void OnBtnClick() override
    {
        UIItemBase::OnBtnClick();
        ++Clicks;
    }
    void OnDespawn() override
    {
        UIItemBase::OnDespawn();
        ++Despawns;
    }
};

class ListItems : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // The template JSON names its component by this string, so the type is registered under
        // exactly that name before any item is loaded.
        mHost->GetWorld().Registry().Register<RecordingItem>("RecordingItem");
        WriteFile("ui/items/UITestItem.json", R"({"name": "UITestItem", "rect": {"sizeDelta": [600, 120]},
            "components": [{"type": "Image", "fields": {"Color": "#ffffff"}}, {"type": "RecordingItem"}]})");
        WriteRecordingForm("UIGameListForm");
        UI().OpenUIForm(UIFormId::UIGameList);
        ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
        Frames(1);
        mForm = Open(UIFormId::UIGameList);
        mContent = Node::Create("Content", mForm->GetNode());
        mContent->Rect().sizeDelta = {600, 800};
    }
    std::shared_ptr<Template> Load(const std::string& name)
    {
        std::shared_ptr<Template> got;
        bool done = false;
        // The flag is kept apart from the pointer because null is a valid answer: with done set, a
        // null result means the load finished without a template, not that the wait ran out.
        mForm->LoadItem(name, [&](std::shared_ptr<Template> t) {
            got = std::move(t);
            done = true;
        });
        EXPECT_TRUE(mHost->RunUntil([&] { return done; }, 1.f));
        return got;
    }
    UIFormBase* mForm = nullptr;
    Node* mContent = nullptr;
};

TEST_F(ListItems, ItemsAreMadeFromTheirTemplateAndClickedThroughTheirButton)
{
    auto item = Load("UITestItem");
    ASSERT_NE(item, nullptr);
    std::vector<Node*> rows;
    for (int i = 0; i < 3; ++i) {
        Node* row = mForm->CreateItem(*item, mContent);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Rect().localScale, Vector3::One());
        row->Name = "Row" + std::to_string(i);
        // Rows are 120 high and sit at y 300, 100 and -100, which leaves 80 between neighbours, so
        // a click on the middle row cannot land on another.
        row->Rect().anchoredPosition = {0, 300.f - 200.f * static_cast<float>(i)};
        rows.push_back(row);
    }
    Frames(1);
    EXPECT_EQ(mContent->ChildCount(), 3);
    auto* second = rows[1]->GetComponent<RecordingItem>();
    ASSERT_NE(second->btn.Get(), nullptr) << "a button is added when the item has none";
    EXPECT_TRUE(second->Interactable());

    ASSERT_TRUE(mDriver->Click(rows[1]->Path()));
    EXPECT_EQ(second->Clicks, 1);
    EXPECT_EQ(rows[0]->GetComponent<RecordingItem>()->Clicks, 0);
    second->SetInteractable(false);
    // The driver's click must still report success on a disabled item; only the unchanged count
    // shows that the item ignored it.
    ASSERT_TRUE(mDriver->Click(rows[1]->Path()));
    EXPECT_EQ(second->Clicks, 1) << "a disabled item does nothing";

    mForm->RemoveAllChild(mContent);
    Frames(1);
    EXPECT_EQ(mContent->ChildCount(), 0);
}

TEST_F(ListItems, AMissingItemTemplateArrivesAsNull)
{
    // Load itself expects the callback within its time limit, so this covers both that the
    // callback runs and that it brings null.
    EXPECT_EQ(Load("UINoSuchItem"), nullptr);
}

TEST_F(ListItems, DespawningGivesActiveItemsBack)
{
    auto item = Load("UITestItem");
    ASSERT_NE(item, nullptr);
    Node* a = mForm->CreateItem(*item, mContent);
    Node* b = mForm->CreateItem(*item, mContent);
    b->SetActive(false);
    Frames(1);
    mForm->ChildDespawn(mContent);
    // The counts are read with no frame in between, so ChildDespawn has to call OnDespawn before
    // it returns.
    EXPECT_EQ(a->GetComponent<RecordingItem>()->Despawns, 1);
    EXPECT_EQ(b->GetComponent<RecordingItem>()->Despawns, 0) << "only active items";
}

} // namespace
} // namespace rp::test
