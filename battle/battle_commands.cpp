// battle_commands.cpp -- the command ring, its encoders, the pack into a
// player's packet, the packet's wire form and its checks, and the
// interpreter that carries commands out against a side.  Every machine of a
// networked battle runs the same packets in the same order, so nothing here
// may depend on the machine: objects travel as AI heap offsets.
#include "battle/battle_commands.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_cheat.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"
#include "engine3d/ai3d_services.h"
#include "kernel/trace.h"
#include "platform/sound/battle_sound.h"
#include "platform/host/keys.h"

command_ring gCommandRing;
PendingOrder gPendingOrder = {0, -1.0f, -1.0f, 0x7fff};
char gCmdText[kCmdRingSize];
char gBattleMessageLine[kCmdRingSize];
int gCmdTracing;

namespace {

constexpr int kMask = kCmdRingSize - 1;
constexpr int kLeftAltKey = 0x38;
constexpr int kMaxOrder = 14;

int8_t gLength[256];
bool gNetworked;
command_packet gEarly[kCmdEarlyPacketRoom];
int gEarlyCount;

// The agent class each order number gives; none where the order makes no agent.
const char* const kOrderClass[kMaxOrder + 1] = {
    nullptr,      "CAIWalker", "CAIAttack",  "CAILineUp",  "CAIWedgie",    "CAISurround",
    "CAILoose",   nullptr,     nullptr,      "CAIWalker",  "CAIRaidBI",    "CAIGuardBE",
    nullptr,      "CAIRetreat", "CAILeaveModel",
};

bool IsText(uint8_t op) { return op == CMD_CHEAT_TEXT || op == CMD_MESSAGE; }
bool IsKnown(uint8_t op) { return op >= CMD_TOGGLE_MEMBERS && op <= CMD_ORDER && op != CMD_RESERVED; }

uint8_t At(const uint8_t* bytes, int position) { return bytes[position & kMask]; }

uint32_t ReadU32(const uint8_t* bytes, int position) {
    return uint32_t(At(bytes, position)) | uint32_t(At(bytes, position + 1)) << 8 |
           uint32_t(At(bytes, position + 2)) << 16 | uint32_t(At(bytes, position + 3)) << 24;
}

float ReadF32(const uint8_t* bytes, int position) {
    const uint32_t bits = ReadU32(bytes, position);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

int16_t ReadI16(const uint8_t* bytes, int position) {
    return int16_t(uint16_t(At(bytes, position)) | uint16_t(At(bytes, position + 1)) << 8);
}

int Pending() { return (gCommandRing.writeIndex - gCommandRing.readIndex) & kMask; }

int LocalPlayer() {
    const CAIPlayer* human = ai_HumanPlayer();
    return human ? human->index : 0;
}

// The ring never overflows: what is pending is packed first, run at once in
// a local battle, queued ahead of the tick's own packet in a networked one.
void MakeRoom(int length) {
    if (Pending() + length <= kCmdRingRoom) return;
    command_packet packet;
    if (cmd_PackRing(LocalPlayer(), &packet) == 0) return;
    if (!gNetworked) {
        cmd_ExecutePacket(packet);
    } else if (gEarlyCount < kCmdEarlyPacketRoom) {
        gEarly[gEarlyCount++] = packet;
    } else {
        trace_Warning("Command packet of %d commands dropped: the tick's packets are full", packet.count);
    }
}

void Append(const uint8_t* bytes, int length) {
    MakeRoom(length);
    for (int i = 0; i < length; ++i) gCommandRing.data[(gCommandRing.writeIndex + i) & kMask] = bytes[i];
    gCommandRing.writeIndex = uint16_t((gCommandRing.writeIndex + length) & kMask);
}

void AppendText(uint8_t opcode, const char* text) {
    uint8_t bytes[kCmdRingRoom];
    // Opcode and zero byte around the text must fit the 63 bytes a ring holds.
    const int most = kCmdRingRoom - 2;
    int n = 0;
    while (text && text[n] && n < most) ++n;
    bytes[0] = opcode;
    if (n) memcpy(bytes + 1, text, size_t(n));
    bytes[n + 1] = 0;
    Append(bytes, n + 2);
}

void PutBytes(int position, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) gCommandRing.data[(position + i) & kMask] = uint8_t(value >> (8 * i));
}

// The text of a command at `position` into gCmdText, zero byte included.
void CopyText(const uint8_t* payload, int position) {
    const int n = cmd_PendingTextLength(payload, position);
    for (int i = 0; i < n && i < kCmdTextMax; ++i) gCmdText[i] = char(At(payload, position + 1 + i));
    gCmdText[n < kCmdTextMax ? n : kCmdTextMax] = 0;
}

CPlayer* SideAt(int player) {
    if (player < 0 || player >= kAIMaxPlayers) return nullptr;
    CAIPlayer* p = ai_kernel.players[player];
    if (!p || !CPlayer::sClassEntry || !p->IsKindOf(CPlayer::sClassEntry->id)) return nullptr;
    return static_cast<CPlayer*>(p);
}

// Every command a known one lying wholly inside the payload, which they fill.
bool CheckCommands(const uint8_t* payload, int length, int count, std::string* why) {
    char text[96];
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (position >= length) {
            snprintf(text, sizeof text, "command %d lies past the payload of %d bytes", i + 1, length);
            *why = text;
            return false;
        }
        const uint8_t op = payload[position];
        if (!IsKnown(op)) {
            snprintf(text, sizeof text, "command %d has unknown opcode %u", i + 1, op);
            *why = text;
            return false;
        }
        int size = gLength[op];
        if (IsText(op)) {
            int n = 0;
            while (position + 1 + n < length && payload[position + 1 + n] != 0 && n <= kCmdTextMax) ++n;
            if (n > kCmdTextMax || position + 1 + n >= length) {
                snprintf(text, sizeof text, "command %d has a text without its end within %d characters", i + 1,
                         kCmdTextMax);
                *why = text;
                return false;
            }
            size += n;
        }
        if (position + size > length) {
            snprintf(text, sizeof text, "command %d runs past the payload of %d bytes", i + 1, length);
            *why = text;
            return false;
        }
        position += size;
    }
    if (position != length) {
        snprintf(text, sizeof text, "%d commands end at byte %d of a payload of %d", count, position, length);
        *why = text;
        return false;
    }
    return true;
}

