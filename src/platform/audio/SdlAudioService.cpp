/*
 * Opens the mixer, decodes whole clips into its output format and plays them on channels, by one
 * of two routes. At normal speed without a loop range the mixer plays the clip itself; otherwise a
 * silent carrier loops on the channel while an effect writes stretched samples over it. On both
 * routes a second effect counts frames into the clock, from which the position is worked out.
 * Service, clips and sources share one core, so the device closes only when the last of them is
 * gone. State the audio callbacks use is reset only after the channel has been halted.
 */
#include "platform/audio/SdlAudioService.h"

#include "engine/Log.h"
#include "platform/audio/AudioSourceBase.h"
#include "platform/audio/MusicClock.h"
#include "platform/audio/TimeStretch.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace rp {

struct SdlMixerCore {
    int Rate = 44100;
    int Channels = 2;
    int BytesPerFrame = 4;
    std::atomic<double> OutputLatency{0};
    std::vector<bool> ChannelUsed;
    std::string Driver;

    // Hands out the lowest free channel. With all 16 in use the pool doubles to 32 and the caller
    // gets channel 16, the first new one; channels already playing keep their numbers.
    int AcquireChannel()
    {
        for (size_t i = 0; i < ChannelUsed.size(); ++i)
            if (!ChannelUsed[i]) {
                ChannelUsed[i] = true;
                return int(i);
            }
        size_t grown = std::max<size_t>(16, ChannelUsed.size() * 2);
        Mix_AllocateChannels(int(grown));
        size_t first = ChannelUsed.size();
        ChannelUsed.resize(grown, false);
        ChannelUsed[first] = true;
        return int(first);
    }
    void ReleaseChannel(int channel)
    {
        if (channel >= 0 && size_t(channel) < ChannelUsed.size()) ChannelUsed[size_t(channel)] = false;
    }

