#pragma once

#include "engine/Template.h"
#include "score/LengthType.h"
#include "score/NotationChart.h"

#include <filesystem>
#include <memory>
#include <string>

#include <tl/expected.hpp>

namespace rp {

// The notation player's templates: one per length family, the bar line and, for pieces the
// conversion could not write (length None), a small placeholder.
struct NoteTemplates {
    std::shared_ptr<Template> template_1;
    std::shared_ptr<Template> template_2;
    std::shared_ptr<Template> template_4;
    std::shared_ptr<Template> template_8;
    std::shared_ptr<Template> template_16;
    std::shared_ptr<Template> template_32;
    std::shared_ptr<Template> setionLine;
    std::shared_ptr<Template> placeholder;

    // Note_1.json ... Note_32.json, SetionLine.json and NoteNone.json from one folder; the
    // placeholder may be missing, the others may not.
    [[nodiscard]] static tl::expected<NoteTemplates, std::string> LoadFolder(const std::filesystem::path& folder);

    // The template of a length family; null for None and unknown lengths.
    const std::shared_ptr<Template>& For(LengthType length) const;
    // The templates' widths as laid out without a visual (their rect's width).
    NotationChart::Widths Widths() const;
    static float WidthOf(const Template* tmpl);
};

} // namespace rp