void TraceCommand(int player, const uint8_t* payload, int position) {
    const uint8_t op = At(payload, position);
    switch (op) {
    case CMD_TOGGLE_MEMBERS:
        trace_Print("Command: player %d toggles members %08X of unit %u", player, ReadU32(payload, position + 2),
                    At(payload, position + 1));
        break;
    case CMD_SELECT_UNIT:
        trace_Print("Command: player %d selects unit %u", player, At(payload, position + 1));
        break;
    case CMD_DESELECT_UNIT:
        trace_Print("Command: player %d deselects unit %u", player, At(payload, position + 1));
        break;
    case CMD_TOGGLE_TARGET:
        trace_Print("Command: player %d toggles target %X", player, ReadU32(payload, position + 1));
        break;
    case CMD_CLEAR_SELECTION:
        trace_Print("Command: player %d clears the selection", player);
        break;
    case CMD_CHEAT_TEXT:
        trace_Print("Command: player %d types a line", player);
        break;
    case CMD_MESSAGE:
        trace_Print("Command: player %d sends \"%s\"", player, gCmdText);
        break;
    case CMD_ORDER:
        trace_Print("Command: player %d gives order %u at (%.2f, %.2f) heading %d", player,
                    At(payload, position + 1), double(ReadF32(payload, position + 2)),
                    double(ReadF32(payload, position + 6)), ReadI16(payload, position + 10));
        break;
    default:
        trace_Print("Command: player %d opcode %u", player, op);
        break;
    }
}

void CommandTracing(CScript* script) { script->IntegerArgs(&gCmdTracing, 1); }

// An order's point may lie this far off the AI map (AI units) and still be
// one the interface sends: the ground under the pointer reaches past the
// map's edge round a camera standing at it.
constexpr float kOrderPointMargin = 64.0f;
constexpr int16_t kOrderNoHeading = 0x7FFF;
constexpr int kOrderTurn = 4096;

