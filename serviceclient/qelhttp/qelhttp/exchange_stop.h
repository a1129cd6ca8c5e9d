// The stop of one exchange: the one record that it was cancelled. Whoever starts the exchange
// makes it (a client at its busy mark); it is requested from any thread, before the send or
// while the exchange runs, and never cleared: a new exchange gets a new stop. The exchange's
// calls are awaited on it, so a request wakes them at once.
//
// Not std::stop_source: a wait that wakes on one needs a std::stop_callback, and with the
// Windows build's standard library (no futex) removing a callback while another thread runs it
// can wait for good.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qelhttp {

class ExchangeStop {
public:
    using Lock = std::unique_lock<std::mutex>;

    void Request() {
        {
            Lock lock(mutex_);
            requested_ = true;
        }
        changed_.notify_all();
    }
    bool Requested() {
        Lock lock(mutex_);
        return requested_;
    }

    // The lock that the exchange's waits and what they wait for are kept under.
    Lock Hold() { return Lock(mutex_); }
    // Under Hold's lock: waits until done(), the stop or the time is up; true when stopped.
    template <typename Done>
    bool WaitFor(Lock& lock, std::chrono::steady_clock::duration left, Done done) {
        changed_.wait_for(lock, left, [&] { return requested_ || done(); });
        return requested_;
    }
    // After what a wait waits for changed under Hold's lock.
    void Wake() { changed_.notify_all(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
};

} // namespace qelhttp
