/*
 * Adds the "score" command, whose subcommands convert, encrypt, decrypt, import and draw score
 * files. CLI11 fills option structs held by shared pointers, then runs a callback that passes them
 * to one of the Run functions. Those read the whole input and check each library result before
 * using it, and any failure leaves as a CLI::RuntimeError carrying the exit code. Encrypting and
 * decrypting depend on a key in FileUtil's shared settings, so KeyOption::Apply has to run before
 * them.
 */
#include "tool/ScoreCommand.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/program/DataFolder.h"
#include "score/FileUtil.h"
#include "score/Json2Notation.h"
#include "midi/BeatGrid.h"
#include "midi/MidiImport.h"
#include "score/MidiScore.h"
#include "score/NoteDataJson.h"
#include "score/ScoreSheet.h"

namespace rp {

namespace {

namespace fs = std::filesystem;

// Score files are small; anything bigger is not one.
constexpr uintmax_t kMaxScoreBytes = uintmax_t(256) << 20;

// Does not return, so callers may dereference a result directly after the check that calls it.
[[noreturn]] void Fail(const std::string& message, int code = 1)
{
    std::cerr << "error: " << message << "\n";
    throw CLI::RuntimeError(code);
}

// Checks the size before reading, so an oversized file is refused without being loaded; exactly
// 256 MiB still passes. Binary mode keeps the bytes unchanged, which matters for encrypted text.
std::string ReadText(const std::string& path)
{
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) Fail("cannot read " + path + ": " + ec.message());
    if (size > kMaxScoreBytes) Fail(path + " is too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Through a temporary file in the same folder, so a failed write leaves any old file intact.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::path tmp = path;
    // Appends to the whole name, so "a.json" becomes "a.json.tmp" beside it. Staying in the same
    // folder lets the rename below replace the target without copying across file systems.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) Fail("cannot write " + tmp.string());
        out.write(text.data(), std::streamsize(text.size()));
        // Writes are buffered, so a full disk may show only at the flush; the stream is tested
        // after it. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(tmp, ignored);
            Fail("cannot write " + tmp.string());
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        // A second error code is used for the clean-up so that the reason for the failed rename is
        // still there for the message.
        std::error_code ignored;
        fs::remove(tmp, ignored);
        Fail("cannot write " + path.string() + ": " + ec.message());
    }
}

// The installed data folder, or the build's when the tool runs from a build tree.
fs::path DefaultDataDir()
{
    // Without a data folder this is an empty path, and anything appended to it is then looked up
    // relative to the working directory.
    return FindDataFolder().value_or(fs::path());
}

// The key given, else the one the app's Main scene sets.
struct KeyOption {
    std::string Key;
    void Apply() const
    {
        std::string key = Key;
        if (key.empty()) {
            auto shipped = FileUtil::SceneKey(DefaultDataDir() / "scenes" / "Main.json");
            if (!shipped) Fail("no score key: give --key (" + shipped.error() + ")");
            key = *shipped;
        }
        // The length is checked for a key from either source and counts bytes, so a character that
        // UTF-8 encodes in several bytes counts more than once.
        if (key.size() != 16) Fail("the score key must be 16 characters");
        FileUtil::SetSettings({key});
    }
};

// The notation goes to standard output and errors to standard error, so the output can be
// redirected. No key is needed here.
void RunConvert(const std::string& in)
{
    auto data = Json2Notation::TryJsonToData(ReadText(in));
    if (!data) Fail(in + ": " + data.error());
    std::cout << NoteDataJson::Write(**data);
}

// The input is read completely before the output is written, so both may name the same file.
// KeyOption::Apply must have run.
void RunEncrypt(const std::string& in, const std::string& out)
{
    const std::string plain = ReadText(in);
    auto sealed = FileUtil::Encrypt(plain);
    if (!sealed) Fail(sealed.error());
    WriteText(out, *sealed);
}

void RunDecrypt(const std::string& in)
{
    const std::string text = ReadText(in);
    // Decrypt reports failure through this flag, not through its text, so the flag is tested
    // before anything is written.
    bool ok = false;
    const std::string plain = FileUtil::Decrypt(text, ok);
    if (!ok) {
        std::cerr << "json 解密失败,请确认所选json是否为加密后文件!\n";
        throw CLI::RuntimeError(1);
    }
    // The output path is derived from the input's, and a file already there is replaced.
    const fs::path out = FileUtil::DecodedPath(in);
    WriteText(out, plain);
    std::cout << "解码后的文件:" << out.string() << "\n";
}

// The defaults are the ones the option help states. The strings are checked against fixed lists
// when the command line is parsed, and RunFromMidi relies on that.
struct FromMidiOptions {
    std::string In;
    std::string Out;
    std::string MapFile;
    std::string Parts = "hands";
    std::string Grid = "auto";
    int Accent = 100;
    double MaxMoveMs = 40;
};

void RunFromMidi(const FromMidiOptions& o)
{
    MidiImport::Options options;
    if (!o.MapFile.empty()) {
        auto parsed = MidiScore::ParsePitchMap(ReadText(o.MapFile));
        if (!parsed) Fail(o.MapFile + ": " + parsed.error());
        options.Map = std::move(*parsed);
    }
    options.Accent = o.Accent;
    // Anything other than "all" means hands here; the check on --parts is what keeps a misspelt
    // word from reaching this line.
    options.Keep = o.Parts == "all" ? MidiImport::Parts::All : MidiImport::Parts::Hands;
    // With "auto" the Grid option keeps the importer's own default.
    if (o.Grid != "auto") options.Grid = BeatGrid::Parse(o.Grid);
    options.MaxMoveMs = o.MaxMoveMs;

    std::error_code ec;
    const uintmax_t size = fs::file_size(o.In, ec);
    if (ec) Fail("cannot read " + o.In + ": " + ec.message());
    // The size limit takes the options into account, so they are filled in first, and it is
    // applied before the file is loaded.
    if (auto refused = MidiImport::TooLarge(size, options)) Fail(o.In + ": " + *refused);
    std::ifstream in(o.In, std::ios::binary);
    if (!in) Fail("cannot open " + o.In);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    auto result = MidiImport::Convert(bytes, options);
    if (!result) Fail(o.In + ": " + result.error());
    // The summary goes to standard error. OUT is written last, so a refused import leaves an
    // existing score untouched.
    for (const auto& line : result->Summary.Lines()) std::cerr << line << "\n";
    WriteText(o.Out, result->Score.dump(2) + "\n");
}

// Scale is pixels per layout unit: at 0.5 a quarter note of 256 units takes 128 pixels, and a
// picture 2000 pixels wide spans 4000 units.
struct RenderOptions {
    std::string In;
    std::string Out;
    std::string DataDir;
    int Width = 2000;
    float Scale = 0.5f;
};

void RunRender(const RenderOptions& o)
{
    auto data = Json2Notation::TryJsonToData(ReadText(o.In));
    if (!data) Fail(o.In + ": " + data.error());
    ScoreSheet::Options options;
    options.DataDir = o.DataDir.empty() ? DefaultDataDir() : fs::path(o.DataDir);
    // Tested before drawing so that a wrong data folder gives a message naming the missing path
    // and the option that sets it.
    if (!fs::is_directory(options.DataDir / "game" / "notes"))
        Fail("no note templates in " + (options.DataDir / "game" / "notes").string() +
             " (give the data folder with --data)");
    options.Width = o.Width;
    options.Scale = o.Scale;
    auto done = ScoreSheet::Render(**data, o.Out, options);
    if (!done) Fail(done.error());
}

} // namespace