// One coordinate of an order's point: -1 for none (an order against a
// target), else a finite world coordinate on the map or near it.
bool OrderAxisOk(float world, float (*toAI)(float)) {
    if (world == -1.0f) return true;
    if (!std::isfinite(world)) return false;
    const float ai = toAI(world);
    return ai >= -kOrderPointMargin && ai <= float(kAiMapSize) + kOrderPointMargin;
}

// One command judged against the battle: every field what our own
// interface sends.  ownUnits: every unit it names must be the player's.
// The command lies at `position` of a payload the reader has passed.
bool JudgeCommand(int player, const uint8_t* payload, int position, int number, bool ownUnits, std::string* why) {
    char text[128];
    const uint8_t op = At(payload, position);
    switch (op) {
    case CMD_TOGGLE_MEMBERS:
    case CMD_SELECT_UNIT:
    case CMD_DESELECT_UNIT: {
        if (!ownUnits) return true;
        const int unit = At(payload, position + 1);
        const CUnit* u = unit < aiWorld_UnitCount() ? aiWorld_GetUnit(unit) : nullptr;
        if (!u || u->player != int32_t(player)) {
            snprintf(text, sizeof text, "command %d names unit %d, %s", number, unit,
                     u ? "another side's" : "which is not in the battle");
            *why = text;
            return false;
        }
        // A toggle's mask bits past the roster name nobody: the side drops
        // them, and a roster may change between the toggle and its tick.
        return true;
    }
    case CMD_TOGGLE_TARGET: {
        const uint32_t offset = ReadU32(payload, position + 1);
        if (aiWorld_ArtefactAtOffset(offset)) return true;
        snprintf(text, sizeof text, "command %d names no live object at offset %X", number, offset);
        *why = text;
        return false;
    }
    case CMD_ORDER: {
        const int order = At(payload, position + 1) & 0x7F;  // bit 7: the queue modifier
        const float x = ReadF32(payload, position + 2), z = ReadF32(payload, position + 6);
        const int16_t heading = ReadI16(payload, position + 10);
        if (order < 1 || order > kMaxOrder) {
            snprintf(text, sizeof text, "command %d gives order %u, which is none", number, At(payload, position + 1));
        } else if (!OrderAxisOk(x, ai3D_WorldToAIX) || !OrderAxisOk(z, ai3D_WorldToAIZ)) {
            snprintf(text, sizeof text, "command %d gives an order at (%g, %g), no point of the map", number,
                     double(x), double(z));
        } else if (heading != kOrderNoHeading && (heading < 0 || heading >= kOrderTurn)) {
            snprintf(text, sizeof text, "command %d gives an order heading %d", number, heading);
        } else {
            return true;
        }
        *why = text;
        return false;
    }
    default:
        return true;
    }
}

bool CheckCommandsAgainstWorld(const command_packet& packet, bool ownUnits, std::string* why) {
    if (!SideAt(packet.player)) {
        char text[96];
        snprintf(text, sizeof text, "player %u is no side of this battle", packet.player);
        *why = text;
        return false;
    }
    int position = 0;
    for (int i = 0; i < packet.count; ++i) {
        if (!JudgeCommand(packet.player, packet.payload, position, i + 1, ownUnits, why)) return false;
        position = (position + cmd_CommandLength(packet.payload, position)) & kMask;
    }
    return true;
}

}  // namespace

void cmd_SetLengthTable() {
    memset(gLength, 0, sizeof gLength);
    gLength[CMD_TOGGLE_MEMBERS] = 6;
    gLength[CMD_SELECT_UNIT] = 2;
    gLength[CMD_DESELECT_UNIT] = 2;
    gLength[CMD_RESERVED] = 2;
    gLength[CMD_TOGGLE_TARGET] = 5;
    gLength[CMD_CLEAR_SELECTION] = 1;
    gLength[CMD_CHEAT_TEXT] = 2;
    gLength[CMD_MESSAGE] = 2;
    gLength[CMD_ORDER] = 12;
}

