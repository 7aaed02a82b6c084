/*
 * Loads the note templates from disk and answers which one serves a length and how wide it is.
 * Loading is all or nothing except for the optional placeholder. The widths are read from the
 * template's JSON, so a chart can be laid out before any node exists.
 */
#include "score/NoteTemplates.h"

namespace rp {

tl::expected<NoteTemplates, std::string> NoteTemplates::LoadFolder(const std::filesystem::path& folder)
{
    NoteTemplates set;
    struct Slot {
        const char* file;
        std::shared_ptr<Template>* target;
        bool required;
    };
    // The slots point into the local set, so the loop fills its members directly.
    const Slot slots[] = {
        {"Note_1.json", &set.template_1, true},     {"Note_2.json", &set.template_2, true},
        {"Note_4.json", &set.template_4, true},     {"Note_8.json", &set.template_8, true},
        {"Note_16.json", &set.template_16, true},   {"Note_32.json", &set.template_32, true},
        {"SetionLine.json", &set.setionLine, true}, {"NoteNone.json", &set.placeholder, false},
    };
    for (const auto& slot : slots) {
        const auto path = folder / slot.file;
        // Only absence is forgiven: a placeholder file that exists but fails to load makes the
        // whole call fail.
        if (!slot.required && !std::filesystem::exists(path)) continue;
        auto loaded = Template::LoadFile(path);
        if (!loaded) return tl::unexpected(loaded.error());
        *slot.target = std::make_shared<Template>(std::move(*loaded));
    }
    return set;
}

// Returns a reference, so the result is valid only as long as this object; the static empty
// pointer gives the unmatched case something lasting to refer to. Lengths must match exactly: 720
// gives the quarter template, 700 gives null.
const std::shared_ptr<Template>& NoteTemplates::For(LengthType length) const
{
    static const std::shared_ptr<Template> kNone;
    switch (static_cast<int32_t>(length)) {
        case 1920:
            return template_1;
        case 640:
        case 960:
        case 1440:
            return template_2;
        case 320:
        case 480:
        case 720:
            return template_4;
        case 160:
        case 240:
        case 360:
            return template_8;
        case 80:
        case 120:
        case 180:
            return template_16;
        case 60:
            return template_32;
        default:
            return kNone;
    }
}

// A null template has width 0, unlike one that merely lacks a size. The tests run left to right,
// so each index is applied only after its key or element was found; a sizeDelta of [120, 40] gives
// 120.
float NoteTemplates::WidthOf(const Template* tmpl)
{
    if (!tmpl) return 0;
    const auto& j = tmpl->Json();
    // A rect without a size keeps the engine's default of 100.
    if (!j.contains("rect") || !j["rect"].contains("sizeDelta") || !j["rect"]["sizeDelta"].is_array() ||
        j["rect"]["sizeDelta"].empty() || !j["rect"]["sizeDelta"][0].is_number())
        return 100;
    return j["rect"]["sizeDelta"][0].get<float>();
}

NotationChart::Widths NoteTemplates::Widths() const
{
    // The values are positional, from whole down to thirty-second, so their order must match the
    // fields of Widths.
    return {WidthOf(template_1.get()), WidthOf(template_2.get()),  WidthOf(template_4.get()),
            WidthOf(template_8.get()), WidthOf(template_16.get()), WidthOf(template_32.get())};
}

} // namespace rp
