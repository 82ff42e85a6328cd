// Times programs under the X server in DISPLAY from exec to their window being mapped and to
// their first complete frame: the last drawing on the screen (seen through XDamage on the root
// window) before 250 ms without any, not counting the text caret's blink. Peak memory (VmHWM)
// is read at that point.
//
//   startup_bench PAIRS PROGRAM BASELINE [CSV]   pairs run back to back, alternating which is first
//   startup_bench --trace PROGRAM                every map and damage event of one start
//
// Prints the medians of each and the median of the paired ratios PROGRAM / BASELINE with a
// bootstrap 90% interval.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Stillness = std::chrono::milliseconds(250);
// Limits just the wait for the first counted drawing; after that Stillness decides.
constexpr auto GiveUp = std::chrono::seconds(30);

// Times run from just before the spawn. peakMiB is -1 if the process status had no VmHWM line.
struct Sample {
    double mappedMs = 0;
    double paintedMs = 0;
    double peakMiB = 0;
};

struct Display {
    xcb_connection_t *x = nullptr;
    uint8_t damageEvent = 0;
};

double msSince(Clock::time_point start, Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - start).count();
}

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "startup_bench: %s\n", what);
    std::exit(2);
}

// Subscribes to the maps and damage of the whole screen, so a program can be timed without its
// cooperation.
Display openDisplay()
{
    Display d;
    d.x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d.x))
        die("cannot open the X display");
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(d.x, &xcb_damage_id);
    if (!damage || !damage->present)
        die("the X server has no DAMAGE extension");
    // The server hands out extension event numbers at run time, so this one is computed per
    // connection.
    d.damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // DAMAGE expects a client to announce its version before other requests. Waiting for the reply
    // completes that; its content is not used.
    free(xcb_damage_query_version_reply(d.x, xcb_damage_query_version(d.x, 1, 1), nullptr));

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(d.x)).data->root;
    // On the root window this mask reports maps of its direct children, that is, top-level
    // windows.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d.x, root, XCB_CW_EVENT_MASK, &mask);
    // Raw rectangles report each drawing. The other levels hold back reports until the damage is
    // subtracted, which this code does not do.
    xcb_damage_create(d.x, xcb_generate_id(d.x), root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Requests sit in a client buffer until flushed; without this a program could start before the
    // subscription reaches the server.
    xcb_flush(d.x);
    return d;
}

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// The next event, or none once `deadline` has passed.
Event nextEvent(const Display &d, Clock::time_point deadline)
{
    for (;;) {
        // Polled before the deadline is looked at, so an event already queued is returned even
        // when time is up.
        if (xcb_generic_event_t *e = xcb_poll_for_event(d.x))
            return Event(e, &std::free);
        if (xcb_connection_has_error(d.x))
            die("lost the X server");
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Event(nullptr, &std::free);
        pollfd fd{xcb_get_file_descriptor(d.x), POLLIN, 0};
        // The cast above dropped the fraction of a millisecond, and the extra one makes up for it:
        // with 3.7 ms left, left is 3 and the wait is at most 4 ms.
        poll(&fd, 1, int(left) + 1);
    }
}

// A line edit's caret, blinking: Qt redraws a box of a few pixels around it (10 x 14 here).
bool isCaretBlink(const xcb_damage_notify_event_t &e)
{
    // Both limits must hold: 10 x 14 counts as a caret, 10 x 30 as drawing.
    return e.area.width <= 12 && e.area.height <= 24;
}

// The kernel gives the figure in kB, so 51200 becomes 50 MiB. The process must still be running,
// since one that has exited has no memory lines in its status.
double peakMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

// Waits until the screen has been still for `quiet`, dropping what comes meanwhile.
void drain(const Display &d, std::chrono::milliseconds quiet)
{
    // Each event starts the quiet span afresh.
    while (nextEvent(d, Clock::now() + quiet)) {}
}

// Runs the program once and follows events until the screen is still, then stops it. With trace
// set, the first map and each damage event are printed as they arrive.
Sample startOnce(const Display &d, const char *program, bool trace)
{
    // Lets the repainting left by the previous program's closing window pass, so that it is not
    // taken for this one's.
    drain(d, std::chrono::milliseconds(60));
    pid_t pid;
    char *argv[] = {const_cast<char *>(program), nullptr};
    // Taken before the spawn, so creating the process is part of the measured time.
    const auto start = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        std::exit(2);
    }
    Sample sample;
    bool mapped = false;
    auto lastDrawing = start;
    bool drawn = false;
    for (;;) {
        // Once something is drawn the deadline follows the last drawing: one at 180 ms ends the
        // wait at 430 ms unless another comes. Caret blinks leave lastDrawing alone, so they
        // cannot prolong it.
        const auto deadline = drawn ? lastDrawing + Stillness : start + GiveUp;
        Event event = nextEvent(d, deadline);
        const auto now = Clock::now();
        if (!event) {
            if (!drawn)
                die("the program drew nothing in time");
            break;
        }
        // The top bit only marks events sent by another client; the type is in the lower seven.
        const int type = event->response_type & 0x7F;
        // Later maps, such as those of further windows, do not move the time.
        if (type == XCB_MAP_NOTIFY && !mapped) {
            mapped = true;
            sample.mappedMs = msSince(start, now);
            if (trace)
                std::printf("%8.2f ms  map\n", sample.mappedMs);
        } else if (type == d.damageEvent) {
            const auto &damage = *reinterpret_cast<const xcb_damage_notify_event_t *>(event.get());
            const bool caret = isCaretBlink(damage);
            if (trace)
                std::printf("%8.2f ms  damage %dx%d+%d+%d%s\n", msSince(start, now), damage.area.width, damage.area.height, damage.area.x,
                            damage.area.y, caret ? "  (caret)" : "");
            // Damage before the first map cannot be the new window's content, so it neither counts
            // as drawing nor starts the stillness wait.
            if (mapped && !caret) {
                drawn = true;
                lastDrawing = now;
            }
        }
    }
    // Measured to the last drawing, so the 250 ms of waiting is not included.
    sample.paintedMs = msSince(start, lastDrawing);
    // Must come before the kill, while the process still has its memory.
    sample.peakMiB = peakMiB(pid);
    kill(pid, SIGTERM);
    // Waits for the exit, so that two programs never run side by side and no zombie is left.
    waitpid(pid, nullptr, 0);
    return sample;
}

