#pragma once
// Column layouts of the table files: the one description the content tool builds and dumps with.
// The table models read the same columns in the same order with MSUtil (the tests hold them
// together).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rp {

enum class ColumnType : uint8_t {
    Int,   // signed 32-bit
    Float, // 32-bit IEEE
    Text,  // 16-bit byte count + UTF-8
    Byte,  // one unsigned byte
};

std::string_view ColumnTypeName(ColumnType type);

struct ColumnSchema {
    std::string_view Name;
    ColumnType Type;
};

struct TableSchema {
    // File name without ".bytes"; for the localisation table the folder "Localization" (the file
    // is "Localization/<Language>").
    std::string_view Name;
    std::span<const ColumnSchema> Columns;
    // Read by the loader at start (the two course tables are not).
    bool Loaded = true;
    bool IsLocalization = false;
};

namespace schema {
using C = ColumnSchema;
using T = ColumnType;
inline constexpr std::array kLocalization{C{"key", T::Text}, C{"value", T::Text}};
inline constexpr std::array kSysCode{C{"Id", T::Int}, C{"Dese", T::Text}, C{"Key", T::Text}};
inline constexpr std::array kSysSound{C{"Id", T::Int}, C{"Desc", T::Text}, C{"Name", T::Text}, C{"Is3D", T::Int},
                                      C{"Volume", T::Float}};
inline constexpr std::array kSysUIForm{C{"Id", T::Int},         C{"Desc", T::Text},          C{"Name", T::Text},
                                       C{"UIGroupId", T::Byte}, C{"DisableUILayer", T::Int}, C{"IsLock", T::Int}};
inline constexpr std::array kBeats{C{"Id", T::Int},          C{"Desc", T::Text},    C{"Name", T::Text},
                                   C{"Bpm_Collars", T::Int}, C{"Bpm_Caps", T::Int}, C{"Img", T::Text}};
inline constexpr std::array kRhythmic{C{"Id", T::Int}, C{"Desc", T::Text}, C{"Name", T::Text}, C{"Knock", T::Text},
                                      C{"Img", T::Text}};
inline constexpr std::array kLevel{C{"Id", T::Int},         C{"SceneId", T::Text},   C{"NoteId", T::Text},
                                   C{"TalkOrder", T::Text}, C{"StartTalk", T::Text}, C{"EndTalk", T::Text}};
inline constexpr std::array kAlienLevel{C{"Id", T::Int},      C{"Chapter", T::Int}, C{"Section", T::Int},
                                        C{"LevelId", T::Int}, C{"Delay", T::Float}, C{"Bpm", T::Int},
                                        C{"Beats", T::Int},   C{"Time", T::Int},    C{"Img", T::Text},
                                        C{"Music", T::Text},  C{"Rhythm", T::Text}, C{"LevelData", T::Text}};
inline constexpr std::array kFlappyBird{C{"Id", T::Int},          C{"Time", T::Int},     C{"Beat", T::Int},
                                        C{"Note", T::Int},        C{"BPM", T::Int},      C{"MoveSpeed", T::Float},
                                        C{"JumpSpeed", T::Float}, C{"TipDesc", T::Text}, C{"FailDesc", T::Text}};
inline constexpr std::array kCourse{C{"Id", T::Int},    C{"Desc", T::Text},   C{"Chapter", T::Int},
                                    C{"Name", T::Text}, C{"Rhyphm", T::Text}, C{"Bpm", T::Int},
                                    C{"Beats", T::Int}, C{"Time", T::Int},    C{"Img", T::Text}};
} // namespace schema

// In load order: the nine tables the loader reads, then Course and Course1.
inline constexpr std::array<TableSchema, 11> kTableSchemas{{
    {"Localization", schema::kLocalization, true, true},
    {"Sys_Code", schema::kSysCode},
    {"Sys_Sound", schema::kSysSound},
    {"Sys_UIForm", schema::kSysUIForm},
    {"Beats", schema::kBeats},
    {"Rhythmic", schema::kRhythmic},
    {"Level", schema::kLevel},
    {"AlienLevel", schema::kAlienLevel},
    {"FlappyBird", schema::kFlappyBird},
    {"Course", schema::kCourse, false},
    {"Course1", schema::kCourse, false},
}};

inline constexpr std::string_view kLocalizationFolder = "Localization/";

// The schema of a table name as the files use it ("Sys_Code", "Localization/English"), or null.
// Any "Localization/<name>" is the localisation table; the bare "Localization" is not a file.
const TableSchema* FindTableSchema(std::string_view tableName);

// The table name of a file path by the layout of the table folder: the file name without
// ".bytes" or ".json", prefixed with "Localization/" when it lies in a folder of that name.
std::string TableNameFromPath(std::string_view path);

} // namespace rp
