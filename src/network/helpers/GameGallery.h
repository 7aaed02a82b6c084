#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "framework/BaseAction.h"
#include "network/cache/CachedAsset.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rp {

// A picker the desktop offers for one file; polled from the frame loop.
class IFilePicker {
public:
    virtual ~IFilePicker() = default;
    // False when this picker cannot be opened here.
    virtual bool Open(const std::string& title, const std::string& mimeType) = 0;
    // Nothing while the user chooses; then the chosen path, or an empty one on cancel.
    virtual std::optional<std::string> Poll() = 0;
};

// The desktop's file chooser portal on the session bus.
std::unique_ptr<IFilePicker> MakePortalPicker();
// zenity, spawned without a shell; `program` is a name looked up on PATH or a path.
std::unique_ptr<IFilePicker> MakeZenityPicker(const std::string& program);

// Picks a picture from the user's files and hands it over as a sprite.
class GameGallery : public Component {
public:
    static GameGallery* Instance() { return sInstance; }

    // Settings: which pickers may be tried, in this order.
    bool UsePortal = true;
    std::string ZenityProgram = "zenity";
    // Longer side of the picture handed over, in pixels.
    int MaxSize = 512;

    // Calls `getAction` with the picture once the user picked one; nothing on cancel, when the
    // file cannot be loaded, or when no picker exists.
    // False when no picker exists (nothing will be called).
    bool GetImage(BaseAction<CachedSprite> getAction);
    // Calls `onPath` with the path of the one picture the user picked, as it is on disk (any
    // image type); nothing on cancel or when no picker exists.
    bool GetImageFile(BaseAction<std::string> onPath);

    // When set, pickers come from here instead of the desktop (headless runs and tests).
    static inline std::function<std::unique_ptr<IFilePicker>()> PickerFactory;

    // The picture of a file as a registered sprite, scaled down to `maxSize`; none when unreadable.
    static std::optional<CachedSprite> LoadPicture(const std::string& path, int maxSize);

    void Awake() override;
    void OnDestroy() override;

private:
    Routine Pick(std::unique_ptr<IFilePicker> picker, BaseAction<CachedSprite> getAction);
    Routine PickPath(std::unique_ptr<IFilePicker> picker, BaseAction<std::string> onPath);
    std::unique_ptr<IFilePicker> OpenPicker(const std::string& title, const std::string& mimeType);
    static inline GameGallery* sInstance = nullptr;
};

} // namespace rp
