// databuild_sounds.cpp -- every sample the sound banks and the event voice
// folders name, made here from tones, noise and simple filters: clicks for
// the interface, formant voices for people and animals, inharmonic ringing
// for blade on blade, falling low tones for blows and falls, chirps and
// hoots for birds, filtered noise for wind, rain, thunder and surf.
//
// Everything is drawn from one seeded generator per file, so two builds
// write the same bytes.  The files cover the formats the sound object
// takes: 8 and 16 bits, one and two channels, 11,025 to 44,100 Hz.
#include "tools/databuild/databuild_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/cdmusic/cd_wav.h"
#include "platform/sound/battle_sound.h"
#include "platform/sound/sound.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- the interface's three clicks (the front end's own) ----

constexpr uint32_t kClickRate = 22050;

struct Click {
    const char* path;
    float pitch;   // Hz
    float length;  // seconds
    float decay;   // per second, of the amplitude's logarithm
};

const Click kClicks[] = {
    {"sound\\2d_gui_fx\\button.wav", 880.0f, 0.08f, 60.0f},
    {"sound\\2d_gui_fx\\arrow.wav", 1760.0f, 0.04f, 110.0f},
    {"sound\\2d_gui_fx\\toggle.wav", 660.0f, 0.12f, 40.0f},
};

std::vector<int16_t> Tone(const Click& c) {
    const size_t n = static_cast<size_t>(c.length * float(kClickRate));
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kClickRate;
        const double v =
            12000.0 * std::exp(-double(c.decay) * t) * std::sin(2.0 * kPi * double(c.pitch) * t);
        samples[i] = static_cast<int16_t>(std::lround(v));
    }
    return samples;
}

// ---- the synthesiser ----

// A small generator of our own, seeded from the file's path.
class Noise {
public:
    explicit Noise(const std::string& seedText) {
        for (char c : seedText) mState = (mState ^ uint8_t(c)) * 0x100000001B3ull;
        if (!mState) mState = 1;
    }
    // 0 to 1.
    double Uniform() {
        mState ^= mState << 13;
        mState ^= mState >> 7;
        mState ^= mState << 17;
        return double(mState >> 11) * (1.0 / 9007199254740992.0);
    }
    double Signed() { return 2.0 * Uniform() - 1.0; }
    double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t mState = 0xCBF29CE484222325ull;
};

struct LowPass {
    double a = 0, y = 0;
    void Set(double cutoff, double rate) { a = 1.0 - std::exp(-2.0 * kPi * cutoff / rate); }
    double operator()(double x) { return y += a * (x - y); }
};

