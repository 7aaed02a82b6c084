#pragma once
// A MIDI instrument for the JACK tests: a JACK client with one MIDI output port that sends the
// messages it is given on its next process cycles.
//
// Written on libjack itself rather than a MIDI library's output, whose teardown frees the send
// queue while JACK's thread may still read it (a rare crash under load). This one deactivates
// first, so JACK's thread has stopped before anything is freed.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <array>
#include <chrono>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace rp::test {

class JackInstrument {
public:
    // Joins the JACK server of JACK_DEFAULT_SERVER as client `client` with output port `port`.
    JackInstrument(const std::string& client, const std::string& port)
    {
        mClient = jack_client_open(client.c_str(), JackNoStartServer, nullptr);
        if (!mClient) return;
        mPort = jack_port_register(mClient, port.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(mClient, &JackInstrument::Process, this);
        if (!mPort || jack_activate(mClient) != 0) Close();
    }

    ~JackInstrument() { Close(); }

    JackInstrument(const JackInstrument&) = delete;
    JackInstrument& operator=(const JackInstrument&) = delete;

    bool Up() const { return mClient != nullptr; }

    std::string PortName() const { return mPort ? jack_port_name(mPort) : std::string(); }

    // The first MIDI input on the server whose full name contains `part`, or empty.
    std::string FindInput(const std::string& part) const
    {
        std::string found;
        if (!mClient) return found;
        const char** ports = jack_get_ports(mClient, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
        for (int i = 0; ports && ports[i]; ++i)
            if (found.empty() && std::string(ports[i]).find(part) != std::string::npos) found = ports[i];
        jack_free(ports);
        return found;
    }

    bool ConnectTo(const std::string& destination)
    {
        if (!mClient || !mPort) return false;
        int result = jack_connect(mClient, jack_port_name(mPort), destination.c_str());
        return result == 0 || result == EEXIST;
    }

    bool Connected() const { return mPort && jack_port_connected(mPort) > 0; }

    // Until this client's process callback has run `cycles` more times (false after ten seconds).
    // JACK puts a new connection into its graph on a later cycle than the one that made it, so a
    // note sent at once can be lost.
    bool WaitCycles(unsigned cycles)
    {
        const unsigned until = mCycles.load() + cycles;
        for (int i = 0; i < 10000 && mCycles.load() < until; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return mCycles.load() >= until;
    }

    // Queues a message of up to three bytes; false when the previous ones are still waiting.
    bool Send(const std::vector<unsigned char>& message)
    {
        if (message.empty() || message.size() > 3) return false;
        unsigned head = mHead.load(std::memory_order_relaxed);
        if (head - mTail.load(std::memory_order_acquire) >= mQueue.size()) return false;
        Slot& slot = mQueue[head % mQueue.size()];
        slot.Size = message.size();
        std::memcpy(slot.Bytes.data(), message.data(), message.size());
        mHead.store(head + 1, std::memory_order_release);
        return true;
    }

    // Stops JACK's thread for this client, then leaves the server.
    void Close()
    {
        if (!mClient) return;
        jack_deactivate(mClient);
        jack_client_close(mClient);
        mClient = nullptr;
        mPort = nullptr;
    }

private:
    struct Slot {
        size_t Size = 0;
        std::array<unsigned char, 3> Bytes{};
    };

    static int Process(jack_nframes_t frames, void* arg)
    {
        auto* self = static_cast<JackInstrument*>(arg);
        void* buffer = jack_port_get_buffer(self->mPort, frames);
        jack_midi_clear_buffer(buffer);
        unsigned tail = self->mTail.load(std::memory_order_relaxed);
        const unsigned head = self->mHead.load(std::memory_order_acquire);
        for (; tail != head; ++tail) {
            const Slot& slot = self->mQueue[tail % self->mQueue.size()];
            if (jack_midi_event_write(buffer, 0, slot.Bytes.data(), slot.Size) != 0) break;
        }
        self->mTail.store(tail, std::memory_order_release);
        self->mCycles.fetch_add(1);
        return 0;
    }

    jack_client_t* mClient = nullptr;
    jack_port_t* mPort = nullptr;
    // One writer (the test), one reader (JACK's thread).
    std::array<Slot, 64> mQueue{};
    std::atomic<unsigned> mHead{0};
    std::atomic<unsigned> mTail{0};
    std::atomic<unsigned> mCycles{0};
};

} // namespace rp::test
