/*
 * Lets a script stand in for the file picker and check opened addresses when there is no window.
 * pick-file appends to a queue shared by the whole process, and each Open of a picker made by the
 * installed factory takes one entry from its front. Installing empties that queue, so it has to
 * happen before the script's first pick-file.
 */
#include "app/DesktopVerbs.h"

#include "engine/Log.h"
#include "engine/ui/AutomationDriver.h"
#include "network/helpers/GameGallery.h"
#include "platform/Platform.h"
#include "platform/system/FakeSystem.h"

#include <deque>
#include <filesystem>

namespace rp {

namespace {

std::deque<std::string>& Picks()
{
    static std::deque<std::string> picks;
    return picks;
}

class ScriptedPicker : public IFilePicker {
public:
    bool Open(const std::string&, const std::string&) override
    {
        // With a.png and b.png queued, the first Open answers a.png, the second b.png, and a third
        // gets the same empty string that a bare pick-file queues.
        if (Picks().empty()) {
            Log::Info("gallery picker: nothing queued with pick-file; cancelled");
            mAnswer = std::string();
        } else {
            mAnswer = Picks().front();
            Picks().pop_front();
        }
        return true;
    }
    // The answer is ready as soon as Open returns. An empty string is still an answer, the
    // cancelled one, whereas nullopt would mean there is none.
    std::optional<std::string> Poll() override { return mAnswer; }

private:
    std::string mAnswer;
};

} // namespace

void InstallScriptedPicker()
{
    Picks().clear();
    GameGallery::PickerFactory = [] { return std::make_unique<ScriptedPicker>(); };
}

void RemoveScriptedPicker()
{
    Picks().clear();
    GameGallery::PickerFactory = nullptr;
}

void RegisterDesktopVerbs(AutomationDriver& driver)
{
    driver.RegisterVerb("pick-file", [](const std::vector<std::string>& args) -> AutomationDriver::Result {
        if (args.size() > 1) return tl::unexpected(std::string("usage: pick-file [FILE]"));
        if (args.empty()) {
            Picks().push_back(std::string());
            return {};
        }
        std::error_code ec;
        // Resolved when the verb runs, so a later change of working directory does not change the
        // pick.
        const auto path = std::filesystem::absolute(args[0], ec);
        if (ec || !std::filesystem::is_regular_file(path)) return tl::unexpected("pick-file: no file " + args[0]);
        Picks().push_back(path.string());
        return {};
    });
    driver.RegisterVerb("expect-opened-url", [](const std::vector<std::string>& args) -> AutomationDriver::Result {
        if (args.size() != 1) return tl::unexpected(std::string("usage: expect-opened-url URL"));
        auto* system = dynamic_cast<FakeSystem*>(Platform::Get().System.get());
        if (!system) return tl::unexpected(std::string("expect-opened-url: this run opens a real browser"));
        if (system->OpenedUrls.empty()) return tl::unexpected("expect-opened-url: nothing was opened, not " + args[0]);
        // Compares with the newest address only: after A and then B were opened, expecting A
        // fails.
        if (system->OpenedUrls.back() != args[0])
            return tl::unexpected("expect-opened-url: " + system->OpenedUrls.back() + " was opened, not " + args[0]);
        return {};
    });
}

} // namespace rp
