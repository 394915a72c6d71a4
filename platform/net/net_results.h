// net_results.h -- the session layer's results as small numbered codes with
// texts, by kind of call.  Each failure has its result value (the names
// below), and each kind of call its table from values to codes, so every
// caller reads one code for one failure.
#pragma once

#include <cstdint>

// Result values, by what failed.
constexpr uint32_t kNetResultOk = 0;
constexpr uint32_t kNetResultFail = 0x80004005;          // generic failure
constexpr uint32_t kNetResultInvalidArg = 0x80070057;    // bad arguments
constexpr uint32_t kNetResultOutOfMemory = 0x8007000E;
constexpr uint32_t kNetResultAlreadyOpen = 0x88770005;
constexpr uint32_t kNetResultBufferTooSmall = 0x8877001E;
constexpr uint32_t kNetResultCantAddPlayer = 0x88770028;
constexpr uint32_t kNetResultCantCreatePlayer = 0x8877003C;
constexpr uint32_t kNetResultException = 0x8877005A;
constexpr uint32_t kNetResultInvalidFlags = 0x88770078;
constexpr uint32_t kNetResultInvalidObject = 0x88770082;
constexpr uint32_t kNetResultInvalidPlayer = 0x88770096;
constexpr uint32_t kNetResultNoConnection = 0x887700AA;
constexpr uint32_t kNetResultNoMessages = 0x887700BE;
constexpr uint32_t kNetResultNoSessions = 0x887700DC;
constexpr uint32_t kNetResultSendTooBig = 0x887700E6;
constexpr uint32_t kNetResultTimeout = 0x887700F0;
constexpr uint32_t kNetResultUnavailable = 0x887700FA;
constexpr uint32_t kNetResultBusy = 0x8877010E;
constexpr uint32_t kNetResultUserCancel = 0x88770118;
constexpr uint32_t kNetResultUninitialised = 0x88770140;
constexpr uint32_t kNetResultNoNewPlayers = 0x8877014A;
constexpr uint32_t kNetResultInvalidPassword = 0x88770154;
constexpr uint32_t kNetResultConnecting = 0x8877015E;
constexpr uint32_t kNetResultConnectionLost = 0x88770168;
constexpr uint32_t kNetResultCancelled = 0x88770816;

// Each answers the code and, for the first four, puts the text in
// net_ResultText.
int32_t dplay_ConnectionResult(uint32_t result);
int32_t dplay_SessionResult(uint32_t result);
int32_t dplay_OpenResult(uint32_t result);
int32_t dplay_PlayerResult(uint32_t result);
int32_t dplay_SendResult(uint32_t result);
int32_t dplay_ReceiveResult(uint32_t result);
const char* net_ResultText();
