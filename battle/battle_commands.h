// battle_commands.h -- everything the player does in the battle, as byte
// commands: the interface appends them to the command ring, a pack turns the
// pending ones into one player's packet, and the interpreter carries a
// packet out against that player's side.  The packet is also what travels
// between machines in a networked battle, so its layout is a wire format:
// it is read and written field by field, never as memory.
#pragma once

#include <cstdint>
#include <string>

constexpr int kCmdRingSize = 64;
// A pending stretch is read index up to write index, so the ring holds at
// most 63 bytes; a command that would take the 64th first packs the rest.
constexpr int kCmdRingRoom = kCmdRingSize - 1;
constexpr int kCmdPacketHeader = 13;
constexpr int kCmdPacketMax = 80;  // size = payload + 16, payload at most 64
constexpr int kCmdTextMax = 62;    // characters of a text command
// Packs a networked battle may send ahead of its tick's own packet when the
// ring fills within one tick (receivers hold 2,000 bytes a machine).
constexpr int kCmdEarlyPacketRoom = 24;

enum CmdOpcode : uint8_t {
    CMD_TOGGLE_MEMBERS = 1,
    CMD_SELECT_UNIT = 2,
    CMD_DESELECT_UNIT = 3,
    CMD_RESERVED = 4,
    CMD_TOGGLE_TARGET = 5,
    CMD_CLEAR_SELECTION = 6,
    CMD_CHEAT_TEXT = 7,
    CMD_MESSAGE = 8,
    CMD_ORDER = 9,
};

struct command_ring {
    uint8_t data[kCmdRingSize];
    uint16_t readIndex;
    uint16_t writeIndex;
    // Member toggles never merge into commands before it (an order moves it).
    uint16_t mergeFloor;
};

struct command_packet {
    uint32_t carried;  // not used by the command stream, carried along
    int32_t count;
    int32_t size;  // payload length + 16: the bytes sent as a message
    uint8_t player;
    uint8_t payload[kCmdRingSize];
};

// Filled by the interface before it calls cmd_GiveOrder.
struct PendingOrder {
    int32_t order;
    float x, z;  // world units; -1 when there is no point
    int16_t heading;  // 4096 a turn; 0x7fff none
};

extern command_ring gCommandRing;
extern PendingOrder gPendingOrder;
// The last text of an opcode 7 or 8, kept until the next one.
extern char gCmdText[kCmdRingSize];
// The battle interface's message line; opcode 8 writes it.
extern char gBattleMessageLine[kCmdRingSize];
extern int gCmdTracing;

void cmd_SetLengthTable();
// The length of the command at a ring position, text included.
int cmd_CommandLength(const uint8_t* ring, int position);
// The text's bytes after the opcode at `position`, up to its zero byte,
// wrapping; the zero byte not counted.
int cmd_PendingTextLength(const uint8_t* ring, int position);

// ---- Encoders ------------------------------------------------------------------
void cmd_ToggleMember(int unit, int member);
void cmd_SelectUnit(int unit);
void cmd_DeselectUnit(int unit);
// The object as its AI heap offset (aiRoot_OffsetOf), the same on every machine.
void cmd_ToggleTarget(uint32_t objectOffset);
void cmd_ClearSelection();
void cmd_SendCheatText(const char* text);
void cmd_SendMessage(const char* text);
void cmd_GiveOrder();
void cmd_PutU32(int position, uint32_t value);
void cmd_PutU16(int position, uint16_t value);
void cmd_PutObjectOffset(int position, const void* object);

// ---- Packing and execution ---------------------------------------------------------
// The pending commands into one player's packet; the payload length (0 when
// nothing was pending).  A command the battle would refuse from that
// player's machine (cmd_CheckPeerPacket) is left out with a warning, alone.
int cmd_PackRing(int player, command_packet* packet);
// Runs `count` commands of `payload` for that player's side.  Unchecked: it
// is given only what cmd_CheckPacket passed or the local ring packed.
void cmd_Execute(int player, int count, const uint8_t* payload);
// Checks the packet whole, then runs it; a bad one is dropped with a trace
// warning and runs nothing.  Answers whether it ran.
bool cmd_ExecutePacket(const command_packet& packet);
// At the interface frame's end in a local battle: the local player's
// commands, packed and run.
void cmd_LocalTick();
void cmd_ResetRing();

// A networked battle queues the packs that room in the ring forces, to be
// sent before its tick's own packet; a local battle runs them at once.
void cmd_SetNetworked(bool networked);
bool cmd_IsNetworked();
int cmd_EarlyPacketCount();
// The oldest queued pack, removed; false with none.
bool cmd_TakeEarlyPacket(command_packet* packet);

// ---- The wire form ---------------------------------------------------------------
// Writes the packet's `size` bytes; answers the size.
int cmd_WritePacket(const command_packet& packet, uint8_t* out);
// Reads and checks a message as a packet: its size (17-80 and the message's
// length), a count of at least 1, and every command a known one lying inside
// the payload with a text's zero byte within 62 characters.  False, with the
// reason, when any of it fails.
bool cmd_ReadPacket(const uint8_t* bytes, int length, command_packet* packet, std::string* why);
// What only the battle knows: the player is a side of this battle, an
// opcode 5 names a live AI object, and an order is one of the table's
// (bit 7 aside) at a point that is -1 (none) or a finite one on the map or
// near it, with a heading of 0-4095 or 0x7FFF (none).
bool cmd_CheckPacketWorld(const command_packet& packet, std::string* why);
// The same, and every unit an opcode 1, 2 or 3 names is one of the battle's
// and of the packet's player: what a packet from another machine must be.
bool cmd_CheckPeerPacket(const command_packet& packet, std::string* why);

// The "Command_Tracing" script switch.
void cmd_RegisterKeywords();
