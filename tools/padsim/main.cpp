// rhythmpad-padsim: the practice pad's side of the frame protocol. With --dbus it owns
// org.bluez on that bus and looks like BlueZ with one pad "Tibu-Sim"; without it the pad runs on
// its own and prints every frame it sends. Commands come one a line on stdin (single keys on a
// terminal): stroke (k or space), button (b), vanish (v), write HEX (a frame as if from the
// app), quit (q).

#include "padsim/PadBluezService.h"
#include "device/pad/PadSimulator.h"
#include "padsim/PadMidiInput.h"
#include "platform/program/CommandLine.h"

#include <CLI/CLI.hpp>
#include <sdbus-c++/sdbus-c++.h>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Set by the signal handler and read once per pass of the main loop. A signal also interrupts
// poll, so the loop sees the flag without waiting out its timeout.
std::atomic<bool> gStop{false};

void OnSignal(int)
{
    gStop = true;
}

// Seconds since the first call, on a steady clock, so a change of the wall clock cannot shift a
// beat. The service, the pad and the MIDI callback all use it, which makes their times comparable;
// the static is initialised safely even if two threads call at once.
double Now()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Blanks are dropped before pairing, so "0A 1b" and "0A1b" both give the bytes 0x0A and 0x1B. An
// odd number of digits is refused, while empty text gives an empty frame and not nullopt.
std::optional<rp::Bytes> ParseHex(const std::string& text)
{
    rp::Bytes out;
    std::string digits;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) digits.push_back(c);
    if (digits.size() % 2) return std::nullopt;
    for (size_t i = 0; i < digits.size(); i += 2) {
        try {
            size_t used = 0;
            int value = std::stoi(digits.substr(i, 2), &used, 16);
            // stoi stops quietly at the first character that is not a digit: "1g" yields 1 with
            // one character used, and this check refuses it.
            if (used != 2) return std::nullopt;
            out.push_back(static_cast<uint8_t>(value));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return out;
}

// Keeps a terminal in single-key mode while the simulator runs.
class RawTerminal {
public:
    RawTerminal()
    {
        // When stdin is a pipe or file nothing is changed, mActive stays false and input is read
        // as lines.
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &mSaved) != 0) return;
        termios raw = mSaved;
        // Keys arrive without Enter and are not echoed. ISIG is left alone, so Ctrl-C still raises
        // SIGINT.
        raw.c_lflag &= ~(ICANON | ECHO);
        // With both at 0, read returns at once with whatever is there; the main loop calls it only
        // after poll has reported input.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        mActive = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    ~RawTerminal()
    {
        if (mActive) tcsetattr(STDIN_FILENO, TCSANOW, &mSaved);
    }
    bool Active() const { return mActive; }

private:
    termios mSaved{};
    bool mActive = false;
};

struct Runner {
    std::shared_ptr<rp::PadSimulator> Pad;
    // Null without --dbus, in which case vanish does nothing. Not owned.
    rp::PadBluezService* Service = nullptr;
    bool PrintFrames = false;
    std::string Pending; // partial stdin line

    // False when asked to quit.
    bool Command(const std::string& line)
    {
        std::string word = line.substr(0, line.find(' '));
        if (word == "stroke" || word == "k" || word == " ") {
            Pad->Stroke(Now());
        } else if (word == "button" || word == "b") {
            Pad->PressStartStop(Now());
        } else if (word == "vanish" || word == "v") {
            if (Service) Service->Vanish();
        } else if (word == "write") {
            auto frame = ParseHex(line.size() > 6 ? line.substr(6) : std::string());
            if (frame)
                Pad->Receive(*frame, Now());
            else
                std::fprintf(stderr, "padsim: write needs hexadecimal bytes\n");
        } else if (word == "quit" || word == "q") {
            return false;
        } else if (!word.empty()) {
            std::fprintf(stderr, "padsim: unknown command \"%s\"\n", word.c_str());
        }
        // What the command made due (the first beat after the button) goes out at once.
        Pad->Advance(Now());
        return true;
    }

    enum class Input { More, End, Quit };

