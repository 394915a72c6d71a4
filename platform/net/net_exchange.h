// net_exchange.h -- the lock-step battle data exchange: each frame the host
// gathers every machine's pending command packet into eight slots, sends the
// frame to all, and keeps the last 512 frames so that a joiner that missed
// some can ask for them again.
//
// Messages (each begins with a u32 kind): 4 a joiner's packet (84 bytes),
// 5 a frame (u32 frame number, 8 x 80-byte slots: 648 bytes), 6 a request
// for the frames from a number on (8 bytes), 7 a leave (8 bytes).  A slot
// whose first word is -1 is a player who has left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/net_session.h"

constexpr int kNetExchangeSlots = 8;
constexpr uint32_t kNetPacketBytes = 80;
constexpr uint32_t kNetHistoryFrames = 512;
constexpr uint32_t kNetFrameMessageBytes = 8 + kNetExchangeSlots * kNetPacketBytes;

class NetExchange {
public:
    explicit NetExchange(NetSession& session) : mSession(session) {}

    // Slot i is player ids[i]'s (slot 0 the host's); at most eight.
    void SetPlayers(const std::vector<uint32_t>& ids);
    // This machine's packet for the next frame (its first word non-zero).
    void SetPending(const uint8_t packet[kNetPacketBytes]);
    // One exchange, sending repeats times; 0, or -1 when a send or receive
    // failed or (a joiner) the host has gone.
    int32_t Exchange(int32_t repeats);

    uint32_t Frame() const { return mFrame; }
    const uint8_t* History(uint32_t frame, int slot) const { return mHistory[frame % kNetHistoryFrames][slot]; }
    int32_t PlayerId(int slot) const { return mIds[slot]; }
    // What the last exchange wrote for the eye ("out", "h1", "SD", "R1",
    // "RD", "Can't send data", "Error receiving data").
    const std::vector<std::string>& Marks() const { return mMarks; }
    // The frame block that a frame message carries.
    std::vector<uint8_t> FrameMessage(uint32_t frame, const uint8_t (*slots)[kNetPacketBytes]) const;

    // The host's last frame message: its own slot marked as left.
    std::vector<uint8_t> HostLeavingMessage();

private:
    int32_t HostExchange(int32_t repeats);
    int32_t SlaveExchange(int32_t repeats);
    int SlotOf(uint32_t id) const;
    void Mark(const char* text) { mMarks.push_back(text); }

    NetSession& mSession;
    uint8_t mPending[kNetPacketBytes] = {};
    uint32_t mFrame = 0;
    uint8_t mSlots[kNetExchangeSlots][kNetPacketBytes] = {};
    uint8_t mHistory[kNetHistoryFrames][kNetExchangeSlots][kNetPacketBytes] = {};
    int32_t mIds[kNetExchangeSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint8_t mPlayerCount = 0;
    bool mRequested = false;
    std::vector<std::string> mMarks;
};

// The process's exchange over its session.
NetExchange& net_Exchange();
int32_t dplay_ExchangeBattleData(int32_t repeats);
