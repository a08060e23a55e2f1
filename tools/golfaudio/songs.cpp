// Four pieces of background music for a round of golf, written out note by note as MIDI.
//
// Each piece is a lead sheet (chord changes and a melody per section) and an arrangement: which
// General MIDI instruments play, in which style (finger-picked guitar, walking bass, bossa
// guitar, strummed guitar, brushes, ...), section by section. Everything random (human timing,
// the improvised choruses) comes from a seeded generator, so every build writes the same files.
#include "tools/golfaudio/songs.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/golfaudio/dsp.h"
#include "tools/golfaudio/midi_file.h"

namespace golfaudio {

namespace {

// ---------------------------------------------------------------- harmony

struct Chord {
  int root = 0;            // pitch class
  int bass = 0;            // pitch class of the bass note (slash chords)
  std::vector<int> tones;  // intervals above the root
  // Both sides are reduced modulo 12, so tones above the octave and negative arguments still
  // match. For Dmaj7 (root 2), has(6), has(18) and has(-6) all find the F# at 2 + 4.
  bool has(int pc) const {
    for (int t : tones) {
      if ((root + t) % 12 == ((pc % 12) + 12) % 12) return true;
    }
    return false;
  }
};

// Reads the note letter at s[i] and an optional '#' or lowercase 'b', then leaves i just past them
// so the caller can parse the rest of the token. s[i] must be an uppercase letter from A to G,
// because it indexes the seven-entry table directly.
int pitchClass(const std::string& s, size_t& i) {
  static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int pc = kLetters[s[i] - 'A'];
  ++i;
  if (i < s.size() && s[i] == '#') { ++pc; ++i; }
  else if (i < s.size() && s[i] == 'b') { --pc; ++i; }
  return (pc + 12) % 12;
}

// "Dmaj7", "F#m7", "A7b9", "D/F#": the chord symbols the lead sheets below use.
Chord chordOf(const std::string& sym) {
  // Each quality lists its tones as semitones above the root. Ninths and thirteenths are written
  // above the octave (14, 21), so Chord::has and voicing reduce them modulo 12. The quality is
  // whatever text follows the root and its accidental, up to a slash if there is one.
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},           {"m", {0, 3, 7}},           {"7", {0, 4, 7, 10}},       {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}},     {"m9", {0, 3, 7, 10, 14}},  {"maj9", {0, 4, 7, 11, 14}}, {"9", {0, 4, 7, 10, 14}},
      {"13", {0, 4, 10, 14, 21}}, {"7b9", {0, 4, 7, 10, 13}}, {"m7b5", {0, 3, 6, 10}},    {"sus4", {0, 5, 7}},
      {"7sus4", {0, 5, 7, 10}},  {"6", {0, 4, 7, 9}},        {"m6", {0, 3, 7, 9, 14}},   {"add9", {0, 4, 7, 14}}};
  Chord c;
  size_t i = 0;
  c.root = pitchClass(sym, i);
  const size_t slash = sym.find('/');
  // For "F#m7" the root parse leaves i at 2, so the quality is "m7". For "D/F#" the quality is the
  // empty string before the slash, which selects the plain major triad.
  const std::string quality = sym.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
  const auto q = kQualities.find(quality);
  // A quality not in the table falls back to a major triad, so a misspelt symbol still sounds but
  // with a plain triad.
  c.tones = q != kQualities.end() ? q->second : std::vector<int>{0, 4, 7};
  // Without a slash the bass note is the root. "D/F#" keeps root 2 for the voicings and gives the
  // bass lines pitch class 6.
  c.bass = c.root;
  if (slash != std::string::npos) {
    size_t j = slash + 1;
    c.bass = pitchClass(sym, j);
  }
  return c;
}

// Each separator closes an entry, so adjacent or trailing separators give empty strings: "a  b"
// gives "a", "", "b". The callers skip the empties.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

// "Dmaj7 | Bm7 | Em7 A7 |": one entry per bar, one or two chords in a bar.
using Changes = std::vector<std::vector<Chord>>;
// The text is split on '|' into bars and on spaces into chord symbols. Blank bars, such as the one
// after a trailing '|', are dropped, so "G | D |" gives two bars. Callers index the result modulo
// its size, so the text must hold at least one chord.
Changes changesOf(const std::string& text) {
  Changes bars;
  for (const std::string& bar : split(text, '|')) {
    std::vector<Chord> chords;
    for (const std::string& sym : split(bar, ' ')) {
      if (!sym.empty()) chords.push_back(chordOf(sym));
    }
    if (!chords.empty()) bars.push_back(chords);
  }
  return bars;
}

// The chord sounding at a beat of a bar (4/4).
const Chord& chordAt(const Changes& ch, int bar, double beat) {
  // Bars wrap around the progression, so a part asked for more bars than the progression holds
  // starts it again from the top. In an 8-bar progression, bar 8 is bar 0.
  const auto& b = ch[static_cast<size_t>(bar) % ch.size()];
  // The bar is split evenly among its chords. With two chords each gets 2 beats, so beat 2.5 gives
  // index 1. The min keeps beat 4.0 and later on the last chord. The result refers into ch, so
  // callers can compare addresses to tell whether two beats share a chord.
  const size_t k = std::min(b.size() - 1, static_cast<size_t>(beat / (4.0 / static_cast<double>(b.size()))));
  return b[k];
}

// ---------------------------------------------------------------- melody

struct MelNote {
  double beat;    // from the start of the section
  double length;  // beats
  int key;        // -1: rest
};

// "F#5:3 E5:1 r:2": pitch with octave, then its length in eighths.
std::vector<MelNote> melodyOf(const std::string& text) {
  // Notes are laid end to end. Each note starts at the sum of all lengths before it, rests
  // included, so bar lines are only decoration and one wrong length shifts every later note.
  std::vector<MelNote> out;
  double at = 0;
  for (const std::string& tok : split(text, ' ')) {
    if (tok.empty() || tok == "|") continue;
    const size_t colon = tok.find(':');
    if (colon == std::string::npos) continue;
    // Lengths are counted in eighths and halved into beats, so "F#5:3" lasts 1.5 beats.
    const double len = std::atof(tok.c_str() + colon + 1) / 2.0;
    int key = -1;
    if (tok[0] != 'r') {
      size_t i = 0;
      const int pc = pitchClass(tok, i);
      const int octave = tok[i] - '0';
      // Octave 4 holds middle C (60). "F#5" is 12 * 6 + 6 = 78 and "A4" is 69. Only a single
      // octave digit is read.
      key = 12 * (octave + 1) + pc;
      // Cb / B# belong to the neighbouring octave.
      if (tok[0] == 'B' && tok[1] == '#') key += 12;
      if (tok[0] == 'C' && tok[1] == 'b') key -= 12;
    }
    out.push_back({at, len, key});
    at += len;
  }
  return out;
}

// ---------------------------------------------------------------- the arranger

struct NoteEvent {
  // Start and length are in ticks, after swing and humanisation, so the clash pruning and repeat
  // trimming in write see the timing that will actually be written.
  uint32_t start, length;
  int key, velocity;
};

// Notes are collected per track instead of going straight to the MidiFile, because write must see
// every track at once to prune clashing accompaniment and shorten overlapping repeats. Tempo,
// metre and controller changes go to the MidiFile directly.
class Arranger {
 public:
  // All random timing and velocity comes from rng_ in call order. Adding, removing or reordering
  // any call that draws from it changes every later random choice in the piece. The result is
  // still the same on every run with the same seed.
  Arranger(const std::string& title, double bpm, bool swing, uint64_t seed) : swing_(swing), rng_(seed) {
    midi_.setTitle(title);
    midi_.tempo(0, bpm);
    midi_.timeSignature(0, 4, 2);
  }

  int track(const std::string& name, int channel, int program, int volume, int pan, int reverb, int chorus = 0) {
    notes_.emplace_back();
    // Each track's onset spread in ticks: 4 on drum channel 9 and 9 on every other channel. It is
    // pushed in step with notes_, and both are indexed by the track number returned below.
    humanise_.push_back(channel == 9 ? 4 : 9);
    return midi_.addTrack(name, channel, program, volume, pan, reverb, chorus);
  }