int cmd_PendingTextLength(const uint8_t* ring, int position) {
    int n = 0;
    // A ring holds one zero byte at least wherever a text was written.
    while (n < kCmdRingRoom && At(ring, position + 1 + n) != 0) ++n;
    return n;
}

int cmd_CommandLength(const uint8_t* ring, int position) {
    const uint8_t op = At(ring, position);
    int length = gLength[op];
    if (IsText(op)) length += cmd_PendingTextLength(ring, position);
    return length;
}

// ---- Encoders ------------------------------------------------------------------

void cmd_ToggleMember(int unit, int member) {
    member &= 31;
    const uint8_t unitByte = uint8_t(unit);
    for (int p = gCommandRing.mergeFloor; p != gCommandRing.writeIndex;) {
        const int length = cmd_CommandLength(gCommandRing.data, p);
        if (length <= 0) break;  // never in a ring the encoders wrote
        if (At(gCommandRing.data, p) == CMD_TOGGLE_MEMBERS && At(gCommandRing.data, p + 1) == unitByte) {
            gCommandRing.data[(p + 2 + member / 8) & kMask] ^= uint8_t(1u << (member & 7));
            return;
        }
        p = (p + length) & kMask;
    }
    uint8_t bytes[6] = {CMD_TOGGLE_MEMBERS, unitByte, 0, 0, 0, 0};
    bytes[2 + member / 8] = uint8_t(1u << (member & 7));
    Append(bytes, 6);
}

void cmd_SelectUnit(int unit) {
    const uint8_t bytes[2] = {CMD_SELECT_UNIT, uint8_t(unit)};
    Append(bytes, 2);
}

void cmd_DeselectUnit(int unit) {
    const uint8_t bytes[2] = {CMD_DESELECT_UNIT, uint8_t(unit)};
    Append(bytes, 2);
}

void cmd_ToggleTarget(uint32_t objectOffset) {
    MakeRoom(5);
    const int at = gCommandRing.writeIndex;
    gCommandRing.data[at] = CMD_TOGGLE_TARGET;
    cmd_PutU32(at + 1, objectOffset);
    gCommandRing.writeIndex = uint16_t((at + 5) & kMask);
}

void cmd_ClearSelection() {
    const uint8_t op = CMD_CLEAR_SELECTION;
    Append(&op, 1);
}

void cmd_SendCheatText(const char* text) { AppendText(CMD_CHEAT_TEXT, text); }

void cmd_SendMessage(const char* text) { AppendText(CMD_MESSAGE, text); }

void cmd_GiveOrder() {
    if (gPendingOrder.order != 0 && key_Held(keyState, kLeftAltKey)) gPendingOrder.order |= 0x80;
    MakeRoom(12);
    const int at = gCommandRing.writeIndex;
    gCommandRing.data[at] = CMD_ORDER;
    gCommandRing.data[(at + 1) & kMask] = uint8_t(gPendingOrder.order);
    uint32_t bits;
    memcpy(&bits, &gPendingOrder.x, sizeof bits);
    cmd_PutU32(at + 2, bits);
    memcpy(&bits, &gPendingOrder.z, sizeof bits);
    cmd_PutU32(at + 6, bits);
    cmd_PutU16(at + 10, uint16_t(gPendingOrder.heading));
    gCommandRing.writeIndex = uint16_t((at + 12) & kMask);
    gCommandRing.mergeFloor = gCommandRing.writeIndex;
    bsnd_Play(0, 1, 0.0f);  // the order click
}

void cmd_PutU32(int position, uint32_t value) { PutBytes(position, value, 4); }

void cmd_PutU16(int position, uint16_t value) { PutBytes(position, value, 2); }

void cmd_PutObjectOffset(int position, const void* object) { cmd_PutU32(position, aiRoot_OffsetOf(object)); }

// ---- Packing and execution ---------------------------------------------------------

