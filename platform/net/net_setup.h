// net_setup.h -- forming a session in our form: a host listens on TCP, the
// sessions answering on the network are listed, a joiner joins one of them,
// and the players of the session are listed by id.  Results go through the
// result tables (net_results.h), so a failure reads as its code and text.
#pragma once

#include <cstdint>
#include <string>

// Listens for a session of at most `players` machines (the host's
// included, 8 at most) on the address (127.0.0.1 when empty) and port; this
// machine is the server player, id 1.  The open result's code.
int32_t dplay_HostSession(const char* address, uint16_t port, int32_t players, const char* password);
// Empties the session list and asks the address and port (a broadcast
// address asks the network); the answers that come within `waitMs` are
// listed, 32 at most.  The number listed.
int32_t dplay_EnumSessions(const char* address, uint16_t port, int32_t waitMs);
int32_t dplay_SessionCount();
// "address:port (players/most)"; empty for an index outside the list.
std::string dplay_SessionName(int32_t index);
// Joins the listed session and waits (at most waitMs) for its welcome: the
// open result's code (a refusal reads as the wrong password's).
int32_t dplay_JoinSession(int32_t index, const char* password, int32_t waitMs);
// The session's players in joining order, this machine's included; their
// ids, 0 for an index outside the list.
int32_t dplay_EnumPlayers();
uint32_t dplay_PlayerId(int32_t index);
// This machine's role: 3 the host, 2 a joiner, 0 no session.
int32_t dplay_SessionRole();
// Closes the session without a word to the others (dplay_EndSession says
// goodbye first).  The session result's code.
int32_t dplay_CloseSession();
