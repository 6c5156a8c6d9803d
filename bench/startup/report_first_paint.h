#pragma once
// For the start-up helpers: reports, once, the seconds from the moment the
// benchmark started this process (VELLUMO_SPAWNED_AT_NS, CLOCK_MONOTONIC) to
// the end of the first paint of a watched widget, then ends the process.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <time.h>

class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(std::function<bool(QObject*)> watched) : watched_(std::move(watched)) {}

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!reported_ && event->type() == QEvent::Paint && watched_(object)) {
            reported_ = true;
            // After the paint has run and the window's picture is flushed.
            QTimer::singleShot(0, [] { Report(); });
        }
        return false;
    }

private:
    static void Report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char* spawned = std::getenv("VELLUMO_SPAWNED_AT_NS");
        const long long start = spawned ? std::atoll(spawned) : 0;
        const long long end = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        std::printf("%.6f\n", start > 0 ? (end - start) / 1e9 : 0.0);
        std::fflush(stdout);
        std::_Exit(0);
    }

    std::function<bool(QObject*)> watched_;
    bool reported_ = false;
};
