#pragma once

#include <sys/resource.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace vemora::test {

// While it lives, no file of the process may grow beyond bytes: writes past it fail as on a
// full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// While it lives, the process may map at most `more` bytes beyond what it has mapped now:
// allocations past it fail as when memory runs short.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(long long more) {
        getrlimit(RLIMIT_AS, &saved_);
        long long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        rlimit limit = saved_;
        limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + more);
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved_{};
};

}  // namespace vemora::test