  // A note at an absolute beat (4 per bar); swing moves off-beat eighths late.
  void add(int track, double beat, double length, int key, int velocity, bool human = true) {
    // Rests (negative keys) and notes with zero or negative length are dropped here, so the style
    // functions need not filter them.
    if (key < 0 || length <= 0) return;
    const int jitter = human ? humanise_[static_cast<size_t>(track)] : 0;
    // Only humanised notes move. The onset shifts by a random Gaussian amount scaled by half the
    // track's spread, so drums wander less than pitched parts.
    const double on = ticks(beat) + (jitter ? rng_.gauss() * jitter * 0.5 : 0.0);
    // Humanised notes also release 6 ticks early, which leaves a small gap between back-to-back
    // notes.
    const double off = ticks(beat + length) - (jitter ? 6.0 : 0.0);
    const int vel = velocity + (human ? static_cast<int>(rng_.gauss() * 4) : 0);
    const uint32_t start = static_cast<uint32_t>(std::max(0.0, on));
    // The end is measured from the unclamped onset and is at least 20 ticks after it, so a very
    // short note still sounds. A note jittered before tick 0 starts at 0.
    const uint32_t end = static_cast<uint32_t>(std::max(on + 20.0, off));
    // Velocity jitter can leave the MIDI range, so the result is clamped to 1..127. The floor is 1
    // because a note-on with velocity 0 means note-off in MIDI.
    notes_[static_cast<size_t>(track)].push_back({start, end - start, key, std::clamp(vel, 1, 127)});
  }

  void control(int track, double beat, int cc, int value) {
    midi_.control(track, static_cast<uint32_t>(ticks(beat)), cc, value);
  }

  Rng& rng() { return rng_; }

  // Held melody notes win over the accompaniment: a chord tone a half step (or a minor ninth)
  // from a long melody note is left out while they would sound together.
  // Pads give way to everything else in the same way, whatever the length.
  enum Role { Melody, Harmony, Pad };
  // A track with no role is never pruned and protects nothing. A track given several roles is
  // handled under each of them.
  void setRole(int track, Role role) {
    (role == Melody ? melodyTracks_ : role == Harmony ? harmonyTracks_ : padTracks_).push_back(track);
  }

  bool write(const std::string& path, double endBeat) {
    // At 480 ticks per quarter, held is 360 ticks (a dotted eighth) and overlap is 120 ticks (a
    // sixteenth).
    const uint32_t held = static_cast<uint32_t>(midi_.ppq() * 3 / 4), overlap = static_cast<uint32_t>(midi_.ppq() / 4);
    for (int h : harmonyTracks_) {
      auto& list = notes_[static_cast<size_t>(h)];
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const NoteEvent& n) {
                                  for (int m : melodyTracks_) {
                                    for (const NoteEvent& mel : notes_[static_cast<size_t>(m)]) {
                                      // Melody notes shorter than held are treated as passing
                                      // tones and never remove a harmony note.
                                      if (mel.length < held) continue;
                                      const uint32_t from = std::max(mel.start, n.start);
                                      const uint32_t to = std::min(mel.start + mel.length, n.start + n.length);
                                      const int d = std::abs(mel.key - n.key);
                                      // Only a semitone (1) or a minor ninth (13), measured in
                                      // keys, counts. A major seventh (11) or a semitone two
                                      // octaves apart (25) is kept. Example: a flute F#5 (78) held
                                      // for two beats removes a guitar G5 (79) that shares a whole
                                      // beat with it.
                                      if (to > from + overlap && (d == 1 || d == 13)) return true;
                                    }
                                  }
                                  return false;
                                }),
                 list.end());
    }
    // Harmony is pruned first, so each pad note is tested only against the harmony notes that
    // survived.
    std::vector<int> above = melodyTracks_;
    above.insert(above.end(), harmonyTracks_.begin(), harmonyTracks_.end());
    // Pads have no minimum-length rule. Any melody or harmony note a semitone or minor ninth away
    // that overlaps by more than a sixteenth removes the pad note.
    for (int p : padTracks_) {
      auto& list = notes_[static_cast<size_t>(p)];
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const NoteEvent& n) {
                                  for (int m : above) {
                                    for (const NoteEvent& o : notes_[static_cast<size_t>(m)]) {
                                      const uint32_t from = std::max(o.start, n.start);
                                      const uint32_t to = std::min(o.start + o.length, n.start + n.length);
                                      const int d = std::abs(o.key - n.key);
                                      if (to > from + overlap && (d == 1 || d == 13)) return true;
                                    }
                                  }
                                  return false;
                                }),
                 list.end());
    }
    for (size_t t = 0; t < notes_.size(); ++t) {
      auto& list = notes_[t];
      // The same-key pass below remembers only the latest index per key, so it needs the notes in
      // start order.
      std::sort(list.begin(), list.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
      // A key struck again cuts its previous sounding; otherwise the earlier note-off would
      // silence the new one.
      std::map<int, size_t> sounding;
      for (size_t i = 0; i < list.size(); ++i) {
        auto it = sounding.find(list[i].key);
        if (it != sounding.end()) {
          NoteEvent& prev = list[it->second];
          if (prev.start + prev.length > list[i].start) {
            // Example: a key sounding from tick 1000 for 600 ticks and struck again at 1300 is cut
            // to 295 ticks, ending 5 ticks before the repeat. A repeat within 10 ticks cuts the
            // earlier note to a 5-tick stub.
            prev.length = list[i].start > prev.start + 10 ? list[i].start - prev.start - 5 : 5;
          }
        }
        sounding[list[i].key] = i;
      }
      for (const NoteEvent& n : list) midi_.note(static_cast<int>(t), n.start, n.length, n.key, n.velocity);
    }
    return midi_.write(path, static_cast<uint32_t>(ticks(endBeat)));
  }

  // Uses the same swing mapping as the notes, then truncates to a whole tick, so it gives the time
  // at which a written beat is heard.
  double seconds(double beat) const { return midi_.seconds(static_cast<uint32_t>(ticks(beat))); }

 private:
  // With swing on, the first half of each beat is stretched to two thirds and the second half
  // squeezed into the last third, so off-beat eighths fall on the triplet. At 480 ticks per
  // quarter, beat 2.5 becomes 1280 ticks and beat 2.25 becomes 1120. Whole beats do not move, and
  // the mapping has no jump at the half beat.
  double ticks(double beat) const {
    double whole = std::floor(beat);
    double frac = beat - whole;
    if (swing_) frac = frac < 0.5 ? frac * (4.0 / 3.0) : 2.0 / 3.0 + (frac - 0.5) * (2.0 / 3.0);
    return (whole + frac) * midi_.ppq();
  }

  // Default-constructed, so it runs at 480 ticks per quarter; the tick examples in this class
  // assume that value.
  MidiFile midi_;
  bool swing_;
  Rng rng_;
  std::vector<std::vector<NoteEvent>> notes_;
  std::vector<int> humanise_;
  std::vector<int> melodyTracks_, harmonyTracks_, padTracks_;
};

// Nearest pitch of class pc to a target key.
int near(int pc, int target) {
  // Starts from the highest key of class pc at or below target, then moves it up an octave if it
  // is more than 6 below. The result therefore lies between 6 below and 5 above target, and a tie
  // goes down. Example: near(9, 38) is 33 and near(7, 38) is 43.
  int k = target - ((target - pc) % 12 + 12) % 12;
  if (target - k > 6) k += 12;
  return k;
}

// Chord tones placed around a centre, lowest first; rootless drops the root (jazz voicings).
std::vector<int> voicing(const Chord& c, int centre, bool rootless, size_t maxNotes = 5) {
  // Example, Dmaj7 centred on 64: D, F#, A and C# land on 62, 66, 69 and 61. 61 is a half step
  // below 62, so it is lifted to 73, giving 62, 66, 69, 73.
  std::vector<int> v;
  for (int t : c.tones) {
    // The root is dropped only when the chord has more than three tones, so a rootless triad still
    // has three notes.
    if (rootless && t % 12 == 0 && c.tones.size() > 3) continue;
    if (t % 12 == 7 && c.tones.size() >= 5) continue;  // the fifth makes way for the colour tones
    v.push_back(near((c.root + t) % 12, centre));
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  // A half step between neighbours rubs: open it to a major seventh by lifting the lower note.
  for (int pass = 0; pass < 8; ++pass) {
    bool moved = false;
    // Each pass opens only the first half step it finds, then re-sorts, because the lifted note
    // can form a new half step higher up. Eight passes bound the loop.
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      if (v[i + 1] - v[i] == 1) {
        v[i] += 12;
        moved = true;
        break;
      }
    }
    // A lifted note can land on a key already in the voicing, so duplicates are erased again.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    if (!moved) break;
  }
  while (v.size() > maxNotes) v.erase(v.begin());
  // Extra notes were just removed from the bottom, so maxNotes keeps the highest tones of the
  // voicing.
  return v;
}

