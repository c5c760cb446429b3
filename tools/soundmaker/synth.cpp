/*
 * Turns recipe text into sound files in memory. ParseSounds reads it line by line into SoundRecipe
 * values, in which every tone or note has become a Voice with a start, a duration and a frequency.
 * Render adds the voices into one mono buffer, then applies echo, fades and a peak limit in that
 * order, and EncodeWav or EncodeOgg turns the samples into bytes. Parse errors are thrown as
 * SoundError with file and line, while EncodeOgg reports refused settings by returning no bytes.
 * Noise comes from seeds counted through the recipe, so the same recipe repeats the same noise.
 */
#include "tools/soundmaker/synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace soundmaker {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream s(line);
  std::string w;
  while (s >> w) {
    if (w.rfind("//", 0) == 0) break;
    out.push_back(w);
  }
  return out;
}

struct LineReader {
  const std::string& file;
  int line;
  [[noreturn]] void Fail(const std::string& why) const {
    throw SoundError(file + ":" + std::to_string(line) + ": " + why);
  }
  double Number(const std::string& key, const std::string& v) const {
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so a word with anything left over, such
    // as 1.5x, is refused.
    if (v.empty() || *end) Fail(key + " wants a number, not " + v);
    return d;
  }
  // key=value words into a map; positional words are refused.
  std::map<std::string, std::string> Options(const std::vector<std::string>& w, size_t from, size_t to) const {
    std::map<std::string, std::string> m;
    for (size_t i = from; i < to; ++i) {
      size_t eq = w[i].find('=');
      if (eq == std::string::npos || eq == 0) Fail("expected key=value, not " + w[i]);
      // A key given twice keeps its last value.
      m[w[i].substr(0, eq)] = w[i].substr(eq + 1);
    }
    return m;
  }
};

Wave ParseWave(const LineReader& r, const std::string& w) {
  if (w == "sine") return Wave::Sine;
  if (w == "triangle") return Wave::Triangle;
  if (w == "square") return Wave::Square;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  r.Fail("unknown wave " + w + " (sine, triangle, square, saw, noise)");
}

// The voice settings shared by `tone` and `notes`.
void ApplyVoiceOptions(const LineReader& r, std::map<std::string, std::string>& o, Voice& v) {
  // Each key that is used is erased from the map, so whatever is left belongs to the caller, who
  // refuses what it does not know. A missing key leaves the field unchanged.
  auto take = [&](const char* key, double& field) {
    auto it = o.find(key);
    if (it == o.end()) return;
    field = r.Number(key, it->second);
    o.erase(it);
  };
  if (auto it = o.find("wave"); it != o.end()) {
    v.wave = ParseWave(r, it->second);
    o.erase(it);
  }
  take("vol", v.volume);
  take("attack", v.attack);
  take("release", v.release);
  take("decay", v.decay);
  if (auto it = o.find("vibrato"); it != o.end()) {
    size_t colon = it->second.find(':');
    if (colon == std::string::npos) r.Fail("vibrato=DEPTH:RATE");
    v.vibratoDepth = r.Number("vibrato", it->second.substr(0, colon));
    v.vibratoRate = r.Number("vibrato", it->second.substr(colon + 1));
    o.erase(it);
  }
  if (v.volume < 0 || v.attack < 0 || v.release < 0 || v.decay < 0) r.Fail("volumes and times cannot be negative");
}

// phase counts cycles, not radians, and results lie between -1 and 1. Noise ignores the phase:
// each call advances the state in noise, so every voice needs a state of its own.
double Oscillator(Wave w, double phase, uint32_t& noise) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * p);
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: return p < 0.5 ? 1 : -1;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Noise:
      // The product wraps at 32 bits. The upper 24 bits are used, scaled so that 0 gives -1 and
      // 2^23 gives 0; 1 itself is not reached.
      noise = noise * 1664525u + 1013904223u;
      return double(noise >> 8) / double(1u << 23) - 1.0;
  }
  return 0;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, uint16_t(v));
  Put16(out, uint16_t(v >> 16));
}

}  // namespace

