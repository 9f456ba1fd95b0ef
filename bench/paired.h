// Paired runs: the program's way and its bare counterpart alternate in one
// process (ABBA order, so neither side always runs on a warmer cache), the
// first pairs are a warm-up and are not counted, and each side is reported
// by its median. One figure per target, with what each side does.
//
// Times are the CPU time of the benchmark's thread (user and system), so
// that other work on a shared machine does not enter the figures; the work
// measured runs on that one thread.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

class Clock {
public:
    Clock() { start(); }
    void start() { start_ = now(); }
    double ms() const { return (now() - start_) / 1e6; }

private:
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    }
    double start_ = 0;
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
    std::function<double()> run;  // one run, its time in ms
};

struct Result {
    double a = 0;
    double b = 0;
    double ratio() const { return b > 0 ? a / b : 0; }
};

inline Result Paired(const Side& a, const Side& b, int warmups, int pairs)
{
    std::vector<double> ta, tb;
    for (int i = 0; i < warmups + pairs; ++i) {
        double x, y;
        if (i % 2 == 0) {
            x = a.run();
            y = b.run();
        } else {
            y = b.run();
            x = a.run();
        }
        if (i >= warmups) {
            ta.push_back(x);
            tb.push_back(y);
        }
    }
    return {Median(ta), Median(tb)};
}

// Prints the target's figure; returns whether the target was met. A target
// of 0 means none is set: the ratio is printed for information.
inline bool Report(const char* title, const Side& a, const Side& b, int warmups, int pairs, double target,
                   const char* unit = "ms")
{
    const Result r = Paired(a, b, warmups, pairs);
    std::printf("%s\n  median of %d paired runs after %d warm-up pairs (thread CPU time)\n", title, pairs, warmups);
    std::printf("  %-8s %10.3f %s  %s\n", a.label, r.a, unit, a.what);
    std::printf("  %-8s %10.3f %s  %s\n", b.label, r.b, unit, b.what);
    if (target <= 0) {
        std::printf("  ratio %.2f (no target set)\n\n", r.ratio());
        std::fflush(stdout);
        return true;
    }
    const bool met = r.ratio() <= target;
    std::printf("  ratio %.2f (target <= %.2f): %s\n\n", r.ratio(), target, met ? "met" : "NOT MET");
    std::fflush(stdout);
    return met;
}

// A one-off cost, printed apart from the paired figures.
inline void OneOff(const char* what, double ms)
{
    std::printf("one-off: %s: %.3f ms\n\n", what, ms);
    std::fflush(stdout);
}

}  // namespace bench
