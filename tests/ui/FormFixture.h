#pragma once
// A small hub scene (events, pool, resources, timers, tables, session data, web queue and the UI
// component with three display groups) on a headless host, over a scratch copy of the built data
// folder so that tests can add their own form templates.

#include "engine/HeadlessHost.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/UISystem.h"
#include "framework/EventTriggerListener.h"
#include "framework/GameEntry.h"
#include "support/TestServices.h"
#include "ui/UIComponent.h"
#include "ui/UIFormBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rp::test {

// A form that records its hooks, for the life-cycle cases.
class RecordingForm : public UIFormBase {
public:
    std::vector<std::string> Calls;
    void OnInit(BaseParams*) override { Calls.push_back("init"); }
    void OnOpen(BaseParams*) override { Calls.push_back("open"); }
    void OnClose() override { Calls.push_back("close"); }
    void OnBtnClick(Node* go) override
    {
        UIFormBase::OnBtnClick(go);
        Calls.push_back("click:" + go->Name);
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(Calls.begin(), Calls.end(), call)); }
};

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override { Build(false); }
    void TearDown() override;

    // withRenderer: the offscreen software renderer at w x h, for screenshots.
    // mainSceneUi: the UI node as the main scene has it, in place of the fixture's own.
    void Build(bool withRenderer, int w = 720, int h = 1280, bool mainSceneUi = false);

    // Writes ui/forms/<name>.json: a full-screen RecordingForm with a canvas, the show style and
    // buttons of the given names.
    void WriteRecordingForm(const std::string& name, const std::string& showStyle = "NORMAL",
                            const std::vector<std::string>& buttons = {}, float duration = 0.2f);
    void WriteFile(const std::string& rel, const std::string& text);

    void Frames(int n = 1) { mHost->StepFrames(n, 1.f / 60.f); }
    // Frames until the form is open (in the manager's open list), at most two seconds.
    bool WaitOpen(int32_t formId);

    UIComponent& UI() { return *GameEntry::UI; }
    UIFormBase* Open(int32_t formId) { return UI().Manager().GetOpenForm(formId); }
    template<class T>
    T* OpenAs(int32_t formId)
    {
        return dynamic_cast<T*>(Open(formId));
    }

    // Errors logged since the fixture was built.
    std::vector<std::string> Errors() const;
    void ClearLog();

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::filesystem::path mData;
    std::unique_ptr<SdlRenderer> mRenderer;
    std::unique_ptr<HeadlessHost> mHost;
    std::unique_ptr<UISystem> mUi;
    std::unique_ptr<AutomationDriver> mDriver;
    Node* mEntry = nullptr;
    int mTablesLoaded = 0;
};

} // namespace rp::test
