/*
 * Gives tests a component that records its lifecycle hooks as text, and Join to turn the record
 * into one string to compare. Every hook goes through Note.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Node.h"

namespace rp::test {

// Journal shared by the recording components of one test.
using Journal = std::vector<std::string>;

// Writes "<tag>.<Hook>" for every lifecycle hook into a journal; optional actions run inside hooks.
class Recorder : public Component {
public:
    Recorder() = default;
    Recorder(Journal* journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}

    std::function<void(Recorder&)> OnAwakeDo, OnStartDo, OnUpdateDo, OnFixedDo, OnEnableDo, OnDisableDo, OnDestroyDo;
    int Updates = 0;
    int FixedUpdates = 0;

    void Awake() override { Note("Awake", OnAwakeDo); }
    void OnEnable() override { Note("OnEnable", OnEnableDo); }
    void Start() override { Note("Start", OnStartDo); }
    void Update() override
    {
        ++Updates;
        Note("Update", OnUpdateDo);
    }
    void FixedUpdate() override
    {
        ++FixedUpdates;
        Note("FixedUpdate", OnFixedDo);
    }
    void OnDisable() override { Note("OnDisable", OnDisableDo); }
    void OnDestroy() override { Note("OnDestroy", OnDestroyDo); }

    // Not owned: the journal must outlive the component, whose last hooks may run at host
    // shutdown. Tests also use it to add entries of their own.
    Journal* mJournal = nullptr;
    std::string mTag;

private:
    void Note(const char* hook, const std::function<void(Recorder&)>& action)
    {
        // Written before the action runs, so entries the action causes come after it, and an
        // action that throws still leaves its hook recorded.
        if (mJournal) mJournal->push_back(mTag + "." + hook);
        if (action) action(*this);
    }
};

inline std::string Join(const Journal& j)
{
    std::string out;
    for (auto& s : j) out += (out.empty() ? "" : " ") + s;
    return out;
}

} // namespace rp::test
