#include "platform/sql/waitdeadline.h"

#include <sys/socket.h>

namespace adodb {

WaitDeadline::~WaitDeadline()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void WaitDeadline::arm(int fd, long seconds)
{
    if (fd < 0 || seconds <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        fired_ = false;
        fd_ = fd;
        deadline_ = deadline;
        if (!started_) {
            started_ = true;
            thread_ = std::thread([this] { watch(); });
        }
        // A watcher asleep until a later moment (or for ever) must look again.
        wake = sleepsUntil_ > deadline;
    }
    if (wake)
        wake_.notify_one();
}

bool WaitDeadline::disarm()
{
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
    fd_ = -1;
    const bool fired = fired_;
    fired_ = false;
    return fired;
}

void WaitDeadline::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (!armed_) {
            sleepsUntil_ = std::chrono::steady_clock::time_point::max();
            wake_.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline_) {
            // The call blocked on the socket sees it closed and returns.
            ::shutdown(fd_, SHUT_RDWR);
            fired_ = true;
            armed_ = false;
            continue;
        }
        sleepsUntil_ = deadline_;
        wake_.wait_until(lock, deadline_);
    }
}

}  // namespace adodb
