/*
 * Loads key and value texts for the current language into a map and lends that map to the
 * localisation component. DataTableName picks the file, LoadList fills the map, OnLoaded hands
 * over its address, and Dispose withdraws it before clearing.
 */
#include "tables/LocalizationDBModel.h"

#include "framework/GameEntry.h"
#include "framework/LocalizationComponent.h"
#include "tables/TableSchemas.h"

namespace rp {

std::string LocalizationDBModel::TableNameFor(Language language)
{
    // Any language other than English falls back to the Chinese file.
    return std::string(kLocalizationFolder) + (language == Language::English ? "English" : "Chinese");
}

std::string LocalizationDBModel::DataTableName() const
{
    return TableNameFor(GameEntry::Localization ? GameEntry::Localization->CurrLanguage() : Language::Chinese);
}

void LocalizationDBModel::LoadList(MSUtil& ms)
{
    const int32_t count = ReadHeader(ms);
    int32_t padded = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!MayReadRow(ms, i, count, padded)) break;
        std::string key = ms.ReadUTF8String();
        std::string value = ms.ReadUTF8String();
        mLocalizationDict.insert_or_assign(std::move(key), std::move(value));
    }
}

void LocalizationDBModel::OnLoaded()
{
    if (!GameEntry::Localization) return;
    GameEntry::Localization->Manager().SetDictionary(&mLocalizationDict);
    mHandedOver = true;
}

void LocalizationDBModel::ReleaseLookup()
{
    // The lookup points into the map: take it back before the map goes.
    if (mHandedOver && GameEntry::Localization) GameEntry::Localization->Manager().SetLookup(nullptr);
    // Clearing the flag makes a second release, such as destruction after Dispose, leave the
    // component's lookup alone.
    mHandedOver = false;
}

void LocalizationDBModel::Dispose()
{
    ReleaseLookup();
    mLocalizationDict.clear();
    DataTableDBModelBase::Dispose();
}

} // namespace rp
