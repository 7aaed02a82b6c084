#pragma once

#include "engine/MemberList.h"
#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/Text.h"
#include "practice/UIDrumPadItem.h"
#include "ui/UIUpdatedForm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;
class DrumKitManager;
struct DrumKit;

// The kit screen: the instruments by name (the keyboard's drum keys among them), a row for each
// pad the shown one has sent, with its note, drum name, last velocity, whether it counts and its
// threshold. Learning brings the pad struck last to the top. Changes apply at once and are kept
// for that instrument.
class UIDrumKitForm : public UIUpdatedForm {
public:
    RP_REFS((Text, TxtKit), (Text, TxtInstruments), (Text, TxtHint), (Text, TxtLearn),
            (Node, GoHandsOnly), // the selected look of "只用手部打击垫"
            (Node, Content), (Text, TxtEmpty))

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnUpdate() override;

    const std::string& ShownKit() const { return mKit; }
    bool Learning() const { return mLearning; }
    // Notes of the rows as shown, top first.
    std::vector<int32_t> RowNotes() const;
    // Shows that instrument (tests, the gallery).
    void ShowKit(const std::string& name);

protected:
    void OnZeltoDestroy() override;

private:
    DrumKit* Kit() const;
    void Refresh();
    void OnPadChange(int32_t note, UIDrumPadItem::Change change);
    void SetHandsOnly(bool on);

    std::string mKit;
    bool mLearning = false;
    uint64_t mShownSerial = UINT64_MAX;
    size_t mShownInstruments = SIZE_MAX;
    std::shared_ptr<Template> mItemTemplate;
    bool mItemLoading = false;
    std::vector<Ref<UIDrumPadItem>> mRows;
};

} // namespace rp
