// SPDX-License-Identifier: GPL-3.0-or-later
// keldar_bench: runs the real panel against the in-process simulated radio, with
// the real SDL window and sound, and prints one line per figure beside its limit.
// scripts/bench runs it; it is no test and never fails on a figure.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench/sim_ports.h"
#include "keys/events.h"
#include "panel/panel.h"
#include "platform/clock_system.h"
#include "platform/files_std.h"
#include "platform/screen_sdl.h"
#include "platform/sound_sdl.h"
#include "speech/numbers.h"
#include "speech/say.h"

namespace {

using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kShortToneMs = 20;
constexpr int kSentenceToneMs = 150;
constexpr int kSentenceRepeats = 5;
constexpr int kSentenceWords = 7;  // "1", "4", "point", "0", "7", "4", "mhz"
constexpr int kPresses = 1000;
constexpr int kUnassignedLetter = 'J';

// --- recordings ----------------------------------------------------------

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    // The lowest byte goes first whatever the machine's own order: 22050, which is 0x5622, is
    // written as 22 56 00 00.
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A square wave never touches zero, so every silent frame in the audio output is a gap.
void WriteWav(const fs::path& file, int ms, bool silent, int rate = kRate, int channels = kChannels) {
    // Multiplied in 64 bits because 85000 ms at 44100 Hz would be 3748500000, past a 32-bit int. A
    // 20 ms tone has 882 frames.
    const std::uint32_t frames = static_cast<std::uint32_t>(static_cast<std::int64_t>(rate) * ms / 1000);
    const std::uint32_t dataBytes = frames * channels * 2;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. The format
    // fields below must keep their order: PCM, channels, frames per second, bytes per second,
    // bytes per frame, bits per sample.
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * channels * 2, 4);
    PutLe(out, channels * 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const std::int16_t level = silent ? 0 : ((f / 50) % 2 ? 6000 : -6000);
        for (int c = 0; c < channels; ++c) PutLe(out, static_cast<std::uint16_t>(level), 2);
    }
}

const std::vector<std::string> kWords = {
    "keldar", "point", "connected", "preamp", "on", "off", "mhz", "khz", "hz", "nc", "quit",
    "lsb", "usb", "cw", "am", "fm", "nar", "c4fm", "s", "ok", "invalid", "tx",
};
// What make-recordings makes, and what the sound device is opened at.
constexpr int kRecordingRate = 22050;
constexpr int kRecordingChannels = 1;
constexpr int kHelpMs = 85000;  // as long as the real help text

// Runs twice on the same folder: with 20 ms words before the panel starts, and with 150 ms ones
// over them before the sentence is measured. The silent delay.wav and the long help.wav keep their
// lengths whatever ms is.
void WriteRecordings(const fs::path& wave, int ms) {
    fs::create_directories(wave);
    for (const auto& word : kWords) WriteWav(wave / (word + ".wav"), ms, false);
    for (int d = 0; d <= 9; ++d) WriteWav(wave / (std::to_string(d) + ".wav"), ms, false);
    WriteWav(wave / "delay.wav", 60, true);
    WriteWav(wave / "help.wav", kHelpMs, false, kRecordingRate, kRecordingChannels);
}

void WriteConfiguration(const fs::path& folder) {
    std::ofstream cfg(folder / "keldar.cfg", std::ios::binary);
    // Power control is off, so no PS1 and its pauses hold up connecting, and tracing is off, so
    // InitPanel does not start a trace during the measurements.
    for (const char* line : {"com=3", "speed=38400", "power=100", "metr1", "tune1", "bandcov=7", "powerct0",
                             "dcs=1", "10m=  -100", "6m=  +500", "2m=  -600", "70cm= +5000", "relay=0",
                             "trace=0"})
        cfg << line << "\r\n";
}

// --- measuring -------------------------------------------------------------

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    // User and system time of the whole process, so the audio thread and the simulated radio are
    // charged to the panel too.
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

double PeakRssMegabytes() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so the figure
    // covers everything done before the call.
    return static_cast<double>(use.ru_maxrss) / 1024.0;
}

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    // Nearest rank, without interpolation: of 1000 values 0.99 picks the 990th, index 989, while
    // of 50 it picks the 50th, which is simply the largest. q has to be above 0 for the rank to
    // exist.
    const auto index = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

