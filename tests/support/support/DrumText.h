#pragma once
// A converted drum score as one line a drummer can read: "!" before an accented piece, the
// length in ticks, "r" for a rest, "(" ")" a tie, "[" "]" a triplet bracket, "|" a bar line.

#include "score/NoteData.h"

#include <string>
#include <vector>

namespace rp::test {

inline std::string DrumText(const std::vector<NoteItemPtr>& list)
{
    std::string out;
    for (const auto& n : list) {
        if (!out.empty()) out += " ";
        if (!n) {
            out += "|";
            continue;
        }
        if (n->isForce) out += "!";
        out += std::to_string(static_cast<int>(n->length));
        if (n->isRest) out += "r";
        if (n->connectLine == ConnectLine::Start) out += n->connectLineType == ConnectLineType::None ? "(" : "[";
        if (n->connectLine == ConnectLine::End) out += n->connectLineType == ConnectLineType::None ? ")" : "]";
    }
    return out;
}

inline int ErrorPieces(const std::vector<NoteItemPtr>& list)
{
    int n = 0;
    for (const auto& item : list) n += item && item->length == LengthType::None;
    return n;
}

} // namespace rp::test