    // Runs when the last holder lets go. Channels stop before the device closes, and the last call
    // balances the SDL_InitSubSystem in TryOpen.
    ~SdlMixerCore()
    {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

constexpr int kRate = 44100;
// About 23 ms at 44.1 kHz, so the frame count alone would move in steps that long; the clock fills
// in between.
constexpr int kBufferFrames = 1024;

bool TryOpen(std::string& why)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) < 0) {
        why = Mix_GetError();
        // Undone so that a second attempt starts SDL audio afresh and can pick another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

class SdlClip : public AudioClip {
public:
    SdlClip(std::string name, double length, Mix_Chunk* chunk, std::shared_ptr<SdlMixerCore> core)
        : AudioClip(std::move(name), length), Chunk(chunk), Core(std::move(core))
    {}
    ~SdlClip() override { Mix_FreeChunk(Chunk); } // halts any channel still playing it
    Mix_Chunk* Chunk;
    // Members go after the destructor body, so the mixer is still open while the chunk is freed.
    std::shared_ptr<SdlMixerCore> Core;
};

class SdlSource : public AudioSourceBase {
public:
    explicit SdlSource(std::shared_ptr<SdlMixerCore> core)
        : mCore(std::move(core)), mChannel(mCore->AcquireChannel()), mClock(mCore->Rate, SDL_GetPerformanceFrequency())
    {
        Apply();
    }
    // Halting comes first: the effects hold a pointer to this object, and the channel may go to
    // another source as soon as it is released.
    ~SdlSource() override
    {
        Mix_HaltChannel(mChannel);
        mCore->ReleaseChannel(mChannel);
    }

    bool OwnsClip(const AudioClip& clip) const override
    {
        // A clip from another backend fails the cast; one from another mixer may hold samples in a
        // different format.
        const auto* sdl = dynamic_cast<const SdlClip*>(&clip);
        return sdl && sdl->Core == mCore;
    }

    void Play() override
    {
        if (!mClip) return;
        // SDL_mixer counts a paused channel as playing, so this tells a pause from a clip that has
        // ended or been halted.
        if (mPaused && Mix_Playing(mChannel)) {
            if (mSpeed != mPlaySpeed && Stretchable()) {
                // A new speed applies from where the music stands.
                StartAt(Time());
                return;
            }
            mPaused = false;
            // The clock runs again before the channel does, so the first callback after the resume
            // finds it unpaused.
            mClock.SetPaused(false, SDL_GetPerformanceCounter());
            Mix_Resume(mChannel);
            return;
        }
        // With a range set, play still begins at 0, runs to the range's end and only then repeats
        // from its start. Without 16-bit output the speed is ignored and the clip plays directly.
        if ((mSpeed != 1.0 || Ranged()) && Stretchable()) {
            StartAt(0);
            return;
        }
        // Halting removes the channel's effects and ends its callbacks, so the reset below cannot
        // race with the audio thread.
        Mix_HaltChannel(mChannel);
        mPaused = false;
        mStreamed = false;
        mPlaySpeed = 1.0;
        mClock.Reset();
        Mix_RegisterEffect(mChannel, &SdlSource::CountFrames, nullptr, this);
        ApplyPan();
        Mix_Volume(mChannel, VolumeOf(EffectiveGain()));
        if (Mix_PlayChannel(mChannel, static_cast<SdlClip*>(mClip.get())->Chunk, mLoop ? -1 : 0) < 0) {
            Log::Error("audio: cannot play " + mClip->Name() + ": " + Mix_GetError());
            return;
        }
        mStarted = true;
    }
    void Pause() override
    {
        if (!mStarted || mPaused || !Mix_Playing(mChannel)) return;
        Mix_Pause(mChannel);
        mPaused = true;
        mClock.SetPaused(true, SDL_GetPerformanceCounter());
    }
    void Stop() override
    {
        Mix_HaltChannel(mChannel);
        mClock.Reset();
        mPaused = false;
        mStarted = false;
        mStreamed = false;
        // The range lasts only until a stop; the next Play covers the whole clip again.
        mRangeFrom = mRangeTo = 0;
    }
    bool Seek(double seconds) override
    {
        if (!mClip || !mStarted || !Stretchable()) return false;
        // StartAt always leaves the source running, so a paused one has to be paused again
        // afterwards.
        const bool paused = mPaused;
        // The stretcher reads from any frame; at speed 1 it passes the samples through.
        StartAt(std::clamp(seconds, 0.0, mClip->Length()));
        if (paused) Pause();
        return true;
    }
    bool SetLoopRange(double from, double to) override
    {
        if (!mClip || !Stretchable()) return false;
        const double len = mClip->Length();
        // Read before the range changes, because Time folds the position by the range in force.
        const double at = Time();
        // A `to` at or below `from` turns the range off. Before the first Play the values are just
        // kept, and Play then takes the stretcher route.
        mRangeFrom = std::clamp(from, 0.0, len);
        mRangeTo = std::clamp(to, 0.0, len);
        // The stretcher reads up to the loop's end and goes back by itself: on from where it stands.
        if (mStarted) {
            const bool paused = mPaused;
            StartAt(at);
            if (paused) Pause();
        }
        return true;
    }
    bool IsPlaying() const override
    {
        // The carrier loops for ever, so on the stretcher route the end shows only in
        // mStreamEnded, not in the channel's state.
        return mStarted && !mPaused && Mix_Playing(mChannel) != 0 && !(mStreamed && mStreamEnded.load());
    }
    double Time() const override
    {
        // Position in clip seconds, 0 when nothing plays. Started at 10 s at speed 1.5, 4 s heard
        // give 10 + 4 * 1.5 = 16. With a range of 2 to 6, a raw 7 becomes 2 + fmod(1, 4) = 3.
        if (!mStarted || !mClip || !Mix_Playing(mChannel)) return 0;
        if (mStreamed && mStreamEnded.load()) return 0;
        double t = mClock.Seconds(SDL_GetPerformanceCounter()) - mCore->OutputLatency.load();
        // The clock counts frames heard; at a speed each holds that much of the clip.
        if (mStreamed) t = mStreamFrom + std::max(0.0, t) * mPlaySpeed;
        // The stretcher went back to the loop's start at its end as often as the frames heard say.
        if (mStreamed && Ranged() && t >= mRangeTo) t = mRangeFrom + std::fmod(t - mRangeTo, mRangeTo - mRangeFrom);
        double len = mClip->Length();
        if (len <= 0) return 0;
        if (mLoop) return std::fmod(std::max(0.0, t), len);
        return std::clamp(t, 0.0, len);
    }

protected:
    void Apply() override
    {
        Mix_Volume(mChannel, VolumeOf(EffectiveGain()));
        // Panning is itself a channel effect and is lost on a halt, so Play and StartAt set it
        // again for each start.
        if (mStarted) ApplyPan();
    }

private:
    // Gain 0.5 gives 64 of 128. The lower clamp matters: Mix_Volume takes a negative volume as a
    // query and changes nothing.
    static int VolumeOf(float gain) { return int(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)); }

    // Only the far side is turned down: pan 0.5 gives left 128, right 255. Expects a pan from -1
    // to 1, as the results must fit a byte.
    void ApplyPan()
    {
        float pan = EffectivePan();
        auto left = Uint8(std::lround(255 * std::min(1.f, 1 - pan)));
        auto right = Uint8(std::lround(255 * std::min(1.f, 1 + pan)));
        Mix_SetPanning(mChannel, left, right);
    }

    // Plays the clip's samples through the stretcher on a silent looping carrier, from `from`
    // seconds into the clip at the current speed; rising from silence when that is mid-clip.
    void StartAt(double from)
    {
        // Ends the callbacks first, since Start below rewrites the state that Render works on
        // without a lock.
        Mix_HaltChannel(mChannel);
        auto* chunk = static_cast<SdlClip*>(mClip.get())->Chunk;
        if (!mStretch) mStretch = std::make_unique<TimeStretch>(mCore->Rate, mCore->Channels);
        size_t samples = chunk->alen / sizeof(int16_t);
        auto frame = uint64_t(std::max(0.0, from) * mCore->Rate);
        uint64_t loopFrom = 0;
        if (Ranged()) {
            // The sound up to the loop's end, going back to its start.
            const auto end = uint64_t(mRangeTo * mCore->Rate);
            samples = std::min(samples, size_t(end) * size_t(mCore->Channels));
            loopFrom = uint64_t(mRangeFrom * mCore->Rate);
            // A start at or past the loop's end would have nothing left to read before the seam,
            // so it begins at the loop's start.
            if (frame >= end) frame = loopFrom;
        }
        // The stretcher reads straight from the chunk's memory, so the clip must stay alive while
        // the channel plays.
        mStretch->Start({reinterpret_cast<const int16_t*>(chunk->abuf), samples}, frame, mSpeed, mLoop || Ranged(),
                        frame > 0, loopFrom);
        mStreamFrom = double(frame) / mCore->Rate;
        // The stretcher limits the speed to 0.25 to 4; Time has to scale by the speed really used.
        mPlaySpeed = mStretch->Speed();
        mStreamEnded = false;
        mStreamed = true;
        mPaused = false;
        mClock.Reset();
        // Effects run in the order they are registered: the stretched sound must be written before
        // panning, set below, can act on it.
        Mix_RegisterEffect(mChannel, &SdlSource::Stretch, nullptr, this);
        Mix_RegisterEffect(mChannel, &SdlSource::CountFrames, nullptr, this);
        ApplyPan();
        Mix_Volume(mChannel, VolumeOf(EffectiveGain()));
        if (Mix_PlayChannel(mChannel, Carrier(), -1) < 0) {
            Log::Error("audio: cannot play " + mClip->Name() + ": " + Mix_GetError());
            return;
        }
        mStarted = true;
    }

    // The stretcher reads 16-bit samples, which is what the mixer is opened with.
    bool Stretchable() const { return mCore->BytesPerFrame == 2 * mCore->Channels; }

    // Silence for the stretched sound to be written over, shared by every output.
    static Mix_Chunk* Carrier()
    {
        // Mix_QuickLoad_RAW keeps a pointer to the samples instead of copying them, so the array
        // has to live as long as the chunk. Its 16384 bytes are 4096 stereo 16-bit frames.
        static std::array<uint8_t, 16384> silence{};
        static Mix_Chunk* chunk = Mix_QuickLoad_RAW(silence.data(), Uint32(silence.size()));
        return chunk;
    }

    // Audio thread.
    static void Stretch(int, void* stream, int len, void* self)
    {
        auto* s = static_cast<SdlSource*>(self);
        std::span<int16_t> out(static_cast<int16_t*>(stream), size_t(len) / sizeof(int16_t));
        s->mStretch->Render(out);
        if (s->mStretch->Ended()) s->mStreamEnded = true;
    }

    // Audio thread.
    static void CountFrames(int, void*, int len, void* self)
    {
        auto* s = static_cast<SdlSource*>(self);
        s->mClock.OnFrames(uint32_t(len / s->mCore->BytesPerFrame), SDL_GetPerformanceCounter());
    }

    std::shared_ptr<SdlMixerCore> mCore;
    int mChannel;
    // Mutable because taking a reading also updates the clock's smoothing state, while Time is
    // const.
    mutable MusicClock mClock;
    bool mStarted = false;
    bool mPaused = false;
    bool Ranged() const { return mRangeTo > mRangeFrom; }
    double mRangeFrom = 0, mRangeTo = 0;
    // Playing through the stretcher, from this many clip seconds at this speed.
    bool mStreamed = false;
    double mStreamFrom = 0;
    // The speed now being heard. It can differ from mSpeed after a change, which Play checks when
    // resuming.
    double mPlaySpeed = 1.0;
    std::atomic<bool> mStreamEnded{false};
    std::unique_ptr<TimeStretch> mStretch;
};

} // namespace

