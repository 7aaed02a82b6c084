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
    const Slot slots[] = {
        {"Note_1.json", &set.template_1, true},   {"Note_2.json", &set.template_2, true},
        {"Note_4.json", &set.template_4, true},   {"Note_8.json", &set.template_8, true},
        {"Note_16.json", &set.template_16, true}, {"Note_32.json", &set.template_32, true},
        {"SetionLine.json", &set.setionLine, true}, {"NoteNone.json", &set.placeholder, false},
    };
    for (const auto& slot : slots) {
        const auto path = folder / slot.file;
        if (!slot.required && !std::filesystem::exists(path))
            continue;
        auto loaded = Template::LoadFile(path);
        if (!loaded)
            return tl::unexpected(loaded.error());
        *slot.target = std::make_shared<Template>(std::move(*loaded));
    }
    return set;
}

} // namespace rp