namespace {

// What this machine packs is judged as every machine judges a packet, one
// command at a time: one the battle would refuse (which our interface
// should never make) goes alone, never the selection and orders beside it.
// A player who is no side is left to the packet's own check.
int DropRefused(command_packet* packet, int length) {
    if (!SideAt(packet->player)) return length;
    int position = 0;
    for (int i = 0, number = 1; i < packet->count; ++number) {
        const int size = cmd_CommandLength(packet->payload, position);
        std::string why;
        if (JudgeCommand(packet->player, packet->payload, position, number, true, &why)) {
            position += size;
            ++i;
            continue;
        }
        trace_Warning("This machine's command dropped: %s", why.c_str());
        memmove(packet->payload + position, packet->payload + position + size, size_t(length - position - size));
        length -= size;
        packet->count -= 1;
    }
    return length;
}

}  // namespace

int cmd_PackRing(int player, command_packet* packet) {
    packet->carried = 0;
    packet->player = uint8_t(player);
    packet->count = 0;
    int length = 0;
    while (gCommandRing.readIndex != gCommandRing.writeIndex) {
        const int read = gCommandRing.readIndex;
        const int size = cmd_CommandLength(gCommandRing.data, read);
        if (size <= 0 || length + size > kCmdRingSize) {
            // Only the encoders write the ring; this would be a fault of ours.
            trace_Warning("Command ring holds opcode %u at %d: the rest is dropped", gCommandRing.data[read], read);
            gCommandRing.readIndex = gCommandRing.writeIndex;
            gCommandRing.mergeFloor = gCommandRing.writeIndex;
            break;
        }
        for (int i = 0; i < size; ++i) packet->payload[length + i] = At(gCommandRing.data, read + i);
        length += size;
        gCommandRing.readIndex = uint16_t((read + size) & kMask);
        // Once the pack passes the merge floor, nothing before the read index
        // is pending to merge into.
        if (((gCommandRing.mergeFloor - read) & kMask) < size) gCommandRing.mergeFloor = gCommandRing.readIndex;
        packet->count += 1;
    }
    length = DropRefused(packet, length);
    packet->size = length + 16;
    return length;
}

void cmd_Execute(int player, int count, const uint8_t* payload) {
    CPlayer* side = SideAt(player);
    if (!side) {
        trace_Warning("Commands for player %d, who is no side of this battle", player);
        return;
    }
    int position = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t op = At(payload, position);
        if (IsText(op)) CopyText(payload, position);
        if (gCmdTracing) TraceCommand(player, payload, position);
        switch (op) {
        case CMD_TOGGLE_MEMBERS:
            side->ToggleUnitMembers(At(payload, position + 1), ReadU32(payload, position + 2));
            break;
        case CMD_SELECT_UNIT:
            side->SelectUnit(At(payload, position + 1));
            break;
        case CMD_DESELECT_UNIT:
            side->DeselectUnit(At(payload, position + 1));
            break;
        case CMD_TOGGLE_TARGET:
            side->ToggleTarget(ReadU32(payload, position + 1));
            break;
        case CMD_CLEAR_SELECTION:
            side->ClearSelection();
            break;
        case CMD_CHEAT_TEXT:
            ai_SetCheatText(gCmdText, player);
            break;
        case CMD_MESSAGE:
            memcpy(gBattleMessageLine, gCmdText, sizeof gBattleMessageLine);
            break;
        case CMD_ORDER: {
            const uint8_t order = At(payload, position + 1);
            side->SetOrderPoint(ReadF32(payload, position + 2), ReadF32(payload, position + 6),
                                ReadI16(payload, position + 10));
            // Bit 7 is the queue modifier: the order waits on the group's
            // sequencer behind the one it is carrying out.  An order outside
            // the table, with or without it, sets only the point.
            const int queued = (order & 0x80) ? 1 : 0;
            const uint8_t number = uint8_t(order & 0x7F);
            const char* name = number >= 1 && number <= kMaxOrder ? kOrderClass[number] : nullptr;
            if (name) {
                if (const AIClassEntry* entry = aiClass_FindByName(name)) side->GiveOrder(entry, queued);
            }
            break;
        }
        default:
            break;
        }
        position = (position + cmd_CommandLength(payload, position)) & kMask;
    }
}

