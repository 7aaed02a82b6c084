#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/Math.h"

namespace rp {

class HeadlessHost;
class UISystem;
class Node;

// Drives the app as a person would, for app-level tests and `--script` runs. Paths name nodes
// from a scene root ("Canvas/UIMainForm/BtnRanking") or from any node with the first name
// ("UIMainForm/BtnRanking": the first such node, active ones preferred). Pointer verbs go through
// the real input routing: a click lands on whatever is drawn on top at the element's centre, and
// fails when something else covers it. Every verb returns an error text instead of throwing.
//
// Verbs for RunLine (arguments split at spaces, "double quotes" keep spaces, \" and \\ escape):
//   step SECONDS | click PATH | type PATH TEXT | drag PATH DX DY | screenshot FILE
//   expect-text PATH TEXT | expect-active PATH true|false
// plus whatever RegisterVerb adds (the app adds wait-form, midi-note-on, pad-stroke).
class AutomationDriver {
public:
    using Result = tl::expected<void, std::string>;
    using Verb = std::function<Result(const std::vector<std::string>& args)>;

    AutomationDriver(HeadlessHost& host, UISystem& ui);

    // Length of the frames Step runs.
    float FrameStep = 1.f / 60.f;
    // Frames between the moves of a drag (so a drag has a speed, for inertia).
    int DragSteps = 10;

    [[nodiscard]] Result Step(float seconds);
    [[nodiscard]] Result Click(std::string_view path);
    // Focuses the element (a click, then End so the text is appended) and types; '\n' presses Enter.
    [[nodiscard]] Result Type(std::string_view path, std::string_view text);
    // Presses at the element's centre, moves by (dx, dy) canvas units (y up) over DragSteps
    // frames, and releases.
    [[nodiscard]] Result Drag(std::string_view path, float dx, float dy);
    // The text shown by the node's Text (an InputField's text; else the first Text below it).
    [[nodiscard]] tl::expected<std::string, std::string> Text(std::string_view path);
    [[nodiscard]] tl::expected<bool, std::string> Active(std::string_view path);
    // Draws a frame and writes it as PNG (needs a renderer that keeps pixels).
    [[nodiscard]] Result Screenshot(const std::filesystem::path& file);

    Node* Find(std::string_view path) const;
    // Output pixel (y down) at the centre of a node.
    [[nodiscard]] tl::expected<Vector2, std::string> ScreenCenter(std::string_view path);

    // Adds or replaces a verb for RunLine/Run.
    void RegisterVerb(std::string name, Verb verb);
    bool HasVerb(std::string_view name) const;
    [[nodiscard]] Result Run(std::string_view verb, const std::vector<std::string>& args);
    // One script line; blank lines and lines starting with '#' do nothing.
    [[nodiscard]] Result RunLine(std::string_view line);
    [[nodiscard]] static tl::expected<std::vector<std::string>, std::string> SplitLine(std::string_view line);

    HeadlessHost& Host() { return mHost; }
    UISystem& UI() { return mUi; }

private:
    void RegisterBuiltins();

    HeadlessHost& mHost;
    UISystem& mUi;
    std::map<std::string, Verb, std::less<>> mVerbs;
};

} // namespace rp