// Each note sounds for 95% of its written length so repeated pitches are struck again. transpose
// shifts the whole line; the octave doublings below pass -12.
void playMelody(Arranger& a, int track, double startBeat, const std::string& text, int velocity, int transpose = 0) {
  for (const MelNote& n : melodyOf(text)) {
    if (n.key < 0) continue;
    // A note that starts within 0.01 beat of a whole beat gets 6 more velocity. A note of two
    // beats or longer gets another 4.
    const bool onBeat = std::fmod(n.beat, 1.0) < 0.01;
    a.add(track, startBeat + n.beat, n.length * 0.95, n.key + transpose, velocity + (onBeat ? 6 : 0) + (n.length >= 2 ? 4 : 0));
  }
}

// An improvised chorus over the changes: chord tones on the strong beats, steps between, a
// breath every two bars.
void improvise(Arranger& a, int track, double startBeat, const Changes& ch, int bars, const std::vector<int>& keyScale,
               int low, int high, int velocity, bool busy) {
  // The solo uses the arranger's own generator, so its choices depend on every random draw made
  // before it.
  Rng& rng = a.rng();
  // Each cell is one bar's rhythm, given as note lengths in beats; every cell adds up to 4.
  static const std::vector<std::vector<double>> kCells = {
      {1, 0.5, 0.5, 1, 1}, {0.5, 0.5, 0.5, 0.5, 1, 1}, {1.5, 0.5, 1, 1}, {0.5, 1, 0.5, 2},
      {1, 1, 0.5, 0.5, 0.5, 0.5}, {2, 1, 1}, {0.5, 0.5, 1, 0.5, 0.5, 1}};
  // The line starts from the middle of the range. The first note is chosen as a step away from
  // this key.
  int key = (low + high) / 2;
  for (int bar = 0; bar < bars; ++bar) {
    const bool breath = bar % 2 == 1;
    // A cell is drawn even on breath bars, so the random sequence does not depend on which bars
    // breathe. Busy solos draw with below(7); calm ones use below(4) plus 2. Either result is
    // wrapped modulo the seven cells.
    std::vector<double> cell = kCells[static_cast<size_t>(rng.below(busy ? 7 : 4) + (busy ? 0 : 2)) % kCells.size()];
    if (breath) cell = {1, 0.5, 0.5, 2};
    double beat = 0;
    for (size_t i = 0; i < cell.size(); ++i) {
      const double len = cell[i];
      // Every second bar uses the fixed breath cell, and skipping its final two-beat note leaves
      // the rest that ends the phrase.
      if (breath && i + 1 == cell.size()) break;  // rest to end the phrase
      const Chord& c = chordAt(ch, bar, beat);
      const bool strong = std::fmod(beat, 1.0) < 0.01;
      std::vector<int> pool;
      // Candidates are the keys from low to high inclusive that are chord tones. Off the beat,
      // scale tones that are not a semitone from any chord tone also qualify.
      for (int k = low; k <= high; ++k) {
        const int pc = ((k % 12) + 12) % 12;
        bool inScale = false;
        for (int s : keyScale) inScale = inScale || s == pc;
        bool clash = false;
        for (int t : c.tones) {
          const int d = ((c.root + t - pc) % 12 + 12) % 12;
          clash = clash || d == 1 || d == 11;
        }
        if (c.has(pc) || (!strong && inScale && !clash)) pool.push_back(k);
      }
      // Prefer small steps from the last note, with a drift back towards the middle.
      int best = key, bestScore = 1 << 30;
      // A candidate equal to the last note is skipped, so a pitch repeats only when the pool holds
      // nothing else. In that case best stays on the last key.
      for (int k : pool) {
        const int step = std::abs(k - key);
        if (step == 0) continue;
        // Each semitone of leap costs 10 and each semitone away from the middle of the range costs
        // 1; the random term breaks near-ties. Example: with the last note at 70 and the middle at
        // 71, key 69 scores 12 and key 72 scores 21, each plus the random term.
        const int score = step * 10 + std::abs(k - (low + high) / 2) + rng.below(25);
        if (score < bestScore) {
          bestScore = score;
          best = k;
        }
      }
      key = best;
      a.add(track, startBeat + bar * 4 + beat, len * 0.9, key, velocity + (strong ? 8 : 0));
      beat += len;
    }
  }
}

// ---------------------------------------------------------------- accompaniment styles

void bassRoots(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  // The bass sits around D2 (38) and uses the chord's bass pitch class, so a slash chord puts its
  // named bass note on the downbeat.
  for (int bar = 0; bar < bars; ++bar) {
    const auto& b = ch[static_cast<size_t>(bar) % ch.size()];
    // In a two-chord bar each chord plays its bass for half a bar. In a one-chord bar the root's
    // fifth, placed near 40, follows on the "and" of three. For Dmaj7 that gives 38 on beat 0 and
    // 45 on beat 2.5.
    if (b.size() == 2) {
      a.add(track, start + bar * 4, 1.9, near(b[0].bass, 38), velocity);
      a.add(track, start + bar * 4 + 2, 1.9, near(b[1].bass, 38), velocity - 5);
    } else {
      a.add(track, start + bar * 4, 2.4, near(b[0].bass, 38), velocity);
      a.add(track, start + bar * 4 + 2.5, 1.4, near((b[0].root + 7) % 12, 40), velocity - 10);
    }
  }
}

// Driving pop bass: root, push on the "and" of two, fifth, octave pick-up; follows a mid-bar change.
void bassDrive(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  for (int bar = 0; bar < bars; ++bar) {
    const double b = start + bar * 4;
    const Chord& c1 = chordAt(ch, bar, 0);
    const Chord& c2 = chordAt(ch, bar, 2);
    const int r1 = near(c1.bass, 38), r2 = near(c2.bass, 38);
    a.add(track, b, 1.4, r1, velocity + 6);
    a.add(track, b + 1.5, 0.45, r1, velocity - 10);
    // Both references come from chordAt, so equal addresses mean one chord covers both halves of
    // the bar.
    if (&c1 == &c2) {
      a.add(track, b + 2, 0.9, near((c1.root + 7) % 12, r1 + 5), velocity);
      // The octave pick-up falls back to the root itself when the octave would rise above 52.
      a.add(track, b + 3, 0.45, r1 + 12 > 52 ? r1 : r1 + 12, velocity - 8);
      a.add(track, b + 3.5, 0.45, r1, velocity - 10);
    } else {
      a.add(track, b + 2, 1.4, r2, velocity + 2);
      a.add(track, b + 3.5, 0.45, r2, velocity - 10);
    }
  }
}

// Walking bass: the root where a chord begins, chord tones on the way, and a step (chromatic or
// from the scale) into the next chord's root on the beat before it.
void bassWalk(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  int last = near(ch[0][0].bass, 38);
  // near keeps each note close to the previous one; the octave shifts then fold it into the range
  // 31 to 50.
  auto place = [&](int pc) {  // nearest to the last note, inside the instrument's range
    int k = near(pc, last);
    while (k < 31) k += 12;
    while (k > 50) k -= 12;
    return k;
  };
  for (int bar = 0; bar < bars; ++bar) {
    const auto& chords = ch[static_cast<size_t>(bar) % ch.size()];
    // In a two-chord bar each chord lasts two beats, so its second beat is already the approach
    // note and there is no passing tone.
    const int span = chords.size() == 2 ? 2 : 4;
    // The direction is drawn once per bar and used for both passing beats.
    const bool up = a.rng().uniform() < 0.6;
    for (int beat = 0; beat < 4; ++beat) {
      const Chord& c = chordAt(ch, bar, beat);
      const int inChord = beat % span;
      int k;
      if (inChord == 0) {
        k = place(c.bass);
      } else if (inChord == span - 1) {
        // On beat index 3 this is the next bar's first chord, wrapping to the top of the changes
        // after the last bar. On beat index 1 of a two-chord bar it is this bar's second chord.
        const Chord& next = chordAt(ch, bar + (beat == 3 ? 1 : 0), beat == 3 ? 0 : beat + 1);
        const int target = place(next.bass);
        const bool chromatic = a.rng().uniform() < 0.55;
        // A chromatic approach is a semitone and any other approach is a whole tone. The note
        // comes from below when the line is rising to the target and from above when falling.
        // Example: last 40 and target 43 give 42 or 41.
        k = target + (chromatic ? (last < target ? -1 : 1) : (last < target ? -2 : 2));
        if (k == last) k = target + (k < target ? 1 : -1) * (chromatic ? -1 : 1);
      } else {
        // Third or fifth on the way up, seventh or sixth on the way down.
        const int third = c.has(c.root + 3) ? 3 : (c.has(c.root + 5) ? 5 : 4);
        // A chord with a flat fifth and no perfect fifth, such as m7b5, uses the flat fifth.
        const int fifth = c.has(c.root + 6) && !c.has(c.root + 7) ? 6 : 7;
        const int seventh = c.has(c.root + 10) ? 10 : (c.has(c.root + 11) ? 11 : 9);
        // Going up, the chord's second beat takes the third and its third beat the fifth. Going
        // down, they take the seventh (or sixth) and then the fifth below the root.
        const int step = up ? (inChord == 1 ? third : fifth) : (inChord == 1 ? seventh : fifth);
        const int root = place(c.bass);
        // Downward steps are measured from the root. For Gm7 with its root on 43, the seventh
        // below is 43 - 2 = 41.
        k = up ? root + step : root - (12 - step);
        // One octave fold is always enough here, because the root is already between 31 and 50 and
        // the step is under 12.
        if (k < 31) k += 12;
        if (k > 50) k -= 12;
      }
      last = k;
      a.add(track, start + bar * 4 + beat, 0.92, k, velocity + (beat % 2 == 0 ? 6 : 0));
    }
  }
}

