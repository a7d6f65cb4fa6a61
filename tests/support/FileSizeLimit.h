// A file-size limit of the test process (as "ulimit -f" sets it) for the span of a scope, met as
// the program meets it: SIGXFSZ at its default action (as a shell starts the program), then the
// program's own first step of its start (shell/TerminationSignals.h). Both come back as they
// were at the end of the scope.
#pragma once

#include <csignal>

#include <sys/resource.h>

#include "shell/TerminationSignals.h"

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &byDefault, &action_);
        platform::KeepRunningPastFileSizeLimit();
        ::getrlimit(RLIMIT_FSIZE, &limit_);
        rlimit small = limit_;
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &limit_);
        ::sigaction(SIGXFSZ, &action_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool set() const { return set_; }

private:
    rlimit limit_{};
    struct sigaction action_ = {};
    bool set_ = false;
};

}  // namespace testsupport
