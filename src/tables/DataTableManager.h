#pragma once
// Owns the table models and reads their files from the read-only data folder. The nine tables of
// the start are loaded by LoadDataTable; each announces itself with LoadOneDataTabelComplete
// (1103). Counting completions is the listener's business.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ManagerBase.h"
#include "tables/AlienLevelDBModel.h"
#include "tables/BeatsDBModel.h"
#include "tables/Course1DBModel.h"
#include "tables/CourseDBModel.h"
#include "tables/FlappyBirdDBModel.h"
#include "tables/LevelDBModel.h"
#include "tables/LocalizationDBModel.h"
#include "tables/RhythmicDBModel.h"
#include "tables/Sys_CodeDBModel.h"
#include "tables/Sys_SoundDBModel.h"
#include "tables/Sys_UIFormDBModel.h"

namespace rp {

class DataTableComponent;

class DataTableManager : public ManagerBase {
public:
    using BufferCallback = std::function<void(std::vector<uint8_t> bytes)>;

    // `owner` runs the file reads and gives the table folder; without one nothing can be read.
    explicit DataTableManager(DataTableComponent* owner = nullptr);
    ~DataTableManager() override;
    DataTableManager(const DataTableManager&) = delete;
    DataTableManager& operator=(const DataTableManager&) = delete;

    int32_t TotalTableCount = 0;
    int32_t CurrLoadTableCount = 0;

    LocalizationDBModel& Localization() { return mLocalization; }
    Sys_CodeDBModel& Sys_Code() { return mSys_Code; }
    Sys_SoundDBModel& Sys_Sound() { return mSys_Sound; }
    Sys_UIFormDBModel& Sys_UIForm() { return mSys_UIForm; }
    BeatsDBModel& Beats() { return mBeats; }
    RhythmicDBModel& Rhythmic() { return mRhythmic; }
    LevelDBModel& Level() { return mLevel; }
    AlienLevelDBModel& AlienLevel() { return mAlienLevel; }
    FlappyBirdDBModel& FlappyBird() { return mFlappyBird; }
    // Not loaded at start; nothing reads them.
    CourseDBModel& Course() { return mCourse; }
    Course1DBModel& Course1() { return mCourse1; }

    // The nine tables of the start, in load order.
    std::array<DataTableModel*, 9> StartTables();

    // Starts reading all nine tables; their files complete on later frames, in any order.
    void LoadDataTable();
    void LoadDataTableAsync() { LoadDataTable(); }

    // The file of a table inside the data folder: "<LocalFilePath>/<tableName>.bytes".
    std::string DataTablePath(std::string_view tableName) const;

    // Reads the table's whole file in a routine on the owning component and calls onComplete on
    // the frame loop. A file that is missing or unreadable calls nothing and logs an error that
    // names it, so a start that never finishes loading shows why.
    void GetDataTableBuffer(const std::string& tableName, BufferCallback onComplete);

    // Empties every model; reads still in flight complete into nothing.
    void Dispose();
    bool IsDisposed() const { return mDisposed; }

private:
    DataTableComponent* mOwner;
    bool mDisposed = false;
    // Reads in flight see null here once the manager is gone.
    std::shared_ptr<DataTableManager*> mAlive = std::make_shared<DataTableManager*>(this);

    LocalizationDBModel mLocalization{this};
    Sys_CodeDBModel mSys_Code{this};
    Sys_SoundDBModel mSys_Sound{this};
    Sys_UIFormDBModel mSys_UIForm{this};
    BeatsDBModel mBeats{this};
    RhythmicDBModel mRhythmic{this};
    LevelDBModel mLevel{this};
    AlienLevelDBModel mAlienLevel{this};
    FlappyBirdDBModel mFlappyBird{this};
    CourseDBModel mCourse{this};
    Course1DBModel mCourse1{this};
};

} // namespace rp