// Bossa bass: root on one, fifth on three, each anticipated by an eighth.
void bassBossa(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  for (int bar = 0; bar < bars; ++bar) {
    // The root comes from beat one's chord and the fifth from beat three's, so the fifth follows a
    // mid-bar change.
    const Chord& c = chordAt(ch, bar, 0);
    const Chord& c2 = chordAt(ch, bar, 2);
    const int root = near(c.bass, 38);
    // The fifth is placed near root + 5: with an A root on 33, E lands on 40. A chord with a flat
    // fifth and no perfect fifth uses the flat fifth.
    const int fifth = near((c2.root + (c2.has(c2.root + 6) && !c2.has(c2.root + 7) ? 6 : 7)) % 12, root + 5);
    const double b = start + bar * 4;
    a.add(track, b, 1.45, root, velocity + 6);
    a.add(track, b + 1.5, 0.45, fifth, velocity - 12);
    a.add(track, b + 2, 1.45, fifth, velocity);
    a.add(track, b + 3.5, 0.45, root, velocity - 12);
  }
}

// Finger-picked guitar: bass on the beat, the chord rippled in eighths and left to ring.
void guitarPicking(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  static const int kOrder[8] = {0, 2, 3, 2, 4, 2, 3, 1};  // index into the voicing; 0 the bass
  for (int bar = 0; bar < bars; ++bar) {
    for (int e = 0; e < 8; ++e) {
      const double beat = e * 0.5;
      const Chord& c = chordAt(ch, bar, beat);
      // The voicing is centred on 62 with at most four notes. kOrder values 1 to 4 index it modulo
      // its size, so a three-note voicing wraps around.
      std::vector<int> v = voicing(c, 62, false, 4);
      int key;
      // The bass string also plays on beat index 2 when the chord changes there, found by
      // comparing the references chordAt returns.
      if (kOrder[e] == 0 || (e == 4 && &chordAt(ch, bar, 0) != &c)) {
        key = near(c.bass, 45);
        if (key > 50) key -= 12;
      } else {
        key = v[static_cast<size_t>(kOrder[e] - 1) % v.size()];
      }
      // Let it ring, but not into the next chord.
      const auto& b = ch[static_cast<size_t>(bar) % ch.size()];
      const double span = 4.0 / static_cast<double>(b.size());
      // Example: in a two-chord bar the eighth at beat 1.5 belongs to a chord that ends at 2, so
      // it rings for 0.5 beat instead of 1.6.
      const double chordEnd = (std::floor(beat / span) + 1) * span;
      a.add(track, start + bar * 4 + beat, std::min(1.6, chordEnd - beat), key, velocity + (e % 2 == 0 ? 6 : -4));
    }
  }
}

// Bossa guitar: thumb on the bass, fingers on the syncopated chord, two-bar cycle in sixteenths.
void guitarBossa(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  // Sixteenth positions within the bar, alternating bar by bar; even bars use the first list.
  static const std::vector<int> kHits[2] = {{0, 3, 6, 10, 12}, {2, 6, 8, 12}};
  for (int bar = 0; bar < bars; ++bar) {
    for (int beat = 0; beat < 4; beat += 2) {
      const Chord& c = chordAt(ch, bar, beat);
      // The thumb plays the chord's bass on beat index 0 and the fifth above the root on beat
      // index 2, both near 43.
      int b = near(beat == 0 ? c.bass : (c.root + 7) % 12, 43);
      if (b > 50) b -= 12;
      a.add(track, start + bar * 4 + beat, 1.0, b, velocity);
    }
    for (int s : kHits[bar % 2]) {
      const double beat = s / 4.0;
      // The chord is looked up a sixteenth after the hit, capped inside the bar, so a hit just
      // before a change already voices the new chord.
      const Chord& c = chordAt(ch, bar, std::min(3.99, beat + 0.25));
      const std::vector<int> v = voicing(c, 60, true, 4);
      const double len = s + 2 < 16 ? 0.4 : 0.45;
      // Each higher voice of the rootless voicing starts 0.012 beat after the one below, 8 softer
      // than the thumb.
      for (size_t i = 0; i < v.size(); ++i) a.add(track, start + bar * 4 + beat + i * 0.012, len, v[i], velocity - 8);
    }
  }
}

// Strummed steel-string guitar: down-strokes low to high, up-strokes high to low.
void guitarStrum(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  struct Stroke { double beat; bool down; int accent; };
  // One bar of strokes on beat positions 0, 1, 1.5, 2.5, 3 and 3.5, each with its own accent.
  static const Stroke kPattern[] = {{0, true, 10}, {1, true, 0}, {1.5, false, -8}, {2.5, false, -6}, {3, true, 4}, {3.5, false, -8}};
  for (int bar = 0; bar < bars; ++bar) {
    for (size_t s = 0; s < sizeof kPattern / sizeof kPattern[0]; ++s) {
      const Stroke& st = kPattern[s];
      const Chord& c = chordAt(ch, bar, st.beat);
      std::vector<int> v = voicing(c, 59, false, 5);
      // The bass note near 45 goes first, so down-strokes start from it and up-strokes can skip
      // it.
      v.insert(v.begin(), near(c.bass, 45) > 50 ? near(c.bass, 45) - 12 : near(c.bass, 45));
      // Each stroke rings until the next one, and the last one until the end of the bar. The
      // stroke at 1.5 lasts one beat.
      const double next = s + 1 < sizeof kPattern / sizeof kPattern[0] ? kPattern[s + 1].beat : 4.0;
      const size_t n = v.size();
      for (size_t i = 0; i < n; ++i) {
        // Up-strokes walk the list backwards, so the same delay and fading velocity run from the
        // top string down.
        const size_t idx = st.down ? i : n - 1 - i;
        if (!st.down && idx == 0) continue;  // up-strokes miss the bass string
        // Each string starts 0.018 beat after the one before and is one velocity step softer.
        // Overlaps with the previous stroke's same keys are trimmed in Arranger::write.
        a.add(track, start + bar * 4 + st.beat + i * 0.018, next - st.beat, v[idx], velocity + st.accent - static_cast<int>(i));
      }
    }
  }
}

// Jazz comping: rootless voicings in a few rhythm cells (Charleston and friends).
void pianoComp(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  static const std::vector<std::pair<double, double>> kCells[] = {
      {{0, 1.2}, {1.5, 0.9}}, {{0.5, 0.4}, {2, 1.2}}, {{0, 0.4}, {1.5, 0.4}, {3, 0.8}}, {{1, 0.8}, {2.5, 1.3}}};
  for (int bar = 0; bar < bars; ++bar) {
    // A new cell is drawn for every bar.
    const auto& cell = kCells[a.rng().below(4)];
    for (const auto& [beat, len] : cell) {
      // The chord is taken 0.4 beat after the hit, so a hit shortly before a change voices the
      // coming chord.
      const Chord& c = chordAt(ch, bar, beat + 0.4);
      for (int k : voicing(c, 62, true, 4)) a.add(track, start + bar * 4 + beat, len, k, velocity);
    }
    // In a two-chord bar, a cell with fewer than three hits gets an extra hit on beat index 2 for
    // the second chord.
    if (ch[static_cast<size_t>(bar) % ch.size()].size() == 2 && cell.size() < 3) {
      const Chord& c = chordAt(ch, bar, 2);
      for (int k : voicing(c, 62, true, 4)) a.add(track, start + bar * 4 + 2, 1.5, k, velocity - 6);
    }
  }
}

