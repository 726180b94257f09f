// The tunes, both built from one band (drums, bass, arpeggio, pads and a composed lead) playing
// a piece in three sections: the lead enters in the second, the pads join in the third.
// "testmusic" is 24 bars in A minor at 120 beats a minute (48 seconds), rendered on a wrapping
// mix so the echoes and releases of the last bar sound over the first when it loops.
// "Correctional", the level piece, is 48 bars in E minor at 140 beats a minute (about 82
// seconds) with its own progression, melody and a closing chord that rings out.
#include "music.h"

#include <array>
#include <vector>

#include "asset_table.h"
#include "synth.h"

namespace assetgen {
namespace {

struct Chord {
  int root;  // MIDI note of the bass root
  std::array<int, 3> tones;  // pitch classes above C
};

struct Piece {
  double beat;  // seconds
  int bars;     // a multiple of 24: three sections of whole eight-bar progressions
  std::array<Chord, 8> progression;  // one chord a bar
  std::array<int, 7> scale;          // pitch classes of the lead's scale
  int leading, tonic;                // the lead's last two notes, leading tone to the key note
  uint32_t seed;
  double bar() const { return 4 * beat; }
  double seconds() const { return bars * bar(); }
};

// Am F C G Am F G E: the E major at the end turns back to A minor.
constexpr Piece kTheme = {0.5, 24,
                          {{{45, {9, 0, 4}}, {41, {5, 9, 0}}, {48, {0, 4, 7}}, {43, {7, 11, 2}},
                            {45, {9, 0, 4}}, {41, {5, 9, 0}}, {43, {7, 11, 2}}, {40, {4, 8, 11}}}},
                          {9, 11, 0, 2, 4, 5, 7}, 80, 76, 2026};
// Em C D Bm Em Am C B: the B major at the end turns back to E minor.
constexpr Piece kLevelPiece = {60.0 / 140, 48,
                               {{{40, {4, 7, 11}}, {48, {0, 4, 7}}, {38, {2, 6, 9}}, {47, {11, 2, 6}},
                                 {40, {4, 7, 11}}, {45, {9, 0, 4}}, {48, {0, 4, 7}}, {47, {11, 3, 6}}}},
                               {4, 6, 7, 9, 11, 0, 2}, 75, 76, 1977};

bool in_chord(const Chord& c, int midi) {
  for (int t : c.tones)
    if (midi % 12 == t) return true;
  return false;
}

int nearest_chord_tone(const Chord& c, int midi) {
  for (int d = 0; d < 12; ++d) {
    if (in_chord(c, midi - d)) return midi - d;
    if (in_chord(c, midi + d)) return midi + d;
  }
  return midi;
}

int scale_step(const Piece& p, int midi, int steps) {
  while (steps != 0) {
    int dir = steps > 0 ? 1 : -1;
    do midi += dir;
    while ([&] {
      for (int pc : p.scale)
        if (midi % 12 == pc) return false;
      return true;
    }());
    steps -= dir;
  }
  return midi;
}

void add_into(Mix& to, const Mix& from) {
  for (size_t i = 0; i < to.left.size(); ++i) {
    to.left[i] += from.left[i];
    to.right[i] += from.right[i];
  }
}

void kick(Mix& m, Rng& rng, double at, double gain) {
  play(m, {.start = at, .length = 0.2, .freq = 130, .freq_end = 42, .wave = Wave::Sine,
           .env = {0.002, 0.16, 0, 0.05}, .gain = gain}, rng);
}

void snare(Mix& m, Rng& rng, double at, double gain) {
  play(m, {.start = at, .length = 0.14, .wave = Wave::Noise, .env = {0.001, 0.1, 0, 0.05},
           .gain = gain * 0.7, .cutoff = 7000, .cutoff_end = 3000, .highpass = 600}, rng);
  play(m, {.start = at, .length = 0.08, .freq = 210, .freq_end = 160, .wave = Wave::Triangle,
           .env = {0.001, 0.06, 0, 0.03}, .gain = gain * 0.5}, rng);
}

void hat(Mix& m, Rng& rng, double at, double gain, double pan) {
  play(m, {.start = at, .length = 0.03, .wave = Wave::Noise, .env = {0.001, 0.025, 0, 0.02},
           .gain = gain, .pan = pan, .highpass = 7000}, rng);
}

void drums(Mix& m, Rng& rng, const Piece& p, int bar, bool busy) {
  const double beat = p.beat;
  double t = bar * p.bar();
  kick(m, rng, t, 0.65);
  kick(m, rng, t + 2 * beat, 0.6);
  if (bar % 2 == 1) kick(m, rng, t + 2.5 * beat, 0.4);
  snare(m, rng, t + beat, 0.6);
  snare(m, rng, t + 3 * beat, 0.6);
  if (bar % 8 == 7) {  // a fill into the next phrase
    snare(m, rng, t + 3.5 * beat, 0.4);
    snare(m, rng, t + 3.75 * beat, 0.5);
  }
  int hats = busy ? 16 : 8;
  for (int i = 0; i < hats; ++i)
    hat(m, rng, t + i * 4 * beat / hats, i % (hats / 4) == 0 ? 0.22 : 0.12, i % 2 ? 0.35 : -0.35);
}

void bass(Mix& m, Rng& rng, const Piece& p, int bar, const Chord& c) {
  const double beat = p.beat;
  static const int kPattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
  for (int i = 0; i < 8; ++i)
    play(m, {.start = bar * p.bar() + i * beat / 2, .length = beat * 0.4, .freq = note_hz(c.root + kPattern[i]),
             .wave = Wave::Saw, .env = {0.004, 0.2, 0.3, 0.04}, .gain = 0.42, .cutoff = 900,
             .cutoff_end = 350, .resonance = 0.35}, rng);
}

void arpeggio(Mix& m, Rng& rng, const Piece& p, int bar, const Chord& c, double gain) {
  const double beat = p.beat;
  std::vector<int> notes;
  for (int octave = 57; notes.size() < 6; octave += 12)
    for (int t : c.tones) notes.push_back(nearest_chord_tone(c, octave + (t + 12 - 9) % 12));
  for (int i = 0; i < 16; ++i) {
    int k = i % 10 < 6 ? i % 10 : 10 - i % 10;  // up and back down
    play(m, {.start = bar * p.bar() + i * beat / 4, .length = beat * 0.18, .freq = note_hz(notes[k % 6]),
             .wave = Wave::Square, .env = {0.002, 0.09, 0.1, 0.04}, .gain = gain, .cutoff = 3200,
             .duty = 0.25, .pan = i % 2 ? 0.3 : -0.3}, rng);
  }
}

void pad(Mix& m, Rng& rng, const Piece& p, int bar, const Chord& c) {
  for (int t : c.tones)
    play(m, {.start = bar * p.bar(), .length = p.bar() * 0.92, .freq = note_hz(60 + t),
             .wave = Wave::Saw, .env = {0.35, 1.0, 0.7, 0.3}, .gain = 0.09, .cutoff = 1400,
             .pan = (t % 3 - 1) * 0.4, .detune = 12}, rng);
}

// An eight-bar lead: a four-bar phrase, then its answer that reuses the opening and ends on the
// leading tone of the E chord. Strong beats land on chord tones, the rest moves by scale steps.
struct LeadNote {
  double beat;  // from the start of the phrase
  double beats;
  int midi;
};

std::vector<LeadNote> compose_lead(const Piece& p, Rng& rng) {
  static const std::vector<std::vector<double>> kRhythms = {
      {1, 1, 0.5, 0.5, 1}, {1.5, 0.5, 1, 1}, {0.5, 0.5, 1, 2}, {1, 0.5, 0.5, 0.5, 0.5, 1}, {2, 1, 1}};
  std::vector<LeadNote> phrase;
  int midi = 76;
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = p.progression[bar];
    double beat = 0;
    for (double len : kRhythms[rng.below(static_cast<int>(kRhythms.size()))]) {
      bool strong = beat == 0 || beat == 2;
      midi = scale_step(p, midi, rng.below(5) - 2);
      if (midi < 69) midi = scale_step(p, midi, 3);
      if (midi > 84) midi = scale_step(p, midi, -3);
      if (strong) midi = nearest_chord_tone(c, midi);
      phrase.push_back({bar * 4 + beat, len, midi});
      beat += len;
    }
  }
  std::vector<LeadNote> lead = phrase;
  for (const LeadNote& n : phrase)
    if (n.beat < 10) lead.push_back({n.beat + 16, n.beats, n.midi});
  lead.push_back({26, 2, nearest_chord_tone(p.progression[6], 79)});
  lead.push_back({28, 2, p.leading});  // pulling home
  lead.push_back({30, 2, p.tonic});
  return lead;
}

void lead(Mix& m, Rng& rng, const Piece& p, int first_bar, const std::vector<LeadNote>& notes, int transpose) {
  for (const LeadNote& n : notes)
    play(m, {.start = first_bar * p.bar() + n.beat * p.beat, .length = n.beats * p.beat * 0.85,
             .freq = note_hz(n.midi + transpose), .wave = Wave::Square,
             .env = {0.01, 0.3, 0.55, 0.08}, .gain = 0.2, .cutoff = 2600, .vibrato = 0.12,
             .pan = 0.1, .detune = 7}, rng);
}

// A looping piece wraps its tail onto its start; one played once gets a tail to ring out in,
// and a closing chord on the downbeat after its last bar.
Mix compose(const Piece& p, bool loops) {
  Rng rng(p.seed);
  const double tail = loops ? 0 : 3 * p.bar();
  Mix mix(kMusicRate, p.seconds() + tail, true, loops);
  Mix lead_bus(kMusicRate, p.seconds() + tail, true, loops);
  std::vector<LeadNote> melody = compose_lead(p, rng);
  const int section_bars = p.bars / 3;
  for (int bar = 0; bar < p.bars; ++bar) {
    const Chord& c = p.progression[bar % 8];
    int section = bar / section_bars;
    drums(mix, rng, p, bar, section == 1);
    bass(mix, rng, p, bar, c);
    arpeggio(mix, rng, p, bar, c, section == 0 ? 0.13 : 0.08);
    if (section == 2) pad(mix, rng, p, bar, c);
  }
  for (int phrase = 0; phrase < section_bars / 8; ++phrase) {
    lead(lead_bus, rng, p, section_bars + 8 * phrase, melody, 0);
    lead(lead_bus, rng, p, 2 * section_bars + 8 * phrase, melody, 12);
  }
  echo(lead_bus, 0.75 * p.beat, 0.3);
  add_into(mix, lead_bus);
  if (!loops) {
    const double end = p.seconds();
    kick(mix, rng, end, 1.0);
    const Chord& home = p.progression[0];
    for (int midi : {home.root, home.root + 12, home.root + 19, home.root + 24, home.root + 27})
      play(mix, {.start = end, .length = 2 * p.bar(), .freq = note_hz(midi), .wave = Wave::Saw,
                 .env = {0.01, 1.2, 0.5, 1.5}, .gain = midi < 50 ? 0.3 : 0.12, .cutoff = 3000,
                 .cutoff_end = 700, .pan = ((midi % 5) - 2) * 0.2, .detune = 9}, rng);
  }
  normalise(mix, 0.7);
  return mix;
}

}  // namespace

void write_music(const std::string& data_dir) {
  write_ogg(compose(kTheme, kTunes[0].loops), data_dir + "/sfx/" + kTunes[0].name + ".ogg", 0.25f, 0x546F6C31);
  write_ogg(compose(kLevelPiece, kTunes[1].loops), data_dir + "/sfx/" + kTunes[1].name + ".ogg", 0.25f, 0x546F6C32);
}

}  // namespace assetgen
