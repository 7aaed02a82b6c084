/*
 * Turns script lines into UI input and checks. RunLine splits a line into words, takes the first
 * as the verb and passes the rest to Run, which calls the matching entry in mVerbs; the
 * constructor fills in the built-in entries, which parse their arguments and call the public
 * methods. Those resolve element paths through Find, and the pointer verbs aim with ScreenCenter
 * and raycast before they feed events to the UI system. Of the methods here, only Step and Drag
 * advance the host's frames.
 */
#include "engine/ui/AutomationDriver.h"

#include <charconv>

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/render/IRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/VerbArgs.h"

namespace rp {
namespace {
using Result = AutomationDriver::Result;

using verb::Fail;
using verb::NeedArgs;
using verb::ParseFloat;

// A node counts as within itself; a null `n` gives false.
bool IsWithin(const Node* n, const Node* ancestor)
{
    for (; n; n = n->GetParent())
        if (n == ancestor) return true;
    return false;
}

// Depth-first, parents before children. A node with the right name but without the rest of the
// path does not end the search, so a later namesake can still match.
Node* FindByFirstName(Node* n, std::string_view first, std::string_view rest, bool activeOnly)
{
    if (n->Name == first && (!activeOnly || n->ActiveInHierarchy())) {
        Node* hit = rest.empty() ? n : n->Find(rest);
        if (hit && (!activeOnly || hit->ActiveInHierarchy())) return hit;
    }
    for (Node* c : n->Children())
        if (Node* h = FindByFirstName(c, first, rest, activeOnly)) return h;
    return nullptr;
}

} // namespace

AutomationDriver::AutomationDriver(HeadlessHost& host, UISystem& ui) : mHost(host), mUi(ui)
{
    RegisterBuiltins();
}

Node* AutomationDriver::Find(std::string_view path) const
{
    if (path.empty()) return nullptr;
    World& w = mHost.GetWorld();
    // The World's own lookup has first say; the search by first name runs only when it finds
    // nothing.
    if (Node* n = w.Find(path)) return n;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // The active pass covers every root before the second begins, so an active match under a later
    // root beats an inactive one under an earlier root.
    for (bool activeOnly : {true, false})
        for (Node* r : w.Roots())
            if (Node* n = FindByFirstName(r, first, rest, activeOnly)) return n;
    return nullptr;
}

Result AutomationDriver::Step(float seconds)
{
    // Written as a negated test so that NaN is refused too.
    if (!(seconds >= 0)) return Fail("step: seconds must be 0 or more");
    // Zero still steps the host once, with no time passing.
    if (seconds == 0)
        mHost.Step(0);
    else
        mHost.RunFor(seconds, FrameStep);
    return {};
}

tl::expected<Vector2, std::string> AutomationDriver::ScreenCenter(std::string_view path)
{
    Node* n = Find(path);
    if (!n) return Fail("no element " + std::string(path));
    if (!n->ActiveInHierarchy()) return Fail(std::string(path) + " is not active");
    // Layout is brought up to date before measuring, so a node moved or resized since the last
    // frame is aimed at where it now belongs.
    mUi.UpdateLayout();
    NodeGeometry g = UIGeometry::Of(n);
    Vector2 c = g.ToWorld.Apply(g.LocalRect.Center());
    return UIGeometry::WorldToScreen(c, mUi.OutputSize().y);
}

Result AutomationDriver::Click(std::string_view path)
{
    auto at = ScreenCenter(path);
    if (!at) return Fail("click: " + at.error());
    Node* target = Find(path);
    Node* hit = mUi.Raycast(*at);
    if (!hit) return Fail("click: nothing to hit at the centre of " + std::string(path));
    // The hit may be a descendant, such as the label on a button; anything outside the target's
    // subtree counts as covering it.
    if (!IsWithin(hit, target)) return Fail("click: " + std::string(path) + " is covered by " + hit->Path());
    mUi.Feed(InputEvent::Move(*at));
    mUi.Feed(InputEvent::Down(*at));
    mUi.Feed(InputEvent::Up(*at));
    return {};
}

Result AutomationDriver::Type(std::string_view path, std::string_view text)
{
    Node* n = Find(path);
    if (!n) return Fail("type: no element " + std::string(path));
    // An element that is already selected is not clicked again, so its caret stays where earlier
    // input left it.
    if (mUi.Events().Selected() != n) {
        if (auto r = Click(path); !r) return Fail("type: " + r.error());
        // The click put the caret where it landed; typing appends, as a script means it.
        mUi.Feed(InputEvent::KeyPress(UIKey::End));
    }
    std::string chunk;
    auto flush = [&] {
        if (!chunk.empty()) mUi.Feed(InputEvent::TextIn(chunk));
        chunk.clear();
    };
    std::string clean = utf8::Sanitize(text);
    for (char ch : clean) {
        // Pending text goes out before the key, which keeps the order: "ab\ncd" becomes text "ab",
        // Enter, text "cd".
        if (ch == '\n') {
            flush();
            mUi.Feed(InputEvent::KeyPress(UIKey::Enter));
        } else {
            chunk += ch;
        }
    }
    flush();
    return {};
}

Result AutomationDriver::Drag(std::string_view path, float dx, float dy)
{
    auto at = ScreenCenter(path);
    if (!at) return Fail("drag: " + at.error());
    Node* target = Find(path);
    Node* hit = mUi.Raycast(*at);
    if (!hit || !IsWithin(hit, target)) return Fail("drag: " + std::string(path) + " cannot be reached at its centre");
    Canvas* c = UIGeometry::CanvasOf(target);
    float scale = c ? c->RootCanvas()->ScaleFactor() : 1.f;
    // With a scale factor of 2, a drag of (10, 5) becomes (20, -10) output pixels.
    Vector2 d{dx * scale, -dy * scale}; // y up in canvas units, y down on the output
    // At least one step, so the pointer still moves and the division below is by a positive number
    // when DragSteps is zero or negative.
    int steps = std::max(1, DragSteps);
    mUi.Feed(InputEvent::Move(*at));
    mUi.Feed(InputEvent::Down(*at));
    for (int i = 1; i <= steps; ++i) {
        // A frame runs before each move, so the moves are spread over time instead of arriving
        // together; 10 steps place the pointer at 10%, 20% and so on up to the full distance.
        mHost.Step(FrameStep);
        mUi.Feed(InputEvent::Move(*at + d * (static_cast<float>(i) / steps)));
    }
    // One more frame passes between the last move and the release, so a drag takes steps + 1
    // frames in all.
    mHost.Step(FrameStep);
    mUi.Feed(InputEvent::Up(*at + d));
    return {};
}

tl::expected<std::string, std::string> AutomationDriver::Text(std::string_view path)
{
    Node* n = Find(path);
    if (!n) return Fail("text: no element " + std::string(path));
    // The field is asked first, so what it holds wins over a Text on the same node or below it.
    if (auto* f = n->GetComponent<InputField>()) return f->GetText();
    if (auto* t = n->GetComponent<rp::Text>()) return t->PlainText();
    if (auto* t = n->GetComponentInChildren<rp::Text>(true)) return t->PlainText();
    return Fail("text: " + std::string(path) + " shows no text");
}

tl::expected<bool, std::string> AutomationDriver::Active(std::string_view path)
{
    Node* n = Find(path);
    if (!n) return Fail("active: no element " + std::string(path));
    return n->ActiveInHierarchy();
}

Result AutomationDriver::Screenshot(const std::filesystem::path& file)
{
    IRenderer* r = mUi.Renderer();
    if (!r) return Fail("screenshot: no renderer (run with pictures to take screenshots)");
    // Rendering comes first so the file shows the UI as it stands now, including input fed since
    // the last frame.
    mUi.Render();
    if (!r->SaveScreenshot(file)) return Fail("screenshot: cannot write " + file.string());
    return {};
}

void AutomationDriver::RegisterVerb(std::string name, Verb verb)
{
    // Assigning through the index replaces an existing entry, so even a built-in verb can be
    // overridden.
    mVerbs[std::move(name)] = std::move(verb);
}
bool AutomationDriver::HasVerb(std::string_view name) const
{
    return mVerbs.find(name) != mVerbs.end();
}

Result AutomationDriver::Run(std::string_view verb, const std::vector<std::string>& args)
{
    auto it = mVerbs.find(verb);
    if (it == mVerbs.end()) return Fail("unknown verb " + std::string(verb));
    return it->second(args);
}

// Quotes group only at the start of a word: a"b stays one word with the quote in it, while "a"b
// gives two words, a and b. An empty pair "" yields an empty argument, and outside quotes a
// backslash is an ordinary character.
tl::expected<std::vector<std::string>, std::string> AutomationDriver::SplitLine(std::string_view line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    // \n becomes a newline, which Type turns into Enter; any other escaped
                    // character stands for itself.
                    word += e == 'n' ? '\n' : e;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return Fail("unclosed quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

Result AutomationDriver::RunLine(std::string_view line)
{
    auto words = SplitLine(line);
    if (!words) return Fail(words.error());
    // Only the first word is tested, so a # further along the line is an ordinary argument.
    if (words->empty() || (*words)[0].starts_with("#")) return {};
    std::string verb = (*words)[0];
    std::vector<std::string> args(words->begin() + 1, words->end());
    return Run(verb, args);
}

// The lambdas capture `this`, so the stored verbs act on this very driver and must not be called
// after it is gone.
void AutomationDriver::RegisterBuiltins()
{
    RegisterVerb("step", [this](const std::vector<std::string>& a) -> Result {
        if (auto r = NeedArgs(a, 1, "step SECONDS"); !r) return r;
        auto s = ParseFloat(a[0]);
        if (!s) return Fail("step: not a number: " + a[0]);
        return Step(*s);
    });
    RegisterVerb("click", [this](const std::vector<std::string>& a) -> Result {
        if (auto r = NeedArgs(a, 1, "click PATH"); !r) return r;
        return Click(a[0]);
    });
    RegisterVerb("type", [this](const std::vector<std::string>& a) -> Result {
        if (auto r = NeedArgs(a, 2, "type PATH TEXT"); !r) return r;
        return Type(a[0], a[1]);
    });
    RegisterVerb("drag", [this](const std::vector<std::string>& a) -> Result {
        if (auto r = NeedArgs(a, 3, "drag PATH DX DY"); !r) return r;
        auto dx = ParseFloat(a[1]), dy = ParseFloat(a[2]);
        if (!dx || !dy) return Fail("drag: DX and DY must be numbers");
        return Drag(a[0], *dx, *dy);
    });
    RegisterVerb("screenshot", [this](const std::vector<std::string>& a) -> Result {
        if (auto r = NeedArgs(a, 1, "screenshot FILE"); !r) return r;
        return Screenshot(a[0]);
    });
    RegisterVerb("expect-text", [this](const std::vector<std::string>& a) -> Result {
        if (auto r = NeedArgs(a, 2, "expect-text PATH TEXT"); !r) return r;
        auto t = Text(a[0]);
        if (!t) return Fail("expect-text: " + t.error());
        // The whole text must match exactly, case and spaces included.
        if (*t != a[1]) return Fail("expect-text: " + a[0] + " shows \"" + *t + "\", not \"" + a[1] + "\"");
        return {};
    });
    RegisterVerb("expect-active", [this](const std::vector<std::string>& a) -> Result {
        if (auto r = NeedArgs(a, 2, "expect-active PATH true|false"); !r) return r;
        auto act = Active(a[0]);
        if (!act) return Fail("expect-active: " + act.error());
        // Only "true" and "1" ask for active; any other word asks for inactive.
        bool want = a[1] == "true" || a[1] == "1";
        if (*act != want) return Fail("expect-active: " + a[0] + " is " + (*act ? "active" : "inactive"));
        return {};
    });
}

} // namespace rp
