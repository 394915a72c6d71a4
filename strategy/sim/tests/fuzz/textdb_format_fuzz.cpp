// Fuzz target: textDb_Format over arbitrary texts and forms.  The first
// bytes pick the form and the parameters' numbers, the rest is the text of
// id 5; the message must end inside the buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"
#include "testsupport/fatal_catch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 4096) return 0;
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(8u << 20, kKernelAnyBase);
        kernel_SetGlobal(k);
        return k;
    }();
    // A location whose name fills its field without an end mark.
    loc_eco* place = new loc_eco("L", 0, 1, loc_Position{0, 0, 1}, 0, 0, loc_TradeExperience{}, nullptr);
    std::memset(place->name, 'L', sizeof place->name);
    const int form = int(int8_t(data[0]));
    gMessage.clan = data[1] % 80;
    gMessage.clan2 = data[2] % 80;
    gMessage.territory = data[3] % 80;
    gMessage.number = int32_t(uint32_t(data[1]) << 24 | uint32_t(data[2]) << 8 | data[3]);
    gMessage.location = (data[1] & 1) ? place : nullptr;
    gMessage.location2 = (data[2] & 1) ? place : nullptr;
    static std::string longText(600, 'T');
    gMessage.text = (data[3] & 1) ? longText.c_str() : gMessageBuffer;

    // Pool: "", the fuzzed text at id 5, clan names "C" at 180 and on.
    std::vector<uint8_t> pool = {0, 'C', 0};
    std::vector<uint32_t> offsets(1929, 0);
    offsets[5] = uint32_t(pool.size());
    for (size_t i = 4; i < size; ++i) pool.push_back(data[i] ? data[i] : '%');
    pool.push_back(0);
    for (int id = 180; id < 248; ++id) offsets[size_t(id)] = 1;
    std::vector<uint8_t> offsetBytes;
    for (uint32_t o : offsets)
        for (int b = 0; b < 4; ++b) offsetBytes.push_back(uint8_t(o >> (8 * b)));
    ScopedFatalCatch fatalCatch;
    try {
        textDb_LoadBytes(pool.data(), uint32_t(pool.size()), offsetBytes.data(), uint32_t(offsetBytes.size()));
        const char* out = textDb_Format(5, form);
        if (strnlen(out, kMessageBufferSize) >= size_t(kMessageBufferSize)) abort();
    } catch (const FatalErrorCaught&) {
    }
    rm_FreeTextAndLeaders();
    strat_ResetState();
    kernel->Reset();
    return 0;
}
