#pragma once
// What the loader knows of every table model, whatever its row type.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rp {

class DataTableManager;
class MSUtil;

class DataTableModel {
public:
    explicit DataTableModel(DataTableManager* owner) : mOwner(owner) {}
    virtual ~DataTableModel() = default;
    DataTableModel(const DataTableModel&) = delete;
    DataTableModel& operator=(const DataTableModel&) = delete;

    // File name of the table under the table folder, without ".bytes".
    virtual std::string DataTableName() const = 0;
    // Reads the header and the rows, appending to what the model holds.
    virtual void LoadList(MSUtil& ms) = 0;
    // Empties the model.
    virtual void Dispose() = 0;

    // Counts the table with the manager and reads its file asynchronously; once it is read the
    // rows are parsed and LoadOneDataTabelComplete (1103) goes out with the table name.
    void LoadData();
    // The completion of LoadData without the event: parse a whole table file.
    void LoadFromBytes(std::span<const uint8_t> bytes);

    // More rows than this past the end of a file are not made up (a corrupt row count).
    static constexpr int32_t kMaxPaddedRows = 1024;

protected:
    // After the rows are in and before the event goes out.
    virtual void OnLoaded() {}

    // Reads the row count and the ignored header value; returns the count.
    int32_t ReadHeader(MSUtil& ms) const;
    // Before each row: false once a short file has been padded with kMaxPaddedRows empty rows.
    bool MayReadRow(MSUtil& ms, int32_t row, int32_t count, int32_t& padded) const;

    DataTableManager* mOwner;
};

} // namespace rp
