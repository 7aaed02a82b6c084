#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/DataTableModel.h"
#include "tables/MSUtil.h"

namespace rp {

// A table of rows P, read by T::ReadRow(MSUtil&, P&) column by column: by default the Id, then
// the columns P declares with RP_FIELDS, each read by its type. The list keeps file
// order; the index by Id keeps the last row of each Id. Loading again appends.
template<class T, class P>
class DataTableDBModelBase : public DataTableModel {
public:
    using Entity = P;
    using DataTableModel::DataTableModel;

    // The model's own list (not a copy), in file order.
    const std::vector<const P*>& GetList() const { return mLst; }
    // The row with that Id, or null.
    const P* Get(int32_t id) const
    {
        auto it = mDict.find(id);
        return it == mDict.end() ? nullptr : it->second;
    }

    void LoadList(MSUtil& ms) override
    {
        const int32_t count = ReadHeader(ms);
        int32_t padded = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (!MayReadRow(ms, i, count, padded)) break;
            auto row = std::make_unique<P>();
            T::ReadRow(ms, *row);
            Add(std::move(row));
        }
    }

    static void ReadRow(MSUtil& ms, P& row)
    {
        row.Id = ms.ReadInt();
        P::Fields(row, [&](const char*, auto& column) { ReadColumn(ms, column); });
    }

    void Dispose() override
    {
        mLst.clear();
        mDict.clear();
        mRows.clear();
    }

protected:
    static void ReadColumn(MSUtil& ms, int32_t& v) { v = ms.ReadInt(); }
    static void ReadColumn(MSUtil& ms, uint8_t& v) { v = ms.ReadUInt8(); }
    static void ReadColumn(MSUtil& ms, float& v) { v = ms.ReadFloat(); }
    static void ReadColumn(MSUtil& ms, std::string& v) { v = ms.ReadUTF8String(); }

    void Add(std::unique_ptr<P> row)
    {
        const P* p = row.get();
        mRows.push_back(std::move(row));
        mLst.push_back(p);
        mDict[p->Id] = p;
    }

    std::vector<std::unique_ptr<P>> mRows;
    std::vector<const P*> mLst;
    std::unordered_map<int32_t, const P*> mDict;
};

} // namespace rp
