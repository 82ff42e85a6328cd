#pragma once

// Ends the test process with a failure when the code under test does not return within
// the time given, saying what it was doing, instead of letting the whole suite hang.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] { watch(limit); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // What is about to be called: the last of these is told if it hangs.
    void doing(const std::string &what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_doing = what;
    }

private:
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        std::fprintf(stderr, "FAIL!  : no answer within %lld s from %s\n", static_cast<long long>(limit.count()), m_doing.c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::string m_doing;
    std::thread m_thread; // last: it starts once the rest is in place
};
