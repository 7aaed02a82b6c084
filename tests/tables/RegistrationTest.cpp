/*
 * Loads a scene template from JSON, registers the framework and table components, instantiates the
 * tree and checks what one frame makes of it. The folder setting has to reach the first table
 * component, and a second component of the same type must not take over the bound property. The
 * host comes first because its world owns the registry that instantiation needs.
 */
#include "TablesFixture.h"

#include "engine/ComponentRegistry.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "framework/FrameworkComponents.h"
#include "tables/TablesComponents.h"

namespace rp::test {
namespace {

using RegistrationTest = TablesScene;

// The main scene names the component and its folder setting.
TEST_F(RegistrationTest, TheSceneCreatesTheComponentWithItsSetting)
{
    // Only the table property is bound, as this scene has no event or localisation component.
    // Start is not used, so mListening stays false.
    GameEntry::BindProperty(GameEntry::DataTable);
    mHost = std::make_unique<HeadlessHost>(BuiltData());
    auto& registry = mHost->GetWorld().Registry();
    RegisterFrameworkComponents(registry);
    RegisterTablesComponents(registry);
    auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}], "children": [
        {"name": "DataTable", "components": [{"type": "DataTableComponent", "fields": {"LocalFilePath": "Tables2"}}]},
        {"name": "DataTable2", "components": [{"type": "DataTableComponent"}]}]})");
    ASSERT_TRUE(scene) << scene.error();
    auto root = scene->Instantiate(nullptr, registry);
    ASSERT_TRUE(root) << root.error();
    mHost->Step(1.f / 60.f);
    ASSERT_NE(GameEntry::DataTable, nullptr);
    EXPECT_EQ(GameEntry::DataTable->LocalFilePath, "Tables2");
    EXPECT_EQ(GameEntry::DataTable->DataTableManager->DataTablePath("Localization/English"),
              "Tables2/Localization/English.bytes");
    // The second one is not registered, and its default folder is the shipped one.
    auto* second = (*root)->Children().back()->GetComponent<DataTableComponent>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, GameEntry::DataTable);
    EXPECT_EQ(second->LocalFilePath, "DataTables");
}

} // namespace
} // namespace rp::test
