/*
 * Turns a drum note number into a pad name, zone and foot flag through a fixed table, and joins
 * them into a label. Notes outside the table give an empty pad name, which DrumLabel shows as a
 * number.
 */
#include "device/kit/DrumNames.h"

namespace rp {

DrumPadName DrumNameOf(int32_t note)
{
    switch (note) {
        case 22:
            // Notes 22 and 26 lie below General MIDI's percussion range, which starts at 35; here
            // they are the hi-hat's edge. Their zone text holds a separator itself, so the label
            // has three parts.
            return {"踩镲", "闭合 · 镲边"};
        case 26:
            return {"踩镲", "打开 · 镲边"};
        case 35:
            return {"底鼓", "原声", true};
        case 36:
            return {"底鼓", "", true};
        case 37:
            return {"军鼓", "侧击"};
        case 38:
            return {"军鼓", "鼓面"};
        case 39:
            return {"拍手", ""};
        case 40:
            // General MIDI calls 40 an electric snare; here it is the snare's rim, as 55 and 59
            // are cymbal edges.
            return {"军鼓", "鼓边"};
        case 41:
            return {"落地嗵鼓", "低"};
        case 42:
            return {"踩镲", "闭合"};
        case 43:
            return {"落地嗵鼓", "高"};
        case 44:
            return {"踩镲", "踏板", true};
        case 45:
            return {"嗵鼓", "低"};
        case 46:
            return {"踩镲", "打开"};
        case 47:
            return {"嗵鼓", "中低"};
        case 48:
            return {"嗵鼓", "中高"};
        case 49:
            return {"吊镲 1", "镲面"};
        case 50:
            return {"嗵鼓", "高"};
        case 51:
            return {"叮叮镲", "镲面"};
        case 52:
            return {"中国镲", ""};
        case 53:
            return {"叮叮镲", "镲帽"};
        case 54:
            return {"铃鼓", ""};
        case 55:
            return {"吊镲 1", "镲边"};
        case 56:
            return {"牛铃", ""};
        case 57:
            return {"吊镲 2", "镲面"};
        case 58:
            return {"颤音器", ""};
        case 59:
            return {"叮叮镲", "镲边"};
        default:
            return {};
    }
}

std::string DrumLabel(int32_t note)
{
    const DrumPadName name = DrumNameOf(note);
    // Examples: 60 gives "音符 60", 36 has no zone and gives "底鼓", 38 gives "军鼓 · 鼓面".
    if (name.Pad.empty()) return "音符 " + std::to_string(note);
    return name.Zone.empty() ? name.Pad : name.Pad + " · " + name.Zone;
}

} // namespace rp
