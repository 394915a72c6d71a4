// Fuzz target for the frame reader: any bytes as a peer's stream.  Every
// frame taken must be one the reader accepts (a known kind, a payload of at
// most 2,048 bytes) and must encode back to the bytes it was read from.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/net_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    NetFrame frame;
    for (;;) {
        const std::vector<uint8_t> before = bytes;
        const int r = net_DecodeFrame(&bytes, &frame);
        if (r <= 0) {
            if (bytes != before) abort();  // nothing taken unless a whole frame
            break;
        }
        if (frame.payload.size() > kNetMostMessage) abort();
        const std::vector<uint8_t> again = net_EncodeFrame(frame);
        if (before.size() < again.size() || !std::equal(again.begin(), again.end(), before.begin())) abort();
    }
    return 0;
}
