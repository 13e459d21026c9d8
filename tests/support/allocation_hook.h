#pragma once

#include <cstddef>

namespace vemora::test {

// While one lives, every C++ allocation of `fromBytes` or more fails with std::bad_alloc, as
// when memory has run short: the containers of an action fail where their large blocks are
// taken. Smaller allocations, and those of the C library (pixel buffers), go on as usual.
class FailingLargeAllocations {
public:
    explicit FailingLargeAllocations(std::size_t fromBytes);
    ~FailingLargeAllocations();
    FailingLargeAllocations(const FailingLargeAllocations&) = delete;
    FailingLargeAllocations& operator=(const FailingLargeAllocations&) = delete;

    int failed() const;  // allocations refused so far

private:
    std::size_t previous_;
};

}  // namespace vemora::test