void Figure(const char* name, double value, const char* unit, double limit) {
    // An empty set of values arrives here as NAN from Quantile and prints as none. A ratio above 1
    // is past the limit but changes nothing in the exit status.
    if (std::isnan(value)) {
        std::printf("%-46s %10s %-12s limit %8.2f   ratio    -\n", name, "none", unit, limit);
        return;
    }
    std::printf("%-46s %10.4f %-12s limit %8.2f   ratio %5.2f\n", name, value, unit, limit, value / limit);
}

// The panel's sound, with the moment of every recording handed to the device noted.
class TimedSound : public Sound {
public:
    explicit TimedSound(Sound& sound) : sound_(sound) {}
    int Queue(const std::string& path) override {
        const int length = sound_.Queue(path);
        // Taken after the device's own Queue has returned, so its cost is in the latency; later
        // recordings leave the moment alone until Mark clears it.
        if (!firstQueued_) firstQueued_ = Steady::now();
        return length;
    }
    void Cut() override { sound_.Cut(); }
    void Rest() override { sound_.Rest(); }
    std::string DeviceFailure() override { return sound_.DeviceFailure(); }
    void Mark() { firstQueued_.reset(); }
    std::optional<Steady::time_point> FirstQueued() const { return firstQueued_; }

private:
    // Not owned. MeasureSentenceGap destroys the SdlSound behind it, and from then on this wrapper
    // must not be called; the panel is given the new sound instead.
    Sound& sound_;
    std::optional<Steady::time_point> firstQueued_;
};

// --- the panel ---------------------------------------------------------------

void RunLoopFor(Panel& p, Screen&, Steady::duration length) {
    const auto end = Steady::now() + length;
    // The time is looked at once per turn of the loop, so a run can overshoot by the last wait,
    // and it ends early if runFlag is cleared.
    RunEventLoopWhile(p, [&] { return Steady::now() < end; });
}

bool Connect(Panel& p, Screen& screen) {
    if (!StartPanel(p)) return false;
    // RunEventLoopWhile takes runFlag as it finds it; left false, this loop and the later
    // RunLoopFor calls would return at once.
    p.runFlag = true;
    const auto end = Steady::now() + std::chrono::seconds(10);
    RunEventLoopWhile(p, [&] { return p.link.linkPhase != LinkPhase::Connected && Steady::now() < end; });
    RunLoopFor(p, screen, std::chrono::seconds(1));  // the first displays after connecting
    return p.link.linkPhase == LinkPhase::Connected;
}

bool IsPollQuery(const std::string& bytes) {
    // Other CAT commands are left out: one falling between two polls would split an interval and
    // look like a deviation.
    return bytes == "FA;" || bytes == "SM0;" || bytes == "RM6;" || bytes == "RM4;";
}

void MeasureIdleAndPoll(Panel& p, Screen& screen, SimulatedRadioPorts& ports, int seconds) {
    ports.StartNoting();
    std::vector<double> cpuWindows;
    for (int done = 0; done < seconds; done += 10) {
        const double cpu = CpuSeconds();
        const auto start = Steady::now();
        // The last window takes what is left, 5 s of 65, and the division by the time really
        // elapsed keeps it comparable. 30 ms of CPU time in 10 s is 0.3 %, the limit.
        RunLoopFor(p, screen, std::chrono::seconds(std::min(10, seconds - done)));
        cpuWindows.push_back(100.0 * (CpuSeconds() - cpu) / (Ms(Steady::now() - start) / 1000.0));
    }
    ports.StopNoting();
    std::vector<Steady::time_point> queries;
    for (const auto& write : ports.Writes())
        if (IsPollQuery(write.bytes)) queries.push_back(write.at);
    std::vector<double> deviations;
    double shortest = NAN, longest = NAN;
    for (std::size_t i = 1; i < queries.size(); ++i) {
        const double interval = Ms(queries[i] - queries[i - 1]);
        deviations.push_back(std::fabs(interval - 100.0));
        // The NAN start needs its own test: a comparison with NAN is false, so std::min would keep
        // NAN for good.
        shortest = std::isnan(shortest) ? interval : std::min(shortest, interval);
        longest = std::isnan(longest) ? interval : std::max(longest, interval);
    }
    // The median of the windows, so that one disturbed by another program on the
    // machine does not decide the figure.
    Figure("idle CPU, connected (10 s windows, median)", Quantile(cpuWindows, 0.5), "% of a core", 0.3);
    Figure("idle CPU, connected (10 s windows, highest)", Quantile(cpuWindows, 1.0), "% of a core", 0.3);
    std::printf("%-46s %10zu queries over %d s, shortest %.1f ms, longest %.1f ms\n", "poll intervals",
                queries.size(), seconds, shortest, longest);
    Figure("poll spread around 100 ms (p99 |deviation|)", Quantile(deviations, 0.99), "ms", 5.0);
    Figure("poll spread around 100 ms (max |deviation|)", Quantile(deviations, 1.0), "ms", 5.0);
}