// A two-pole resonance at a frequency, about unit gain at its peak.
struct Resonator {
    double b1 = 0, b2 = 0, gain = 0, y1 = 0, y2 = 0;
    void Set(double frequency, double bandwidth, double rate) {
        const double r = std::exp(-kPi * bandwidth / rate);
        b1 = 2.0 * r * std::cos(2.0 * kPi * frequency / rate);
        b2 = -r * r;
        gain = 1.0 - r;
    }
    double operator()(double x) {
        const double y = gain * x + b1 * y1 + b2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// One channel of a sound, -1 to 1 before it is levelled.
using Wave = std::vector<double>;

double Envelope(double t, double attack, double decay) {
    return (t < attack ? t / attack : 1.0) * std::exp(-decay * std::max(0.0, t - attack));
}

// A voice: a pulse train at a gliding, wavering pitch through three
// formants that move from vowel to vowel, in syllables.
struct VoiceShape {
    double pitchFrom, pitchTo;  // Hz over the whole sound
    double vibrato;             // depth as a fraction of the pitch
    double tremolo;             // Hz of a bleat's wobble, 0 none
    int syllables;
    int chorus;                 // voices at once, a crowd when several
    double breath;              // noise mixed into the source, 0 to 1
};

const double kVowels[][3] = {
    {730, 1090, 2440}, {270, 2290, 3010}, {300, 870, 2240}, {530, 1840, 2480}, {570, 840, 2410},
};

Wave Voice(const VoiceShape& v, double seconds, uint32_t rate, Noise& noise) {
    const size_t n = size_t(seconds * rate);
    Wave out(n, 0.0);
    for (int who = 0; who < v.chorus; ++who) {
        const double detune = who ? noise.Between(0.8, 1.3) : 1.0;
        const double start = who ? noise.Between(0.0, 0.08) : 0.0;
        const int first = int(noise.Uniform() * 5), second = int(noise.Uniform() * 5);
        Resonator f[3];
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / rate - start;
            if (t < 0) continue;
            const double u = t / seconds;
            const double syllable = u * v.syllables;
            const double within = syllable - std::floor(syllable);
            // Vowels change with each syllable and glide inside it.
            if (i % 64 == 0) {
                const int k = (int(syllable) & 1) ? second : first;
                const double* a = kVowels[k];
                const double* b = kVowels[(k + 1) % 5];
                for (int j = 0; j < 3; ++j)
                    f[j].Set(a[j] + (b[j] - a[j]) * within, 80.0 + 40.0 * j, double(rate));
            }
            const double pitch =
                detune * (v.pitchFrom + (v.pitchTo - v.pitchFrom) * u) * (1.0 + v.vibrato * std::sin(2 * kPi * 5.5 * t));
            phase += pitch / rate;
            // A falling ramp each period: every harmonic, for the formants to shape.
            const double ramp = 1.0 - 2.0 * (phase - std::floor(phase));
            const double source = (1.0 - v.breath) * ramp + v.breath * noise.Signed();
            double s = f[0](source) + 0.6 * f[1](source) + 0.3 * f[2](source);
            const double shape = std::sin(kPi * within);
            s *= shape * shape * std::min(1.0, (seconds - t) * 20.0);
            if (v.tremolo > 0) s *= 0.6 + 0.4 * std::sin(2 * kPi * v.tremolo * t);
            out[i] += s;
        }
    }
    return out;
}

// Ringing partials: metal rings long and high, wood knocks short and low.
Wave Clash(bool metal, double seconds, uint32_t rate, Noise& noise) {
    const double base = metal ? noise.Between(500, 1100) : noise.Between(180, 380);
    const double ratiosMetal[] = {1.0, 2.76, 5.40, 8.93, 13.34};
    const double ratiosWood[] = {1.0, 2.31, 4.12};
    const double* ratios = metal ? ratiosMetal : ratiosWood;
    const int count = metal ? 5 : 3;
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    LowPass knock;
    knock.Set(metal ? 6000 : 1500, double(rate));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double s = 0;
        for (int k = 0; k < count; ++k) {
            const double f = base * ratios[k];
            if (f >= rate / 2.0) break;
            const double decay = (metal ? 6.0 : 30.0) * (1.0 + 0.7 * k);
            s += std::exp(-decay * t) * std::sin(2 * kPi * f * t) / (1.0 + k);
        }
        s += knock(noise.Signed()) * std::exp(-t * 120.0) * 2.0;
        out[i] = s;
    }
    return out;
}

// A blow or a fall: a low tone dropping in pitch and a muffled burst; a
// break adds a scatter of cracks after it.
Wave Thud(bool breaks, double seconds, uint32_t rate, Noise& noise) {
    const double pitch = noise.Between(70, 115);
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    LowPass muffle;
    muffle.Set(400, double(rate));
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        phase += (40.0 + (pitch - 40.0) * std::exp(-t * 12.0)) / rate;
        double s = std::sin(2 * kPi * phase) * std::exp(-t * 14.0);
        s += muffle(noise.Signed()) * std::exp(-t * 40.0) * 3.0;
        if (breaks && t > 0.05 && noise.Uniform() < 0.004) s += noise.Signed() * std::exp(-t * 4.0);
        out[i] = s;
    }
    return out;
}

// Footfalls: people walk or run in an even beat, horses in threes.
Wave Steps(bool horse, bool running, bool soft, double seconds, uint32_t rate, Noise& noise) {
    const size_t n = size_t(seconds * rate);
    Wave out(n, 0.0);
    const double beat = running ? 0.14 : 0.24;
    LowPass ground;
    ground.Set(soft ? 500 : 2500, double(rate));
    for (double at = 0.01; at < seconds - 0.06; at += horse ? beat * 1.6 : beat) {
        const int falls = horse ? 3 : 1;
        for (int k = 0; k < falls; ++k) {
            const double start = at + k * 0.07 + noise.Between(0, 0.015);
            const double pitch = noise.Between(60, 100);
            for (size_t i = size_t(start * rate); i < n && i < size_t((start + 0.06) * rate); ++i) {
                const double t = double(i) / rate - start;
                out[i] += (std::sin(2 * kPi * pitch * t) + ground(noise.Signed()) * 2.0) * std::exp(-t * 60.0);
            }
        }
    }
    return out;
}

