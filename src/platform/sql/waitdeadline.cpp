/*
 * Bounds how long a thread may stay blocked on a socket, and hands a session's turn from one
 * thread to the next. Arming records the moments at which a wait is due its notice, probe,
 * deadline and tick, and starts the watcher thread when first needed. The watcher sleeps until the
 * earliest of its three, acts on it and looks again; ticks are given by the waiting thread itself.
 * Disarming clears that state and reports whether the socket was shut down. One mutex guards all
 * of it, while the turn has a lock of its own.
 */
#include "platform/sql/waitdeadline.h"

#include <sys/socket.h>

namespace adodb {

WaitDeadline::~WaitDeadline()
{
    {
        // Set under the lock, so the watcher cannot test stop_, miss the notification and then
        // sleep for ever. The join comes before the members that watch() uses are destroyed; a
        // deadline that was not armed may have no thread to join.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void WaitDeadline::setNotice(std::chrono::milliseconds delay, std::function<void(bool)> notice)
{
    std::lock_guard<std::mutex> lock(mutex_);
    noticeDelay_ = delay;
    notice_ = std::move(notice);
}

void WaitDeadline::setProbe(std::chrono::milliseconds period, std::function<bool()> probe)
{
    std::lock_guard<std::mutex> lock(mutex_);
    probePeriod_ = period;
    probe_ = std::move(probe);
}

void WaitDeadline::setTick(std::function<void(std::chrono::milliseconds)> tick)
{
    std::lock_guard<std::mutex> lock(mutex_);
    tick_ = std::move(tick);
}

void WaitDeadline::arm(int fd, long seconds)
{
    if (fd < 0)
        return;
    arme(fd, seconds);
}

void WaitDeadline::armNoticeOnly()
{
    arme(-1, 0);
}

void WaitDeadline::arme(int fd, long seconds)
{
    const auto now = std::chrono::steady_clock::now();
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before the early return below, because a wait with only a tick needs no watcher:
        // untilTick() and tic() work from these fields alone.
        ticking_ = static_cast<bool>(tick_);
        ticked_ = false;
        armedAt_ = now;
        nextTick_ = now + noticeDelay_;
        hasDeadline_ = fd >= 0 && seconds > 0;
        noticePending_ = static_cast<bool>(notice_);
        // Without a socket, nothing to shut down and no server to ask about.
        const bool probes = fd >= 0 && static_cast<bool>(probe_) && probePeriod_.count() > 0;
        if (!hasDeadline_ && !noticePending_ && !probes)
            return;
        armed_ = true;
        // Lets the watcher tell this wait from an earlier one whose probe is still running.
        ++wait_;
        fired_ = false;
        noticed_ = false;
        fd_ = fd;
        deadline_ = now + std::chrono::seconds(seconds);
        noticeAt_ = now + noticeDelay_;
        probeAt_ = probes ? now + probePeriod_ : std::chrono::steady_clock::time_point::max();
        if (!started_) {
            started_ = true;
            thread_ = std::thread([this] { watch(); });
        }
        // A watcher asleep until a later moment (or for ever) must look again.
        auto first = probeAt_;
        if (noticePending_ && noticeAt_ < first)
            first = noticeAt_;
        if (hasDeadline_ && deadline_ < first)
            first = deadline_;
        // A watcher due to wake sooner finds the new moments by itself. With 30-second deadlines
        // armed at 0 s and again at 1 s, it sleeps until 30 s, sees 31 s and sleeps on, so no
        // wake-up is spent.
        wake = sleepsUntil_ > first;
    }
    if (wake)
        wake_.notify_one();
}

bool WaitDeadline::disarm()
{
    bool fired = false, noticed = false;
    std::function<void(bool)> notice;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        fd_ = -1;
        probeAt_ = std::chrono::steady_clock::time_point::max();
        fired = fired_;
        fired_ = false;
        // A tick counts as a notice here, so notice(false) follows even when the wait ended
        // without notice(true).
        noticed = noticed_ || ticked_;
        noticed_ = false;
        noticePending_ = false;
        ticking_ = false;
        ticked_ = false;
        if (noticed)
            notice = notice_;
    }
    // Called on a copy after the lock is released, so this call may use the object again.
    if (noticed && notice)
        notice(false);
    return fired;
}

int WaitDeadline::untilTick()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ticking_)
        return -1;
    // Rounded up, so 0.3 ms left gives 1 and not a zero sleep that would come back too early for
    // tic().
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(nextTick_ - std::chrono::steady_clock::now());
    return resta.count() > 0 ? static_cast<int>(resta.count()) : 0;
}

