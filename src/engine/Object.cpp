/*
 * Numbers objects from 1 in construction order and marks the shared block Dead on destruction,
 * turning Refs null.
 */
#include "engine/Object.h"

#include <atomic>

namespace rp {

namespace {
std::atomic<int32_t> gNextInstanceId{1};
}

Object::Object()
    : mInstanceId(gNextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      mAlive(std::make_shared<detail::AliveBlock>())
{}

Object::~Object()
{
    mAlive->state = detail::AliveBlock::State::Dead;
}

} // namespace rp
