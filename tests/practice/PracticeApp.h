#pragma once
// The whole app headless on the virtual clock against the reference server on a free loopback
// port, with the simulated pad "Tibu-Sim" in-process (no scripted pupil: strokes come from the
// test) and the demo account logged on.

#include "app/AppRunner.h"
#include "support/ScratchDir.h"
#include "support/ServerProcess.h"
#include "framework/GameEntry.h"
#include "ui/UIComponent.h"
#include "ui/UIFormBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rp::test {

class PracticeApp : public ::testing::Test {
protected:
    void SetUp() override;
    // The Bluetooth component's settings, as JSON: the in-process pad without a scripted pupil.
    virtual std::string BluetoothSettings() const { return R"({"Backend": "sim", "SimPupilSpreadMs": -1})"; }
    void TearDown() override;

    // Frames of 1/60 s until `done`, at most `seconds` of virtual time; false when it never was.
    bool StepUntil(const std::function<bool()>& done, float seconds = 10.f);
    void Step(float seconds);
    bool HttpIdle();
    // Frames until every web request has been answered.
    bool WaitReplies();
    // Through the real pointer routing; fails the test when the element cannot be clicked.
    void Click(const std::string& path);
    std::string TextOf(const std::string& path);
    bool IsActive(const std::string& path);

    // Opens the form and waits until it is open; null when it did not open.
    UIFormBase* Open(int32_t formId, BaseParams* params = nullptr);
    template<class Form>
    Form* OpenForm(int32_t formId)
    {
        return dynamic_cast<Form*>(GameEntry::UI->Manager().GetOpenForm(formId));
    }
    bool IsOpen(int32_t formId);
    // Connects the sim pad the way the device screen does, without the screen.
    void ConnectPad();
    // Sends any web API call through the app and waits for its reply's inner text.
    std::string Call(const std::function<void(std::function<void(const std::string&)>)>& send);
    // `rhythmpad-server admin ARGS` on the test server's data folder.
    std::string Admin(const std::vector<std::string>& args);

    int32_t UserId = 0;
    ScratchDir Scratch{"rp-practice"};
    std::unique_ptr<LoopbackServer> Server;
    std::unique_ptr<AppRunner> App;
};

} // namespace rp::test
