// The engine's maths beside plain versions of the same work in the same run
// (bench/ratios.txt holds the bounds): matrix products and point transforms
// against textbook loops, the sine table against std::sin and std::cos, and
// normalisation and frame interpolation in operations per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine3d/math3d.h"

namespace {

constexpr int kMatrices = 64;
constexpr int kPoints = 1500;
constexpr int kAngles = 1024;

uint32_t NextRandom(uint32_t* state) {
    *state = *state * 1103515245u + 12345u;
    return (*state >> 16) & 32767u;
}

// A turned frame; with moved set, also away from the origin.
Matrix4 TurnedFrame(uint32_t* seed, bool moved) {
    Matrix4 m;
    Quaternion q = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 axis = {static_cast<float>(NextRandom(seed)) - 16384.0f,
                    static_cast<float>(NextRandom(seed)) - 16384.0f,
                    static_cast<float>(NextRandom(seed)) - 16384.0f};
    math3d_Normalise(&axis);
    math3d_AxisAngleToQuat(&axis, static_cast<int32_t>(NextRandom(seed) & 0xFFF), &q);
    math3d_QuatToMatrix(&q, &m);
    if (moved)
        for (int j = 0; j < 3; ++j) m.m[3][j] = static_cast<float>(NextRandom(seed)) * 0.01f;
    return m;
}

std::vector<Matrix4> Frames(uint32_t seed, int n, bool moved) {
    math3d_BuildSinTable();
    std::vector<Matrix4> frames;
    for (int i = 0; i < n; ++i) frames.push_back(TurnedFrame(&seed, moved));
    return frames;
}

// m := s x m the textbook way: a sum per element, into a copy.
void NaivePreMultiply(Matrix4* m, const Matrix4* s) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += s->m[i][k] * m->m[k][j];
            r.m[i][j] = sum;
        }
    *m = r;
}

// A pure turn keeps the frames' sizes as they are however often it runs.
template <void (*Multiply)(Matrix4*, const Matrix4*)>
void PreMultiplyFrames(benchmark::State& state) {
    std::vector<Matrix4> frames = Frames(1, kMatrices, true);
    const Matrix4 turn = Frames(2, 1, false)[0];
    for (auto _ : state) {
        for (Matrix4& m : frames) Multiply(&m, &turn);
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMatrices);
}

void BM_Math3dPreMultiply(benchmark::State& state) { PreMultiplyFrames<math3d_PreMultiply>(state); }
BENCHMARK(BM_Math3dPreMultiply);

void BM_NaivePreMultiply(benchmark::State& state) { PreMultiplyFrames<NaivePreMultiply>(state); }
BENCHMARK(BM_NaivePreMultiply);

std::vector<Vector3> Points(uint32_t seed) {
    std::vector<Vector3> points(kPoints);
    for (Vector3& p : points)
        p = {static_cast<float>(NextRandom(&seed)) * 0.01f, static_cast<float>(NextRandom(&seed)) * 0.01f,
             static_cast<float>(NextRandom(&seed)) * 0.01f};
    return points;
}

// The point as (x, y, z, 1) times the whole 4 x 4 matrix.
void NaiveTransformPoint(const Matrix4* m, Vector3* p) {
    const float in[4] = {p->x, p->y, p->z, 1.0f};
    float out[4];
    for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += in[k] * m->m[k][j];
        out[j] = sum;
    }
    *p = {out[0], out[1], out[2]};
}

// A turn about the origin keeps the points where they can be worked forever.
template <void (*Transform)(const Matrix4*, Vector3*)>
void TransformPoints(benchmark::State& state) {
    std::vector<Vector3> points = Points(3);
    const Matrix4 turn = Frames(4, 1, false)[0];
    for (auto _ : state) {
        for (Vector3& p : points) Transform(&turn, &p);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_Math3dTransformPoints(benchmark::State& state) { TransformPoints<math3d_TransformPoint>(state); }
BENCHMARK(BM_Math3dTransformPoints);

void BM_NaiveTransformPoints(benchmark::State& state) { TransformPoints<NaiveTransformPoint>(state); }
BENCHMARK(BM_NaiveTransformPoints);

std::vector<int32_t> Angles() {
    uint32_t seed = 5;
    std::vector<int32_t> angles(kAngles);
    for (int32_t& a : angles) a = static_cast<int32_t>(NextRandom(&seed));
    return angles;
}

// Sine plus cosine of each angle in steps, as the frame code needs them.
void BM_Math3dSinCos(benchmark::State& state) {
    math3d_BuildSinTable();
    const std::vector<int32_t> angles = Angles();
    std::vector<float> out(kAngles);
    for (auto _ : state) {
        for (int i = 0; i < kAngles; ++i) out[size_t(i)] = math3d_Sin(angles[size_t(i)]) + math3d_Cos(angles[size_t(i)]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAngles);
}
BENCHMARK(BM_Math3dSinCos);

void BM_StdSinCos(benchmark::State& state) {
    const std::vector<int32_t> angles = Angles();
    std::vector<float> out(kAngles);
    const float radiansPerStep = 6.28318530717958647692f / 4096.0f;
    for (auto _ : state) {
        for (int i = 0; i < kAngles; ++i) {
            const float r = static_cast<float>(angles[size_t(i)] & 0xFFF) * radiansPerStep;
            out[size_t(i)] = std::sin(r) + std::cos(r);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAngles);
}
BENCHMARK(BM_StdSinCos);

void BM_Math3dNormalise(benchmark::State& state) {
    std::vector<Vector3> vectors = Points(6);
    float lengths = 0.0f;
    for (auto _ : state) {
        for (Vector3& v : vectors) {
            lengths += math3d_Normalise(&v);
            // Back to a length other than 1, so every call does the whole work.
            v.y += 0.5f;
        }
        benchmark::DoNotOptimize(lengths);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_Math3dNormalise);

void BM_Math3dInterpolateFrame(benchmark::State& state) {
    const std::vector<Matrix4> a = Frames(7, kMatrices, true), b = Frames(8, kMatrices, true);
    std::vector<Matrix4> out(kMatrices);
    for (auto _ : state) {
        for (size_t i = 0; i < size_t(kMatrices); ++i)
            math3d_InterpolateFrame(&a[i], &b[i], &out[i], 0.375f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMatrices);
}
BENCHMARK(BM_Math3dInterpolateFrame);

}  // namespace