void MeasureKeyToWire(Panel& p, SimulatedRadioPorts& ports) {
    std::vector<double> latencies, handled;
    std::string firstBytes;
    for (int i = 0; i < kPresses; ++i) {
        // The first write noted has to belong to this press, so noting starts anew each time and
        // stops before the key-up, whose own writes must not count.
        ports.StartNoting();
        const auto pressed = Steady::now();
        OnWindowEvent(p, {EventKind::KeyDown, kUnassignedLetter});
        handled.push_back(Ms(Steady::now() - pressed));
        ports.StopNoting();
        OnWindowEvent(p, {EventKind::KeyUp, kUnassignedLetter});
        // A press that wrote nothing still counts in handled. If none wrote, latencies stays empty
        // and its two figures print as none.
        if (ports.Writes().empty()) continue;
        latencies.push_back(Ms(ports.Writes().front().at - pressed));
        if (firstBytes.empty()) firstBytes = ports.Writes().front().bytes;
    }
    std::printf("%-46s %10zu of %d presses of J wrote CAT bytes (first: \"%s\")\n", "key-to-wire",
                latencies.size(), kPresses, firstBytes.c_str());
    Figure("key-to-wire, median", Quantile(latencies, 0.5), "ms", 2.0);
    Figure("key-to-wire, p99", Quantile(latencies, 0.99), "ms", 2.0);
    // The whole handling of the key bounds its key-to-wire time, bytes written or not.
    Figure("key handled (key-down to return), median", Quantile(handled, 0.5), "ms", 2.0);
    Figure("key handled (key-down to return), p99", Quantile(handled, 0.99), "ms", 2.0);
}

// From a key to its first recording handed to the sound device, with the device
// woken from its rest first when `resting`; and for Space, from the key to TX on the wire.
void MeasureKeyToSound(Panel& p, TimedSound& sound, SimulatedRadioPorts& ports) {
    struct Key { const char* name; int code; bool resting; };
    for (const Key key : {Key{"F", 'F', false}, Key{"F, device resting", 'F', true}, Key{"H (help)", 'H', false},
                          Key{"H, device resting", 'H', true}, Key{"Space", vk::Space, false}}) {
        std::vector<double> toSound, toWire;
        for (int i = 0; i < 50; ++i) {
            if (key.resting) {
                // Both are needed: the device is put to rest, and the panel's own note of it is
                // set, since this call does not go through the panel's speech code.
                p.io.sound->Rest();
                p.speech.voiceResting = true;
            }
            sound.Mark();
            ports.StartNoting();
            const auto pressed = Steady::now();
            OnWindowEvent(p, {EventKind::KeyDown, key.code});
            ports.StopNoting();
            if (sound.FirstQueued()) toSound.push_back(Ms(*sound.FirstQueued() - pressed));
            for (const auto& write : ports.Writes())
                if (write.bytes.rfind("TX", 0) == 0) {
                    toWire.push_back(Ms(write.at - pressed));
                    break;
                }
            OnWindowEvent(p, {EventKind::KeyUp, key.code});
            // 60 ms is more than one 50 ms tick, so polls and answers get their turn here, outside
            // the timed part.
            RunLoopFor(p, *p.io.screen, std::chrono::milliseconds(60));
        }
        const std::string name = std::string("key to first recording queued, ") + key.name;
        Figure((name + ", p99").c_str(), Quantile(toSound, 0.99), "ms", 20.0);
        if (!toWire.empty()) Figure("key to TX command on the wire, Space, p99", Quantile(toWire, 0.99), "ms", 20.0);
    }
    CutSpeech(p);
    std::printf("%-46s %10.1f ms (device buffer of 256 frames at 22050 Hz)\n", "then sounding after at most", 256 * 1000.0 / 22050);
}

// --- the sentence gap ---------------------------------------------------------

