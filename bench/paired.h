// Paired runs: the program's way and its bare counterpart alternate in one
// process (ABBA order, so neither side always runs on a warmer cache), the
// first pairs are a warm-up and are not counted, and each side is reported
// by its median. One figure per target, with what each side does.
//
// Each side tells what its last run did (rows written per table, rows read,
// a result), read after every run outside its clock; a benchmark whose two
// sides did not do the same work in every pair, or that does not tell it,
// reports itself invalid instead of a ratio.
//
// Every run is timed twice over the same interval: the CPU time of the
// benchmark's thread (user and system), which other work on a shared machine
// hardly moves, and the wall time, which is what the operator waits for: a
// commit's flush to disk, a server's work. A target is judged on the wall
// time where the work writes or waits on a server, on the thread's CPU time
// where it only computes on this thread.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One run's figures, in milliseconds.
struct Tiempo {
    double cpu = 0;
    double pared = 0;
};

class Clock {
public:
    Clock() { start(); }
    void start()
    {
        cpu_ = Ahora(CLOCK_THREAD_CPUTIME_ID);
        pared_ = Ahora(CLOCK_MONOTONIC);
    }
    Tiempo ms() const { return {(Ahora(CLOCK_THREAD_CPUTIME_ID) - cpu_) / 1e6, (Ahora(CLOCK_MONOTONIC) - pared_) / 1e6}; }

private:
    static double Ahora(clockid_t reloj)
    {
        timespec t{};
        clock_gettime(reloj, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    }
    double cpu_ = 0;
    double pared_ = 0;
};

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Side {
    const char* label;  // "program" / "bare" / ...
    const char* what;   // what this side does
    std::function<Tiempo()> run;  // one run, its times
    // What the last run did, to be compared with the other side's.
    std::function<std::string()> work;
};

// What the last run of a side did, where the side's run writes it itself
// (Obra(0) one side, Obra(1) the other), and the side's reader of it.
inline std::string& Obra(int lado)
{
    static std::string obras[2];
    return obras[lado];
}
inline std::function<std::string()> ObraDe(int lado)
{
    return [lado] { return Obra(lado); };
}

// The medians of each side, by clock; invalid when the sides did not do the
// same work.
struct Result {
    Tiempo a, b;
    bool valid = true;
    std::string workA, workB;  // the last pair's work (the first that differed), or why it is unknown
    double ratioCpu() const { return b.cpu > 0 ? a.cpu / b.cpu : 0; }
    double ratioPared() const { return b.pared > 0 ? a.pared / b.pared : 0; }
};

inline Result Paired(const Side& a, const Side& b, int warmups, int pairs)
{
    std::vector<double> ca, cb, pa, pb;
    Result r;
    if (!a.work || !b.work) {
        r.valid = false;
        r.workA = a.work ? "told" : "not told";
        r.workB = b.work ? "told" : "not told";
    }
    for (int i = 0; i < warmups + pairs && r.valid; ++i) {
        Tiempo x, y;
        std::string wx, wy;
        if (i % 2 == 0) {
            x = a.run();
            wx = a.work();
            y = b.run();
            wy = b.work();
        } else {
            y = b.run();
            wy = b.work();
            x = a.run();
            wx = a.work();
        }
        r.workA = wx;
        r.workB = wy;
        r.valid = wx == wy;
        if (i >= warmups) {
            ca.push_back(x.cpu);
            cb.push_back(y.cpu);
            pa.push_back(x.pared);
            pb.push_back(y.pared);
        }
    }
    r.a = {Median(ca), Median(pa)};
    r.b = {Median(cb), Median(pb)};
    return r;
}

// Which clock judges a target.
enum class Juzga { Cpu, Pared };

// Prints the figures of both clocks; returns whether the target was met on
// the clock that judges it.
inline bool Report(const char* title, const Side& a, const Side& b, int warmups, int pairs, double target,
                   Juzga juzga = Juzga::Cpu)
{
    const Result r = Paired(a, b, warmups, pairs);
    if (!r.valid) {
        std::printf("%s\n  INVALID: the two sides did not do the same work, no ratio\n  %-8s %s\n  %-8s %s\n\n", title,
                    a.label, r.workA.c_str(), b.label, r.workB.c_str());
        std::fflush(stdout);
        return false;
    }
    std::printf("%s\n  median of %d paired runs after %d warm-up pairs; target judged on %s\n", title, pairs, warmups,
                juzga == Juzga::Pared ? "wall time" : "thread CPU time");
    std::printf("  same work on both sides in every pair: %s\n", r.workA.c_str());
    std::printf("  %-8s %10s %10s\n", "", "wall ms", "cpu ms");
    std::printf("  %-8s %10.3f %10.3f  %s\n", a.label, r.a.pared, r.a.cpu, a.what);
    std::printf("  %-8s %10.3f %10.3f  %s\n", b.label, r.b.pared, r.b.cpu, b.what);
    const double ratio = juzga == Juzga::Pared ? r.ratioPared() : r.ratioCpu();
    const bool met = ratio <= target;
    std::printf("  ratio wall %.2f, cpu %.2f (target <= %.2f on %s): %s\n\n", r.ratioPared(), r.ratioCpu(), target,
                juzga == Juzga::Pared ? "wall" : "cpu", met ? "met" : "NOT MET");
    std::fflush(stdout);
    return met;
}

// A one-off cost, printed apart from the paired figures.
inline void OneOff(const char* what, Tiempo t)
{
    std::printf("one-off: %s: %.3f ms wall, %.3f ms cpu\n\n", what, t.pared, t.cpu);
    std::fflush(stdout);
}

}  // namespace bench
