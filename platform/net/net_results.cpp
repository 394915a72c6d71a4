// net_results.cpp -- the result tables.
#include "platform/net/net_results.h"

#include <cstdio>

namespace {

// Turns the session layer's result values into small codes, with one fixed table for each kind of
// call. The six dplay_ functions each hand their table and their own negative fallback to Map,
// which returns the code. On the way Map may overwrite sText, the single buffer they share and
// net_ResultText exposes. A text therefore belongs to the latest lookup that wrote one, and must
// be read before the next.
char sText[256] = "";

struct Row {
    uint32_t result;
    int32_t code;
    // Null leaves sText as it was, so the row yields only its code.
    const char* text;
};

// The row of the result, else the unknown code with its text formatted.
template <size_t N>
int32_t Map(const Row (&rows)[N], uint32_t result, int32_t unknown, const char* unknownText) {
    // The first match wins, so a result listed twice would always give the earlier row's code.
    for (const Row& r : rows)
        if (r.result == result) {
            if (r.text) snprintf(sText, sizeof sText, "%s", r.text);
            return r.code;
        }
    // The cast prints failures as negative numbers: kNetResultFail, absent from the connection
    // table, gives "Unknown connection error (type -2147467259)." and code -1.
    if (unknownText) snprintf(sText, sizeof sText, "%s (type %d).", unknownText, static_cast<int>(result));
    return unknown;
}

}  // namespace

// The pointer stays valid, but what it points to changes with later lookups; copy the text to keep
// it.
const char* net_ResultText() { return sText; }

int32_t dplay_ConnectionResult(uint32_t result) {
    static const Row rows[] = {
        {kNetResultOk, 0, "Connection OK."},
        {kNetResultInvalidArg, 3, "Incorrect connection information."},
        {kNetResultAlreadyOpen, 2, "Connection already open."},
        {kNetResultInvalidFlags, 1, "Incorrect connection information."},
        {kNetResultUnavailable, 4, "Connection type not available."},
    };
    return Map(rows, result, -1, "Unknown connection error");
}

int32_t dplay_SessionResult(uint32_t result) {
    // Codes depend on the table: kNetResultConnecting is 5 here but 19 when opening a session.
    static const Row rows[] = {
        {kNetResultOk, 0, "Session OK."},
        {kNetResultFail, 7, "Generic error in Session connection."},
        {kNetResultInvalidArg, 9, "Invalid parameters for Session connection."},
        {kNetResultException, 6, "Exception error in Session connection."},
        {kNetResultInvalidObject, 8, "Invalid object in Session connection."},
        {kNetResultUserCancel, 11, "User cancelled session connection."},
        {kNetResultUninitialised, 10, "Connection not started."},
        {kNetResultConnecting, 5, "Error connecting to Session."},
    };
    return Map(rows, result, -2, "Unknown session error");
}

int32_t dplay_OpenResult(uint32_t result) {
    static const Row rows[] = {
        {kNetResultOk, 0, "Session opened OK."},
        {kNetResultInvalidArg, 14, "Invalid parameters for opening session."},
        {kNetResultAlreadyOpen, 12, "Session already opened."},
        {kNetResultInvalidFlags, 13, "Invalid flags for opening session."},
        {kNetResultTimeout, 17, "Timed out whilst opening session."},
        {kNetResultUserCancel, 18, "'Session Open' cancelled by user."},
        {kNetResultNoNewPlayers, 16, "NO_NEW_PLAYERS error whilst opening session."},
        {kNetResultInvalidPassword, 15, "Incorrect password for opening session."},
        {kNetResultConnecting, 19, "Error connecting to session."},
    };
    // Each table has its own fallback, -1 to -6, so a negative code also tells which kind of call
    // failed.
    return Map(rows, result, -3, "Unknown error opening session");
}

int32_t dplay_PlayerResult(uint32_t result) {
    static const Row rows[] = {
        {kNetResultOk, 0, "Player added OK."},
        {kNetResultInvalidArg, 23, "Invalid parameters for player creation."},
        {kNetResultCantAddPlayer, 20, "Couldn't add another player to session."},
        {kNetResultCantCreatePlayer, 21, "Couldn't create player for session."},
        {kNetResultInvalidFlags, 22, "Invalid flags for player."},
        {kNetResultNoConnection, 24, "No connection to add players."},
        {kNetResultNoSessions, 26, "No session open to find players."},
        {kNetResultConnectionLost, 25, "Connection to session lost."},
    };
    return Map(rows, result, -4, "Unknown player error");
}

int32_t dplay_SendResult(uint32_t result) {
    // Codes 25 and 26 also occur in the player table with other meanings, so a code is read
    // together with its call.
    static const Row rows[] = {
        {kNetResultOk, 0, nullptr},           {kNetResultInvalidArg, 26, nullptr},
        {kNetResultInvalidPlayer, 27, nullptr}, {kNetResultSendTooBig, 29, nullptr},
        {kNetResultBusy, 25, nullptr},        {kNetResultCancelled, 28, nullptr},
    };
    return Map(rows, result, -5, nullptr);
}

int32_t dplay_ReceiveResult(uint32_t result) {
    static const Row rows[] = {
        {kNetResultOk, 0, nullptr},           {kNetResultBufferTooSmall, 30, nullptr},
        {kNetResultFail, 31, nullptr},        {kNetResultInvalidObject, 32, nullptr},
        {kNetResultInvalidArg, 33, nullptr},  {kNetResultInvalidPlayer, 34, nullptr},
        {kNetResultNoMessages, 35, nullptr},
    };
    // With null row texts and no unknown text, sText still holds an earlier call's text after this
    // one, even on failure.
    return Map(rows, result, -6, nullptr);
}
