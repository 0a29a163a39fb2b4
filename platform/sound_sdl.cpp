// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_sdl.h"

#include <fstream>
#include <map>

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace {

// The format the recordings are made in: they are queued as they are, with no
// conversion on the panel's loop (SDL converts for the hardware on its own thread).
constexpr int kDeviceRate = 22050;
constexpr Uint8 kDeviceChannels = 1;
constexpr Uint16 kDeviceSamples = 256;  // about 12 ms a buffer: the first word is soon heard

// With KELDAR_SOUND_LOG set (not empty), every recording played is named on
// stderr as "sound: PATH", so tests and helpers can follow what was said.
void LogPlay(const std::string& path) {
    const char* logging = std::getenv("KELDAR_SOUND_LOG");
    if (logging && *logging) std::fprintf(stderr, "sound: %s\n", path.c_str());
}

int BytesPerFrame(const SDL_AudioSpec& spec) { return SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels; }

std::chrono::milliseconds LengthOf(const SDL_AudioSpec& spec, Uint32 length) {
    int frameBytes = BytesPerFrame(spec);
    if (frameBytes <= 0 || spec.freq <= 0) return std::chrono::milliseconds(0);
    std::int64_t frames = length / static_cast<Uint32>(frameBytes);
    return std::chrono::milliseconds(frames * 1000 / spec.freq);
}

struct WavFree {
    void operator()(Uint8* samples) const { SDL_FreeWAV(samples); }
};

// No recording of the panel comes near this; a larger file is not a recording.
constexpr std::size_t kMaxWavBytes = 64 * 1024 * 1024;
constexpr std::size_t kChunkHeader = 8;

std::uint32_t LittleEndian32(const std::vector<Uint8>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Whether every chunk of a RIFF WAVE file lies within the file, with a format
// chunk and a data chunk among them. The loader trusts the sizes it reads and
// allocates what a chunk claims.
bool ChunksFitTheFile(const std::vector<Uint8>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        return false;
    bool format = false, data = false;
    std::size_t at = 12;
    while (at + kChunkHeader <= bytes.size()) {
        const std::uint64_t size = LittleEndian32(bytes, at + 4);
        if (size > bytes.size() - at - kChunkHeader) return false;
        format = format || std::memcmp(&bytes[at], "fmt ", 4) == 0;
        data = data || std::memcmp(&bytes[at], "data", 4) == 0;
        at += kChunkHeader + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    return format && data;
}

// The bytes of a regular file of a recording's size; nothing for a FIFO, a device
// or anything that does not fit.
std::optional<std::vector<Uint8>> ReadRecordingFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<Uint8>> bytes;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kMaxWavBytes) {
        bytes.emplace(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes->resize(done);  // a file cut short while read is judged as it is
    }
    close(fd);
    return bytes;
}

}  // namespace

namespace {

// KELDAR_SPEECH_LOG=1: each recording played is also named on stderr ("said: 7"), so
// that a test or a helper without sound can follow what the operator heard.
bool SpeechLogWanted() {
    const char* wanted = std::getenv("KELDAR_SPEECH_LOG");
    return wanted != nullptr && *wanted != '\0' && std::string(wanted) != "0";
}

std::string WithoutWav(std::string name) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
    return name;
}

// "name.wav TAB words" lines; a missing or unreadable list gives no words.
std::map<std::string, std::string> ReadWordsList(const std::string& list) {
    std::map<std::string, std::string> words;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) words[WithoutWav(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return words;
}

}  // namespace

SdlSound::SdlSound() : logSpeech_(SpeechLogWanted()) {}

// The words come from the recordings.tsv in the recordings' folder (make-recordings
// leaves a copy there) or in the folder above it (the installed share/keldar/).
const std::map<std::string, std::string>& SdlSound::WordsOf(const std::string& folder) {
    auto [table, added] = spokenWords_.try_emplace(folder);
    if (!added) return table->second;
    for (const std::string& list : {folder + "/recordings.tsv", folder + "/../recordings.tsv"}) {
        table->second = ReadWordsList(list);
        if (!table->second.empty()) break;
    }
    return table->second;
}

void SdlSound::LogSpoken(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = WithoutWav(path.substr(slash + 1));
    const std::map<std::string, std::string>& words = WordsOf(folder);
    const auto said = words.find(name);
    // A pause ("[silence 60 ms]") is no word heard.
    if (said != words.end() && said->second.rfind("[silence", 0) == 0) return;
    // The words heard, then the recording's name.
    std::fprintf(stderr, "said: %s [%s]\n", said == words.end() ? name.c_str() : said->second.c_str(), name.c_str());
}

SdlSound::~SdlSound() {
    CloseDevice();
    if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::CloseDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    playing_.clear();
}

void SdlSound::OpenDevice() {
    if (device_ != 0 || !deviceFailure_.empty()) return;
    if (!audioInitialised_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            deviceFailure_ = SDL_GetError();
            return;
        }
        audioInitialised_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = kDeviceSamples;
    want.callback = &SdlSound::Fill;
    want.userdata = this;
    // No changes allowed: SDL converts to the hardware, we convert each file to this.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &deviceSpec_, 0);
    if (device_ == 0) {
        deviceFailure_ = SDL_GetError();
        if (deviceFailure_.empty()) deviceFailure_ = "no audio output found";
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

void SdlSound::Fill(void* self, Uint8* stream, int length) {
    auto& playing = static_cast<SdlSound*>(self)->playing_;
    std::size_t done = 0;
    const auto wanted = static_cast<std::size_t>(length);
    while (done < wanted && !playing.empty()) {
        auto& [samples, offset] = playing.front();
        const std::size_t part = std::min(wanted - done, samples->size() - offset);
        SDL_memcpy(stream + done, samples->data() + offset, part);
        done += part;
        offset += part;
        if (offset >= samples->size()) playing.pop_front();
    }
    SDL_memset(stream + done, 0, wanted - done);  // signed 16-bit silence
}

int SdlSound::QueuedMilliseconds() const {
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    std::size_t bytes = 0;
    for (const auto& [samples, offset] : playing_) bytes += samples->size() - offset;
    SDL_UnlockAudioDevice(device_);
    return static_cast<int>(LengthOf(deviceSpec_, static_cast<Uint32>(bytes)).count());
}

// Converts a recording to the device's format once, on its first play.
const SdlSound::Decoded* SdlSound::Decode(const std::string& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return nullptr;
    Decoded& kept = decoded_[file];
    if (kept.size == info.st_size && kept.modified == static_cast<long long>(info.st_mtime)) return &kept;
    kept = Decoded{};
    auto bytes = ReadRecordingFile(file);
    if (!bytes || !ChunksFitTheFile(*bytes)) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (source == nullptr || SDL_LoadWAV_RW(source, 1, &spec, &raw, &length) == nullptr) return nullptr;
    std::unique_ptr<Uint8, WavFree> samples(raw);
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kDeviceChannels,
                                         kDeviceRate);
    if (needed < 0) return nullptr;
    auto converted = std::make_shared<std::vector<Uint8>>(samples.get(), samples.get() + length);
    if (needed > 0) {
        converted->resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        cvt.buf = converted->data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        converted->resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    kept.samples = std::move(converted);
    kept.lengthMs = static_cast<int>(LengthOf(spec, length).count());
    kept.size = info.st_size;
    kept.modified = static_cast<long long>(info.st_mtime);
    return &kept;
}

int SdlSound::Queue(const std::string& path) {
    auto file = finder_.Find(path);
    if (!file) return -1;
    const Decoded* recording = Decode(*file);
    if (recording == nullptr) return -1;
    OpenDevice();
    if (device_ != 0 && !recording->samples->empty()) {
        SDL_LockAudioDevice(device_);
        playing_.emplace_back(recording->samples, 0);
        SDL_UnlockAudioDevice(device_);
    }
    if (logSpeech_) LogSpoken(path);
    LogPlay(path);
    return recording->lengthMs;
}

void SdlSound::Cut() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    playing_.clear();
    SDL_UnlockAudioDevice(device_);
}

// A closed device has no thread of its own waking for every buffer of silence.
void SdlSound::Rest() { CloseDevice(); }
