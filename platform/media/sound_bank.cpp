// The OpenAL sound bank. Effects are decoded whole into one buffer each; songs (long files and
// MIDI, which fluidsynth renders) are streamed by one thread that keeps a short queue of buffers
// filled for every song that plays. One mutex guards the bank: the public calls and the streaming
// thread take it, so the calls may come from any thread.
#include "platform/media/sound_bank.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/log.h"

namespace platform {
namespace {

// A file longer than this is streamed instead of decoded whole.
constexpr double kLongestEffectSeconds = 8.0;
// Longest file the bank takes at all (a guard against absurd headers).
constexpr double kLongestSoundSeconds = 60.0 * 60.0;
constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 8192;
constexpr int kMidiRate = 44100;


std::string lowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The file to read for a sound's name. AAC (".m4a") has no decoder here; the game's resources
// carry those songs as Ogg Vorbis under the same name, which is taken when the ".m4a" is absent.
std::string resolveSoundPath(const std::string& path) {
  std::error_code ec;
  if (path.empty() || std::filesystem::exists(path, ec) || lowerExtension(path) != ".m4a") return path;
  std::string ogg = std::filesystem::path(path).replace_extension(".ogg").string();
  return std::filesystem::is_regular_file(ogg, ec) ? ogg : path;
}

// The General MIDI sound font the songs are rendered with, looked up once.
const std::string& soundFontPath() {
  static const std::string path = [] {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("TW_SOUNDFONT"); env && *env) candidates.push_back(env);
    candidates.push_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
    candidates.push_back("/usr/share/sounds/sf2/default-GM.sf2");
    for (const std::string& c : candidates) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    logLine("No General MIDI sound font found: MIDI songs will be silent");
    return std::string();
  }();
  return path;
}

void quietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, nullptr, nullptr);
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

// What a file holds, found without decoding it.
struct Probe {
  bool ok = false;
  bool midi = false;
  bool streamed = false;
  double seconds = 0.0;  // 0 for MIDI (unknown until played)
};

Probe probeSound(const std::string& path) {
  Probe p;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return p;
  std::string ext = lowerExtension(path);
  if (ext == ".mid" || ext == ".midi" || ext == ".smf") {
    if (!fluid_is_midifile(path.c_str())) return p;
    p.ok = true;
    p.midi = true;
    p.streamed = true;
    return p;
  }
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return p;
  sf_close(f);
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000 ||
      info.frames <= 0)
    return p;
  p.seconds = static_cast<double>(info.frames) / info.samplerate;
  if (p.seconds > kLongestSoundSeconds) return p;
  p.ok = true;
  p.streamed = p.seconds > kLongestEffectSeconds;
  return p;
}

// Samples for OpenAL: 16-bit, mono or stereo.
struct Pcm {
  std::vector<std::int16_t> samples;  // interleaved
  int channels = 0;
  int rate = 0;
};

// Folds interleaved frames of `from` channels into mono or stereo.
void foldChannels(const std::vector<std::int16_t>& in, int from, std::vector<std::int16_t>& out, int frames) {
  out.resize(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    long l = 0, r = 0;
    for (int c = 0; c < from; ++c) {
      long s = in[static_cast<std::size_t>(i) * from + c];
      if (c % 2 == 0) l += s; else r += s;
    }
    int nl = (from + 1) / 2, nr = from / 2;
    out[2 * i] = static_cast<std::int16_t>(l / nl);
    out[2 * i + 1] = static_cast<std::int16_t>(r / nr);
  }
}

ALenum alFormat(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// A source of samples for a streamed song.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Fills up to `frames` frames; 0 at the end.
  virtual int read(std::int16_t* out, int frames) = 0;
  virtual bool rewind() = 0;
  int channels = 2;
  int rate = kMidiRate;
};

