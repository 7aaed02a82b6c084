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
// a mutex instead of SQLite's sleeping busy handler. Processes on one file (--workers) take turns
// on a lock file beside it, which wakes the next writer the moment the last one commits; what
// still finds the file busy (a checkpoint, an admin command) retries within a millisecond or two.
// The write-ahead log is folded back into the file by a thread of its own, not by a request.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path, size_t poolSize = 8);
    ~SqliteDatabase() override;

    Dialect Kind() const override { return Dialect::Sqlite; }

    // The turn to write: this process's writers one at a time, and one process at a time.
    class WriterTurn {
    public:
        void lock();
        void unlock();
        void Open(const std::string& lockPath);
        ~WriterTurn();

    private:
        std::recursive_mutex mMutex;
        int mDepth = 0;
        int mFd = -1;
    };

    void RunTransaction(const std::function<void()>& fn) override;

protected:
    std::unique_ptr<Connection> Connect() override;

private:
    struct Job;
    void CheckpointLoop();
    void WriterLoop();
    void RunBatch(std::vector<std::shared_ptr<Job>>& batch);

    std::string mPath;
    WriterTurn mWriter;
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
