/*
 * Turns JSON texts into node trees and checks the result, the order of hooks and the error
 * messages. A text is loaded into a Template, which can be checked against a component registry
 * and then instanced: nodes and components are made, fields and references filled in, and the
 * hooks run after that. The Widget component writes the field values it sees in Awake to a shared
 * journal, which is how the tests prove that order. Other tests make several instances from one
 * template and change the registry between them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/ComponentRegistry.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/World.h"

namespace rp::test {
namespace {

// Widgets are created by the registry and reach the journal through this pointer. Note skips
// writing while it is null.
Journal* gJournal = nullptr;

// A component with one field of each kind; its hooks report what it saw of its fields.
struct Widget : Component {
    // These initial values are what remains when a template does not name a field, as in
    // "Off.Awake(0,-,-)".
    int Count = 0;
    std::string Label;
    Vector2 Offset;
    Color Tint;
    std::vector<int> Items;
    Ref<Node> Target;
    Ref<Widget> Peer;
    std::vector<Ref<Node>> Many;
    int Custom = 0;

    // Reports Count, the path of Target and the node name of Peer, with "-" for an empty
    // reference. "Panel.Awake(1,-,Icon)" thus shows that the fields were filled in before the hook
    // ran.
    void Awake() override
    {
        std::string peer = Peer ? Peer->GetNode()->Name : "-";
        std::string target = Target ? Target->Path() : "-";
        Note("Awake(" + std::to_string(Count) + "," + target + "," + peer + ")");
    }
    void OnEnable() override { Note("OnEnable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what)
    {
        if (gJournal) gJournal->push_back(GetNode()->Name + "." + what);
    }
};

// Has no fields and no hooks; it stands in where a name must lead to a type other than Widget.
struct Unrelated : Component {};

struct Templates : ::testing::Test {
    Journal J;
    HeadlessHost Host;
    Templates()
    {
        gJournal = &J;
        // The texts are the keys a template uses under "fields". Ref and Refs take {"ref": path}
        // objects, while Custom hands the raw JSON value to a function.
        Host.GetWorld().Registry().Register<Widget>(
            "Widget", FieldBinder<Widget>{}
                          .Field("Count", &Widget::Count)
                          .Field("Label", &Widget::Label)
                          .Field("Offset", &Widget::Offset)
                          .Field("Tint", &Widget::Tint)
                          .Field("Items", &Widget::Items)
                          .Ref("Target", &Widget::Target)
                          .Ref("Peer", &Widget::Peer)
                          .Refs("Many", &Widget::Many)
                          .Custom("Custom", [](Widget& w, const nlohmann::json& j) {
                              // The kind is tested first, so get<int> is not called on a text or
                              // an object. The message thrown below has to appear in the
                              // template's error next to the field name.
                              if (!j.is_number_integer() || j.get<int>() < 0)
                                  throw std::invalid_argument("must be a count of 0 or more");
                              w.Custom = j.get<int>();
                          }));
        Host.GetWorld().Registry().Register<Unrelated>("Unrelated");
    }
    ~Templates() override
    {
        // The member's own destructor would run after gJournal is cleared, so the world is shut
        // down here while OnDestroy can still write its notes.
        Host.GetWorld().Shutdown();
        gJournal = nullptr;
    }
    // For texts that must parse: the template is moved out of the result right after the check.
    Template Parse(const std::string& text)
    {
        auto t = Template::Load(text, "t.json");
        EXPECT_TRUE(t) << t.error();
        return std::move(*t);
    }
};

// Reference paths start at the template's root, not at the node holding the field: Panel itself
// names its child as "Panel/Icon". An empty path means the root, and null in a list gives an empty
// entry. The key "_note" is bound to nothing and is still accepted. Hidden is an inactive node and
// Off an active one with a disabled component, to tell the two cases apart.
const char* kForm = R"({
  "name": "Form",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40], "localScale": [2, 2]},
  "components": [{"type": "Widget", "fields": {
      "Count": 3, "Label": "标题", "Offset": [4, 5], "Tint": "#ff000080", "Items": [1, 2],
      "Target": {"ref": "Panel/Icon"}, "Peer": {"ref": "Panel"},
      "Many": [{"ref": "Panel"}, {"ref": ""}, null], "Custom": 9, "_note": "for authors"}}],
  "children": [
    {"name": "Panel", "components": [{"type": "Widget", "fields": {"Peer": {"ref": "Panel/Icon"}, "Count": 1}}],
     "children": [{"name": "Icon", "components": [{"type": "Widget", "fields": {"Target": {"ref": ""}}}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Widget"}]},
    {"name": "Off", "components": [{"type": "Widget", "enabled": false}]}
  ]
})";

TEST_F(Templates, FieldsAndReferencesAreSetBeforeAwakeWhichRunsInDocumentOrder)
{
    Template t = Parse(kForm);
    ASSERT_TRUE(t.Check(Host.GetWorld().Registry()));
    auto made = t.Instantiate();
    ASSERT_TRUE(made) << made.error();
    Node* form = *made;
    // Form already sees Icon although Icon wakes later, so references may point forward in the
    // document. Hidden is missing because its node is inactive; Off wakes but gets no OnEnable
    // because its component is disabled.
    EXPECT_EQ(Join(J), "Form.Awake(3,Form/Panel/Icon,Panel) Form.OnEnable "
                       "Panel.Awake(1,-,Icon) Panel.OnEnable "
                       "Icon.Awake(0,Form,-) Icon.OnEnable "
                       "Off.Awake(0,-,-)");

    auto* w = form->GetComponent<Widget>();
    EXPECT_EQ(w->Label, "标题");
    EXPECT_EQ(w->Offset, (Vector2{4, 5}));
    // The last two digits of "#ff000080" are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(w->Tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(w->Items, (std::vector<int>{1, 2}));
    EXPECT_EQ(w->Custom, 9);
    ASSERT_EQ(w->Many.size(), 3u);
    EXPECT_EQ(w->Many[0].Get(), form->Find("Panel"));
    EXPECT_EQ(w->Many[1].Get(), form);
    EXPECT_FALSE(w->Many[2]);
    EXPECT_EQ(form->Rect().anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(form->Rect().sizeDelta, (Vector2{-20, -40}));
    // The template gives two numbers for the scale; z keeps the value 1.
    EXPECT_EQ(form->Rect().localScale, (Vector3{2, 2, 1}));
    EXPECT_FALSE(form->Find("Hidden")->ActiveSelf());
    EXPECT_FALSE(form->Find("Off")->GetComponent<Widget>()->Enabled());
}

TEST_F(Templates, EachInstanceIsAFreshCopyWithItsOwnReferences)
{
    Template t = Parse(kForm);
    Node* a = *t.Instantiate();
    Node* b = *t.Instantiate();
    ASSERT_NE(a, b);
    // The same path must lead to a different node in each instance, so a reference shared between
    // copies would fail here.
    EXPECT_EQ(a->GetComponent<Widget>()->Target.Get(), a->Find("Panel/Icon"));
    EXPECT_EQ(b->GetComponent<Widget>()->Target.Get(), b->Find("Panel/Icon"));
    a->GetComponent<Widget>()->Count = 99;
    EXPECT_EQ(b->GetComponent<Widget>()->Count, 3);
    EXPECT_EQ(Host.GetWorld().Roots().size(), 2u);
}

TEST_F(Templates, InstancedUnderAParentAndInactiveRootWaits)
{
    Node* parent = Node::Create("Parent");
    Template t = Parse(R"({"name": "Item", "active": false, "components": [{"type": "Widget"}]})");
    Node* item = *t.Instantiate(parent);
    EXPECT_EQ(item->GetParent(), parent);
    EXPECT_EQ(item->Path(), "Parent/Item");
    // Building under an inactive root runs no hook; Awake and OnEnable both wait for
    // SetActive(true).
    EXPECT_TRUE(J.empty());
    item->SetActive(true);
    EXPECT_EQ(Join(J), "Item.Awake(0,-,-) Item.OnEnable");
}

struct ErrorCase {
    const char* Name;
    const char* Json;
    std::vector<std::string> Expected; // every one must appear in the error
};

const ErrorCase kErrors[] = {
    {"BadJsonNamesLineAndColumn", "{\n  \"name\": \"R\",\n  \"children\": [ }\n}", {"t.json:3:", "invalid JSON"}},
    {"TrailingGarbage", "{\"name\": \"R\"} x", {"t.json:1:", "invalid JSON"}},
    {"EmptyText", "", {"t.json:1:1", "invalid JSON"}},
    {"RootNotAnObject", "[1, 2]", {"t.json", "a node must be an object"}},
    {"MissingName", R"({"children": []})", {"t.json", "\"name\" is missing"}},
    {"NameNotText", R"({"name": 5})", {"\"name\" must be a text"}},
    {"UnknownNodeKey", R"({"name": "R", "colour": 1})", {"node 'R'", "unknown key 'colour'"}},
    {"BadRectValue", R"({"name": "R", "rect": {"pivot": "middle"}})", {"node 'R'", "rect value 'pivot'"}},
    {"UnknownRectValue", R"({"name": "R", "rect": {"pivit": [0, 0]}})", {"unknown rect value 'pivit'"}},
    {"ComponentWithoutType",
     R"({"name": "R", "children": [{"name": "A", "components": [{}]}]})",
     {"node 'R/A', component #1", "\"type\""}},
    {"UnknownComponentType",
     R"({"name": "R", "children": [{"name": "A", "components": [{"type": "Widget"}, {"type": "NoSuchComponent"}]}]})",
     {"t.json", "node 'R/A', component #2", "unknown component type 'NoSuchComponent'"}},
    {"UnknownField",
     R"({"name": "R", "components": [{"type": "Widget", "fields": {"Cnt": 1}}]})",
     {"node 'R', component #1 'Widget'", "unknown field 'Cnt'"}},
    {"FieldOfTheWrongType",
     R"({"name": "R", "components": [{"type": "Widget", "fields": {"Count": "three"}}]})",
     {"node 'R', component #1 'Widget', field 'Count'"}},
    {"CustomFieldRefuses",
     R"({"name": "R", "components": [{"type": "Widget", "fields": {"Custom": -1}}]})",
     {"field 'Custom'", "must be a count of 0 or more"}},
    {"ReferenceToAMissingNode",
     R"({"name": "R", "components": [{"type": "Widget", "fields": {"Target": {"ref": "Nope"}}}]})",
     {"field 'Target'", "no node at 'Nope'"}},
    {"ReferenceToANodeWithoutTheComponent",
     R"({"name": "R", "components": [{"type": "Widget", "fields": {"Peer": {"ref": "A"}}}], "children": [{"name": "A"}]})",
     {"field 'Peer'", "has no Widget"}},
    {"ReferenceNotAnObject",
     R"({"name": "R", "components": [{"type": "Widget", "fields": {"Target": "A"}}]})",
     {"field 'Target'", "expected {\"ref\": \"path\"}"}},
    {"ReferenceListNotAList",
     R"({"name": "R", "components": [{"type": "Widget", "fields": {"Many": {"ref": ""}}}]})",
     {"field 'Many'", "list"}},
    {"EnabledNotABool",
     R"({"name": "R", "components": [{"type": "Widget", "enabled": 1}]})",
     {"\"enabled\" must be true or false"}},
};

// Takes the world and the registered Widget from Templates and adds just the parameter, so the
// rows are tried against the same field names.
class TemplateErrors : public Templates, public ::testing::WithParamInterface<ErrorCase> {};

// Whichever step meets the fault (parsing, checking or instancing) reports it with the file and
// the place, delivers no node, runs no hook and leaves nothing behind.
TEST_P(TemplateErrors, ClearMessageNothingBuilt)
{
    const ErrorCase& c = GetParam();
    std::string error;
    auto t = Template::Load(c.Json, "t.json");
    // Faults in the text itself can stop Load, and then there is no template to check or instance.
    if (!t) {
        error = t.error();
    } else {
        auto checked = t->Check(Host.GetWorld().Registry());
        // Run even if the check failed, because instancing must refuse by itself. A reference to a
        // missing node passes the check, so the two errors are compared only when the check has
        // one.
        auto made = t->Instantiate();
        EXPECT_FALSE(made) << "an instance was made";
        if (!made) error = made.error();
        if (!checked) {
            EXPECT_EQ(checked.error(), error) << "the check and the instancing report alike";
        }
    }
    ASSERT_FALSE(error.empty());
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(error.rfind("t.json", 0), 0u) << error;
    for (auto& part : c.Expected)
        EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' not in: " << error;
    EXPECT_TRUE(Host.GetWorld().Roots().empty());
    EXPECT_TRUE(J.empty()) << Join(J);
}

INSTANTIATE_TEST_SUITE_P(Engine, TemplateErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Templates, FailureAfterPartOfTheTreeWasBuiltRemovesItAll)
{
    // The bad reference is found only after every node and component exists.
    auto t = Template::Load(R"({"name": "R", "components": [{"type": "Widget"}], "children": [
        {"name": "A", "components": [{"type": "Widget"}]},
        {"name": "B", "components": [{"type": "Widget", "fields": {"Target": {"ref": "Missing"}}}]}]})",
                            "late.json");
    ASSERT_TRUE(t);
    // The check does not follow references, so the missing node goes unnoticed until instancing.
    ASSERT_TRUE(t->Check(Host.GetWorld().Registry())) << "types and fields are fine";
    auto made = t->Instantiate();
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().find("late.json: node 'R/B'"), std::string::npos) << made.error();
    EXPECT_TRUE(Host.GetWorld().Roots().empty());
    // Hooks wait until the references of the whole tree are resolved, so even R and A, which are
    // sound, have not woken.
    EXPECT_TRUE(J.empty());
    // The world must still be able to run a frame after the half-built tree was removed.
    Host.Step(0.1f);
}

TEST_F(Templates, LoadFileReportsAMissingFile)
{
    auto t = Template::LoadFile("/nonexistent/folder/form.json");
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().find("/nonexistent/folder/form.json"), std::string::npos);
}

TEST_F(Templates, RegistryFallsBackToTheSharedOneAndLaterEntriesReplace)
{
    ComponentRegistry shared;
    ComponentRegistry local(&shared);
    // Registered after local was built on top of shared, so the lookup has to go to the shared
    // registry when asked and not to a copy made earlier.
    shared.Register<Unrelated>("Thing");
    EXPECT_TRUE(local.Has("Thing"));
    // The local entry hides the shared one of the same name without changing it: shared still
    // makes an Unrelated below, and TypeNames lists the name once.
    local.Register<Widget>("Thing");
    auto t = Parse(R"({"name": "R", "components": [{"type": "Thing"}]})");
    Node* n = *t.Instantiate(nullptr, local);
    EXPECT_NE(n->GetComponent<Widget>(), nullptr);
    EXPECT_EQ(local.TypeNames(), (std::vector<std::string>{"Thing"}));
    Node* m = *t.Instantiate(nullptr, shared);
    EXPECT_NE(m->GetComponent<Unrelated>(), nullptr);
}

// An instance is built from what was worked out on the first one; changing an instance must not
// reach the next, and a type registered anew after that is what the next instance gets.
TEST_F(Templates, LaterInstancesMatchTheFirstAndFollowTheRegistry)
{
    Template t = Parse(kForm);
    Node* first = *t.Instantiate();
    auto* w = first->GetComponent<Widget>();
    ASSERT_NE(w, nullptr);
    // These edits touch values that came from the template; if the template held on to the first
    // instance's data, they would show up in the second.
    w->Label = "changed";
    w->Items.push_back(7);
    first->Rect().sizeDelta = {1, 1};
    Node* second = *t.Instantiate();
    auto* v = second->GetComponent<Widget>();
    EXPECT_EQ(v->Label, "标题");
    EXPECT_EQ(v->Items, (std::vector<int>{1, 2}));
    EXPECT_EQ(v->Custom, 9);
    EXPECT_EQ(v->Tint, w->Tint);
    EXPECT_EQ(second->Rect().sizeDelta, (Vector2{-20, -40}));
    EXPECT_EQ(second->Rect().localScale, (Vector3{2, 2, 1}));
    // References must be worked out anew for the second tree; copying them from the first would
    // leave them pointing into that one.
    EXPECT_EQ(v->Target.Get(), second->Find("Panel/Icon"));
    EXPECT_EQ(v->Peer.Get(), second->Find("Panel")->GetComponent<Widget>());
    ASSERT_EQ(v->Many.size(), 3u);
    EXPECT_EQ(v->Many[0].Get(), second->Find("Panel"));
    EXPECT_EQ(v->Many[1].Get(), second);
    EXPECT_EQ(v->Many[2].Get(), nullptr);
    EXPECT_FALSE(second->Find("Hidden")->ActiveSelf());
    EXPECT_FALSE(second->Find("Off")->GetComponent<Widget>()->Enabled());

    // "Panel" now names a type without a "Count" field: the old entries must not be used.
    Host.GetWorld().Registry().Register<Widget>("Widget", FieldBinder<Widget>{}.Field("Label", &Widget::Label));
    // t has made two instances by now, so this shows that what it keeps from them does not outlive
    // a change of the registered type.
    auto refused = t.Instantiate();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("unknown field 'Count'"), std::string::npos) << refused.error();
    auto plain = Parse(R"({"name": "P", "components": [{"type": "Widget", "fields": {"Label": "x"}}]})");
    Node* p = *plain.Instantiate();
    EXPECT_EQ(p->GetComponent<Widget>()->Label, "x");
    // The name stays but now leads to a type with no fields, so the template that has just worked
    // must be refused.
    Host.GetWorld().Registry().Register<Unrelated>("Widget");
    auto gone = plain.Instantiate();
    ASSERT_FALSE(gone) << "the field went with the old entry";
    EXPECT_NE(gone.error().find("unknown field 'Label'"), std::string::npos) << gone.error();
}

} // namespace
} // namespace rp::test