// Piano chords on one and three (left hand low, right hand voicing).
void pianoChords(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity) {
  for (int bar = 0; bar < bars; ++bar) {
    for (int beat = 0; beat < 4; beat += 2) {
      const Chord& c = chordAt(ch, bar, beat);
      // The right-hand voicing is centred on 67 and comes half a beat after the left hand, 8
      // softer.
      for (int k : voicing(c, 67, false, 4)) a.add(track, start + bar * 4 + beat + 0.5, 1.4, k, velocity - 8);
      a.add(track, start + bar * 4 + beat, 1.9, near(c.bass, 48), velocity);
    }
  }
}

// Sustained string or pad chords, one per chord change.
void pad(Arranger& a, int track, double start, const Changes& ch, int bars, int velocity, int centre = 64) {
  for (int bar = 0; bar < bars; ++bar) {
    const auto& b = ch[static_cast<size_t>(bar) % ch.size()];
    const double each = 4.0 / static_cast<double>(b.size());
    for (size_t k = 0; k < b.size(); ++k) {
      // Pad notes are not humanised. Each starts exactly on its change, lasts exactly until the
      // next, and draws nothing from the generator.
      for (int key : voicing(b[k], centre, false, 4)) a.add(track, start + bar * 4 + k * each, each, key, velocity, false);
    }
  }
}

// ---------------------------------------------------------------- drums (General MIDI kit)

enum Kit {
  // General MIDI percussion key numbers, used as note keys on channel 9.
  Kick = 36, SideStick = 37, Snare = 38, ClosedHat = 42, PedalHat = 44, Crash = 49, Ride = 51,
  Tambourine = 54, Shaker = 70, LowConga = 64, HighConga = 63, MuteConga = 62, Cabasa = 69
};

void drumsJazz(Arranger& a, int t, double start, int bars, int velocity) {
  for (int bar = 0; bar < bars; ++bar) {
    const double b = start + bar * 4;
    for (int beat = 0; beat < 4; ++beat) {
      // Ride on every beat, 8 louder on beat indexes 1 and 3.
      a.add(t, b + beat, 0.3, Ride, velocity + (beat % 2 == 1 ? 8 : 0));
      if (beat % 2 == 1) {
        // The skip note is written on the straight "and"; the swing mapping moves it late when the
        // piece swings.
        a.add(t, b + beat + 0.5, 0.2, Ride, velocity - 10);
        a.add(t, b + beat, 0.2, PedalHat, velocity - 5);
      }
      // A very soft kick on every beat, 40 below the given velocity.
      a.add(t, b + beat, 0.2, Kick, velocity - 40);
    }
    // One random draw decides whether the bar gets a soft snare comp, and a second chooses between
    // beat 2.5 and beat 3.5.
    if (a.rng().uniform() < 0.5) a.add(t, b + 2.5 + (a.rng().uniform() < 0.5 ? 1 : 0), 0.2, Snare, velocity - 30);
  }
}

void drumsPop(Arranger& a, int t, double start, int bars, int velocity, bool chorus) {
  for (int bar = 0; bar < bars; ++bar) {
    const double b = start + bar * 4;
    // A crash marks the first bar of a chorus section.
    if (bar == 0 && chorus) a.add(t, b, 1, Crash, velocity - 10);
    a.add(t, b, 0.3, Kick, velocity);
    a.add(t, b + 2.5, 0.3, Kick, velocity - 12);
    // Every second bar adds an extra kick on its last eighth.
    if (bar % 2 == 1) a.add(t, b + 3.5, 0.3, Kick, velocity - 18);
    // Choruses play the snare on beat indexes 1 and 3; verses use the side-stick there.
    a.add(t, b + 1, 0.3, chorus ? Snare : SideStick, velocity - (chorus ? 12 : 4));
    a.add(t, b + 3, 0.3, chorus ? Snare : SideStick, velocity - (chorus ? 12 : 4));
    for (int e = 0; e < 8; ++e) a.add(t, b + e * 0.5, 0.2, ClosedHat, velocity - (e % 2 == 0 ? 20 : 32));
    // Shaker in sixteenths, louder on each off-beat eighth (s % 4 == 2).
    for (int s = 0; s < 16; ++s) a.add(t, b + s * 0.25, 0.1, Shaker, velocity - (s % 4 == 2 ? 30 : 42));
    if (chorus) {
      a.add(t, b + 1, 0.3, Tambourine, velocity - 25);
      a.add(t, b + 3, 0.3, Tambourine, velocity - 25);
    }
  }
}

void drumsBossa(Arranger& a, int t, double start, int bars, int velocity, bool congas) {
  // Sixteenth positions of a two-bar clave pattern on the side-stick; even bars use the first
  // list.
  static const std::vector<int> kClave[2] = {{0, 3, 6, 10, 12}, {2, 6, 10}};
  for (int bar = 0; bar < bars; ++bar) {
    const double b = start + bar * 4;
    for (int s : kClave[bar % 2]) a.add(t, b + s / 4.0, 0.2, SideStick, velocity - 4);
    a.add(t, b, 0.3, Kick, velocity - 8);
    a.add(t, b + 1.5, 0.2, Kick, velocity - 22);
    a.add(t, b + 2, 0.3, Kick, velocity - 10);
    a.add(t, b + 3.5, 0.2, Kick, velocity - 22);
    for (int s = 0; s < 16; ++s) a.add(t, b + s / 4.0, 0.1, Shaker, velocity - (s % 2 == 0 ? 26 : 38));
    a.add(t, b + 1, 0.2, PedalHat, velocity - 22);
    a.add(t, b + 3, 0.2, PedalHat, velocity - 22);
    if (congas) {
      a.add(t, b + 0.5, 0.2, MuteConga, velocity - 20);
      a.add(t, b + 1.5, 0.2, HighConga, velocity - 15);
      a.add(t, b + 2.75, 0.2, LowConga, velocity - 12);
      a.add(t, b + 3.5, 0.2, HighConga, velocity - 18);
    }
  }
}

void shakerOnly(Arranger& a, int t, double start, int bars, int velocity) {
  for (int bar = 0; bar < bars; ++bar) {
    for (int e = 0; e < 8; ++e) a.add(t, start + bar * 4 + e * 0.5, 0.2, Shaker, velocity - (e % 2 == 0 ? 0 : 12));
    a.add(t, start + bar * 4, 0.3, Kick, velocity - 10);
  }
}

// ---------------------------------------------------------------- the pieces

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};

// Pitch classes of the major scale on the tonic. scaleOf(2) is D major and scaleOf(7) is G major;
// scaleOf(0) is C major, whose notes are those of A natural minor.
std::vector<int> scaleOf(int tonic) {
  std::vector<int> s;
  for (int d : kMajor) s.push_back((tonic + d) % 12);
  return s;
}