bool cmd_ExecutePacket(const command_packet& packet) {
    std::string why;
    const int length = packet.size - 16;
    if (length < 1 || length > kCmdRingSize || packet.count < 1) {
        trace_Warning("Command packet of player %u dropped: size %d, %d commands", packet.player, packet.size,
                      packet.count);
        return false;
    }
    if (!CheckCommands(packet.payload, length, packet.count, &why) || !cmd_CheckPacketWorld(packet, &why)) {
        trace_Warning("Command packet of player %u dropped: %s", packet.player, why.c_str());
        return false;
    }
    cmd_Execute(packet.player, packet.count, packet.payload);
    return true;
}

void cmd_LocalTick() {
    command_packet packet;
    if (cmd_PackRing(LocalPlayer(), &packet) > 0) cmd_ExecutePacket(packet);
}

namespace {

// A cheat's confirmation shows on the message line; until the interface
// draws that line the trace keeps it too.
void ShowCheatLine(const char* text) {
    strncpy(gBattleMessageLine, text, sizeof gBattleMessageLine - 1);
    gBattleMessageLine[sizeof gBattleMessageLine - 1] = 0;
    trace_Print("%s", text);
}

}  // namespace

void cmd_ResetRing() {
    ai_SetCheatLine(ShowCheatLine);
    memset(&gCommandRing, 0, sizeof gCommandRing);
    cmd_SetLengthTable();
    gEarlyCount = 0;
}

void cmd_SetNetworked(bool networked) { gNetworked = networked; }

bool cmd_IsNetworked() { return gNetworked; }

int cmd_EarlyPacketCount() { return gEarlyCount; }

bool cmd_TakeEarlyPacket(command_packet* packet) {
    if (gEarlyCount == 0) return false;
    *packet = gEarly[0];
    memmove(gEarly, gEarly + 1, sizeof gEarly[0] * size_t(gEarlyCount - 1));
    gEarlyCount -= 1;
    return true;
}

// ---- The wire form ---------------------------------------------------------------

namespace {

void WriteLe(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
}

uint32_t ReadLe(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

}  // namespace

int cmd_WritePacket(const command_packet& packet, uint8_t* out) {
    int length = packet.size - 16;
    if (length < 0) length = 0;
    if (length > kCmdRingSize) length = kCmdRingSize;
    WriteLe(out, packet.carried);
    WriteLe(out + 4, uint32_t(packet.count));
    WriteLe(out + 8, uint32_t(length + 16));
    out[12] = packet.player;
    memcpy(out + kCmdPacketHeader, packet.payload, size_t(length));
    // The three bytes after the payload make up the size; they carry nothing.
    memset(out + kCmdPacketHeader + length, 0, 3);
    return length + 16;
}

bool cmd_ReadPacket(const uint8_t* bytes, int length, command_packet* packet, std::string* why) {
    char text[96];
    if (length < 17 || length > kCmdPacketMax) {
        snprintf(text, sizeof text, "a message of %d bytes is no command packet", length);
        *why = text;
        return false;
    }
    memset(packet, 0, sizeof *packet);
    packet->carried = ReadLe(bytes);
    packet->count = int32_t(ReadLe(bytes + 4));
    packet->size = int32_t(ReadLe(bytes + 8));
    packet->player = bytes[12];
    if (packet->size != length) {
        snprintf(text, sizeof text, "its size %d differs from the message's %d bytes", packet->size, length);
        *why = text;
        return false;
    }
    if (packet->count < 1) {
        snprintf(text, sizeof text, "it holds %d commands", packet->count);
        *why = text;
        return false;
    }
    const int payload = length - 16;
    memcpy(packet->payload, bytes + kCmdPacketHeader, size_t(payload));
    return CheckCommands(packet->payload, payload, packet->count, why);
}

bool cmd_CheckPacketWorld(const command_packet& packet, std::string* why) {
    return CheckCommandsAgainstWorld(packet, false, why);
}

bool cmd_CheckPeerPacket(const command_packet& packet, std::string* why) {
    return CheckCommandsAgainstWorld(packet, true, why);
}

void cmd_RegisterKeywords() { aiScript_CreateKeyword("Command_Tracing", CommandTracing, 0); }