// Reads a letter in either case, at most one # or b, and an octave of digits only, so negative
// octaves are refused. hz is left alone on failure.
bool NoteFrequency(const std::string& note, double& hz) {
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2) return false;
  char letter = char(std::toupper(static_cast<unsigned char>(note[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semi = semis[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#') ++semi, ++i;
  else if (note[i] == 'b') --semi, ++i;
  if (i >= note.size()) return false;
  for (size_t k = i; k < note.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(note[k]))) return false;
  int octave = std::atoi(note.c_str() + i);
  // The octave starts at C. A4 gives 5 * 12 + 9 = 69 and so exactly 440 Hz; C4 gives 60, about
  // 261.6 Hz.
  int midi = (octave + 1) * 12 + semi;
  hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

std::vector<SoundRecipe> ParseSounds(const std::string& text, const std::string& fileName) {
  std::vector<SoundRecipe> out;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  // Runs on through the whole recipe, so that voices get different seeds; inserting a tone changes
  // the seeds of all later ones.
  uint32_t seed = 1;
  while (std::getline(in, raw)) {
    ++number;
    LineReader r{fileName, number};
    std::string body = raw;
    std::string notes;
    // The spaces are part of the separator, because vibrato=DEPTH:RATE and NOTE:BEATS contain a
    // bare colon.
    size_t colon = raw.find(" : ");
    if (colon != std::string::npos) {
      body = raw.substr(0, colon);
      notes = raw.substr(colon + 3);
    }
    std::vector<std::string> w = Words(body);
    if (w.empty()) continue;
    const std::string& k = w[0];
    if (k == "sound") {
      if (w.size() < 2) r.Fail("usage: sound NAME.wav|NAME.ogg [rate=N] [quality=Q]");
      SoundRecipe s;
      s.name = w[1];
      s.line = number;
      bool ogg = s.name.size() > 4 && s.name.compare(s.name.size() - 4, 4, ".ogg") == 0;
      bool wav = s.name.size() > 4 && s.name.compare(s.name.size() - 4, 4, ".wav") == 0;
      if (!ogg && !wav) r.Fail("a sound's name ends in .wav or .ogg");
      if (ogg) s.rate = 44100;
      auto o = r.Options(w, 2, w.size());
      for (const auto& [key, value] : o) {
        if (key == "rate") s.rate = int(r.Number(key, value));
        else if (key == "quality") s.quality = r.Number(key, value);
        else r.Fail("unknown setting " + key);
      }
      if (s.rate < 8000 || s.rate > 96000) r.Fail("rate must be 8000 to 96000");
      out.push_back(s);
      continue;
    }
    if (out.empty()) r.Fail("a sound line must come first");
    // Fetched again for each line: adding a sound can move the vector's contents, which would
    // leave an older reference dangling.
    SoundRecipe& s = out.back();
    if (k == "tone") {
      auto o = r.Options(w, 1, w.size());
      Voice v;
      v.seed = seed++;
      ApplyVoiceOptions(r, o, v);
      for (const auto& [key, value] : o) {
        if (key == "at") v.at = r.Number(key, value);
        else if (key == "dur") v.duration = r.Number(key, value);
        else if (key == "freq") v.freq = r.Number(key, value);
        else if (key == "to") v.to = r.Number(key, value);
        else r.Fail("unknown tone setting " + key);
      }
      // Render divides by the duration, so 0 must not get through. The value of to is not checked,
      // because Render treats 0 or less as no slide.
      if (v.duration <= 0 || v.at < 0 || v.freq <= 0) r.Fail("a tone needs at >= 0, dur > 0 and freq > 0");
      s.voices.push_back(v);
    } else if (k == "notes") {
      if (colon == std::string::npos) r.Fail("usage: notes bpm=N [at=BEATS] [legato=F] VOICE... : NOTE:BEATS ...");
      auto o = r.Options(w, 1, w.size());
      Voice base;
      ApplyVoiceOptions(r, o, base);
      double bpm = 0, at = 0, legato = 0.9;
      for (const auto& [key, value] : o) {
        if (key == "bpm") bpm = r.Number(key, value);
        else if (key == "at") at = r.Number(key, value);
        else if (key == "legato") legato = r.Number(key, value);
        else r.Fail("unknown notes setting " + key);
      }
      if (bpm <= 0) r.Fail("notes need bpm=N");
      // At bpm=120 a beat is 0.5 s. C4:2 with legato 0.9 then sounds for 0.9 s, and the next note
      // starts 1 s after it began.
      const double beat = 60.0 / bpm;
      double pos = at;
      for (const std::string& tok : Words(notes)) {
        size_t c = tok.rfind(':');
        if (c == std::string::npos) r.Fail("a note is NOTE:BEATS, not " + tok);
        double beats = r.Number("note length", tok.substr(c + 1));
        if (beats <= 0) r.Fail("a note lasts more than 0 beats");
        std::string pitches = tok.substr(0, c);
        if (pitches != "R") {
          size_t start = 0;
          // A chord such as C4+E4+G4 gives one voice per pitch, all with the same start and
          // length. An empty pitch, as in C4++G4, fails in NoteFrequency.
          for (;;) {
            size_t plus = pitches.find('+', start);
            std::string one = pitches.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            Voice v = base;
            if (!NoteFrequency(one, v.freq)) r.Fail("not a note: " + one);
            v.at = pos * beat;
            v.duration = beats * beat * legato;
            v.seed = seed++;
            s.voices.push_back(v);
            if (plus == std::string::npos) break;
            start = plus + 1;
          }
        }
        pos += beats;
      }
    } else if (k == "echo") {
      auto o = r.Options(w, 1, w.size());
      for (const auto& [key, value] : o) {
        if (key == "delay") s.echoDelay = r.Number(key, value);
        else if (key == "feedback") s.echoFeedback = r.Number(key, value);
        else if (key == "mix") s.echoMix = r.Number(key, value);
        else r.Fail("unknown echo setting " + key);
      }
      if (s.echoDelay <= 0 || s.echoFeedback < 0 || s.echoFeedback >= 1) r.Fail("echo needs delay > 0 and 0 <= feedback < 1");
    } else if (k == "length") {
      if (w.size() != 2) r.Fail("usage: length SECONDS");
      s.length = r.Number("length", w[1]);
    } else if (k == "fade") {
      auto o = r.Options(w, 1, w.size());
      for (const auto& [key, value] : o) {
        if (key == "in") s.fadeIn = r.Number(key, value);
        else if (key == "out") s.fadeOut = r.Number(key, value);
        else r.Fail("unknown fade setting " + key);
      }
    } else {
      r.Fail("unknown command " + k);
    }
  }
  for (const SoundRecipe& s : out)
    if (s.voices.empty()) throw SoundError(fileName + ":" + std::to_string(s.line) + ": " + s.name + " has no tones");
  return out;
}

std::vector<float> Render(const SoundRecipe& sound) {
  const double rate = sound.rate;
  double end = 0;
  for (const Voice& v : sound.voices) end = std::max(end, v.at + v.duration + v.release);
  // Adds enough delays for the repeats to fall to a hundredth. With feedback 0.5, log(0.01) /
  // log(0.5) is about 6.64, so 7 delays are added: 1.75 s for a delay of 0.25 s.
  if (sound.echoDelay > 0 && sound.echoFeedback > 0)
    end += sound.echoDelay * std::ceil(std::log(0.01) / std::log(sound.echoFeedback));
  // A given length replaces the computed one: longer pads with silence, shorter cuts voices and
  // echo off.
  if (sound.length > 0) end = sound.length;
  std::vector<double> mix(size_t(std::ceil(end * rate)) + 1, 0.0);

  for (const Voice& v : sound.voices) {
    size_t first = size_t(std::llround(v.at * rate));
    size_t count = size_t(std::ceil((v.duration + v.release) * rate));
    double phase = 0;
    uint32_t noise = v.seed * 2654435761u;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      double t = double(i) / rate;
      // Slide and decay stop at the end of the duration, so the release fades from the level
      // reached there at a steady pitch, apart from vibrato.
      double held = std::min(t, v.duration);
      double f = v.to > 0 ? v.freq + (v.to - v.freq) * (held / v.duration) : v.freq;
      // The depth is in semitones: a depth of 1 swings the frequency between 2^(-1/12) and
      // 2^(1/12) times its value.
      if (v.vibratoDepth > 0) f *= std::pow(2.0, v.vibratoDepth / 12.0 * std::sin(2 * kPi * v.vibratoRate * t));
      double env = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
      if (v.decay > 0) env *= std::exp(-v.decay * held);
      if (t > v.duration) env *= v.release > 0 ? std::max(0.0, 1.0 - (t - v.duration) / v.release) : 0.0;
      mix[first + i] += v.volume * env * Oscillator(v.wave, phase, noise);
      // Adding up the phase step by step keeps the wave continuous while the frequency changes;
      // computing it as f * t would make it jump.
      phase += f / rate;
    }
  }

  if (sound.echoDelay > 0 && sound.echoMix > 0) {
    size_t d = size_t(std::llround(sound.echoDelay * rate));
    std::vector<double> wet(mix.size(), 0.0);
    // wet[i - d] is already finished when it is needed, so one pass gives every repeat: a peak of
    // 1 returns as 1 after d samples, then as the feedback, then as its square.
    for (size_t i = d; i < mix.size(); ++i) wet[i] = mix[i - d] + sound.echoFeedback * wet[i - d];
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += sound.echoMix * wet[i];
  }
  for (size_t i = 0; i < mix.size(); ++i) {
    double t = double(i) / rate;
    if (sound.fadeIn > 0 && t < sound.fadeIn) mix[i] *= t / sound.fadeIn;
    double left = end - t;
    // The buffer has a sample at or past end, where left is 0 or negative; max keeps that from
    // turning the sign of the signal.
    if (sound.fadeOut > 0 && left < sound.fadeOut) mix[i] *= std::max(0.0, left / sound.fadeOut);
  }
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  // Only ever turns down: a peak of 1.9 gives a gain of 0.5, a peak of 0.4 is left alone.
  double gain = peak > 0.95 ? 0.95 / peak : 1.0;
  std::vector<float> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = float(mix[i] * gain);
  return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
  std::vector<uint8_t> out;
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the first 8 bytes of the 44-byte header: 1000 samples give 2000 data
  // bytes and a size of 2036.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (float s : samples) Put16(out, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int rate, double quality) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, float(quality)) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x766D6F72);  // a fixed stream serial keeps the file the same from build to build
  ogg_page og;
  ogg_packet op;

  // pageout gives a page only when enough data has gathered, while flush forces out what is left.
  // The page points into the stream's own memory, so it is copied before the next call.
  auto flushPages = [&](bool all) {
    while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.insert(out.end(), og.header, og.header + og.header_len);
      out.insert(out.end(), og.body, og.body + og.body_len);
    }
  };

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Ogg Vorbis wants audio to begin on a fresh page, so the three headers are forced out first.
  flushPages(true);

  // Takes every block the encoder has ready, through analysis and bitrate management, into the
  // stream. It has to run after each vorbis_analysis_wrote.
  auto drain = [&]() {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        flushPages(false);
      }
    }
  };
  const size_t chunk = 4096;
  for (size_t pos = 0; pos < samples.size(); pos += chunk) {
    size_t n = std::min(chunk, samples.size() - pos);
    float** buffer = vorbis_analysis_buffer(&vd, int(n));
    std::copy(samples.begin() + long(pos), samples.begin() + long(pos + n), buffer[0]);
    vorbis_analysis_wrote(&vd, int(n));
    drain();
  }
  // Writing 0 samples marks the end of the input; the encoder then releases its last blocks and
  // flags the last packet, so drain must run once more before the final flush.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  flushPages(true);
  // vb depends on vd and vd on vi, so they are cleared in that order, with vi last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace soundmaker