// Silent stretches between the first and the last sound of the output, in ms.
std::vector<double> SilentRuns(const fs::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t frameBytes = kRecordingChannels * 2;
    // The division drops an incomplete last frame. A frame here is one 16-bit sample, two bytes,
    // and is silent only when both are zero.
    std::vector<bool> silent(bytes.size() / frameBytes);
    for (std::size_t f = 0; f < silent.size(); ++f)
        silent[f] = std::all_of(bytes.begin() + f * frameBytes, bytes.begin() + (f + 1) * frameBytes,
                                [](char b) { return b == 0; });
    auto first = std::find(silent.begin(), silent.end(), false);
    // base() of the reverse iterator is one past the last sounding frame. With no sound at all
    // first is end() and last is begin(), and the loop does not run.
    auto last = std::find(silent.rbegin(), silent.rend(), false).base();
    std::vector<double> runs;
    std::size_t run = 0;
    for (auto f = first; f < last; ++f) {
        if (*f) {
            ++run;
        } else if (run > 0) {
            // A run is closed by the sound after it; the last frame looked at always sounds, so
            // none is left open. 441 silent frames are 20 ms.
            runs.push_back(1000.0 * static_cast<double>(run) / kRecordingRate);
            run = 0;
        }
    }
    return runs;
}

// SDL picks its audio driver when the audio subsystem starts, so the panel's
// sound is replaced by one started on the disk driver.
void MeasureSentenceGap(Panel& p, std::unique_ptr<SdlSound>& sound, const fs::path& folder) {
    WriteRecordings(folder / "wave", kSentenceToneMs);
    const fs::path raw = folder / "disk-audio.raw";
    sound.reset();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    sound = std::make_unique<SdlSound>();
    p.io.sound = sound.get();
    p.tuning.displayFrequency = " 14.074000";
    p.tuning.vfoBActive = false;
    p.tuning.shiftSelection = false;
    for (int i = 0; i < kSentenceRepeats; ++i) SayFrequency(p);
    // Nothing waited: the words are queued, and play out while the benchmark waits.
    SDL_Delay(static_cast<Uint32>(SpeechLeftMs(p) + 300));
    // Destroyed before the file is read, so that the disk driver has closed it; the panel must not
    // speak after this.
    sound.reset();
    p.io.sound = nullptr;
    std::vector<double> gaps = SilentRuns(raw);
    // Thirty-five words have 34 joints, those between two sentences included. With only 10
    // stretches found, 24 zeros are added below and the median becomes 0.
    const std::size_t joints = kSentenceRepeats * kSentenceWords - 1;
    std::printf("%-46s %10zu silent stretches at %zu joints of words\n", "sentence \"14.074 MHz\", disk audio",
                gaps.size(), joints);
    if (gaps.size() < joints) gaps.resize(joints, 0.0);  // joints without silence
    Figure("sentence gap, median", Quantile(gaps, 0.5), "ms", 10.0);
    Figure("sentence gap, max", Quantile(gaps, 1.0), "ms", 10.0);
}

int PollSeconds(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, and max raises it to 10, so there is at least
    // one full CPU window.
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    return std::max(10, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path folder = fs::temp_directory_path() / ("keldar-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    WriteRecordings(folder / "wave", kShortToneMs);
    WriteConfiguration(folder);
    // The panel opens keldar.cfg and wave/ relative to the current folder, so this comes before
    // StartPanel.
    fs::current_path(folder);
    int status = 0;
    {
        SimulatedRadioPorts ports(670);
        RealFiles files;
        SystemClock clock;
        SdlScreen screen;
        auto sound = std::make_unique<SdlSound>();
        TimedSound timed(*sound);
        // Declared last, so it is destroyed first, while the services it points to still exist;
        // the block ends all of them before the folder is removed and SDL shut down.
        Panel p(Services{&ports, &timed, &screen, &files, &clock});
        std::printf("keldar_bench: video driver %s, audio driver dummy (disk for the sentence)\n",
                    SDL_GetCurrentVideoDriver());
        if (!Connect(p, screen)) {
            std::fprintf(stderr, "keldar_bench: the panel did not connect to the simulated radio\n");
            status = 1;
        } else {
            MeasureIdleAndPoll(p, screen, ports, PollSeconds(argc, argv));
            MeasureKeyToWire(p, ports);
            MeasureKeyToSound(p, timed, ports);
            Figure("peak RSS, connected", PeakRssMegabytes(), "MB", 20.0);
            MeasureSentenceGap(p, sound, folder);
        }
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    SDL_Quit();
    return status;
}