std::unique_ptr<SdlAudioService> SdlAudioService::Open()
{
    std::string why;
    if (!TryOpen(why)) {
        Log::Warning("audio: no sound device (" + why + "), using SDL's dummy driver");
        // Over any driver named in the environment, which is what just failed.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!TryOpen(why)) {
            Log::Error("audio: SDL audio cannot start: " + why);
            return nullptr;
        }
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    auto core = std::make_shared<SdlMixerCore>();
    Uint16 format = AUDIO_S16SYS;
    // The device may have opened with other values than those asked for; lengths and positions
    // need the real ones.
    Mix_QuerySpec(&core->Rate, &format, &core->Channels);
    // Two channels of 16 bits make 4 bytes. The minimum of 1 keeps the later divisions valid.
    core->BytesPerFrame = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * core->Channels);
    if (const char* driver = SDL_GetCurrentAudioDriver()) core->Driver = driver;
    Mix_AllocateChannels(16);
    // Must match the count given to Mix_AllocateChannels, as an index here is a mixer channel
    // number.
    core->ChannelUsed.assign(16, false);
    Log::Info("audio: SDL " + core->Driver + ", " + std::to_string(core->Rate) + " Hz");
    return std::unique_ptr<SdlAudioService>(new SdlAudioService(std::move(core)));
}

SdlAudioService::SdlAudioService(std::shared_ptr<SdlMixerCore> core) : mCore(std::move(core)) {}
SdlAudioService::~SdlAudioService() = default;

std::string SdlAudioService::DriverName() const
{
    return mCore->Driver;
}
int SdlAudioService::SampleRate() const
{
    return mCore->Rate;
}
void SdlAudioService::SetOutputLatency(double seconds)
{
    mCore->OutputLatency = seconds;
}

std::shared_ptr<AudioClip> SdlAudioService::Decode(std::string name, std::span<const uint8_t> bytes)
{
    // The bytes are read in place and needed only during this call: the chunk gets its own decoded
    // samples, and the 1 below has SDL_mixer close the reader, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Error("audio: cannot decode " + name + ": " + Mix_GetError());
        return nullptr;
    }
    // The chunk is already in the output format, so 882000 bytes / 4 / 44100 give 5 s whatever the
    // file's own rate was.
    double length = double(chunk->alen) / mCore->BytesPerFrame / mCore->Rate;
    return std::make_shared<SdlClip>(std::move(name), length, chunk, mCore);
}

std::unique_ptr<IAudioSource> SdlAudioService::CreateSource()
{
    return std::make_unique<SdlSource>(mCore);
}

} // namespace rp
