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

bool ReadAt(int fd, void* to, std::size_t count, long long at) {
    auto* out = static_cast<Uint8*>(to);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = pread(fd, out + done, count - done, static_cast<off_t>(at + static_cast<long long>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::uint32_t LittleEndian32(const Uint8* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t LittleEndian16(const Uint8* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Where a RIFF WAVE file keeps its samples, and what they are.
struct WavLayout {
    std::uint16_t encoding = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    long long dataStart = 0;
    std::size_t dataBytes = 0;
};

// The layout when every chunk lies within the file, with a format chunk and a
// data chunk among them: loaders trust the sizes they read and allocate what a
// chunk claims.
std::optional<WavLayout> ReadWavLayout(int fd, long long fileSize) {
    Uint8 head[12];
    if (fileSize < 12 || !ReadAt(fd, head, sizeof head, 0) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavLayout layout;
    bool format = false, data = false;
    long long at = 12;
    while (at + static_cast<long long>(kChunkHeader) <= fileSize) {
        Uint8 chunk[kChunkHeader];
        if (!ReadAt(fd, chunk, sizeof chunk, at)) return std::nullopt;
        const long long size = LittleEndian32(chunk + 4);
        const long long body = at + static_cast<long long>(kChunkHeader);
        if (size > fileSize - body) return std::nullopt;
        Uint8 fields[16];
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && ReadAt(fd, fields, sizeof fields, body)) {
            layout.encoding = LittleEndian16(fields);
            layout.channels = LittleEndian16(fields + 2);
            layout.rate = LittleEndian32(fields + 4);
            layout.bits = LittleEndian16(fields + 14);
        }
        format = format || std::memcmp(chunk, "fmt ", 4) == 0;
        if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            layout.dataStart = body;
            layout.dataBytes = static_cast<std::size_t>(size);
            data = true;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!format || !data) return std::nullopt;
    return layout;
}

// Samples the device plays as they are: no conversion, no second copy.
bool InDeviceFormat(const WavLayout& layout) {
    constexpr int kPcm = 1;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && layout.encoding == kPcm && layout.channels == kDeviceChannels &&
           layout.rate == kDeviceRate && layout.bits == 16;
}

int LengthMsOfDeviceBytes(std::size_t bytes) {
    return static_cast<int>(static_cast<long long>(bytes / 2) * 1000 / kDeviceRate);
}

// A recording in another format, through SDL's loader and converter; the file's
// bytes and the loader's are let go before it plays.
std::shared_ptr<std::vector<Uint8>> Converted(int fd, long long fileSize, int& lengthMs) {
    std::vector<Uint8> bytes(static_cast<std::size_t>(fileSize));
    if (!ReadAt(fd, bytes.data(), bytes.size(), 0)) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr || SDL_LoadWAV_RW(source, 1, &spec, &raw, &length) == nullptr) return nullptr;
    std::unique_ptr<Uint8, WavFree> samples(raw);
    bytes = {};
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kDeviceChannels,
                                         kDeviceRate);
    if (needed < 0) return nullptr;
    auto converted = std::make_shared<std::vector<Uint8>>(samples.get(), samples.get() + length);
    samples.reset();
    if (needed > 0) {
        converted->resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        cvt.buf = converted->data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        converted->resize(static_cast<std::size_t>(cvt.len_cvt));
        converted->shrink_to_fit();
    }
    lengthMs = static_cast<int>(LengthOf(spec, length).count());
    return converted;
}

// A regular file of a recording's size, open for reading; -1 for a FIFO, a
// device or anything that does not fit.
int OpenRecordingFile(const std::string& path, struct stat& info) {
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kMaxWavBytes) {
        close(fd);
        return -1;
    }
    return fd;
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

SdlSound::StreamedFile::~StreamedFile() {
    if (fd >= 0) close(fd);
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
    for (Clip& clip : playing) {
        if (done >= wanted) break;
        std::size_t part = std::min(wanted - done, clip.length - clip.played);
        if (part == 0) continue;
        if (clip.samples) {
            SDL_memcpy(stream + done, clip.samples->data() + clip.played, part);
        } else {
            // The file is in the page cache (asked for at the queueing): a copy, not a wait.
            const ssize_t n = pread(clip.file->fd, stream + done, part,
                                    static_cast<off_t>(clip.file->dataStart + static_cast<long long>(clip.played)));
            if (n <= 0) {
                clip.played = clip.length;  // a file cut short ends there
                continue;
            }
            part = static_cast<std::size_t>(n);
        }
        done += part;
        clip.played += part;
    }
    SDL_memset(stream + done, 0, wanted - done);  // signed 16-bit silence
}

void SdlSound::DropPlayed() {
    while (!playing_.empty() && playing_.front().played >= playing_.front().length) playing_.pop_front();
}

int SdlSound::QueuedMilliseconds() const {
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    std::size_t bytes = 0;
    for (const Clip& clip : playing_) bytes += clip.length - clip.played;
    SDL_UnlockAudioDevice(device_);
    return LengthMsOfDeviceBytes(bytes);
}

std::size_t SdlSound::QueuedBytesHeld() const {
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    std::size_t bytes = 0;
    for (const Clip& clip : playing_)
        if (clip.samples && clip.played < clip.length) bytes += clip.samples->size();
    SDL_UnlockAudioDevice(device_);
    return bytes;
}

void SdlSound::Keep(const std::string& file, const Decoded& decoded) {
    if (decoded.samples->size() > kKeptBytes) return;
    recentlyPlayed_.push_front(file);
    Decoded& kept = kept_[file];
    kept = decoded;
    kept.use = recentlyPlayed_.begin();
    keptBytes_ += kept.samples->size();
    LetGoUntilWithinBound();
}

void SdlSound::LetGoUntilWithinBound() {
    while (keptBytes_ > kKeptBytes && !recentlyPlayed_.empty()) {
        auto oldest = kept_.find(recentlyPlayed_.back());
        keptBytes_ -= oldest->second.samples->size();
        kept_.erase(oldest);
        recentlyPlayed_.pop_back();
    }
}

// The recording as the device plays it: kept from an earlier play while its file
// stays the same, read straight into one buffer when it is in the device's
// format, read as it plays when it is long, else converted.
std::optional<SdlSound::Prepared> SdlSound::Prepare(const std::string& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return std::nullopt;
    if (auto kept = kept_.find(file); kept != kept_.end()) {
        Decoded& known = kept->second;
        if (known.size == info.st_size && known.modified == static_cast<long long>(info.st_mtime)) {
            recentlyPlayed_.splice(recentlyPlayed_.begin(), recentlyPlayed_, known.use);
            return Prepared{Clip{known.samples, nullptr, known.samples->size(), 0}, known.lengthMs};
        }
        keptBytes_ -= known.samples->size();
        recentlyPlayed_.erase(known.use);
        kept_.erase(kept);
    }
    const int fd = OpenRecordingFile(file, info);
    if (fd < 0) return std::nullopt;
    auto streamed = std::make_shared<StreamedFile>();
    streamed->fd = fd;  // closes the file on every way out but streaming
    const std::optional<WavLayout> layout = ReadWavLayout(fd, info.st_size);
    if (!layout) return std::nullopt;
    Decoded decoded{info.st_size, static_cast<long long>(info.st_mtime), nullptr, 0, {}};
    if (InDeviceFormat(*layout)) {
        const std::size_t bytes = layout->dataBytes & ~std::size_t{1};
        decoded.lengthMs = LengthMsOfDeviceBytes(bytes);
        if (bytes > kStreamedFromBytes) {
            posix_fadvise(fd, layout->dataStart, static_cast<off_t>(bytes), POSIX_FADV_WILLNEED);
            streamed->dataStart = layout->dataStart;
            return Prepared{Clip{nullptr, streamed, bytes, 0}, decoded.lengthMs};
        }
        auto samples = std::make_shared<std::vector<Uint8>>(bytes);
        if (!ReadAt(fd, samples->data(), bytes, layout->dataStart)) return std::nullopt;
        decoded.samples = std::move(samples);
    } else {
        decoded.samples = Converted(fd, info.st_size, decoded.lengthMs);
        if (!decoded.samples) return std::nullopt;
    }
    Keep(file, decoded);
    return Prepared{Clip{decoded.samples, nullptr, decoded.samples->size(), 0}, decoded.lengthMs};
}

int SdlSound::Queue(const std::string& path) {
    auto file = finder_.Find(path);
    if (!file) return -1;
    std::optional<Prepared> recording = Prepare(*file);
    if (!recording) return -1;
    OpenDevice();
    if (device_ != 0 && recording->clip.length > 0) {
        SDL_LockAudioDevice(device_);
        DropPlayed();
        playing_.push_back(std::move(recording->clip));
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