// Works on its own copy, so the caller's order, which pairs the samples, is kept. values must not
// be empty. An even count averages the middle two: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Interval {
    double low, high;
};

// Percentile bootstrap of the median, 10000 resamples, a fixed seed so reruns agree.
Interval bootstrapMedian(const std::vector<double> &values)
{
    std::mt19937_64 random(20261220);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::vector<double> medians, resample(values.size());
    for (int i = 0; i < 10000; ++i) {
        // Draws with replacement, so a value may appear several times or not at all.
        for (double &v : resample)
            v = values[pick(random)];
        medians.push_back(median(resample));
    }
    std::sort(medians.begin(), medians.end());
    // With 10000 medians these are entries 500 and 9500, which leaves about 5% outside at each
    // end.
    return {medians[medians.size() * 5 / 100], medians[medians.size() * 95 / 100]};
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// ours[i] and bare[i] must come from the same pair, so that slow drift of the machine largely
// cancels in their ratio. The median of ratios is not the ratio of medians: 100, 300, 90 against
// 50, 100, 90 gives 2, while the medians 100 and 90 would give 1.11.
void report(const char *what, const std::vector<double> &ours, const std::vector<double> &bare, const char *unit)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(ours[i] / bare[i]);
    const Interval interval = bootstrapMedian(ratios);
    std::printf("  %-32s %8.1f %-3s %8.1f %-3s  %.3f (%.3f-%.3f)\n", what, median(ours), unit, median(bare), unit, median(ratios),
                interval.low, interval.high);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--trace") == 0) {
        const Display d = openDisplay();
        const Sample s = startOnce(d, argv[2], true);
        std::printf("mapped %.2f ms, first complete frame %.2f ms, peak memory %.1f MiB\n", s.mappedMs, s.paintedMs, s.peakMiB);
        return 0;
    }
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s PAIRS PROGRAM BASELINE [CSV]\n       %s --trace PROGRAM\n", argv[0], argv[0]);
        return 2;
    }
    // atoi gives 0 for text that is no number, which the next check turns away. That check also
    // keeps the vectors from being empty, as the medians need.
    const int pairs = std::atoi(argv[1]);
    if (pairs < 1)
        die("PAIRS must be at least 1");
    const Display d = openDisplay();
    const std::string loadBefore = loadAverage();

    // The results of these two runs are dropped.
    startOnce(d, argv[2], false); // warm the caches for both
    startOnce(d, argv[3], false);
    std::vector<Sample> ours, bare;
    for (int i = 0; i < pairs; ++i) {
        // Alternate which goes first, so that neither always runs on the other's heels.
        if (i % 2 == 0) {
            ours.push_back(startOnce(d, argv[2], false));
            bare.push_back(startOnce(d, argv[3], false));
        } else {
            bare.push_back(startOnce(d, argv[3], false));
            ours.push_back(startOnce(d, argv[2], false));
        }
    }
    // Rows keep the order of the pairs, so the ratios can be worked out again from the file.
    if (argc == 5) {
        std::ofstream csv(argv[4]);
        csv << "pair,program_mapped_ms,program_painted_ms,program_peak_mib,baseline_mapped_ms,baseline_painted_ms,baseline_peak_mib\n";
        for (int i = 0; i < pairs; ++i)
            csv << i << ',' << ours[i].mappedMs << ',' << ours[i].paintedMs << ',' << ours[i].peakMiB << ',' << bare[i].mappedMs << ','
                << bare[i].paintedMs << ',' << bare[i].peakMiB << '\n';
    }

    auto column = [](const std::vector<Sample> &samples, double Sample::*field) {
        std::vector<double> values;
        for (const Sample &s : samples)
            values.push_back(s.*field);
        return values;
    };
    // The second load average is read here, after the last run.
    std::printf("start-up, %d adjacent pairs (load average before: %s, after: %s):\n", pairs, loadBefore.c_str(), loadAverage().c_str());
    std::printf("  %-32s %12s %12s  %s\n", "median", "program", "baseline", "paired ratio (90% interval)");
    report("exec -> window mapped", column(ours, &Sample::mappedMs), column(bare, &Sample::mappedMs), "ms");
    report("exec -> first complete frame", column(ours, &Sample::paintedMs), column(bare, &Sample::paintedMs), "ms");
    report("peak memory (VmHWM)", column(ours, &Sample::peakMiB), column(bare, &Sample::peakMiB), "MiB");
    xcb_disconnect(d.x);
    return 0;
}
