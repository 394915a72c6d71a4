// net_dplay.h -- the calls the networked battle makes of its session: the
// host sends as the server player to one player or all, a joiner (a slave)
// sends to the host, and each receives what is addressed to it.  Results are
// small codes: 0 done, 35 nothing waiting, -100 the session is lost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/net/net_session.h"

// The process's one session.
NetSession& net_Session();

constexpr int32_t kNetOk = 0;
constexpr int32_t kNetBufferTooSmall = 30;
constexpr int32_t kNetNothingWaiting = 35;
constexpr int32_t kNetSessionLost = -100;
// Send failures: bad arguments, no such player, no session or connection.
constexpr int32_t kNetSendInvalid = 26;
constexpr int32_t kNetSendNoPlayer = 27;
constexpr int32_t kNetSendLost = 25;
// The leave's kind word, which the receive calls put in the buffer.
constexpr uint32_t kNetLeaveKind = 7;
// The receive calls' buffers hold this much.
constexpr uint32_t kNetReceiveBuffer = 2000;

// The same calls on a given session (the dplay_ calls use the process's).
int32_t net_SendOn(NetSession& session, uint32_t addressee, const void* data, uint32_t size);
// A host's session also shows it what one joiner sends another: such a
// message is skipped, as one not addressed here, unless addressee is given,
// which then says whom each message was for.
int32_t net_ReceiveOn(NetSession& session, void* buffer, uint32_t* size, uint32_t* sender, bool hostOnly,
                      uint32_t* addressee = nullptr);

int32_t dplay_HostSend(uint32_t player, const void* data, uint32_t size, int32_t guaranteed);
int32_t dplay_SlaveSend(const void* data, uint32_t size, int32_t guaranteed);
// buffer holds 2,000 bytes.  A player's message: 0 with its sender; a
// leave: 0 with the player gone as the sender and the first word 7; a
// message longer than the buffer: 30, left queued.
int32_t dplay_HostReceive(void* buffer, uint32_t* size, uint32_t* sender);
// The same for a joiner, which takes messages of the host only.
int32_t dplay_SlaveReceive(void* buffer, uint32_t* size);

// Call; stop on 0, when tries is 1, while Q is held or when retry is 0;
// else wait for the next tick of the process clock (window and keys kept
// alive) and try again.  The last code.
int32_t dplay_HostSendRetry(uint32_t player, const void* data, uint32_t size, int32_t guaranteed, int32_t tries,
                            int32_t retry);
int32_t dplay_SlaveSendRetry(const void* data, uint32_t size, int32_t guaranteed, int32_t tries, int32_t retry);
int32_t dplay_SlaveReceiveRetry(void* buffer, uint32_t* size, int32_t tries, int32_t retry);

// A text with its zero byte to every other machine (chat), guaranteed.
int32_t dplay_SendText(const char* text);

// The host says its slot is gone (frame message, kind 5), a joiner says it
// leaves (kind 7); then the session closes.  -1 when that cannot be sent
// (the session stays open).
int32_t dplay_EndSession();

// The numbered texts the receive calls use (joined, left, no name, other
// system message: 1608-1611), from the program's text database.
using NetTextSource = const char* (*)(int id);
void net_SetTextSource(NetTextSource texts);
// What the last receive call that failed said.
const char* net_ErrorText();