void RegisterScoreCommands(CLI::App& app)
{
    auto* score = app.add_subcommand("score", "Convert, encrypt, decrypt and draw score files");
    // Exactly one subcommand must follow.
    score->require_subcommand(1);
    // Shared by the encrypt and decrypt callbacks. The other subcommands do not apply it, so they
    // work without a key or a Main scene.
    auto key = std::make_shared<KeyOption>();
    score->add_option("--key", key->Key, "Score key (16 characters) instead of the Main scene's setting");

    auto convertIn = std::make_shared<std::string>();
    auto* convert = score->add_subcommand("convert", "Print the converted notation of a score JSON file");
    convert->add_option("IN", *convertIn, "Score JSON file")->required();
    convert->callback([convertIn] { RunConvert(*convertIn); });

    auto encryptIn = std::make_shared<std::string>();
    auto encryptOut = std::make_shared<std::string>();
    auto* encrypt = score->add_subcommand("encrypt", "Encrypt a score JSON file as the asset server holds it");
    encrypt->add_option("IN", *encryptIn, "Plain score file")->required();
    encrypt->add_option("OUT", *encryptOut, "Encrypted file to write")->required();
    // The captured shared pointers keep the bound strings alive after this function returns. Apply
    // comes first because RunEncrypt uses the key it sets.
    encrypt->callback([key, encryptIn, encryptOut] {
        key->Apply();
        RunEncrypt(*encryptIn, *encryptOut);
    });

    auto decryptIn = std::make_shared<std::string>();
    auto* decrypt =
        score->add_subcommand("decrypt", "Decrypt a score file; the plain text goes beside it as NAME_decode.EXT");
    decrypt->add_option("IN", *decryptIn, "Encrypted score file")->required();
    decrypt->callback([key, decryptIn] {
        key->Apply();
        RunDecrypt(*decryptIn);
    });

    auto midi = std::make_shared<FromMidiOptions>();
    auto* fromMidi = score->add_subcommand(
        "from-midi", "Make a score JSON file from a General MIDI drum file (type 0 or 1, drums on channel 10)");
    fromMidi->add_option("IN", midi->In, "MIDI file")->required();
    fromMidi->add_option("OUT", midi->Out, "Score JSON file to write")->required();
    fromMidi->add_option("--map", midi->MapFile, "JSON object mapping MIDI note numbers to score pitches");
    fromMidi->add_option("--parts", midi->Parts, "hands: leave out kick and hi-hat pedal (default); all: keep them")
        ->check(CLI::IsMember({"hands", "all"}));
    // The range is that of a sounding MIDI note, since a note-on with velocity 0 means note-off.
    fromMidi->add_option("--accent", midi->Accent, "Velocity from which a stroke is accented (default 100)")
        ->check(CLI::Range(1, 127));
    fromMidi->add_option("--grid", midi->Grid, "auto: per beat (default); 16, 32, 8t or 16t: that grid only")
        ->check(CLI::IsMember({"auto", "16", "32", "8t", "16t"}));
    fromMidi->add_option("--max-move-ms", midi->MaxMoveMs, "Refuse when quantising moves an onset further (default 40)")
        ->check(CLI::Range(0.0, 10000.0));
    fromMidi->callback([midi] { RunFromMidi(*midi); });

    auto render = std::make_shared<RenderOptions>();
    auto* draw = score->add_subcommand("render", "Draw the converted notation of a score JSON file onto a PNG");
    draw->add_option("IN", render->In, "Score JSON file")->required();
    draw->add_option("OUT", render->Out, "PNG file to write")->required();
    draw->add_option("--data", render->DataDir, "Data folder with game/notes/ (default: the build's data folder)");
    draw->add_option("--width", render->Width, "Picture width in pixels")->check(CLI::Range(200, 16000));
    draw->add_option("--scale", render->Scale, "Pixels per layout unit (a quarter note is 256 units)")
        ->check(CLI::Range(0.1f, 4.0f));
    draw->callback([render] { RunRender(*render); });
}

} // namespace rp
