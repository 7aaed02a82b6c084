#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace rp {

// Characters shown in place of those not typed yet.
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

// Types a UTF-8 text into a target character by character: at a share p of the way (eased),
// the first floor(p * N) of the N characters of the end text are shown, followed by the rest of
// the start text (the target's text when it first plays, or SetFrom) or, when scrambling, by
// random characters for the ones still to come. With rich text, markup tags such as
// "<color=#ff0000>" count as no character, are shown whole, and tags still open at the cut are
// closed, so the target never sees half a tag.
class TextTween : public Tween {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(const std::string&)>;

    TextTween(TweenManager* manager, Object* target, Getter get, Setter set, std::string to, float duration);

    TextTween& SetFrom(std::string from);
    TextTween& SetRichText(bool richText);
    // `custom` is used by ScrambleMode::Custom (UTF-8; each character is one choice).
    TextTween& SetScramble(ScrambleMode mode, std::string custom = {});
    // Makes the scrambled characters repeatable (tests).
    TextTween& SetScrambleSeed(uint32_t seed);

    const std::string& To() const { return mToText; }
    // The text for `eased` without touching the target.
    std::string TextAt(float eased);

protected:
    void Startup() override;
    void Apply(float eased) override;

private:
    struct Piece {
        std::string Text;
        bool Tag = false;
        std::string OpenName;  // a tag that opens an element closed later in the text: its name
        std::string CloseName; // a tag that closes one: its name
    };
    void Split();
    static std::vector<std::string> CodePoints(const std::string& text);

    Getter mGet;
    Setter mSet;
    std::string mToText;
    std::string mFromText;
    bool mHasFrom = false;
    bool mRichText = true;
    bool mSplitDirty = true;
    ScrambleMode mScramble = ScrambleMode::None;
    std::vector<std::string> mScrambleChars;
    std::minstd_rand mRandom{12345u};
    std::vector<Piece> mPieces;
    size_t mVisible = 0;
    std::vector<std::string> mFromChars;
};

} // namespace rp