void WaitDeadline::tic()
{
    std::function<void(std::chrono::milliseconds)> tick;
    std::chrono::milliseconds waited{0};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (!ticking_ || now < nextTick_)
            return;
        // Counted from now and not from the missed moment, so a late call gives one tick and no
        // burst to catch up.
        nextTick_ = now + kTickPeriod;
        ticked_ = true;
        tick = tick_;
        waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - armedAt_);
    }
    if (tick)
        tick(waited);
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
        const auto now = std::chrono::steady_clock::now();
        if (noticePending_ && now >= noticeAt_) {
            // Given under the lock: the waiting thread, blocked in its call,
            // cannot disarm (and go on) before the notice has returned.
            noticePending_ = false;
            // The mutex is held during the call, so a notice that calls a locking method of this
            // object here would deadlock.
            noticed_ = true;
            if (notice_)
                notice_(true);
            continue;
        }
        // Shut down under the lock that disarm() takes, so the descriptor is not touched once
        // disarm() has returned. fired_ stays set for disarm() to report.
        if (hasDeadline_ && now >= deadline_) {
            // The call blocked on the socket sees it closed and returns.
            ::shutdown(fd_, SHUT_RDWR);
            fired_ = true;
            armed_ = false;
            continue;
        }
        if (now >= probeAt_) {
            // Asked without the lock: the wait may end meanwhile, and its
            // answer then concerns no one.
            const unsigned long long wait = wait_;
            // Copied, since setProbe() may replace the original while the lock is released.
            const std::function<bool()> probe = probe_;
            probeAt_ = std::chrono::steady_clock::time_point::max();
            lock.unlock();
            const bool answers = !probe || probe();
            lock.lock();
            // armed_ alone is not enough: the thread may have disarmed and armed again meanwhile,
            // and probeAt_ then belongs to the new wait.
            if (!armed_ || wait_ != wait)
                continue;
            if (!answers) {
                ::shutdown(fd_, SHUT_RDWR);
                fired_ = true;
                armed_ = false;
            } else {
                // The period runs from the answer, so a slow probe does not bring the next one
                // closer.
                probeAt_ = std::chrono::steady_clock::now() + probePeriod_;
            }
            continue;
        }
        auto until = probeAt_;
        if (noticePending_ && noticeAt_ < until)
            until = noticeAt_;
        if (hasDeadline_ && deadline_ < until)
            until = deadline_;
        sleepsUntil_ = until;
        if (until == std::chrono::steady_clock::time_point::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, until);
    }
}

bool TurnoDeSesion::toma()
{
    std::unique_lock<std::mutex> lock(mutex_);
    const std::thread::id yo = std::this_thread::get_id();
    // Checked before waiting, because a thread waiting for its own turn would block for ever.
    if (tomado_ && dueno_ == yo)
        return false;
    libre_.wait(lock, [this] { return !tomado_; });
    tomado_ = true;
    dueno_ = yo;
    return true;
}

bool TurnoDeSesion::intenta()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (tomado_)
        return false;
    tomado_ = true;
    dueno_ = std::this_thread::get_id();
    return true;
}

void TurnoDeSesion::suelta()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tomado_ = false;
        dueno_ = std::thread::id();
    }
    // One waiter is enough to wake, as only one can take the turn.
    libre_.notify_one();
}

bool TurnoDeSesion::enUso() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return tomado_;
}

bool TurnoDeSesion::mio() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return tomado_ && dueno_ == std::this_thread::get_id();
}

}  // namespace adodb
