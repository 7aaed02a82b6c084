#pragma once

#include "server/Database.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace rp::server {

// One SQLite file in WAL mode with synchronous=NORMAL and foreign keys on, a connection per
// concurrent caller so that readers never wait. Writers of this process take turns on a mutex
// instead of SQLite's sleeping busy handler; other processes are kept out by SQLite's file lock.
// The write-ahead log is folded back into the file by a thread of its own, not by a request.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path, size_t poolSize = 8);
    ~SqliteDatabase() override;

    Dialect Kind() const override { return Dialect::Sqlite; }

    std::recursive_mutex& WriterMutex() { return mWriter; }

protected:
    std::unique_ptr<Connection> Connect() override;

private:
    void CheckpointLoop();

    std::string mPath;
    std::recursive_mutex mWriter;
    std::mutex mStopMutex;
    std::condition_variable mStopped;
    bool mStopping = false;
    std::thread mCheckpointer;
};

} // namespace rp::server