// Chirps sweeping up and down, or an owl's two soft hoots.
Wave Bird(bool owl, double seconds, uint32_t rate, Noise& noise) {
    const size_t n = size_t(seconds * rate);
    Wave out(n, 0.0);
    const double top = std::min(owl ? 420.0 : noise.Between(2500, 4200), rate / 2.4);
    const int calls = owl ? 2 : 2 + int(noise.Uniform() * 3);
    const double length = owl ? 0.26 : 0.08, gap = owl ? 0.14 : 0.05;
    for (int c = 0; c < calls; ++c) {
        const double start = 0.02 + c * (length + gap);
        double phase = 0;
        for (size_t i = size_t(start * rate); i < n && i < size_t((start + length) * rate); ++i) {
            const double u = (double(i) / rate - start) / length;
            const double f = owl ? top * (1.0 - 0.12 * u) : top * (0.6 + 0.4 * std::sin(kPi * u));
            phase += f / rate;
            const double w = std::sin(kPi * u);
            out[i] += std::sin(2 * kPi * phase) * w * (owl ? w : 1.0);
        }
    }
    return out;
}

// Wind: low noise rising and falling, its colour moving with it.
Wave Gust(double seconds, uint32_t rate, Noise& noise, double brightness) {
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    LowPass a, b, c;
    for (size_t i = 0; i < n; ++i) {
        const double u = double(i) / double(n);
        const double swell = std::sin(kPi * u);
        if (i % 32 == 0) {
            a.Set(brightness * (150 + 600 * swell), double(rate));
            b.Set(brightness * (200 + 800 * swell), double(rate));
            c.Set(brightness * (250 + 900 * swell), double(rate));
        }
        out[i] = c(b(a(noise.Signed()))) * swell * swell * 4.0;
    }
    return out;
}

// Rain: a hiss and many small drops.
Wave Rain(double seconds, uint32_t rate, Noise& noise) {
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    LowPass low;
    low.Set(1500, double(rate));
    double drop = 0, dropPitch = 0, dropAge = 1;
    for (size_t i = 0; i < n; ++i) {
        const double x = noise.Signed();
        double s = (x - low(x)) * 0.25;
        if (noise.Uniform() < 180.0 / rate) {
            drop = noise.Between(0.3, 1.0);
            dropPitch = std::min(noise.Between(1800, 5000), rate / 2.2);
            dropAge = 0;
        }
        s += drop * std::sin(2 * kPi * dropPitch * dropAge) * std::exp(-dropAge * 600.0);
        dropAge += 1.0 / rate;
        out[i] = s;
    }
    return out;
}

// Thunder: a crack, then a rumble rolling away.
Wave Thunder(double seconds, uint32_t rate, Noise& noise) {
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    LowPass crackA, crackB, a, b, c, roll;
    crackA.Set(1200, double(rate));
    crackB.Set(1200, double(rate));
    a.Set(110, double(rate));
    b.Set(110, double(rate));
    c.Set(110, double(rate));
    roll.Set(6, double(rate));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double crack = crackB(crackA(noise.Signed())) * std::exp(-t * 60.0) * 1.5;
        const double rumble = c(b(a(noise.Signed()))) * 60.0 * (0.5 + std::fabs(roll(noise.Signed())) * 30.0);
        out[i] = crack + rumble * Envelope(t, 0.08, 2.5);
    }
    return out;
}

// Surf: a swell of low noise that breaks into foam and draws back.
Wave Waves(double seconds, uint32_t rate, Noise& noise) {
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    LowPass bodyA, bodyB, foamA, foamB;
    bodyA.Set(350, double(rate));
    bodyB.Set(350, double(rate));
    foamA.Set(2500, double(rate));
    foamB.Set(2500, double(rate));
    for (size_t i = 0; i < n; ++i) {
        const double u = double(i) / double(n);
        const double swell = u < 0.6 ? u / 0.6 : (1.0 - u) / 0.4;
        const double x = noise.Signed();
        const double crest = std::exp(-std::pow((u - 0.6) / 0.12, 2.0));
        const double body = bodyB(bodyA(x));
        out[i] = body * 8.0 * swell + (foamB(foamA(x)) - body) * crest * 0.5;
    }
    return out;
}

