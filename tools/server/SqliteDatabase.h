#pragma once

#include "server/Database.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rp::server {

// One SQLite file in WAL mode with foreign keys on, a connection per concurrent caller so that
// readers never wait. Transactions go to one writer thread that runs what is queued in one
// commit (each in a savepoint of its own), so one sync to disk (synchronous=FULL) makes a whole
// batch durable and every caller returns only after it. Writes outside a transaction take turns on
// a mutex instead of SQLite's sleeping busy handler; other processes are kept out by SQLite's file
// lock. The write-ahead log is folded back into the file by a thread of its own, not by a request.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path, size_t poolSize = 8);
    ~SqliteDatabase() override;

    Dialect Kind() const override { return Dialect::Sqlite; }

    std::recursive_mutex& WriterMutex() { return mWriter; }

    void RunTransaction(const std::function<void()>& fn) override;

protected:
    std::unique_ptr<Connection> Connect() override;

private:
    struct Job;
    void CheckpointLoop();
    void WriterLoop();
    void RunBatch(std::vector<std::shared_ptr<Job>>& batch);

    std::string mPath;
    std::recursive_mutex mWriter;
    std::mutex mStopMutex;
    std::condition_variable mStopped;
    bool mStopping = false;
    std::thread mCheckpointer;
    std::mutex mQueueMutex;
    std::condition_variable mQueued;
    std::vector<std::shared_ptr<Job>> mQueue;
    std::unique_ptr<Connection> mWriterConnection;
    std::thread mWriterThread;
};

} // namespace rp::server
