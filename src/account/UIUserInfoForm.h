#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIFormBase.h"

#include <cstdint>
#include <string>

namespace rp {

class ComponentRegistry;
class EventUserData;

// The pupil's profile: head picture and nickname (both changeable), the ways to reach the
// operator, the agreement and privacy pages, log-out and account deletion.
class UIUserInfoForm : public UIFormBase {
public:
    RP_REFS((Image, ImgHead), (Text, TxtNick), (Node, Container))

    static constexpr const char* kContactItem = "UIContactwayItem";
    // Pictures above this are refused here, before they are read and sent (the server's limit).
    static constexpr uintmax_t kMaxHeadBytes = 2 * 1024 * 1024;
    // The system code of a picture that is refused.
    static constexpr int32_t kPictureInvalidCode = 4116;

    static void Register(ComponentRegistry& registry);

    void OnInit(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override;

    // The contact rows of a reply (none: the rows stay as they are).
    void ShowContacts(const RetMessageContactwayProto& reply);
    // Reads the picked picture and sends it as the head picture.
    void UploadHead(const std::string& path);

private:
    void RefreshUser();
    void OnUserSetting(const EventUserData& data);
    void OnHeadReply(const RetUserUpdateinfoProto& reply);

    bool mListening = false;
};

} // namespace rp
