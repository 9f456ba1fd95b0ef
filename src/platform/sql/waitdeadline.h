// A deadline on a client's waits for its server. While armed, a wait that
// outlasts it has the connection's socket shut down, so that the call
// blocked on it returns at once with the connection lost, instead of
// waiting for ever for an answer that a dead network or a hung server will
// never send. One watcher thread per deadline, started at the first arming;
// arming and disarming cost a lock and, mostly, no wake-up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace adodb {

class WaitDeadline {
public:
    WaitDeadline() = default;
    ~WaitDeadline();
    WaitDeadline(const WaitDeadline&) = delete;
    WaitDeadline& operator=(const WaitDeadline&) = delete;

    // Arms the deadline `seconds` from now on the socket `fd`; a negative
    // fd or seconds not above zero arm nothing.
    void arm(int fd, long seconds);
    // Disarms; true when the deadline passed and the socket was shut down.
    bool disarm();

private:
    void watch();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool started_ = false;
    bool stop_ = false;
    bool armed_ = false;
    bool fired_ = false;
    int fd_ = -1;
    std::chrono::steady_clock::time_point deadline_{};
    // What the watcher sleeps until; max() while it waits for an arming.
    std::chrono::steady_clock::time_point sleepsUntil_ = std::chrono::steady_clock::time_point::max();
};

// Arms a deadline for one call, disarmed when it goes out of scope.
class ArmedWait {
public:
    ArmedWait(WaitDeadline& d, int fd, long seconds) : d_(d) { d_.arm(fd, seconds); }
    ~ArmedWait() { d_.disarm(); }
    ArmedWait(const ArmedWait&) = delete;
    ArmedWait& operator=(const ArmedWait&) = delete;

private:
    WaitDeadline& d_;
};

}  // namespace adodb