class FileDecoder final : public Decoder {
 public:
  static std::unique_ptr<FileDecoder> open(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return nullptr;
    auto d = std::unique_ptr<FileDecoder>(new FileDecoder);
    d->file_ = f;
    d->sourceChannels_ = info.channels;
    d->channels = info.channels == 1 ? 1 : 2;
    d->rate = info.samplerate;
    return d;
  }
  ~FileDecoder() override { sf_close(file_); }
  int read(std::int16_t* out, int frames) override {
    if (sourceChannels_ <= 2) return static_cast<int>(sf_readf_short(file_, out, frames));
    scratch_.resize(static_cast<std::size_t>(frames) * sourceChannels_);
    int n = static_cast<int>(sf_readf_short(file_, scratch_.data(), frames));
    if (n <= 0) return 0;
    foldChannels(scratch_, sourceChannels_, folded_, n);
    std::copy(folded_.begin(), folded_.begin() + 2 * n, out);
    return n;
  }
  bool rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

 private:
  FileDecoder() = default;
  SNDFILE* file_ = nullptr;
  int sourceChannels_ = 0;
  std::vector<std::int16_t> scratch_, folded_;
};

class MidiDecoder final : public Decoder {
 public:
  static std::unique_ptr<MidiDecoder> open(const std::string& path) {
    const std::string& font = soundFontPath();
    if (font.empty()) return nullptr;
    quietFluidSynth();
    auto d = std::unique_ptr<MidiDecoder>(new MidiDecoder);
    d->path_ = path;
    d->settings_ = new_fluid_settings();
    if (!d->settings_) return nullptr;
    fluid_settings_setnum(d->settings_, "synth.sample-rate", kMidiRate);
    fluid_settings_setstr(d->settings_, "player.timing-source", "sample");
    fluid_settings_setint(d->settings_, "synth.lock-memory", 0);
    fluid_settings_setint(d->settings_, "synth.threadsafe-api", 0);
    d->synth_ = new_fluid_synth(d->settings_);
    if (!d->synth_ || fluid_synth_sfload(d->synth_, font.c_str(), 1) == FLUID_FAILED) return nullptr;
    if (!d->rewind()) return nullptr;
    return d;
  }
  ~MidiDecoder() override {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }
  int read(std::int16_t* out, int frames) override {
    // The player keeps going a moment after the last event, so held notes ring out.
    if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return 0;
    if (fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2) != FLUID_OK) return 0;
    return frames;
  }
  bool rewind() override {
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
      player_ = nullptr;
    }
    fluid_synth_system_reset(synth_);
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add(player_, path_.c_str()) != FLUID_OK) return false;
    if (fluid_player_play(player_) != FLUID_OK) return false;
    return true;
  }

 private:
  MidiDecoder() = default;
  std::string path_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
};

bool decodeWhole(const std::string& path, Pcm& pcm) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return false;
  std::vector<std::int16_t> raw(static_cast<std::size_t>(info.frames) * info.channels);
  sf_count_t n = sf_readf_short(f, raw.data(), info.frames);
  sf_close(f);
  if (n <= 0) return false;
  raw.resize(static_cast<std::size_t>(n) * info.channels);
  pcm.rate = info.samplerate;
  if (info.channels <= 2) {
    pcm.channels = info.channels;
    pcm.samples = std::move(raw);
  } else {
    pcm.channels = 2;
    foldChannels(raw, info.channels, pcm.samples, static_cast<int>(n));
  }
  return true;
}

float clampVolume(float v) {
  if (!(v >= 0.0f)) return 0.0f;  // NaN too
  return std::min(v, 1.0f);
}

// The device and its one current context, shared by every bank of the program (OpenAL has one
// current context per process).
class AlDevice {
 public:
  static std::shared_ptr<AlDevice> shared() {
    static std::mutex m;
    static std::weak_ptr<AlDevice> current;
    std::lock_guard<std::mutex> lock(m);
    if (auto d = current.lock()) return d;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
      if (context) alcDestroyContext(context);
      alcCloseDevice(device);
      return nullptr;
    }
    auto d = std::make_shared<AlDevice>(device, context);
    current = d;
    return d;
  }
  AlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~AlDevice() {
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  AlDevice(const AlDevice&) = delete;
  AlDevice& operator=(const AlDevice&) = delete;

 private:
  ALCdevice* device_;
  ALCcontext* context_;
};

