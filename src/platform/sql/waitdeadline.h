// A deadline on a client's waits for its server. While armed, a wait that
// outlasts it has the connection's socket shut down, so that the call
// blocked on it returns at once with the connection lost, instead of
// waiting for ever for an answer that a dead network or a hung server will
// never send. One watcher thread per deadline, started at the first arming;
// arming and disarming cost a lock and, mostly, no wake-up.
//
// A wait may also have a notice: a wait that outlasts its delay is told,
// once, with notice(true), and its end with notice(false). notice(true) is
// called on the watcher's thread while the waiting thread is still blocked
// in its call (a wait that ends meanwhile waits for the notice to return
// before it disarms), so that the waiting thread and the notice never run
// at once; notice(false) is called by disarm, on the waiting thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace adodb {

class WaitDeadline {
public:
    WaitDeadline() = default;
    ~WaitDeadline();
    WaitDeadline(const WaitDeadline&) = delete;
    WaitDeadline& operator=(const WaitDeadline&) = delete;

    // The notice of the waits armed from now on, given after `delay`; an
    // empty notice gives none.
    void setNotice(std::chrono::milliseconds delay, std::function<void(bool)> notice);
    // Arms the deadline `seconds` from now on the socket `fd` (seconds not
    // above zero: no deadline), and the notice; a negative fd arms nothing.
    void arm(int fd, long seconds);
    // Disarms, ending a notice given; true when the deadline passed and the
    // socket was shut down.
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
    bool hasDeadline_ = false;
    std::chrono::steady_clock::time_point deadline_{};
    std::function<void(bool)> notice_;
    std::chrono::milliseconds noticeDelay_{0};
    bool noticePending_ = false;  // armed with a notice not given yet
    bool noticed_ = false;        // the notice was given for this wait
    std::chrono::steady_clock::time_point noticeAt_{};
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
