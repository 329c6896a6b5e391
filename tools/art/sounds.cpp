/*
 * Synthesises seven short sounds one sample at a time and writes them as WAV files. Each sound
 * function sets up its own noise generator, filters and phases as needed, and a voice lambda
 * captures them by reference. Make calls the voice once per sample in time order, Finish fades and
 * levels the result, and WriteWav converts it to 8 or 16 bits. Because the captured state moves on
 * with each call, samples cannot be computed out of order or twice. Pitches that glide are summed
 * into a phase step by step, which keeps the wave continuous while the frequency changes.
 */
#include "tools/art/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <numbers>
#include <vector>

namespace detonia::art {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * Pi;

// xorshift64*: our own generator, so the noise is the same with every standard library.
class Rng {
 public:
  // A xorshift state of zero would stay zero for good; the + 1 makes even seed 0 start from 1.
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // The top 53 bits of the product fit a double exactly. Dividing by 2 to the power 52 gives 0 up
  // to just under 2, so the result runs from -1 to just below 1.
  double Bipolar() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) / 4503599627370496.0 - 1.0;
  }

 private:
  std::uint64_t state_;
};

// Zero-delay-feedback state-variable filter: stays stable for any cutoff below Nyquist.
class Svf {
 public:
  struct Out {
    double Low, Band, High;
  };
  // Advances the filter by one sample, so each signal needs its own instance. The cutoff may
  // change from call to call. It is capped at 0.45 of the rate, 4961 Hz at 11025, because the
  // tangent shoots up towards half the rate. A larger q rings more sharply and must not be zero.
  Out Step(double x, double cutoff, double q, int rate) {
    const double g = std::tan(Pi * std::min(cutoff, 0.45 * rate) / rate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Exponential glide from a to b as t runs 0..1.
double Glide(double a, double b, double t) { return a * std::pow(b / a, std::clamp(t, 0.0, 1.0)); }

// A decaying hit starting at `start`: zero before, a 1 ms rise, then exp(-dt / tau).
double Hit(double t, double start, double tau) {
  const double dt = t - start;
  if (dt < 0) return 0;
  // Half a millisecond after the start the rise stands at 0.5; the ramp keeps the hit from opening
  // with a click.
  return std::min(1.0, dt / 0.001) * std::exp(-dt / tau);
}

Sound Make(const char* name, int rate, int bits, double seconds,
           const std::function<double(double t, int i)>& voice) {
  Sound s{name, rate, bits, {}};
  const int n = static_cast<int>(std::lround(seconds * rate));
  s.Samples.resize(n);
  for (int i = 0; i < n; ++i) s.Samples[i] = voice(static_cast<double>(i) / rate, i);
  return s;
}

// Short fades against clicks, then the peak to -3 dBFS.
void Finish(Sound& s, double fadeIn, double fadeOut) {
  const int n = static_cast<int>(s.Samples.size());
  // At least one sample of fade keeps the divisions below from dividing by zero.
  const int in = std::max(1, static_cast<int>(fadeIn * s.Rate));
  const int out = std::max(1, static_cast<int>(fadeOut * s.Rate));
  for (int i = 0; i < n; ++i) {
    double g = 1.0;
    if (i < in) g *= static_cast<double>(i) / in;
    if (i >= n - out) g *= static_cast<double>(n - 1 - i) / out;
    s.Samples[i] *= g;
  }
  double peak = 0;
  for (double v : s.Samples) peak = std::max(peak, std::abs(v));
  // The peak is taken after the fades, so the loudest sample that remains ends at about 0.708. A
  // silent sound is left as it is.
  if (peak > 0)
    for (double& v : s.Samples) v *= std::pow(10.0, -3.0 / 20.0) / peak;
}

Sound Boom() {
  Rng rng(1);
  Svf body, rumble;
  double phase = 0;
  Sound s = Make("boom", 22050, 8, 1.06, [&](double t, int) {
    // One noise value feeds both filters, so roar and tail are two colourings of the same noise.
    const double white = rng.Bipolar();
    // Bright crack at first, closing down to a low roar.
    const double cutoff = Glide(3200, 140, t / 0.9);
    const double roar = body.Step(white, cutoff, 0.9, 22050).Low * Hit(t, 0, 0.22);
    const double tail = rumble.Step(white, 180, 0.7, 22050).Low * 1.6 * Hit(t, 0.01, 0.45);
    phase += TwoPi * Glide(62, 32, t) / 22050;
    const double sub = std::sin(phase) * 0.7 * Hit(t, 0, 0.3);
    return roar + tail + sub;
  });
  Finish(s, 0.002, 0.04);
  return s;
}

Sound Put() {
  Rng rng(2);
  Svf click;
  double phase = 0;
  Sound s = Make("put", 22050, 8, 0.06, [&](double t, int) {
    phase += TwoPi * Glide(230, 95, t / 0.05) / 22050;
    const double thud = std::sin(phase) * Hit(t, 0, 0.016);
    const double tick = click.Step(rng.Bipolar(), 1800, 1.5, 22050).Band * 0.5 * Hit(t, 0, 0.003);
    return thud + tick;
  });
  Finish(s, 0.001, 0.008);
  return s;
}

Sound Die() {
  // A sad four-step fall: three short "wah"s and a long wobbling one.
  struct Note {
    double Start, Length, From, To;
  };
  const Note notes[] = {{0.0, 0.21, 392, 385},
                        {0.21, 0.21, 370, 362},
                        {0.42, 0.21, 349, 340},
                        {0.63, 0.35, 330, 250}};
  Svf wah;
  double phase = 0;
  Sound s = Make("die", 44100, 16, 0.98, [&](double t, int) {
    // The last note already started wins: at t = 0.5 that is the third, with u = 0.08 / 0.21 =
    // 0.38. The notes abut and end at 0.98, the length of the sound.
    const Note* note = &notes[0];
    for (const Note& n : notes)
      if (t >= n.Start) note = &n;
    const double u = (t - note->Start) / note->Length;
    const bool last = note == &notes[3];
    double f = Glide(note->From, note->To, u);
    if (last) f *= 1.0 + 0.03 * std::sin(TwoPi * 6 * (t - note->Start));
    // Phase counts whole cycles here, not radians, and is kept within 0 to 1 so that it maps
    // straight onto a sawtooth.
    phase += f / 44100;
    phase -= std::floor(phase);
    const double saw = 2 * phase - 1;
    // The filter opens and closes inside each note: the "wah".
    const double open = last ? 0.5 + 0.5 * std::sin(TwoPi * 3 * (t - note->Start) - Pi / 2)
                             : std::sin(Pi * std::clamp(u * 1.3, 0.0, 1.0));
    const double cutoff = 350 + 1900 * open * (last ? 1.0 - 0.6 * u : 1.0);
    const double voice = wah.Step(saw, cutoff, 3.5, 44100).Low;
    // The gate is zero at both ends of a note, which hides the jumps in pitch and cutoff between
    // notes.
    const double gate =
        std::clamp(u / 0.06, 0.0, 1.0) * std::clamp((1 - u) / (last ? 0.25 : 0.12), 0.0, 1.0);
    return voice * gate;
  });
  Finish(s, 0.003, 0.02);
  return s;
}

Sound Take() {
  double phase = 0;
  Sound s = Make("take", 22050, 16, 0.11, [&](double t, int) {
    // Two quick rising steps, a soft square for brightness.
    const double f =
        t < 0.045 ? Glide(880, 1320, t / 0.045) : Glide(1320, 2200, (t - 0.045) / 0.05);
    phase += TwoPi * f / 22050;
    // Odd harmonics alone give the square character. The fifth tops out at 5 * 2200 = 11000 Hz,
    // just under half the sample rate, so a higher pitch or another harmonic would alias.
    const double tone = std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase);
    return tone * std::min(1.0, t / 0.004) * std::exp(-t / 0.07);
  });
  Finish(s, 0.002, 0.01);
  return s;
}

Sound Appear() {
  // Sparkles: short bright pings scattered over the second half.
  Rng rng(5);
  struct Ping {
    double Start, Freq;
  };
  std::vector<Ping> pings;
  for (int i = 0; i < 10; ++i)
    pings.push_back({0.3 + i * 0.045 + 0.012 * rng.Bipolar(), 3400 + 1000 * rng.Bipolar()});
  double phases[4] = {0, 0, 0, 0};
  Sound s = Make("appear", 22050, 8, 0.80, [&](double t, int) {
    // The twin of this base starts at 284.7 Hz against 280, beating almost 5 times a second; at
    // 1400 Hz the gap is 11.4 Hz, so the shimmer quickens as the pitch climbs.
    const double base = Glide(280, 1400, t / 0.75);
    // Partials and a slightly detuned twin beat against each other: the shimmer.
    const double freqs[4] = {base, base * 1.006 + 3, base * 2, base * 3.01};
    const double gains[4] = {1.0, 0.8, 0.45, 0.22};
    double v = 0;
    for (int k = 0; k < 4; ++k) {
      phases[k] += TwoPi * freqs[k] / 22050;
      v += gains[k] * std::sin(phases[k]);
    }
    v *= 0.7 + 0.3 * std::sin(TwoPi * 17 * t);
    double sparkle = 0;
    for (const Ping& ping : pings)
      if (t >= ping.Start)
        sparkle += std::sin(TwoPi * ping.Freq * (t - ping.Start)) * Hit(t, ping.Start, 0.02);
    const double env = std::min(1.0, t / 0.25) * std::clamp((0.8 - t) / 0.2, 0.0, 1.0);
    return (v * 0.5 + sparkle * 0.35) * env;
  });
  Finish(s, 0.005, 0.02);
  return s;
}

Sound Build() {
  Rng rng(6);
  Svf knockBody, saw;
  const double knocks[] = {0.04, 0.32, 0.60, 0.88, 2.06, 2.28};
  Sound s = Make("build", 11025, 8, 2.47, [&](double t, int) {
    double v = 0;
    // Hammer on wood: a click, two woody ringing modes and a low thump.
    for (double k : knocks) {
      const double dt = t - k;
      // After 0.18 s even the slowest mode, with a decay of 0.035 s, is below one percent, so the
      // knock is dropped.
      if (dt < 0 || dt > 0.18) continue;
      v += std::sin(TwoPi * 410 * dt) * Hit(t, k, 0.035) * 0.7;
      v += std::sin(TwoPi * 1130 * dt) * Hit(t, k, 0.018) * 0.45;
      v += std::sin(TwoPi * 120 * dt) * Hit(t, k, 0.03) * 0.6;
    }
    // Noise is drawn on each sample, whether or not anything sounds, so moving a knock or stroke
    // leaves the noise sequence unchanged.
    const double white = rng.Bipolar();
    double click = 0;
    for (double k : knocks) click += Hit(t, k, 0.003);
    v += knockBody.Step(white, 2500, 1.2, 11025).Band * click * 1.5;
    // Three saw strokes: pitch of the rasp follows the stroke direction.
    if (t > 1.12 && t < 1.96) {
      // The 0.84 s window holds three strokes of 0.28 s. The whole part of u picks the stroke, and
      // the fraction its progress: the first and third sweep 2100 to 2400 Hz, the second 1500 to
      // 1800. The envelope is zero where strokes meet, which masks the jump in centre.
      const double u = (t - 1.12) / 0.28;
      const double stroke = u - std::floor(u);
      const double env = std::sin(Pi * stroke);
      const double teeth = 0.55 + 0.45 * std::abs(std::sin(TwoPi * 38 * t));
      const double centre = (static_cast<int>(u) % 2 ? 1500 : 2100) + 300 * stroke;
      v += saw.Step(white, centre, 2.5, 11025).Band * env * teeth * 0.9;
    }
    return v;
  });
  Finish(s, 0.002, 0.03);
  return s;
}

Sound Place() {
  Rng rng(7);
  Svf click;
  double thud = 0;
  Sound s = Make("place", 11025, 16, 0.63, [&](double t, int) {
    thud += TwoPi * Glide(170, 80, t / 0.06) / 11025;
    double v = std::sin(thud) * Hit(t, 0, 0.04) * 0.9;
    v += click.Step(rng.Bipolar(), 1500, 1.0, 11025).Band * Hit(t, 0, 0.004) * 0.6;
    // Two bell notes; partials past Nyquist are left out.
    for (auto [start, f] : {std::pair{0.05, 784.0}, {0.13, 1175.0}}) {
      const double dt = t - start;
      if (dt < 0) continue;
      // The limit is 4961 Hz: 784 * 5.4 = 4234 is played, 1175 * 5.4 = 6345 is not. Higher
      // partials also die away faster.
      const double ratios[] = {1.0, 2.76, 5.4};
      const double gains[] = {1.0, 0.4, 0.15};
      for (int k = 0; k < 3; ++k)
        if (f * ratios[k] < 0.45 * 11025)
          v +=
              gains[k] * std::sin(TwoPi * f * ratios[k] * dt) * Hit(t, start, 0.16 / (1 + k)) * 0.5;
    }
    return v;
  });
  Finish(s, 0.001, 0.03);
  return s;
}

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::ofstream& out, unsigned v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::ofstream& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<Sound> MakeSounds() {
  return {Boom(), Put(), Die(), Take(), Appear(), Build(), Place()};
}

bool WriteWav(const std::string& path, const Sound& sound) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const unsigned bytes = static_cast<unsigned>(sound.Bits / 8);
  const auto dataSize = static_cast<std::uint32_t>(sound.Samples.size() * bytes);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 36 bytes of other headers, the data and its
  // padding. The 8-bit boom has 23373 samples, so this is 36 + 23373 + 1 = 23410, while the data
  // chunk still states 23373.
  Put32(out, 36 + dataSize + (dataSize & 1));
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(sound.Rate));
  Put32(out, static_cast<std::uint32_t>(sound.Rate) * bytes);
  Put16(out, bytes);
  Put16(out, static_cast<unsigned>(sound.Bits));
  out.write("data", 4);
  Put32(out, dataSize);
  for (double v : sound.Samples) {
    v = std::clamp(v, -1.0, 1.0);
    // 8-bit WAV samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255. 16-bit
    // samples are signed and run from -32767 to 32767.
    if (sound.Bits == 8)
      out.put(static_cast<char>(std::clamp(128 + static_cast<int>(std::lround(v * 127)), 0, 255)));
    else
      Put16(out, static_cast<unsigned>(static_cast<std::uint16_t>(std::lround(v * 32767))));
  }
  if (dataSize & 1) out.put(0);  // chunks are word-aligned
  return static_cast<bool>(out);
}

}  // namespace detonia::art
