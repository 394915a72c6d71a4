// Fuzz target for a command packet from the network: any bytes as a
// message.  The check answers a packet or a reason and never reads off the
// message; a packet it passes walks its commands exactly to the payload's
// end and writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/battle_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (cmd_ResetRing(), true);
    (void)ready;
    command_packet packet;
    std::string why;
    const int length = size > 1000 ? 1000 : int(size);
    if (!cmd_ReadPacket(data, length, &packet, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    int position = 0;
    for (int i = 0; i < packet.count; ++i) position += cmd_CommandLength(packet.payload, position);
    if (position != packet.size - 16) std::abort();
    uint8_t back[kCmdPacketMax];
    if (cmd_WritePacket(packet, back) != length || memcmp(back, data, size_t(kCmdPacketHeader + position)) != 0)
        std::abort();
    return 0;
}
