// The movie player's doubling of a 320 x 240 card into the 640 x 480 image,
// beside a memcpy of the 614,400 bytes it writes; and a second of CD music
// mixed by the audio output, and a second of forty sample buffers playing
// at once, each beside a memcpy of the bytes it makes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_memcpy.h"
#include "platform/host/audio.h"
#include "platform/media/rpl_card.h"

namespace {

constexpr size_t kScreenBytes = size_t(640) * 480 * 2;
constexpr uint32_t kSecondFrames = kHostAudioRate;
constexpr size_t kSecondBytes = size_t(kSecondFrames) * 4;

void BM_MovieDoubleCard320x240(benchmark::State& state) {
    std::vector<uint16_t> card(size_t(320) * 240, 0x5A5A), screen(size_t(640) * 480);
    for (auto _ : state) {
        rpl_Double(card.data(), 320, 320, 240, screen.data(), 640);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
}
BENCHMARK(BM_MovieDoubleCard320x240);

void BM_MovieMemcpy640x480(benchmark::State& state) { bench_MemcpyBytes(state, kScreenBytes); }
BENCHMARK(BM_MovieMemcpy640x480);

// A second of a 22,050 Hz track, as our disc's tracks are, into 44,100 Hz
// stereo at a volume below full.
void BM_AudioMixSecondOfMusic(benchmark::State& state) {
    std::vector<int16_t> out(size_t(kSecondFrames) * 2);
    std::vector<int16_t> track(22050 * 2);
    for (size_t i = 0; i < track.size(); ++i) track[i] = static_cast<int16_t>(i * 37);
    hostAudio_StreamSetVolume(100);
    for (auto _ : state) {
        state.PauseTiming();
        hostAudio_StreamPlay(track, 22050, 0);
        state.ResumeTiming();
        hostAudio_Mix(out.data(), kSecondFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSecondBytes));
    hostAudio_Close();
}
BENCHMARK(BM_AudioMixSecondOfMusic);

void BM_AudioMemcpySecondOfMusic(benchmark::State& state) { bench_MemcpyBytes(state, kSecondBytes); }
BENCHMARK(BM_AudioMemcpySecondOfMusic);

// Forty entries of one-second samples, mono and stereo, each at its own
// volume and pan: the battle at its busiest.
void BM_AudioMixSecondOfFortyEntries(benchmark::State& state) {
    std::vector<int16_t> out(size_t(kSecondFrames) * 2);
    std::vector<uint8_t> mono(kSecondFrames * 2), stereo(kSecondFrames * 4);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<uint8_t>(i * 37);
    for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<uint8_t>(i * 53);
    std::vector<int32_t> buffers;
    for (int i = 0; i < 40; ++i) {
        const bool two = i % 2 == 1;
        const HostAudioFormat f{kHostAudioRate, uint16_t(two ? 2 : 1), 16, uint16_t(two ? 4 : 2)};
        const std::vector<uint8_t>& bytes = two ? stereo : mono;
        const int32_t b = hostAudio_BufferCreate(f, bytes.data(), bytes.size());
        hostAudio_BufferSetVolume(b, -100 * i);
        hostAudio_BufferSetPan(b, 250 * (i - 20));
        buffers.push_back(b);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t b : buffers) {
            hostAudio_BufferSetPosition(b, 0);
            hostAudio_BufferPlay(b);
        }
        state.ResumeTiming();
        hostAudio_Mix(out.data(), kSecondFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSecondBytes));
    // How many seconds of sound one second of mixing makes.
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    hostAudio_Close();
}
BENCHMARK(BM_AudioMixSecondOfFortyEntries);

}  // namespace
