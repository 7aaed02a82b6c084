/*
 * Builds the string a typing effect shows at a given eased share and hands it to a setter. Split
 * cuts the end text into pieces, whole tags or single characters, and TextAt walks them up to the
 * cut, closes what is still open and fills the tail. The piece list is a cache, rebuilt by the
 * next TextAt after the rich text setting changes. The start text must be in place before the tail
 * can show it, so it comes from SetFrom or is read in Startup, ahead of the first Apply.
 */
#include "engine/tween/TextTween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace rp {

namespace {
// Byte length of the UTF-8 sequence starting with `lead` (1 for a stray continuation byte, so
// broken text still advances).
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

const char* ScrambleSet(ScrambleMode mode)
{
    switch (mode) {
        case ScrambleMode::All:
            return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        case ScrambleMode::Uppercase:
            return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        case ScrambleMode::Lowercase:
            return "abcdefghijklmnopqrstuvwxyz";
        case ScrambleMode::Numerals:
            return "0123456789";
        default:
            return "";
    }
}
} // namespace

TextTween::TextTween(TweenManager* manager, Object* target, Getter get, Setter set, std::string to, float duration)
    : Tween(manager, target, duration), mGet(std::move(get)), mSet(std::move(set)), mToText(std::move(to))
{
    SetEase(Ease::Linear);
}

TextTween& TextTween::SetFrom(std::string from)
{
    mFromText = std::move(from);
    mFromChars = CodePoints(mFromText);
    // Keeps Startup from replacing this text with the target's own.
    mHasFrom = true;
    return *this;
}

TextTween& TextTween::SetRichText(bool richText)
{
    mRichText = richText;
    mSplitDirty = true;
    return *this;
}

TextTween& TextTween::SetScramble(ScrambleMode mode, std::string custom)
{
    mScramble = mode;
    mScrambleChars = CodePoints(mode == ScrambleMode::Custom ? custom : std::string(ScrambleSet(mode)));
    // TextAt picks an index in 0..size-1, so an empty set has to turn scrambling off here.
    if (mScrambleChars.empty()) mScramble = ScrambleMode::None;
    return *this;
}

TextTween& TextTween::SetScrambleSeed(uint32_t seed)
{
    // TextAt draws from this generator on each call that scrambles, so a repeatable result needs
    // the same sequence of calls as well as the same seed.
    mRandom.seed(seed);
    return *this;
}

std::vector<std::string> TextTween::CodePoints(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // A sequence cut off by the end of the text is taken as far as it goes.
        size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void TextTween::Split()
{
    mSplitDirty = false;
    mPieces.clear();
    mVisible = 0;
    const std::string& s = mToText;
    for (size_t i = 0; i < s.size();) {
        if (mRichText && s[i] == '<') {
            // A tag is '<', an optional '/', a name, anything but '<' and '>', then '>'.
            size_t end = s.find('>', i + 1);
            size_t nextOpen = s.find('<', i + 1);
            size_t nameAt = i + 1 + (i + 1 < s.size() && s[i + 1] == '/' ? 1 : 0);
            // The next '>' must come before any further '<' and a name must follow, or the '<' is
            // typed as an ordinary character: "a < b" stays five characters, and in "<<b>" just
            // the second '<' starts a tag.
            if (end != std::string::npos && (nextOpen == std::string::npos || nextOpen > end) && nameAt < end &&
                IsNameChar(s[nameAt])) {
                Piece p;
                p.Text = s.substr(i, end + 1 - i);
                p.Tag = true;
                size_t nameEnd = nameAt;
                while (nameEnd < end && IsNameChar(s[nameEnd])) ++nameEnd;
                std::string name = s.substr(nameAt, nameEnd - nameAt);
                if (s[i + 1] == '/')
                    p.CloseName = name;
                else
                    p.OpenName = name;
                mPieces.push_back(std::move(p));
                i = end + 1;
                continue;
            }
        }
        size_t n = std::min(SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        Piece p;
        p.Text = s.substr(i, n);
        mPieces.push_back(std::move(p));
        ++mVisible;
        i += n;
    }
    // Only tags closed later in the text open an element; others (a lone "<br>") stand alone.
    std::vector<size_t> unmatched;
    std::vector<bool> paired(mPieces.size(), false);
    for (size_t k = 0; k < mPieces.size(); ++k) {
        const Piece& p = mPieces[k];
        if (!p.OpenName.empty()) unmatched.push_back(k);
        if (p.CloseName.empty()) continue;
        // Searches from the innermost open tag outwards and passes over names that don't match: in
        // "<b>x<br>y</b>" the closing tag skips "br" and pairs with "b".
        for (size_t u = unmatched.size(); u-- > 0;) {
            if (mPieces[unmatched[u]].OpenName == p.CloseName) {
                paired[unmatched[u]] = true;
                unmatched.erase(unmatched.begin() + static_cast<std::ptrdiff_t>(u));
                break;
            }
        }
    }
    // TextAt writes a closing tag for each OpenName it still holds at the cut, so an unpaired tag
    // must lose its name here.
    for (size_t k = 0; k < mPieces.size(); ++k)
        if (!paired[k]) mPieces[k].OpenName.clear();
}

void TextTween::Startup()
{
    if (!mHasFrom && mGet) {
        mFromText = mGet();
        mFromChars = CodePoints(mFromText);
    }
}

std::string TextTween::TextAt(float eased)
{
    if (mSplitDirty) Split();
    float share = std::clamp(eased, 0.f, 1.f);
    // Ten characters at 0.39 give 3. The full share takes the count directly, so float rounding
    // can't leave the last character out.
    size_t typed = share >= 1.f ? mVisible : static_cast<size_t>(std::floor(share * static_cast<float>(mVisible)));
    std::string out;
    std::vector<std::string> open; // names of elements opened and not closed yet
    size_t shown = 0;
    for (const Piece& p : mPieces) {
        if (p.Tag) {
            // Tags right after the last typed character belong to the part still to come, except
            // closing tags, which end what was typed.
            if (shown == typed && typed < mVisible && p.CloseName.empty()) break;
            out += p.Text;
            if (!p.OpenName.empty()) {
                open.push_back(p.OpenName);
            } else if (!p.CloseName.empty()) {
                auto it = std::find(open.rbegin(), open.rend(), p.CloseName);
                // A reverse iterator's base() is one element further on, so stepping once first
                // makes the erase hit the element that was found.
                if (it != open.rend()) open.erase(std::next(it).base());
            }
            continue;
        }
        if (shown == typed) break;
        out += p.Text;
        ++shown;
    }
    // Innermost first, so the elements nest properly: a cut inside "<b><i>" adds "</i></b>".
    for (auto it = open.rbegin(); it != open.rend(); ++it) out += "</" + *it + ">";
    if (typed < mVisible) {
        if (mScramble != ScrambleMode::None) {
            std::uniform_int_distribution<size_t> pick(0, mScrambleChars.size() - 1);
            for (size_t i = typed; i < mVisible; ++i) out += mScrambleChars[pick(mRandom)];
        } else {
            // The start text is replaced by position: typing "XY" over "abcd" shows "Xbcd" after
            // one character. Once all is typed this branch is skipped and a longer start text
            // loses its tail.
            for (size_t i = typed; i < mFromChars.size(); ++i) out += mFromChars[i];
        }
    }
    return out;
}

void TextTween::Apply(float eased)
{
    if (mSet) mSet(TextAt(eased));
}

} // namespace rp