    // Makes one read of up to 256 bytes and runs each command completed by it. End means stdin is
    // finished; Quit means a command asked to stop.
    Input ReadInput(bool rawKeys)
    {
        char buffer[256];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0) return errno == EINTR || errno == EAGAIN ? Input::More : Input::End;
        if (n == 0) {
            // A last line without a newline is still run when the input ends.
            if (!Pending.empty() && !Command(Pending)) return Input::Quit;
            Pending.clear();
            return Input::End;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            // On a terminal each byte is a whole command, so only the one-letter forms work there
            // and Pending stays empty.
            if (rawKeys) {
                if (!Command(std::string(1, c))) return Input::Quit;
                continue;
            }
            if (c == '\n') {
                // A line may arrive over several reads: "str" and then "oke\n" join here as
                // "stroke". A trailing carriage return is cut off, so CRLF input works too.
                std::string line = Pending;
                Pending.clear();
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!Command(line)) return Input::Quit;
            } else {
                Pending.push_back(c);
            }
        }
        return Input::More;
    }
};

} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"rhythmpad-padsim: a practice-pad simulator"};
    std::string dbusAddress;
    cli.add_option("--dbus", dbusAddress, "publish the pad as a BlueZ look-alike on the D-Bus bus at ADDRESS");
    rp::PadBluezOptions options;
    cli.add_option("--name", options.Name, "advertised name")->capture_default_str();
    cli.add_option("--address", options.Address, "device address")->capture_default_str();
    cli.add_option("--name-after", options.NameDelay,
                   "seconds after discovery until the name is known (default: at once)");
    bool noAdapter = false;
    cli.add_flag("--no-adapter", noAdapter, "own org.bluez without an adapter (a machine without Bluetooth)");
    bool pupil = false;
    rp::PupilSettings pupilSettings;
    cli.add_flag("--pupil", pupil, "a scripted pupil plays every expected stroke");
    cli.add_option("--spread", pupilSettings.SpreadMs, "the pupil's timing spread, ms")->capture_default_str();
    cli.add_option("--bias", pupilSettings.BiasMs, "the pupil's mean timing error, ms")->capture_default_str();
    cli.add_option("--miss", pupilSettings.MissProbability, "chance that the pupil leaves a stroke out")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    cli.add_option("--seed", pupilSettings.Seed, "the pupil's random seed")->capture_default_str();
    rp::PadTolerances tolerances;
    cli.add_option("--on-time-ms", tolerances.OnTimeMs, "on-time tolerance")->capture_default_str();
    cli.add_option("--window-ms", tolerances.GradeWindowMs, "early/late tolerance and miss deadline")
        ->capture_default_str();
    bool noAutoStart = false;
    cli.add_flag("--no-auto-start", noAutoStart, "wait for the start/stop button after settings arrive");
    std::string midiApi;
    cli.add_option("--midi", midiApi, "take strokes from note-ons on a MIDI input port (jack or alsa)")
        ->check(CLI::IsMember({"jack", "alsa"}));
    bool printFrames = false;
    cli.add_flag("--print-frames", printFrames, "print every frame the pad sends (always on without --dbus)");
    rp::AddVersionFlag(cli, "rhythmpad-padsim");
    if (auto done = rp::ParseCommandLine(cli, "rhythmpad-padsim", argc, argv)) return *done;
    options.WithAdapter = !noAdapter;

    // The two may be equal. An on-time value of 30 with a window of 20 is refused, because a
    // stroke could then be on time yet outside the window.
    if (tolerances.OnTimeMs < 0 || tolerances.GradeWindowMs < tolerances.OnTimeMs) {
        std::fprintf(stderr, "rhythmpad-padsim: need 0 <= --on-time-ms <= --window-ms (see rhythmpad-padsim --help)\n");
        return rp::kUsageError;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a closed pipe or socket then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    Runner runner;
    runner.Pad = std::make_shared<rp::PadSimulator>(rp::RhythmFigures::Defaults(), tolerances);
    runner.Pad->SetAutoStart(!noAutoStart);
    if (pupil) runner.Pad->SetPupil(pupilSettings);
    runner.PrintFrames = printFrames || dbusAddress.empty();

    // Declared before the service, so on every return the service is destroyed first, while the
    // connection it refers to still exists.
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<rp::PadBluezService> service;
    try {
        if (!dbusAddress.empty()) {
            connection = sdbus::createSessionBusConnectionWithAddress(dbusAddress);
            // Throws when the name cannot be had, for instance because another process owns it on
            // this bus; the program then ends with 1.
            connection->requestName("org.bluez");
            service = std::make_unique<rp::PadBluezService>(*connection, runner.Pad, &Now, options);
            runner.Service = service.get();
        }
    } catch (const sdbus::Error& e) {
        std::fprintf(stderr, "padsim: D-Bus %s: %s\n", dbusAddress.c_str(), e.what());
        return 1;
    }
    // The service sends frames to the bus; also print them when asked.
    if (runner.PrintFrames) {
        auto print = [](const rp::Bytes& frame) {
            std::printf("frame %s\n", rp::FrameToHex(frame).c_str());
            std::fflush(stdout);
        };
        // The service has already taken the pad's sink for itself, so printing goes through its
        // tap; setting the sink here would cut the bus off from the frames.
        if (service) {
            service->SetFrameTap(print);
        } else {
            runner.Pad->SetFrameSink(print);
        }
    }

    std::unique_ptr<rp::PadMidiInput> midi;
    if (!midiApi.empty()) {
        std::string error;
        midi = rp::PadMidiInput::Open(midiApi, "rhythmpad-padsim in", &Now, error);
        if (!midi) {
            std::fprintf(stderr, "padsim: MIDI: %s\n", error.c_str());
            return 1;
        }
    }

    // Created after the start-up steps that can fail. Signals only set gStop, so the loop is left
    // normally and the destructor restores the terminal.
    RawTerminal terminal;
    bool inputOpen = true;
    // Printed once the bus objects and the MIDI port are in place, and flushed, so a program
    // reading this output can wait for the line.
    std::printf("ready%s%s\n", dbusAddress.empty() ? "" : " ", dbusAddress.c_str());
    std::fflush(stdout);

    while (!gStop) {
        try {
            if (connection) {
                // Runs until nothing is queued: messages already read from the socket would not
                // wake poll.
                while (connection->processPendingRequest()) {}
            }
        } catch (const sdbus::Error& e) {
            std::fprintf(stderr, "padsim: D-Bus: %s\n", e.what());
            return 1;
        }
        if (midi) {
            // Strokes carry the time they arrived, not the time of this pass, so the loop's own
            // delay does not count as the player's error.
            for (double at : midi->TakeStrokes()) runner.Pad->Stroke(at);
        }
        if (service)
            service->Poll();
        else
            runner.Pad->Advance(Now());

        double wake = service ? service->NextWakeup() : runner.Pad->NextEventTime();
        int timeoutMs = 100;
        // Rounded up so that poll does not wake just before the event and spin: 30.5 ms becomes
        // 31. A time in the past gives 0 and 100 ms is the most. Infinity has to be kept out, as
        // converting it to int is undefined.
        if (std::isfinite(wake)) timeoutMs = std::clamp(static_cast<int>(std::ceil((wake - Now()) * 1000.0)), 0, 100);
        // The stroke queue has no descriptor for poll to watch, so it is looked at every 2 ms.
        if (midi) timeoutMs = std::min(timeoutMs, 2);

        pollfd fds[2];
        nfds_t count = 0;
        if (connection) {
            auto data = connection->getEventLoopPollData();
            fds[count++] = {data.fd, data.events, 0};
            if (auto relative = data.getRelativeTimeout()) {
                // The count is in microseconds: 2500 becomes 3 ms. The bus can only shorten the
                // wait.
                timeoutMs = std::min<int>(timeoutMs, static_cast<int>(std::ceil(relative->count() / 1000.0)));
            }
        }
        // Stdin is entry 1 beside a bus and entry 0 alone; -1 means it has ended and is no longer
        // polled.
        int inputIndex = -1;
        if (inputOpen) {
            inputIndex = static_cast<int>(count);
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        // After an interrupted poll the revents are still 0, so nothing is read and the loop goes
        // on to test gStop.
        if (::poll(fds, count, std::max(timeoutMs, 0)) < 0 && errno != EINTR) break;
        // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and ends the
        // input.
        if (inputIndex >= 0 && (fds[inputIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
            auto input = runner.ReadInput(terminal.Active());
            if (input == Runner::Input::Quit) break;
            if (input == Runner::Input::End) {
                // On a bus the pad keeps serving until it is stopped; alone it has nothing left to do.
                inputOpen = false;
                if (!service) break;
            }
        }
    }
    service.reset();
    return 0;
}
