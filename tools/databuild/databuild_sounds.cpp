// databuild_sounds.cpp -- interface clicks made from decaying tones.
#include "tools/databuild/databuild_sounds.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/cdmusic/cd_wav.h"

namespace {

constexpr uint32_t kRate = 22050;

struct Click {
    const char* path;
    float pitch;    // Hz
    float length;   // seconds
    float decay;    // per second, of the amplitude's logarithm
};

const Click kClicks[] = {
    {"sound\\2d_gui_fx\\button.wav", 880.0f, 0.08f, 60.0f},
    {"sound\\2d_gui_fx\\arrow.wav", 1760.0f, 0.04f, 110.0f},
    {"sound\\2d_gui_fx\\toggle.wav", 660.0f, 0.12f, 40.0f},
};

std::vector<int16_t> Tone(const Click& c) {
    const size_t n = static_cast<size_t>(c.length * float(kRate));
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double v = 12000.0 * std::exp(-double(c.decay) * t) * std::sin(2.0 * 3.14159265358979 * double(c.pitch) * t);
        samples[i] = static_cast<int16_t>(std::lround(v));
    }
    return samples;
}

}  // namespace

bool databuild_Sounds(DataBuild& build, std::string* error) {
    for (const Click& c : kClicks) {
        const std::vector<int16_t> samples = Tone(c);
        if (!build.AddToArchive(c.path, cdWav_Write(samples.data(), samples.size(), kRate))) {
            *error = std::string("archive already holds ") + c.path;
            return false;
        }
    }
    return true;
}
