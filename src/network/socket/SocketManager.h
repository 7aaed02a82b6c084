#pragma once

#include "framework/ManagerBase.h"

#include <list>
#include <memory>
#include <mutex>

namespace asio {
class io_context;
}

namespace rp {

class SocketTcpRoutine;

// The connected routines, updated every frame, and the one worker thread their I/O runs on.
class SocketManager : public ManagerBase {
public:
    SocketManager();
    ~SocketManager() override;

    void RegisterSocketTcpRoutine(SocketTcpRoutine* routine);
    void RemoveSocketTcpRoutine(SocketTcpRoutine* routine);
    void Clear();
    void OnUpdate();
    size_t Count() const;

    asio::io_context& Context();

private:
    struct Worker;
    std::unique_ptr<Worker> mWorker;
    mutable std::mutex mLock;
    std::list<SocketTcpRoutine*> mSocketTcpRoutines;
};

} // namespace rp
