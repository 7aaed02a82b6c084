/*
 * Turns a teacher's MIDI bytes into an encrypted score file, an MP3 and the two database rows that
 * make them a song. Add goes from cheap checks to costly work: title, course and size first, then
 * conversion, then encryption and rendering in memory. Only when both results exist are the files
 * stored, and the rows follow in one transaction. Since the files come before the rows, a failure
 * while storing has to take them away again.
 */
#include "server/teacher/SongUpload.h"

#include "server/Crypto.h"
#include "server/ServerLog.h"
#include "server/SongRenderer.h"

#include "midi/MidiImport.h"

#include <cmath>
#include <vector>

namespace rp::server {

namespace {

// The converter explains itself in English for the command line; the teacher reads Chinese.
std::string ReasonFor(const std::string& detail)
{
    // True only when the detail begins with the prefix. These strings follow the converter's
    // wording: if that changes, the teacher gets the general message at the end.
    auto starts = [&](const char* prefix) { return detail.rfind(prefix, 0) == 0; };
    if (starts("no drum channel") || starts("no hand-played") || starts("no note"))
        return "这不是鼓的 MIDI 文件：第 10 通道（通用 MIDI 的鼓）上没有手打的鼓点。请上传鼓谱的 MIDI 文件。";
    if (starts("the drums last")) return "曲子太长：鼓点超过 10 分钟。请截短后重新上传。";
    if (starts("the file is too large")) return "文件太大：MIDI 文件不能超过 1 MB。请换一个较小的文件。";
    // Searched for anywhere in the detail, and only after the prefixes above have had their turn.
    if (detail.find("more than the limit") != std::string::npos)
        return "节奏无法对齐到拍子（有的鼓点偏离太远）。请先在编曲软件里量化后重新上传。";
    if (starts("the MIDI file is too long")) return "曲子太长，无法做成乐谱。请截短后重新上传。";
    return "无法读取这个 MIDI 文件，请检查文件后重新上传。";
}

} // namespace

// The limit counts bytes: 16 Chinese characters of three UTF-8 bytes each make exactly 48, and a
// 17th makes 51 and is refused.
bool SongUpload::ValidTitle(const std::string& title)
{
    if (title.empty() || title.size() > 48) return false;
    // Read as unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char and
    // pass for control characters.
    for (unsigned char c : title)
        if (c < 0x20 || c == 0x7F) return false;
    return title.find_first_not_of(' ') != std::string::npos;
}

// Refusals and failures while storing come back as an Outcome with a Reason. An exception thrown
// before the try block goes on to the caller.
SongUpload::Outcome SongUpload::Add(const std::string& midi, const std::string& fileName, const std::string& title,
                                    int64_t courseId, int64_t teacherId, int64_t now)
{
    Outcome out;
    if (!ValidTitle(title)) {
        out.Reason = "请填写曲名（不超过 16 个汉字）。";
        return out;
    }
    if (!mDb.QueryInt("SELECT id FROM courses WHERE id = ?", courseId)) {
        out.Reason = "没有这门课程，请重新选择课程。";
        return out;
    }
    if (midi.empty()) {
        out.Reason = "请选择一个 MIDI 文件。";
        return out;
    }
    MidiImport::Options options;
    options.MaxBytes = kMaxBytes;
    options.MaxSeconds = kMaxSeconds;
    // Tested before the bytes are copied for the converter; the text passed on is one that
    // ReasonFor recognises.
    if (MidiImport::TooLarge(midi.size(), options)) {
        out.Reason = ReasonFor("the file is too large");
        return out;
    }
    auto converted = MidiImport::Convert(std::vector<uint8_t>(midi.begin(), midi.end()), options);
    if (!converted) {
        ServerLog::Info("song upload refused: " + converted.error());
        out.Reason = ReasonFor(converted.error());
        return out;
    }
    // An ordered_json keeps its keys in the order of the text. The stored score and the audio are
    // both made from this one object.
    const nlohmann::ordered_json score = nlohmann::ordered_json::parse(converted->Score.dump());
    double end = 0;
    // Takes the latest time rather than the last note's, so the notes need not be sorted; a note
    // without a time counts as 0. The length is thus the start of the last stroke: 92.6 is stored
    // as 93.
    for (const auto& note : score.at("Notes")) end = std::max(end, note.value("Time", 0.0));
    auto cipher = Aes128EcbEncrypt(score.dump(), mConfig.ScoreKey);
    auto mp3 = SongRenderer::EncodeMp3(SongRenderer::Render(score));
    if (!cipher || !mp3) {
        out.Reason = "服务器无法生成这首曲子的乐谱或音频，请稍后再试。";
        return out;
    }

    AssetStore assets(mConfig.AssetDir(), "");
    // An empty path means that file was not stored yet; the catch block relies on this.
    std::string scorePath, audioPath;
    try {
        scorePath = assets.Put("score", Base64Encode(*cipher), ".json");
        audioPath = assets.Put("audio", *mp3, ".mp3");
        mDb.Transaction([&] {
            // Song ids are the catalogue's own; a new one follows the largest.
            out.SongId = mDb.QueryInt("SELECT COALESCE(MAX(id), 0) + 1 FROM songs").value_or(1);
            // The song goes to the end of its type within the course: after sorts 1, 2 and 3 it
            // gets 4, and the first one gets 1.
            int64_t sort = mDb.QueryInt("SELECT COALESCE(MAX(sort), 0) + 1 FROM songs WHERE course_id = ? AND type = ?",
                                        courseId, kSongType)
                               .value_or(1);
            mDb.Run("INSERT INTO songs(id, course_id, type, name, sort, score_url, audio_url, points) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    out.SongId, courseId, kSongType, title, sort, scorePath, audioPath, 5);
            mDb.Run("INSERT INTO teacher_songs(song_id, teacher_id, file_name, strokes, seconds, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    out.SongId, teacherId, fileName.substr(0, 200), converted->Summary.Strokes,
                    static_cast<int64_t>(std::lround(end)), now);
        });
    } catch (const std::exception& e) {
        // Stored names carry their content's hash: a file another song shares is kept.
        for (const std::string* path : {&scorePath, &audioPath})
            if (!path->empty() &&
                !mDb.QueryInt("SELECT 1 FROM songs WHERE score_url = ? OR audio_url = ?", *path, *path))
                assets.Remove(*path);
        ServerLog::Error(std::string("song upload failed: ") + e.what());
        // Clears the SongId, which the transaction may have set before it failed.
        out = {};
        out.Reason = "服务器保存曲子时出错，曲子没有添加，请稍后再试。";
        return out;
    }
    out.Ok = true;
    out.Strokes = converted->Summary.Strokes;
    out.Seconds = static_cast<int>(std::lround(end));
    return out;
}

} // namespace rp::server
