#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "framework/BaseParams.h"
#include "ui/UIFormBase.h"

#include <memory>
#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;
class Tween;

// The start screen of a level's story.
class UIAlienStartForm : public UIFormBase {
public:
    static void Register(ComponentRegistry& registry);
    void OnBtnClick(Node* go) override;

private:
    BaseParams mMaskParams;
    BaseParams mTalkParams;
};

// A fade to black and back between story screens: the forward action runs in the dark, the
// backward one once the picture is back.
class UIAlienMaskForm : public UIFormBase {
public:
    RP_REFS((Image, ImgMask))
    BaseAction<> onForward;
    BaseAction<> onBackwork;

    static void Register(ComponentRegistry& registry);
    void OnInit(BaseParams* userData) override;
    void OnOpen(BaseParams* userData) override;

private:
    std::shared_ptr<Tween> mFade;
};

// Speech bubbles before a level, and the verdict after it.
class UIAlienTalkForm : public UIFormBase {
public:
    RP_REFS((Image, ImgAliens), (Image, ImgTalkBg), (Node, ImgEvaluation), (Text, TxtScore), (Text, TxtEvaluation))
    std::vector<Ref<Text>> TxtTalks;
    std::vector<Ref<Node>> GoTalks;
    int32_t talkIndex = 0;
    bool isEnd = false;
    int32_t score = 0;
    std::vector<int32_t> orderLst;
    std::vector<std::string> talkStart;
    std::vector<std::string> talkEnd;

    static void Register(ComponentRegistry& registry);
    void OnOpen(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;
    void NextTalk();
};

} // namespace rp
