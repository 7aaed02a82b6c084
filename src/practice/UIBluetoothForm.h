#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/Text.h"
#include "framework/EventUserData.h"
#include "ui/UIFormBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;

// The device screen: pads found by a scan, connecting to the one tapped, the connected pad, its
// disconnect and a fixed test frame. A pad whose link drops by itself shows as disconnected and
// the scan starts again, so it can be connected anew.
class UIBluetoothForm : public UIFormBase {
public:
    RP_REFS((Node, goSearching), (Node, goConnected), (Node, goSearched), (Node, transView), (Text, txtEquip))
    // A setting frame of 1/4, crotchet, 60 with the low byte of the sum of the others last.
    std::vector<uint8_t> test1{0xCF, 0x01, 0x01, 0x3C, 0x0D};

    static void Register(ComponentRegistry& registry);

    void OnAwake() override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;

    // Pads listed now, by address (for tests and the gallery).
    std::vector<std::string> ListedAddresses() const;
    // Lists a pad as a scan reports it.
    void OnScaned(const std::string& address, const std::string& name);

protected:
    void OnZeltoDestroy() override;

private:
    void Search();
    void Connect();
    void ShowConnected(const std::string& name, const std::string& address);
    void ShowSearching();
    void ClearList();
    void OnBindSuccess(const EventUserData& data);
    void OnLinkLost(const std::vector<uint8_t>* frame);

    std::shared_ptr<Template> mItemTemplate;
    bool mItemMissing = false;
    bool mListening = false;
    // Bumped by every scan and clear, so pads reported for an older one are not listed.
    uint32_t mScanGeneration = 0;
};

} // namespace rp
