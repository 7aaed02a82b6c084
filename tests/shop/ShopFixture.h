/*
 * Starts an AppRunner, points its HTTP component at a fake client, steps frames until the log-on
 * state and then fills in a user by hand, so each test begins with an account in place. Reply
 * stores response bodies by path; Answer looks them up when a request arrives and records the
 * request for RequestsTo. A test therefore sets its replies before it opens the form that needs
 * them. OpenForm and Seconds step the frames in which the app does its work.
 */
#pragma once
// The whole app headless on the virtual clock with a scripted web API: each call's inner reply
// is set by its path, so a screen can be shown any list the server might send.

#include "app/AppRunner.h"
#include "engine/Node.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "platform/http/FakeHttpClient.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rp::test {

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reply("/api_v2/init", {{"InnerVersion", "1"},
                               {"ServerTime", "1800000000"},
                               {"SourceUrl", "http://127.0.0.1:9/assets/"},
                               {"TDAppId", ""},
                               {"IsOpenTD", "0"},
                               {"PayServerNo", "0"}});
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mUserDir;
        options.Pictures = Pictures();
        options.ScreenshotDir = mUserDir / "shots";
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        // Swapped in after Start, which creates the component, and before the first frame stepped
        // here, so requests from these frames reach Answer.
        mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>()->SetClient(
            std::make_unique<FakeHttpClient>([this](const HttpRequest& r) { return Answer(r); }));
        mApp->StepFrame();
        // The limit turns a startup that never reaches log-on into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 2000 && GameEntry::Procedure->CurrProcedureState() != ProcedureState::LogOn; ++i)
            mApp->StepFrame();
        ASSERT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
        UserData* user = GameEntry::Data->User();
        user->AccountId = 7;
        user->AccountEntity.Id = 7;
        user->AccountEntity.Score = 100;
    }

    // Draw into the offscreen renderer, for screenshots.
    virtual bool Pictures() const { return false; }

    // GoogleTest calls this even when SetUp failed, hence the null check. The error code overload
    // keeps a failed removal from throwing.
    void TearDown() override
    {
        if (mApp) mApp->Stop();
        std::error_code ec;
        std::filesystem::remove_all(mUserDir, ec);
    }

    // The inner reply of a call, wrapped in the envelope.
    template<class J = nlohmann::json>
    void Reply(const std::string& path, const J& inner)
    {
        // Value holds the inner reply as dumped text, not as a nested object, so it is JSON inside
        // a JSON string.
        nlohmann::json envelope = {{"HasError", false}, {"ErrorCode", 0}, {"Value", inner.dump()}};
        mReplies[path] = envelope.dump();
    }
    void Reply(const std::string& path, std::initializer_list<nlohmann::json::initializer_list_t::value_type> inner)
    {
        Reply(path, nlohmann::json(inner));
    }

    HttpResponse Answer(const HttpRequest& r)
    {
        mRequests.push_back(r);
        // Matches by substring in the map's sorted order and takes the first hit. If one stored
        // path is a prefix of another, the shorter one answers for both.
        for (const auto& [path, body] : mReplies)
            if (r.Url.find(path) != std::string::npos) return HttpResponse{false, 200, {}, body};
        return HttpResponse{false, 404, "not found", {}};
    }

    int RequestsTo(const std::string& path) const
    {
        int n = 0;
        for (const HttpRequest& r : mRequests) n += r.Url.find(path) != std::string::npos;
        return n;
    }

    // Counts 60 frames to the second and rounds to the nearest: 0.2 gives 12 frames.
    void Seconds(float s) { mApp->StepFrames(static_cast<int>(s * 60.f + 0.5f)); }

    AutomationDriver& Driver() { return *mApp->Driver(); }

    // Waits at most 600 frames for the form, then half a second more for it to settle. The result
    // is null if the form is not open or is not an F, so callers check it.
    template<class F>
    F* OpenForm(int32_t id)
    {
        GameEntry::UI->OpenUIForm(id);
        for (int i = 0; i < 600 && !GameEntry::UI->Manager().IsOpen(id); ++i) mApp->StepFrame();
        Seconds(0.5f);
        return dynamic_cast<F*>(GameEntry::UI->Manager().GetOpenForm(id));
    }

    // The components of the active children of a list container, in order.
    template<class T>
    static std::vector<T*> Items(Node* content)
    {
        // A null container gives an empty list, and inactive children are left out.
        std::vector<T*> items;
        if (content)
            for (Node* child : content->Children())
                if (T* item = child->GetComponent<T>(); item && child->ActiveSelf()) items.push_back(item);
        return items;
    }

    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path mUserDir =
        std::filesystem::path(::testing::TempDir()) / ("rp-shop-" + std::to_string(::getpid()));
    std::unique_ptr<AppRunner> mApp;
    std::map<std::string, std::string> mReplies;
    std::vector<HttpRequest> mRequests;
};

} // namespace rp::test
