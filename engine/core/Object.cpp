/*
 * Destroys an object when release() drops its last reference, and keeps the pool as a list of raw
 * pointers, each owed one release. Only the live count is atomic; reference counts and the pool
 * have no lock.
 */
#include "core/Object.h"

#include <atomic>

#include "core/Log.h"

namespace hz {
namespace {
std::atomic<long> gLiveObjects{0};
std::vector<Object*>& poolObjects() {
    static std::vector<Object*> objects;
    return objects;
}
}  // namespace

Object::Object() { gLiveObjects.fetch_add(1, std::memory_order_relaxed); }

Object::~Object() { gLiveObjects.fetch_sub(1, std::memory_order_relaxed); }

void Object::release() {
    assert(_references > 0);
    if (--_references == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

long Object::liveCount() { return gLiveObjects.load(std::memory_order_relaxed); }

// An object added twice is released twice, so each entry needs its own reference.
void AutoreleasePool::add(Object* object) { poolObjects().push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others:
    // keep draining until nothing is left.
    auto& objects = poolObjects();
    while (!objects.empty()) {
        // Swapped out first, because a destructor that autoreleases would otherwise grow the
        // vector being iterated.
        std::vector<Object*> batch;
        batch.swap(objects);
        for (Object* object : batch) object->release();
    }
}

std::size_t AutoreleasePool::pending() { return poolObjects().size(); }

}  // namespace hz