// "Song 1": an unhurried tune for finger-picked nylon guitar, flute, bass and strings, in D.
bool songOne(const std::string& path) {
  // Each piece builds its own Arranger with its own seed, so the four files do not affect one
  // another's random choices.
  Arranger a("Fairway Morning", 92, false, 1001);
  // Programs are General MIDI numbers counted from zero: 24 nylon guitar, 73 flute, 32 acoustic
  // bass, 48 strings, 0 piano. The numbers after the program are volume, pan, reverb and chorus.
  const int gtr = a.track("Guitar", 0, 24, 100, 52, 50, 10);
  const int flute = a.track("Flute", 1, 73, 92, 70, 60, 10);
  const int bass = a.track("Bass", 2, 32, 96, 64, 30);
  const int strings = a.track("Strings", 3, 48, 64, 40, 70, 20);
  const int piano = a.track("Piano", 4, 0, 84, 76, 50);
  const int drums = a.track("Percussion", 9, 0, 70, 60, 40);
  // The piano is a melody track because it plays the tune in the first bridge and the interlude
  // solo. The guitar gives way to both, and the strings give way to everything.
  for (int m : {flute, piano}) a.setRole(m, Arranger::Melody);
  a.setRole(gtr, Arranger::Harmony);
  a.setRole(strings, Arranger::Pad);

  const Changes intro = changesOf("Dmaj7 | Bm7 | Gmaj7 | A7sus4 A7");
  const Changes A = changesOf("Dmaj7 | Bm7 | Gmaj7 | A7sus4 A7 | Dmaj7 | F#m7 Bm7 | Em7 | A7sus4 A7");
  const Changes Afinal = changesOf("Dmaj7 | Bm7 | Gmaj7 | A7sus4 A7 | Dmaj7 | F#m7 Bm7 | Em7 A7 | Dmaj7");
  const Changes B = changesOf("Gmaj7 | A/G | F#m7 | Bm7 | Em7 | F#m7 | Gmaj7 | A7sus4 A7");
  const Changes outro = changesOf("Gmaj7 | A7sus4 | Dmaj7 | Dmaj7");
  const std::string melA =
      "A4:2 D5:2 F#5:3 E5:1 | D5:2 C#5:1 B4:5 | r:1 B4:1 D5:2 G5:3 F#5:1 | E5:6 r:2 | "
      "A4:2 D5:2 F#5:3 A5:1 | A5:2 G5:1 F#5:3 E5:1 D5:1 | E5:3 G5:1 B5:2 A5:2 | G5:2 F#5:2 E5:4";
  const std::string melAfinal =
      "A4:2 D5:2 F#5:3 E5:1 | D5:2 C#5:1 B4:5 | r:1 B4:1 D5:2 G5:3 F#5:1 | E5:6 r:2 | "
      "A4:2 D5:2 F#5:3 A5:1 | A5:2 G5:1 F#5:3 E5:1 D5:1 | E5:3 G5:1 C#5:2 E5:2 | D5:8";
  const std::string melB =
      "B5:3 A5:1 G5:2 F#5:2 | E5:3 F#5:1 G5:2 A5:2 | A5:3 F#5:1 C#5:2 E5:2 | D5:6 r:2 | "
      "G5:3 F#5:1 E5:2 B4:2 | C#5:3 D5:1 E5:2 A5:2 | B5:4 A5:2 G5:2 | A5:4 r:2 E5:1 F#5:1";

  // The running beat position, shared by the section lambda and the hand-written passages.
  double at = 0;
  // A section with no melody also gets no bass, which leaves the guitar alone in the intro. Each
  // call moves at forward by the section's length.
  auto section = [&](const Changes& ch, int bars, const std::string* mel, int melTrack, bool strs, bool perc) {
    guitarPicking(a, gtr, at, ch, bars, 70);
    if (mel != nullptr) {
      bassRoots(a, bass, at, ch, bars, 82);
      playMelody(a, melTrack, at, *mel, 86);
    }
    if (strs) pad(a, strings, at, ch, bars, 52);
    if (perc) shakerOnly(a, drums, at, bars, 54);
    at += bars * 4;
  };
  // Order: guitar intro, A twice (strings and shaker join the second time), bridge on piano, A,
  // piano interlude, bridge on flute, final A, outro.
  section(intro, 4, nullptr, flute, false, false);
  section(A, 8, &melA, flute, false, false);
  section(A, 8, &melA, flute, true, true);
  section(B, 8, &melB, piano, true, true);
  section(A, 8, &melA, flute, false, true);
  // Interlude: the piano improvises over the verse while the strings hold.
  guitarPicking(a, gtr, at, A, 8, 66);
  bassRoots(a, bass, at, A, 8, 80);
  pad(a, strings, at, A, 8, 44);
  shakerOnly(a, drums, at, 8, 50);
  improvise(a, piano, at, A, 8, scaleOf(2), 62, 81, 78, false);
  // The interlude is placed by hand, so its 8 bars are added to at here.
  at += 32;
  section(B, 8, &melB, flute, true, true);
  section(Afinal, 8, &melAfinal, flute, true, false);
  guitarPicking(a, gtr, at, outro, 3, 62);
  bassRoots(a, bass, at, outro, 3, 76);
  pad(a, strings, at, outro, 3, 44);
  // Last chord, let ring.
  for (int k : {38, 45, 54, 57, 61, 64, 69}) a.add(gtr, at + 12 + (k - 38) * 0.01, 4.0, k, 66);
  // The outro plays only three of its four bars. The fourth is this hand-written D chord at at +
  // 12, with the guitar rolled upward by 0.01 beat per semitone above D2.
  a.add(bass, at + 12, 4.0, 38, 76);
  for (int k : voicing(chordOf("Dmaj7"), 64, false, 4)) a.add(strings, at + 12, 4.0, k, 44, false);
  a.add(flute, at + 12.5, 3.0, 74, 70);
  // With at moved 16 beats past the outro start, the file's end falls 2 beats after the last chord
  // stops.
  at += 16;
  return a.write(path, at + 2);
}

// "Song 2": a light swing tune in F for vibraphone, piano, walking bass and brushes.
bool songTwo(const std::string& path) {
  Arranger a("Back Nine Swing", 116, true, 2002);
  const int vibes = a.track("Vibraphone", 0, 11, 96, 74, 55, 20);
  const int piano = a.track("Piano", 1, 0, 86, 50, 45);
  const int bass = a.track("Bass", 2, 32, 104, 62, 25);
  const int drums = a.track("Drums", 9, 0, 84, 64, 45);
  const int ep = a.track("Electric Piano", 3, 4, 78, 36, 50, 30);
  a.setRole(vibes, Arranger::Melody);
  // Both keyboards give way to the vibes. The piano's solo notes sit on a harmony track, so they
  // are removed only where the vibes hold a long note.
  for (int h : {piano, ep}) a.setRole(h, Arranger::Harmony);

  const Changes A = changesOf("Fmaj7 | D7 | Gm7 | C7 | Fmaj7 | Bb7 | Am7 D7 | Gm7 C7");
  const Changes Afinal = changesOf("Fmaj7 | D7 | Gm7 | C7 | Fmaj7 | Bb7 | Gm7 C7 | F6");
  const Changes B = changesOf("Cm7 | F7 | Bbmaj7 | Bbmaj7 | Dm7 | G7 | Gm7 | C7");
  const Changes intro = changesOf("Gm7 | C7 | Am7 D7 | Gm7 C7");
  const Changes outro = changesOf("Gm7 | C7 | Gm7 C7 | F6");
  const std::string melA =
      "r:1 C5:1 F5:1 A5:1 G5:2 E5:2 | F#5:3 D5:1 A4:2 C5:2 | Bb4:1 D5:1 F5:2 F5:1 E5:1 D5:2 | E5:6 r:2 | "
      "r:1 A5:1 C6:1 A5:1 G5:2 F5:2 | Ab5:3 F5:1 D5:2 Bb4:2 | C5:2 E5:2 F#5:2 A5:2 | G5:3 F5:1 E5:2 r:2";
  const std::string melAfinal =
      "r:1 C5:1 F5:1 A5:1 G5:2 E5:2 | F#5:3 D5:1 A4:2 C5:2 | Bb4:1 D5:1 F5:2 F5:1 E5:1 D5:2 | E5:6 r:2 | "
      "r:1 A5:1 C6:1 A5:1 G5:2 F5:2 | Ab5:3 F5:1 D5:2 Bb4:2 | Bb5:2 G5:2 E5:2 G5:2 | F5:8";
  const std::string melB =
      "Eb5:2 G5:2 Bb5:3 G5:1 | A5:4 Eb5:2 C5:2 | D5:3 F5:1 A5:4 | G5:2 F5:2 D5:4 | "
      "F5:2 A5:2 C6:3 A5:1 | B5:4 G5:2 F5:2 | Bb5:3 A5:1 G5:2 F5:2 | E5:4 D5:1 E5:1 G5:2";

  double at = 0;
  // Walking bass, brushes and comping. The comping track is a parameter so the electric piano can
  // comp while the piano solos. Callers move at themselves.
  auto rhythm = [&](const Changes& ch, int bars, int comp) {
    bassWalk(a, bass, at, ch, bars, 84);
    drumsJazz(a, drums, at, bars, 66);
    pianoComp(a, comp, at, ch, bars, 60);
  };
  rhythm(intro, 4, piano);
  at += 16;
  // The head: A, A, bridge, A, each 8 bars of rhythm section with the vibes on the tune.
  for (const auto& [ch, mel] : {std::pair{&A, &melA}, {&A, &melA}, {&B, &melB}, {&A, &melA}}) {
    rhythm(*ch, 8, piano);
    playMelody(a, vibes, at, *mel, 88);
    at += 32;
  }
  // Solo choruses: piano over two A sections, then the vibes take the bridge and the last A.
  for (int k = 0; k < 2; ++k) {
    rhythm(A, 8, ep);
    improvise(a, piano, at, A, 8, scaleOf(5), 62, 84, 80, true);
    at += 32;
  }
  rhythm(B, 8, ep);
  playMelody(a, vibes, at, melB, 88);
  at += 32;
  rhythm(Afinal, 8, piano);
  playMelody(a, vibes, at, melAfinal, 88);
  at += 32;
  rhythm(outro, 3, piano);
  at += 12;
  // Final chord with a ride-cymbal swell.
  for (int k : voicing(chordOf("F6"), 62, false, 4)) a.add(piano, at, 4.0, k, 66);
  // Final F6: the piano voicing plus F2 (41) in the left hand, F1 (29) in the bass and A5 (81) on
  // the vibes half a beat late.
  a.add(piano, at, 4.0, 41, 66);
  a.add(bass, at, 4.0, 29, 80);
  a.add(vibes, at + 0.5, 3.5, 81, 70);
  a.add(drums, at, 2.0, Ride, 64);
  at += 4;
  return a.write(path, at + 2);
}

