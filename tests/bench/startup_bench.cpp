// Times programs from exec to their first mapped window under the X server in DISPLAY,
// alternating between them, and reads each one's peak memory once its window is up.
//
//   startup_bench RUNS PROGRAM BASELINE
//
// Prints the median start-up time and peak memory of each, and the median of the paired
// ratios PROGRAM / BASELINE.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Sample {
    double milliseconds = 0;
    long peakKiB = 0;
};

long peakMemoryKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

Sample startOnce(xcb_connection_t *x, const char *program)
{
    using clock = std::chrono::steady_clock;
    pid_t pid;
    char *argv[] = {const_cast<char *>(program), nullptr};
    const auto start = clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(2);
    }
    Sample sample;
    for (;;) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(x), &std::free);
        if (!event) {
            std::fprintf(stderr, "lost the X server\n");
            std::exit(2);
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
            break;
    }
    sample.milliseconds = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    // Let it paint and settle before reading its peak memory.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sample.peakKiB = peakMemoryKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Drop the unmap and destroy events of the window just closed.
    while (auto *rest = xcb_poll_for_event(x))
        std::free(rest);
    return sample;
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM BASELINE\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    startOnce(x, argv[2]); // warm the caches for both
    startOnce(x, argv[3]);
    std::vector<double> ours, bare, ratios;
    std::vector<long> oursKiB, bareKiB;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so that neither always runs on the other's heels.
        const bool oursFirst = i % 2 == 0;
        Sample a, b;
        if (oursFirst) {
            a = startOnce(x, argv[2]);
            b = startOnce(x, argv[3]);
        } else {
            b = startOnce(x, argv[3]);
            a = startOnce(x, argv[2]);
        }
        ours.push_back(a.milliseconds);
        bare.push_back(b.milliseconds);
        ratios.push_back(a.milliseconds / b.milliseconds);
        oursKiB.push_back(a.peakKiB);
        bareKiB.push_back(b.peakKiB);
    }
    std::printf("start-up to first mapped window, %d runs each:\n", runs);
    std::printf("  program   median %7.1f ms   peak memory median %6ld KiB\n", median(ours), median(oursKiB));
    std::printf("  baseline  median %7.1f ms   peak memory median %6ld KiB\n", median(bare), median(bareKiB));
    std::printf("  median of paired ratios program/baseline: %.3f\n", median(ratios));
    std::printf("  peak memory ratio program/baseline: %.3f\n", double(median(oursKiB)) / double(median(bareKiB)));
    xcb_disconnect(x);
    return 0;
}
