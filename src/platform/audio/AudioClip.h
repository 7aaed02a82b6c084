#pragma once

#include <string>
#include <utility>

namespace rp {

// A sound decoded by an audio service, ready to be put on one of its outputs. Only outputs of the
// service that decoded it can play it.
class AudioClip {
public:
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without folder and extension.
    const std::string& Name() const { return mName; }
    // Seconds.
    double Length() const { return mLength; }

protected:
    AudioClip(std::string name, double length) : mName(std::move(name)), mLength(length) {}

private:
    std::string mName;
    double mLength;
};

} // namespace rp