// "Refreshing": a bright, breezy acoustic pop tune in G: strummed guitar, marimba, pan flute.
bool refreshing(const std::string& path) {
  Arranger a("Refreshing", 100, false, 3003);
  const int gtr = a.track("Guitar", 0, 25, 88, 40, 45, 20);
  const int marimba = a.track("Marimba", 1, 12, 100, 78, 50);
  const int panflute = a.track("Pan Flute", 2, 75, 96, 60, 60, 10);
  const int bass = a.track("Bass", 3, 33, 100, 64, 25);
  const int piano = a.track("Piano", 4, 0, 78, 84, 45);
  const int drums = a.track("Drums", 9, 0, 80, 64, 35);
  const int strings = a.track("Strings", 5, 49, 60, 30, 70, 20);
  for (int m : {marimba, panflute}) a.setRole(m, Arranger::Melody);
  // Guitar and piano give way to the marimba and pan flute; the strings give way to all four.
  for (int h : {gtr, piano}) a.setRole(h, Arranger::Harmony);
  a.setRole(strings, Arranger::Pad);

  const Changes verse = changesOf("G | D/F# | Em7 | Cadd9 | G | D/F# | Cadd9 | D");
  const Changes chorus = changesOf("C | D | Bm7 | Em7 | Am7 | Bm7 | Cadd9 | Dsus4 D");
  const Changes chorusFinal = changesOf("C | D | Bm7 | Em7 | Am7 | Bm7 | Cadd9 D | G");
  const std::string melV =
      "D5:2 G5:2 B5:3 A5:1 | A5:2 F#5:2 D5:4 | E5:2 G5:2 B5:2 D6:2 | D6:3 C6:1 B5:2 A5:2 | "
      "G5:2 B5:2 D6:3 B5:1 | A5:3 F#5:1 A5:2 D6:2 | E6:3 D6:1 C6:2 G5:2 | A5:6 r:2";
  const std::string melC =
      "E5:3 G5:1 C6:4 | D6:3 C6:1 A5:4 | B5:3 A5:1 F#5:2 D5:2 | E5:6 G5:2 | "
      "A5:3 C6:1 E6:2 D6:2 | D6:3 B5:1 F#5:4 | G5:2 A5:2 C6:2 E6:2 | D6:4 C6:2 A5:2";
  const std::string melCfinal =
      "E5:3 G5:1 C6:4 | D6:3 C6:1 A5:4 | B5:3 A5:1 F#5:2 D5:2 | E5:6 G5:2 | "
      "A5:3 C6:1 E6:2 D6:2 | D6:3 B5:1 F#5:4 | G5:2 A5:2 C6:2 A5:2 | G5:8";

  double at = 0;
  // isChorus switches the bass style, snare and strings. full adds bass and drums, which the intro
  // leaves out.
  auto band = [&](const Changes& ch, int bars, bool isChorus, bool full) {
    guitarStrum(a, gtr, at, ch, bars, 66);
    if (full) {
      if (isChorus) bassDrive(a, bass, at, ch, bars, 84);
      else bassRoots(a, bass, at, ch, bars, 86);
      drumsPop(a, drums, at, bars, 84, isChorus);
    }
    // The chorus strings are centred lower, around 60, below the tune.
    if (isChorus) pad(a, strings, at, ch, bars, 46, 60);
  };
  band(changesOf("G | D/F# | Em7 | Cadd9"), 4, false, false);
  // A marimba pick-up in the intro's third bar. Its leading two-beat rest puts the first note on
  // beat 10 of the piece.
  playMelody(a, marimba, at + 8, "r:4 D5:1 E5:1 G5:2 | A5:3 B5:1 A5:2 G5:2 |", 70);
  at += 16;
  // Two rounds of verse and chorus; the second verse adds piano chords.
  for (int round = 0; round < 2; ++round) {
    band(verse, 8, false, true);
    playMelody(a, marimba, at, melV, 88);
    if (round == 1) pianoChords(a, piano, at, verse, 8, 56);
    at += 32;
    band(chorus, 8, true, true);
    playMelody(a, panflute, at, melC, 90);
    // The marimba doubles the chorus tune an octave lower and softer.
    playMelody(a, marimba, at, melC, 62, -12);
    at += 32;
  }
  // Instrumental: the piano takes a chorus over the verse.
  band(verse, 8, false, true);
  improvise(a, piano, at, verse, 8, scaleOf(7), 67, 88, 80, false);
  at += 32;
  band(chorus, 8, true, true);
  playMelody(a, panflute, at, melC, 90);
  at += 32;
  band(chorusFinal, 8, true, true);
  playMelody(a, panflute, at, melCfinal, 90);
  playMelody(a, marimba, at, melCfinal, 64, -12);
  at += 32;
  // Tag: the opening four bars once more, thinning out, then the home chord.
  guitarStrum(a, gtr, at, changesOf("G | D/F# | Cadd9 | D"), 4, 58);
  bassRoots(a, bass, at, changesOf("G | D/F# | Cadd9 | D"), 4, 76);
  playMelody(a, marimba, at, "D5:2 G5:2 B5:3 A5:1 | A5:2 F#5:2 D5:4 | E5:2 G5:2 C6:4 | A5:6 r:2", 74);
  at += 16;
  // Final G chord, rolled upward on the guitar by 0.01 beat per semitone above G2 (43).
  for (int k : {43, 50, 55, 59, 62, 67}) a.add(gtr, at + (k - 43) * 0.01, 4.0, k, 64);
  a.add(bass, at, 4.0, 31, 80);
  a.add(marimba, at, 2.0, 79, 72);
  a.add(drums, at, 2.0, Crash, 50);
  at += 4;
  return a.write(path, at + 2);
}

