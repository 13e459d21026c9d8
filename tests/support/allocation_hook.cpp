#include "support/allocation_hook.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> gFailFrom{std::numeric_limits<std::size_t>::max()};
std::atomic<int> gFailed{0};

}  // namespace

// The test program's own operator new: the forms taking no alignment all end here (the
// library's array and nothrow forms call it, and the library's delete frees what malloc gave).
void* operator new(std::size_t bytes) {
    if (bytes >= gFailFrom.load(std::memory_order_relaxed)) {
        gFailed.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(bytes != 0 ? bytes : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace vemora::test {

FailingLargeAllocations::FailingLargeAllocations(std::size_t fromBytes)
    : previous_(gFailFrom.exchange(fromBytes)) {
    gFailed.store(0);
}

FailingLargeAllocations::~FailingLargeAllocations() {
    gFailFrom.store(previous_);
}

int FailingLargeAllocations::failed() const {
    return gFailed.load();
}

}  // namespace vemora::test
