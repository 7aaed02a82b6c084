/*
 * Holds the app's dispatchers by value and hands them out by reference. Dispose calls each one's
 * own Dispose but keeps the objects, so references and pointers taken earlier stay valid until the
 * manager is destroyed.
 */
#pragma once

#include "framework/BluetoothEvent.h"
#include "framework/CommonEvent.h"
#include "framework/ManagerBase.h"
#include "framework/SocketEvent.h"

namespace rp {

class EventManager : public ManagerBase {
public:
    rp::CommonEvent& CommonEvent() { return mCommonEvent; }
    rp::SocketEvent& SocketEvent() { return mSocketEvent; }
    rp::BluetoothEvent& BluetoothEvent() { return mBluetoothEvent; }

    void Dispose()
    {
        mCommonEvent.Dispose();
        mSocketEvent.Dispose();
        mBluetoothEvent.Dispose();
    }

private:
    rp::CommonEvent mCommonEvent;
    rp::SocketEvent mSocketEvent;
    rp::BluetoothEvent mBluetoothEvent;
};

} // namespace rp
