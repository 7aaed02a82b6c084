#pragma once
// A test's own services context. While it lives the hub reads and fills this context, so every
// property starts null and whatever the test sets goes with it; the hub's registrations, frame
// lists and binders are dropped on the way in and out, so no test sees another's components.
// They nest: the context installed before is installed again afterwards.

#include "framework/GameEntry.h"
#include "framework/Services.h"

namespace rp::test {

class TestServices {
public:
    TestServices() : mPrevious(&GameEntry::Context())
    {
        GameEntry::ClearRegistrations();
        GameEntry::UseContext(&mContext);
    }
    ~TestServices()
    {
        GameEntry::ClearRegistrations();
        GameEntry::UseContext(mPrevious);
    }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    // A fresh context and an empty hub again, as the next run of the app would find them.
    void Renew()
    {
        GameEntry::ClearRegistrations();
        mContext = Services{};
    }

    Services& Context() { return mContext; }
    Services* operator->() { return &mContext; }

private:
    Services* mPrevious;
    Services mContext;
};

} // namespace rp::test
