#pragma once

#include <string>
#include <unordered_map>

#include "framework/Language.h"
#include "tables/DataTableDBModelBase.h"
#include "tables/DataTableEntityBase.h"

namespace rp {

// Key and value texts; its row list and id index stay empty. The table name follows the current
// language: "Localization/Chinese" or "Localization/English".
class LocalizationDBModel : public DataTableDBModelBase<LocalizationDBModel, DataTableEntityBase> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    ~LocalizationDBModel() override { ReleaseLookup(); }

    // GameEntry::Localization's language (Chinese when there is no localisation component).
    std::string DataTableName() const override;
    static std::string TableNameFor(Language language);

    // A later row with the same key replaces the earlier value.
    void LoadList(MSUtil& ms) override;
    void Dispose() override;
    // Never called: the rows are key and value pairs, read by LoadList itself.
    static void ReadRow(MSUtil&, DataTableEntityBase&) {}

    const std::unordered_map<std::string, std::string>& LocalizationDict() const { return mLocalizationDict; }

protected:
    // Hands the map to the localisation component's lookup.
    void OnLoaded() override;

private:
    std::unordered_map<std::string, std::string> mLocalizationDict;
    void ReleaseLookup();
    bool mHandedOver = false;
};

} // namespace rp
