#pragma once

#include <csignal>
#include <sys/resource.h>

// Limits the size of files this process writes, for as long as it lives: a write past the limit
// fails with EFBIG (the signal that would end the process is ignored meanwhile), as on a full disk.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t aBytes)
    {
        fPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &fPrevious);
        rlimit limit = fPrevious;
        limit.rlim_cur = aBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fPrevious);
        std::signal(SIGXFSZ, fPreviousHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit fPrevious {};
    void (*fPreviousHandler)(int) = SIG_DFL;
};
