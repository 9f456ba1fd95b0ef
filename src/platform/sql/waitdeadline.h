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
//
// A wait may also have a probe: a wait that outlasts its period has the
// watcher ask, by the probe, whether the server still answers at all (a
// question of its own, not on the waiting connection), and again every
// period while the wait lasts. A server that does not answer the probe is
// a silent network or a stopped server: the socket is shut down as at the
// deadline, long before a generous command time-out would have it. A
// server that answers may keep the wait (a lock another station holds).
//
// A wait may also have a tick: a wait that outlasts the notice's delay has
// the waiting thread itself call tick(waited) about every kTickPeriod while
// it waits, where the wait lets it (see tic); the program shows there that
// it waits. A wait that ticked ends, as one noticed does, with
// notice(false).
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
    // The probe of the waits armed from now on, every `period` of a wait;
    // it returns false when the server did not answer it. An empty probe
    // asks nothing.
    void setProbe(std::chrono::milliseconds period, std::function<bool()> probe);
    // The tick of the waits armed from now on; an empty tick gives none.
    void setTick(std::function<void(std::chrono::milliseconds)> tick);
    static constexpr std::chrono::milliseconds kTickPeriod{100};
    // Arms the deadline `seconds` from now on the socket `fd` (seconds not
    // above zero: no deadline), and the notice; a negative fd arms nothing.
    void arm(int fd, long seconds);
    // Arms a wait that has no socket of this deadline's to watch (an open,
    // a connection of its own): its notice and tick only, until disarm.
    void armNoticeOnly();
    // Disarms, ending a notice given; true when the deadline passed and the
    // socket was shut down.
    bool disarm();
    // For the waiting thread, while it waits: how long it may sleep before
    // its next tic (milliseconds; -1 for ever: no tick to give).
    int untilTick();
    // For the waiting thread, while it waits: the tick, when its moment has
    // come (called on this thread, without any lock held).
    void tic();

private:
    void arme(int fd, long seconds);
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
    std::function<bool()> probe_;
    std::chrono::milliseconds probePeriod_{0};
    std::chrono::steady_clock::time_point probeAt_ = std::chrono::steady_clock::time_point::max();
    unsigned long long wait_ = 0;  // counts the armings: which wait a probe's answer is for
    std::function<void(std::chrono::milliseconds)> tick_;
    bool ticking_ = false;  // a wait is armed with a tick
    bool ticked_ = false;   // the tick was given for this wait
    std::chrono::steady_clock::time_point armedAt_{};
    std::chrono::steady_clock::time_point nextTick_{};
    // What the watcher sleeps until; max() while it waits for an arming.
    std::chrono::steady_clock::time_point sleepsUntil_ = std::chrono::steady_clock::time_point::max();
};

// One command at a time on a client's session. The client library takes a
// command only once every answer of the one before has been read: a command
// sent while another is still running on the same session is refused
// ("another command is already in progress"), and two threads in the library
// at once on one session corrupt it. So each command holds the session's
// turn from its sending to its last answer: a command from another thread
// waits for the turn; one from the thread that holds it (code run while its
// own command waits: a notice, a timer of an event loop) is refused before
// anything is sent, as is a look that must not wait (intenta).
class TurnoDeSesion {
public:
    TurnoDeSesion() = default;
    TurnoDeSesion(const TurnoDeSesion&) = delete;
    TurnoDeSesion& operator=(const TurnoDeSesion&) = delete;

    // Takes the turn, waiting while another thread holds it; false, with
    // nothing taken, when this thread holds it already.
    bool toma();
    // Takes the turn only when no one holds it.
    bool intenta();
    void suelta();
    // Whether a command holds the turn now.
    bool enUso() const;
    // Whether a command of the calling thread holds it.
    bool mio() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable libre_;
    bool tomado_ = false;
    std::thread::id dueno_{};
};

// One call's hold on the session: its turn (see TurnoDeSesion) and the
// deadline armed for its waits, both let go when it goes out of scope.
// False when the turn could not be taken: the call sends nothing.
class ArmedWait {
public:
    ArmedWait(WaitDeadline& d, TurnoDeSesion& t, int fd, long seconds) : d_(d), t_(t), tomado_(t.toma())
    {
        if (tomado_)
            d_.arm(fd, seconds);
    }
    // A wait with no socket to watch: its notice and tick only.
    ArmedWait(WaitDeadline& d, TurnoDeSesion& t) : d_(d), t_(t), tomado_(t.toma())
    {
        if (tomado_)
            d_.armNoticeOnly();
    }
    ~ArmedWait()
    {
        if (!tomado_)
            return;
        d_.disarm();
        t_.suelta();
    }
    ArmedWait(const ArmedWait&) = delete;
    ArmedWait& operator=(const ArmedWait&) = delete;
    explicit operator bool() const { return tomado_; }

private:
    WaitDeadline& d_;
    TurnoDeSesion& t_;
    const bool tomado_;
};

}  // namespace adodb
