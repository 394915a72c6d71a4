// random.cpp -- the core random generator.  The arithmetic is done in
// unsigned 32-bit words and read back as signed ones, so every step is
// defined whatever a state holds.
#include "kernel/random.h"

namespace {

constexpr int32_t kIm1 = 2147483563, kIa1 = 40014, kIq1 = 53668, kIr1 = 12211;
constexpr int32_t kIm2 = 2147483399, kIa2 = 40692, kIq2 = 52774, kIr2 = 3791;
constexpr int32_t kImm1 = kIm1 - 1;
constexpr int32_t kNdiv = 67108862;
constexpr int kTable = 32;
constexpr float kScale = 1.0f / 2147483648.0f;
constexpr float kLargest = 0.99999988f;

int32_t Wrap(uint32_t v) { return int32_t(v); }
int32_t Sub(int32_t a, int32_t b) { return Wrap(uint32_t(a) - uint32_t(b)); }

// One step of a generator by Schrage's method: the products stay in range
// for every value a generator can hold.
int32_t Step(int32_t v, int32_t a, int32_t q, int32_t r, int32_t m) {
    int32_t k = v / q;
    int32_t next = Sub(Wrap(uint32_t(a) * uint32_t(Sub(v, Wrap(uint32_t(k) * uint32_t(q))))),
                       Wrap(uint32_t(k) * uint32_t(r)));
    if (next < 0) next = Wrap(uint32_t(next) + uint32_t(m));
    return next;
}

}  // namespace

void rand_Seed(int32_t* state, int32_t seed) {
    uint32_t s = seed < 0 ? 0u - uint32_t(seed) : uint32_t(seed);
    state[0] = Wrap(s);
    state[1] = 123456789;
    state[2] = 0;
    uint32_t a = s;
    for (int i = 0; i < kTable; ++i) {
        state[3 + i] = Wrap(a);
        a = ((a & 0x808080u) << 5) | ((a & 0x70707070u) << 1) | ((a >> 5) & 0x80808u) |
            ((a >> 1) & 0x7070707u) | ((a & 0x80000000u) ? 0u : 0x8000000u) |
            ((a & 1u) ? 0u : 0x10u);
    }
}

float rand_Float(int32_t* state, float x) {
    int32_t* table = state + 3;
    if (state[0] <= 0) {
        int32_t v = Wrap(0u - uint32_t(state[0]));
        state[0] = v < 1 ? 1 : v;
        state[1] = state[0];
        for (int j = kTable + 7; j >= 0; --j) {
            state[0] = Step(state[0], kIa1, kIq1, kIr1, kIm1);
            if (j < kTable) table[j] = state[0];
        }
        state[2] = table[0];
    }
    state[0] = Step(state[0], kIa1, kIq1, kIr1, kIm1);
    state[1] = Step(state[1], kIa2, kIq2, kIr2, kIm2);
    // A table seeded from an arbitrary value can hand back an output a
    // little outside the generator's range; the index stays inside the
    // table and the answer inside [0, x) all the same.
    int32_t j = state[2] / kNdiv;
    if (j < 0) j = 0;
    if (j > kTable - 1) j = kTable - 1;
    state[2] = Sub(table[j], state[1]);
    table[j] = state[0];
    if (state[2] < 1) state[2] = Wrap(uint32_t(state[2]) + uint32_t(kImm1));
    float t = float(state[2]) * kScale;
    if (t < 0.0f) t = 0.0f;
    if (t > kLargest) t = kLargest;
    return t * x;
}