// "Strictly Latin": a bossa nova in A minor: nylon guitar, flute, vibraphone, bass, percussion.
bool strictlyLatin(const std::string& path) {
  Arranger a("Strictly Latin", 132, false, 4004);
  const int gtr = a.track("Guitar", 0, 24, 100, 44, 45, 10);
  const int flute = a.track("Flute", 1, 73, 96, 72, 60, 10);
  const int bass = a.track("Bass", 2, 32, 104, 64, 25);
  const int vibes = a.track("Vibraphone", 3, 11, 90, 84, 55, 20);
  const int strings = a.track("Strings", 4, 48, 56, 30, 75, 20);
  const int drums = a.track("Percussion", 9, 0, 82, 64, 35);
  // Flute and vibes both carry tunes, and the guitar and strings give way to them.
  for (int m : {flute, vibes}) a.setRole(m, Arranger::Melody);
  a.setRole(gtr, Arranger::Harmony);
  a.setRole(strings, Arranger::Pad);

  const Changes A = changesOf(
      "Am9 | Am9 | Dm9 | Dm9 | G13 | G13 | Cmaj9 | Cmaj9 | Fmaj7 | Fmaj7 | Bm7b5 | E7b9 | Am9 | Am9 | Bm7b5 | E7b9");
  const Changes B = changesOf(
      "Fmaj7 | Fmaj7 | Em7 | A7b9 | Dm9 | Dm9 | G13 | G13 | Cmaj9 | Cmaj9 | Fmaj7 | Fmaj7 | Bm7b5 | Bm7b5 | E7b9 | E7b9");
  const Changes intro = changesOf("Am9 | Dm9 | Bm7b5 | E7b9");
  const Changes outro = changesOf("Am9 | Dm9 | Bm7b5 E7b9 | Am6");
  const std::string melA =
      "E5:3 E5:1 D5:2 E5:2 | B5:5 r:1 A5:1 G5:1 | F5:3 F5:1 E5:2 F5:2 | C6:5 r:1 B5:1 A5:1 | "
      "B5:3 A5:1 G5:2 E5:2 | F5:6 r:2 | E5:3 D5:1 E5:2 G5:2 | B5:6 r:2 | "
      "A5:3 G5:1 A5:2 C6:2 | E5:6 r:2 | D5:3 F5:1 A5:2 F5:2 | G#5:6 r:2 | "
      "C6:3 B5:1 A5:2 E5:2 | G5:3 A5:1 B5:4 | A5:3 F5:1 D5:2 B4:2 | G#4:4 B4:2 D5:2";
  const std::string melB =
      "C6:3 A5:1 F5:4 | E5:2 F5:2 G5:2 A5:2 | G5:3 E5:1 B4:4 | C#5:3 Bb4:1 G5:4 | "
      "F5:3 E5:1 F5:2 A5:2 | C6:6 r:2 | B5:3 A5:1 G5:2 F5:2 | E5:6 r:2 | "
      "G5:3 E5:1 D5:2 E5:2 | B5:6 r:2 | A5:3 G5:1 F5:2 E5:2 | C5:6 r:2 | "
      "D5:2 F5:2 A5:3 G#5:1 | A5:6 r:2 | G#5:3 F5:1 D5:2 B4:2 | G#4:6 r:2";

  double at = 0;
  // Guitar, bass and percussion play in every section; congas and strings are chosen per section.
  // Callers move at themselves.
  auto rhythm = [&](const Changes& ch, int bars, bool congas, bool strs) {
    guitarBossa(a, gtr, at, ch, bars, 74);
    bassBossa(a, bass, at, ch, bars, 84);
    drumsBossa(a, drums, at, bars, 72, congas);
    if (strs) pad(a, strings, at, ch, bars, 46, 62);
  };
  rhythm(intro, 4, false, false);
  at += 16;
  rhythm(A, 16, false, false);
  playMelody(a, flute, at, melA, 86);
  at += 64;
  rhythm(B, 16, true, true);
  playMelody(a, flute, at, melB, 86);
  at += 64;
  rhythm(A, 16, true, false);
  // The vibes improvise in C major's pitch classes, which are those of A natural minor.
  improvise(a, vibes, at, A, 16, scaleOf(0), 64, 86, 82, false);
  at += 64;
  rhythm(A, 16, false, true);
  playMelody(a, flute, at, melA, 86);
  playMelody(a, vibes, at, melA, 60, -12);
  at += 64;
  rhythm(outro, 3, false, true);
  playMelody(a, flute, at, "E5:3 D5:1 C5:2 B4:2 | A4:3 C5:1 F5:4 | D5:3 B4:1 G#4:4", 80);
  at += 12;
  // Final Am6, rolled upward on the guitar by 0.012 beat per semitone above A2 (45), with the
  // flute on A4 (69) and the bass on A1 (33).
  for (int k : {45, 52, 57, 60, 66, 71}) a.add(gtr, at + (k - 45) * 0.012, 4.0, k, 70);
  a.add(bass, at, 4.0, 33, 82);
  a.add(flute, at, 4.0, 69, 76);
  for (int k : voicing(chordOf("Am6"), 62, false, 4)) a.add(strings, at, 4.0, k, 44, false);
  at += 4;
  return a.write(path, at + 2);
}

}  // namespace

// The first two pieces go to resourceDir and the other two to workDir. Every piece is attempted
// even after an earlier one fails.
bool writeSongs(const std::string& resourceDir, const std::string& workDir) {
  struct Job { bool (*make)(const std::string&); std::string path; };
  const Job jobs[] = {{songOne, resourceDir + "/Song 1.mid"},
                      {songTwo, resourceDir + "/Song 2.mid"},
                      {refreshing, workDir + "/Refreshing.mid"},
                      {strictlyLatin, workDir + "/Strictly Latin.mid"}};
  bool ok = true;
  // A failed piece is reported on stderr and makes the overall result false, but the remaining
  // pieces are still written.
  for (const Job& j : jobs) {
    if (!j.make(j.path)) {
      std::fprintf(stderr, "golfaudio: cannot write %s\n", j.path.c_str());
      ok = false;
    }
  }
  return ok;
}

// Reads a rendered WAV, trims its trailing silence, normalises it, fades both ends and writes Ogg
// Vorbis at the same rate and channel count. Returns false, with a message on stderr, when the
// input is unreadable, empty or silent, or when the output cannot be opened or fully written.
bool encodeSong(const std::string& wavPath, const std::string& oggPath) {
  SF_INFO in{};
  SNDFILE* f = sf_open(wavPath.c_str(), SFM_READ, &in);
  if (f == nullptr) {
    std::fprintf(stderr, "golfaudio: cannot read %s: %s\n", wavPath.c_str(), sf_strerror(nullptr));
    return false;
  }
  // Samples are interleaved: frame i, channel c is at pcm[i * ch + c].
  const size_t ch = static_cast<size_t>(in.channels);
  std::vector<float> pcm(static_cast<size_t>(in.frames) * ch);
  const sf_count_t got = sf_readf_float(f, pcm.data(), in.frames);
  sf_close(f);
  // A file with no readable frames or no channels is rejected before any indexing.
  if (got <= 0 || ch == 0) {
    std::fprintf(stderr, "golfaudio: %s is empty\n", wavPath.c_str());
    return false;
  }
  // The read can return fewer frames than the header announced, so the buffer is cut to what
  // actually arrived.
  pcm.resize(static_cast<size_t>(got) * ch);
  size_t frames = static_cast<size_t>(got);

  // Trim the silence the renderer leaves after the last reverb tail (below -70 dB).
  float peak = 0;
  // The peak over all channels, taken before trimming, is both the silence reference and the
  // normalisation divisor.
  for (float v : pcm) peak = std::max(peak, std::fabs(v));
  if (peak <= 0) {
    std::fprintf(stderr, "golfaudio: %s is silent\n", wavPath.c_str());
    return false;
  }
  // 3.2e-4 of the peak is about -70 dB below it (20 log10 3.2e-4 ≈ -69.9).
  const float floor = peak * 3.2e-4f;
  // Scans back from the end for the last frame where any channel is above the floor. last counts
  // frames, so it stops at 0 if none qualifies.
  size_t last = frames;
  while (last > 0) {
    bool loud = false;
    for (size_t c = 0; c < ch; ++c) loud = loud || std::fabs(pcm[(last - 1) * ch + c]) > floor;
    if (loud) break;
    --last;
  }
  // A tenth of a second after the last audible frame is kept, within the file's length: 4410
  // frames at 44100 Hz.
  frames = std::min(frames, last + static_cast<size_t>(in.samplerate / 10));
  pcm.resize(frames * ch);

  // Level to -1 dBFS, fade in over 20 ms and out over the last 1.5 s so the end meets the
  // next song (or this one again) without a click.
  const float gain = 0.891f / peak;
  // 0.891 is about -1 dBFS (20 log10 0.891 ≈ -1.0). The fade-in lasts samplerate / 50 frames, 882
  // at 44100 Hz.
  const size_t fadeIn = static_cast<size_t>(in.samplerate / 50);
  // The fade-out lasts 1.5 s (66150 frames at 44100 Hz), or the whole file if that is shorter.
  const size_t fadeOut = std::min(frames, static_cast<size_t>(in.samplerate * 3 / 2));
  for (size_t i = 0; i < frames; ++i) {
    float g = gain;
    // A raised-cosine ramp from 0 at the first frame. In a short file the fade-in and fade-out
    // gains multiply where they overlap.
    if (i < fadeIn) g *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / fadeIn));
    if (i + fadeOut >= frames) {
      // k falls from just under 1 at the start of the fade to 0 at the last frame, so the last
      // frame is silent.
      const double k = static_cast<double>(frames - 1 - i) / static_cast<double>(fadeOut);
      g *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * k));
    }
    for (size_t c = 0; c < ch; ++c) pcm[i * ch + c] *= g;
  }

  SF_INFO out{};
  out.samplerate = in.samplerate;
  out.channels = in.channels;
  out.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* o = sf_open(oggPath.c_str(), SFM_WRITE, &out);
  if (o == nullptr) {
    std::fprintf(stderr, "golfaudio: cannot write %s: %s\n", oggPath.c_str(), sf_strerror(nullptr));
    return false;
  }
  // Variable-bitrate quality on libsndfile's scale from 0 to 1.
  double quality = 0.35;
  sf_command(o, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  // The Vorbis encoder is fed in small blocks: one huge write overruns its analysis buffer.
  bool ok = true;
  // The loop stops at the first write that returns fewer frames than asked. The final block may be
  // shorter than 4096 frames.
  for (size_t at = 0; at < frames && ok; at += 4096) {
    const sf_count_t n = static_cast<sf_count_t>(std::min<size_t>(4096, frames - at));
    ok = sf_writef_float(o, pcm.data() + at * ch, n) == n;
  }
  // The file is closed in every case. The result is true only if every block was written in full
  // and the close succeeded.
  return sf_close(o) == 0 && ok;
}

}  // namespace golfaudio