class OpenAlSoundBank final : public SoundBank {
 public:
  static std::unique_ptr<OpenAlSoundBank> open() {
    std::shared_ptr<AlDevice> device = AlDevice::shared();
    if (!device) return nullptr;
    auto bank = std::unique_ptr<OpenAlSoundBank>(new OpenAlSoundBank);
    bank->device_ = std::move(device);
    bank->streamer_ = std::thread([b = bank.get()] { b->streamLoop(); });
    return bank;
  }

  ~OpenAlSoundBank() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    if (streamer_.joinable()) streamer_.join();
    sounds_.clear();  // every source and buffer goes before the device
  }

  SoundId load(const std::string& name) override {
    const std::string path = resolveSoundPath(name);
    Probe probe = probeSound(path);
    if (!probe.ok) return -1;
    auto s = std::make_shared<Sound>();
    s->streamed = probe.streamed;
    Pcm pcm;
    if (probe.streamed) {
      if (probe.midi)
        s->decoder = MidiDecoder::open(path);
      else
        s->decoder = FileDecoder::open(path);
      if (!s->decoder) return -1;
    } else if (!decodeWhole(path, pcm)) {
      return -1;
    }
    std::lock_guard<std::mutex> lock(mutex_);  // one thread at a time reads OpenAL's error state
    alGetError();
    alGenSources(1, &s->source);
    if (alGetError() != AL_NO_ERROR) {
      s->source = 0;
      return -1;
    }
    alSourcei(s->source, AL_SOURCE_RELATIVE, AL_TRUE);  // sounds are not placed in space
    alSource3f(s->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    if (s->streamed) {
      alGenBuffers(kStreamBuffers, s->streamBuffers);
    } else {
      alGenBuffers(1, &s->buffer);
      if (alGetError() != AL_NO_ERROR) {
        s->buffer = 0;
        return -1;
      }
      alBufferData(s->buffer, alFormat(pcm.channels), pcm.samples.data(),
                   static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
      alSourcei(s->source, AL_BUFFER, static_cast<ALint>(s->buffer));
    }
    if (alGetError() != AL_NO_ERROR) return -1;  // the sound's destructor frees what was made
    sounds_.push_back(std::move(s));
    return static_cast<SoundId>(sounds_.size() - 1);
  }

  void unload(SoundId id) override {
    std::shared_ptr<Sound> s;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (id < 0 || static_cast<std::size_t>(id) >= sounds_.size()) return;
      s = std::move(sounds_[id]);  // the id stays unused
    }
    if (!s) return;
    std::lock_guard<std::mutex> song(s->m);
    s->state = Sound::Idle;
    alSourceStop(s->source);
    // The sound's buffers and source go with the last reference (the streaming thread may hold one).
  }

  void play(SoundId id) override {
    std::shared_ptr<Sound> s = find(id);
    if (!s) return;
    std::lock_guard<std::mutex> song(s->m);
    alSourceStop(s->source);
    if (!s->streamed) {
      alSourceRewind(s->source);
      alSourcePlay(s->source);
      return;
    }
    clearQueue(*s);
    s->state = Sound::Idle;
    if (!s->decoder->rewind()) return;
    s->ended = false;
    fill(*s);
    s->state = Sound::Playing;
    alSourcePlay(s->source);
    wakeStreamer();
  }

  void pause(SoundId id) override {
    std::shared_ptr<Sound> s = find(id);
    if (!s) return;
    std::lock_guard<std::mutex> song(s->m);
    if (s->streamed) {
      if (s->state != Sound::Playing) return;
      s->state = Sound::Paused;
    }
    alSourcePause(s->source);
  }

  void resume(SoundId id) override {
    std::shared_ptr<Sound> s = find(id);
    if (!s) return;
    std::lock_guard<std::mutex> song(s->m);
    if (s->streamed) {
      if (s->state != Sound::Paused) return;
      s->state = Sound::Playing;
      alSourcePlay(s->source);
      wakeStreamer();
      return;
    }
    ALint st = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &st);
    if (st == AL_PAUSED) alSourcePlay(s->source);
  }

  void stop(SoundId id) override {
    std::shared_ptr<Sound> s = find(id);
    if (!s) return;
    std::lock_guard<std::mutex> song(s->m);
    alSourceStop(s->source);
    if (s->streamed) {
      clearQueue(*s);
      s->state = Sound::Idle;
    } else {
      alSourceRewind(s->source);
    }
  }

  void setVolume(SoundId id, float volume) override {
    std::shared_ptr<Sound> s = find(id);
    if (!s) return;
    alSourcef(s->source, AL_GAIN, clampVolume(volume));
  }

  bool isPlaying(SoundId id) const override {
    std::shared_ptr<Sound> s = find(id);
    if (!s) return false;
    if (s->streamed) return s->state == Sound::Playing;
    ALint st = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &st);
    return st == AL_PLAYING;
  }

 private:
  struct Sound {
    enum State { Idle, Playing, Paused };
    std::mutex m;  // a song's decoder and queue: its calls and the streaming thread
    bool streamed = false;
    ALuint source = 0;
    ALuint buffer = 0;                          // effects
    ALuint streamBuffers[kStreamBuffers] = {};  // songs
    std::unique_ptr<Decoder> decoder;
    std::atomic<State> state{Idle};  // read without the lock by isPlaying
    bool ended = false;              // the decoder has given its last samples
    std::vector<std::int16_t> chunk;

    ~Sound() {
      if (source) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
      }
      if (buffer) alDeleteBuffers(1, &buffer);
      if (streamed && streamBuffers[0]) alDeleteBuffers(kStreamBuffers, streamBuffers);
    }
  };

  OpenAlSoundBank() = default;

  std::shared_ptr<Sound> find(SoundId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (id < 0 || static_cast<std::size_t>(id) >= sounds_.size()) return nullptr;
    return sounds_[id];
  }

  void wakeStreamer() {
    { std::lock_guard<std::mutex> lock(mutex_); }  // the thread is waiting or will see the state
    wake_.notify_all();
  }

  static void clearQueue(Sound& s) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);  // unqueues every buffer of a stopped source
  }

  // Decodes one buffer's worth into `b`; false at the end of the song.
  static bool decodeInto(Sound& s, ALuint b) {
    if (s.ended) return false;
    Decoder& d = *s.decoder;
    s.chunk.resize(static_cast<std::size_t>(kStreamFrames) * d.channels);
    int got = 0;
    while (got < kStreamFrames) {
      int n = d.read(s.chunk.data() + static_cast<std::size_t>(got) * d.channels, kStreamFrames - got);
      if (n <= 0) {
        s.ended = true;
        break;
      }
      got += n;
    }
    if (got == 0) return false;
    alBufferData(b, alFormat(d.channels), s.chunk.data(),
                 static_cast<ALsizei>(static_cast<std::size_t>(got) * d.channels * sizeof(std::int16_t)), d.rate);
    return true;
  }

  // Queues every stream buffer on a freshly cleared source.
  static void fill(Sound& s) {
    for (ALuint b : s.streamBuffers) {
      if (!decodeInto(s, b)) break;
      alSourceQueueBuffers(s.source, 1, &b);
    }
  }

  // Refills the buffers the source has finished with; restarts after an underrun; marks the end.
  static void service(Sound& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(s.source, 1, &b);
      if (decodeInto(s, b)) alSourceQueueBuffers(s.source, 1, &b);
    }
    ALint queued = 0, st = 0;
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(s.source, AL_SOURCE_STATE, &st);
    if (st != AL_PLAYING) {
      if (queued > 0)
        alSourcePlay(s.source);  // ran dry before the thread came round
      else
        s.state = Sound::Idle;  // the song is over
    }
  }

  // The streaming thread: every 20 ms it tops up the queue of each song that plays, decoding
  // without the bank's lock so effects never wait for a song.
  void streamLoop() {
    std::vector<std::shared_ptr<Sound>> active;
    for (;;) {
      active.clear();
      {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
          if (quit_) return;
          for (const auto& s : sounds_)
            if (s && s->streamed && s->state == Sound::Playing) active.push_back(s);
          if (!active.empty()) break;
          wake_.wait(lock);
        }
      }
      for (const auto& s : active) {
        std::lock_guard<std::mutex> song(s->m);
        if (s->state == Sound::Playing) service(*s);
      }
      active.clear();  // an unloaded song is freed here, not kept for another round
      std::unique_lock<std::mutex> lock(mutex_);
      if (quit_) return;
      wake_.wait_for(lock, std::chrono::milliseconds(20));
    }
  }

  std::shared_ptr<AlDevice> device_;  // first member: destroyed last
  mutable std::mutex mutex_;          // the table of sounds, quit_, and OpenAL's error state in load
  std::condition_variable wake_;
  bool quit_ = false;
  std::vector<std::shared_ptr<Sound>> sounds_;
  std::thread streamer_;
};

