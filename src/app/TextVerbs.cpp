/*
 * Lists the texts a user could read in the current scene by walking the node tree from each root,
 * parents before their children. The texts verb prints that list through a replaceable sink, and
 * ActiveTextLines gives the same lines to code. Without a current world the list is empty.
 */
#include "app/TextVerbs.h"

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace rp {

namespace {

// "a\r\nb" comes out as a, a backslash, n, b, which keeps each entry on one line.
std::string OneLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

void CollectTexts(Node* node, std::vector<std::string>& lines)
{
    // An inactive node hides its whole subtree, so the walk stops here.
    if (!node->ActiveSelf()) return;
    if (auto* field = node->GetComponent<InputField>(); field && field->Enabled()) {
        lines.push_back(node->Path() + "\t" + OneLine(field->GetText()));
        // Skips the children, among them the texts the field draws with. A disabled field does not
        // get here and is walked like any other node.
        return;
    }
    if (auto* text = node->GetComponent<Text>(); text && text->Enabled())
        lines.push_back(node->Path() + "\t" + OneLine(text->PlainText()));
    for (Node* child : node->Children()) CollectTexts(child, lines);
}

} // namespace

std::vector<std::string> ActiveTextLines()
{
    std::vector<std::string> lines;
    if (World* world = World::Current())
        for (Node* root : world->Roots()) CollectTexts(root, lines);
    return lines;
}

void RegisterTextVerbs(AutomationDriver& driver, std::function<void(const std::string& line)> print)
{
    if (!print)
        print = [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            // Flushed line by line so that a reader on a pipe sees the texts while the script is
            // still running.
            std::fflush(stdout);
        };
    driver.RegisterVerb("texts", [print](const std::vector<std::string>& args) -> AutomationDriver::Result {
        if (!args.empty()) return tl::unexpected(std::string("usage: texts"));
        for (const std::string& line : ActiveTextLines()) print(line);
        return {};
    });
}

} // namespace rp