// Wood and rope under load: a slow stick-and-slip rasp; a crank ratchets.
Wave Creak(bool ratchet, double seconds, uint32_t rate, Noise& noise) {
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    Resonator body;
    body.Set(noise.Between(300, 700), 120, double(rate));
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double rateNow = ratchet ? 18.0 : 70.0 + 40.0 * std::sin(2 * kPi * 1.3 * t) + 10.0 * noise.Signed();
        phase += rateNow / rate;
        const double within = phase - std::floor(phase);
        const double slip = within < 0.08 ? noise.Signed() * (1.0 - within / 0.08) : 0.0;
        out[i] = body(slip * 6.0) * std::sin(kPi * t / seconds);
    }
    return out;
}

// An interface click: a short decaying tone.
Wave ClickWave(double seconds, uint32_t rate, Noise& noise) {
    const double pitch = std::min(noise.Between(600, 2000), rate / 2.4);
    const size_t n = size_t(seconds * rate);
    Wave out(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        out[i] = std::exp(-t * 50.0) * std::sin(2 * kPi * pitch * t);
    }
    return out;
}

bool Has(const std::string& path, const char* part) { return path.find(part) != std::string::npos; }

// What a file sounds like, from its folder and name.
Wave Synthesise(const std::string& path, uint32_t rate, Noise& noise) {
    if (Has(path, "\\events\\")) {
        const double p = noise.Between(95, 150);
        return Voice({p, p * 0.85, 0.02, 0, 3 + int(noise.Uniform() * 3), 1, 0.1}, 0.8, rate, noise);
    }
    if (Has(path, "voices\\horses\\")) {
        if (Has(path, "snort")) return Gust(0.3, rate, noise, 2.5);
        return Voice({900, 450, 0.08, 9, 1, 1, 0.2}, 0.7, rate, noise);
    }
    if (Has(path, "voices\\masscry\\")) {
        const bool victory = Has(path, "victory");
        return Voice({victory ? 170.0 : 220.0, victory ? 200.0 : 150.0, 0.04, 0, 2, 6, 0.3}, 0.9, rate, noise);
    }
    if (Has(path, "voices\\pain\\")) {
        const bool dies = Has(path, "die");
        const double p = Has(path, "ldr_") ? 110 : noise.Between(120, 160);
        return Voice({p * 1.3, dies ? p * 0.6 : p, 0.05, 0, 1, 1, 0.35}, dies ? 0.8 : 0.35, rate, noise);
    }
    if (Has(path, "voices\\")) {
        const double p = Has(path, "l_") ? 105 : noise.Between(120, 170);
        return Voice({p, p * 1.05, 0.02, 0, 2, 1, 0.1}, 0.5, rate, noise);
    }
    if (Has(path, "2d_gui_fx\\horse")) return Voice({850, 420, 0.08, 9, 1, 1, 0.2}, 0.7, rate, noise);
    if (Has(path, "2d_gui_fx\\sheep")) return Voice({190, 180, 0.01, 8, 1, 1, 0.15}, 0.6, rate, noise);
    if (Has(path, "2d_gui_fx\\cow")) return Voice({105, 95, 0.01, 0, 1, 1, 0.1}, 0.9, rate, noise);
    if (Has(path, "birds\\owl")) return Bird(true, 0.8, rate, noise);
    if (Has(path, "birds\\")) return Bird(false, 0.6, rate, noise);
    if (Has(path, "gust")) return Gust(0.9, rate, noise, 1.0);
    if (Has(path, "weather\\rain")) return Rain(0.9, rate, noise);
    if (Has(path, "thunder")) return Thunder(0.95, rate, noise);
    if (Has(path, "ambient\\water\\")) return Waves(0.95, rate, noise);
    if (Has(path, "movement\\missile\\")) return Gust(0.35, rate, noise, 3.0);
    if (Has(path, "movement\\vehicle\\"))
        return Creak(Has(path, "crank") || Has(path, "stow"), 0.8, rate, noise);
    if (Has(path, "movement\\person\\"))
        return Steps(false, Has(path, "_r."), false, 0.9, rate, noise);
    if (Has(path, "movement\\horse\\"))
        return Steps(true, true, Has(path, "mud") || Has(path, "snow") || Has(path, "grass"), 0.9, rate, noise);
    if (Has(path, "metal") || Has(path, "mtl") || Has(path, "_arm.") || Has(path, "armour"))
        return Clash(true, 0.7, rate, noise);
    if (Has(path, "wood") || Has(path, "_wd"))
        return Has(path, "brk") || Has(path, "dest") ? Thud(true, 0.6, rate, noise) : Clash(false, 0.4, rate, noise);
    if (Has(path, "brk") || Has(path, "dest_")) return Thud(true, 0.7, rate, noise);
    if (Has(path, "strike\\") || Has(path, "bodyfall\\") || Has(path, "collide\\")) return Thud(false, 0.45, rate, noise);
    return ClickWave(0.1, rate, noise);
}