// No device: sounds are still checked when loaded and follow play, pause and stop; an effect
// stops by itself once its length has passed.
class SilentSoundBank final : public SoundBank {
 public:
  SoundId load(const std::string& name) override {
    Probe p = probeSound(resolveSoundPath(name));
    if (!p.ok) return -1;
    std::lock_guard<std::mutex> lock(mutex_);
    Entry e;
    e.live = true;
    e.seconds = p.midi ? 0.0 : p.seconds;
    entries_.push_back(e);
    return static_cast<SoundId>(entries_.size() - 1);
  }
  void unload(SoundId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Entry* e = find(id)) *e = Entry{};
  }
  void play(SoundId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Entry* e = find(id)) {
      e->state = Playing;
      e->played = 0.0;
      e->since = now();
    }
  }
  void pause(SoundId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = find(id);
    if (!e || !playing(*e)) return;
    e->played += now() - e->since;
    e->state = Paused;
  }
  void resume(SoundId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = find(id);
    if (!e || e->state != Paused) return;
    e->state = Playing;
    e->since = now();
  }
  void stop(SoundId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Entry* e = find(id)) e->state = Idle;
  }
  void setVolume(SoundId, float) override {}
  bool isPlaying(SoundId id) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry* e = find(id);
    return e && playing(*e);
  }

 private:
  enum State { Idle, Playing, Paused };
  struct Entry {
    bool live = false;
    State state = Idle;
    double seconds = 0.0;  // 0: until stopped
    double played = 0.0;   // before the last resume
    double since = 0.0;
  };
  static double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  bool playing(const Entry& e) const {
    if (e.state != Playing) return false;
    return e.seconds <= 0.0 || e.played + (now() - e.since) < e.seconds;
  }
  Entry* find(SoundId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= entries_.size() || !entries_[id].live) return nullptr;
    return &entries_[id];
  }
  const Entry* find(SoundId id) const { return const_cast<SilentSoundBank*>(this)->find(id); }

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace

std::unique_ptr<SoundBank> openSilentSoundBank() { return std::make_unique<SilentSoundBank>(); }

std::unique_ptr<SoundBank> openSoundBank() {
  if (auto bank = OpenAlSoundBank::open()) return bank;
  static std::once_flag said;
  std::call_once(said, [] { logLine("No sound device could be opened: the game runs without sound"); });
  return openSilentSoundBank();
}

}  // namespace platform
