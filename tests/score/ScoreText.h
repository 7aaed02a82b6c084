#pragma once
// Compact text of a note list for table-driven expectations: each piece is its length in ticks,
// "r" for a rest, a mark ("(" tie start, ")" tie end, "[" bracket start, "]" bracket end) and
// "@" its position in the bar; "|" is a bar line.

#include "score/NoteData.h"

#include <string>
#include <vector>

namespace rp::test {

inline std::string PieceText(const NoteItem& n)
{
    std::string s = std::to_string(static_cast<int>(n.length));
    if (n.isRest) s += "r";
    if (n.connectLine == ConnectLine::Start)
        s += n.connectLineType == ConnectLineType::None ? "(" : "[";
    else if (n.connectLine == ConnectLine::End)
        s += n.connectLineType == ConnectLineType::None ? ")" : "]";
    s += "@" + std::to_string(n.setionPos);
    return s;
}

inline std::string ScoreText(const std::vector<NoteItemPtr>& list)
{
    std::string out;
    for (const auto& n : list) {
        if (!out.empty()) out += " ";
        out += n ? PieceText(*n) : "|";
    }
    return out;
}

} // namespace rp::test