struct FileFormat {
    uint32_t rate;
    uint16_t bits, channels;
};

// Levelled to a peak of 0.7 and written in the format; a second channel is
// the first a little later and quieter, so the two differ as a real pair.
std::string Encode(const Wave& wave, const FileFormat& f) {
    double peak = 1e-9;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    const double gain = 0.7 / peak;
    const size_t lag = f.rate / 1000;
    std::vector<uint8_t> bytes;
    bytes.reserve(wave.size() * f.channels * f.bits / 8);
    for (size_t i = 0; i < wave.size(); ++i) {
        for (int c = 0; c < f.channels; ++c) {
            const double v = c == 0 ? wave[i] * gain : (i >= lag ? wave[i - lag] : 0.0) * gain * 0.8;
            if (f.bits == 8) {
                bytes.push_back(uint8_t(std::clamp<long>(std::lround(v * 127.0) + 128, 0, 255)));
            } else {
                const uint16_t s = uint16_t(int16_t(std::clamp<long>(std::lround(v * 32767.0), -32768, 32767)));
                bytes.push_back(uint8_t(s & 0xFF));
                bytes.push_back(uint8_t(s >> 8));
            }
        }
    }
    const uint16_t align = uint16_t(f.channels * f.bits / 8);
    return sound_WavImage({1, f.channels, f.rate, f.rate * align, align, f.bits}, bytes.data(), bytes.size());
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string databuild_SynthesiseWav(const char* path, uint32_t rate, uint16_t bits, uint16_t channels) {
    const std::string name = Lower(path);
    Noise noise(name);
    return Encode(Synthesise(name, rate, noise), {rate, bits, channels});
}

bool databuild_Sounds(DataBuild& build, std::string* error) {
    std::set<std::string> done;
    auto add = [&](const char* path, const std::string& bytes) {
        if (!build.AddToArchive(path, bytes)) {
            *error = std::string("archive already holds ") + path;
            return false;
        }
        done.insert(Lower(path));
        return true;
    };
    for (const Click& c : kClicks) {
        const std::vector<int16_t> samples = Tone(c);
        if (!add(c.path, cdWav_Write(samples.data(), samples.size(), kClickRate))) return false;
    }
    // The banks' files take the formats in turn: every rate with 8 and 16
    // bits, in one and two channels.
    static const uint32_t kRates[] = {11025, 22050, 44100};
    const bsnd_BankEntry* banks[2];
    const int counts[2] = {bsnd_BattleBank(&banks[0]), bsnd_ScreenBank(&banks[1])};
    int made = 0;
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < counts[b]; ++i) {
            const char* path = banks[b][i].path;
            if (done.count(Lower(path))) continue;
            const uint32_t rate = kRates[made % 3];
            const uint16_t bits = (made / 3) % 2 ? 16 : 8;
            const uint16_t channels = (made / 6) % 2 ? 2 : 1;
            ++made;
            if (!add(path, databuild_SynthesiseWav(path, rate, bits, channels))) return false;
        }
    }
    // The event voices: small, as speech needs little.
    char path[128];
    for (int32_t folder = 0; folder < kBsndEventFolders; ++folder)
        for (int32_t v = 0; v < bsnd_EventFolderVoices(folder); ++v) {
            bsnd_EventVoicePath(folder * 256 + v, path, int(sizeof path));
            if (!add(path, databuild_SynthesiseWav(path, 11025, 8, 1))) return false;
        }
    return true;
}
