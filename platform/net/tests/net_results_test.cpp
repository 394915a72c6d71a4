// The result tables: codes, texts, and the unknown rows.
#include <gtest/gtest.h>

#include "platform/net/net_results.h"

namespace {

// Runs raw results through the mapping function of each kind of call and checks the code returned
// and the text left behind. The same result can map differently by call: `kNetResultNoMessages` is
// 35 when receiving but falls to the unknown code -5 when sending. Unknown results print their
// number in decimal, so 0x1234 reads as 4660.
TEST(NetResults, EachKindOfCallMapsItsResultsToCodesAndTexts) {
    struct Case {
        // The mapping functions share this signature, which lets one loop drive them all.
        int32_t (*map)(uint32_t);
        uint32_t result;
        int32_t code;
        const char* text;  // null: the text is not checked
    } cases[] = {
        {dplay_ConnectionResult, kNetResultOk, 0, "Connection OK."},
        {dplay_ConnectionResult, kNetResultUnavailable, 4, "Connection type not available."},
        {dplay_ConnectionResult, 0x1234, -1, "Unknown connection error (type 4660)."},
        {dplay_SessionResult, kNetResultConnecting, 5, "Error connecting to Session."},
        {dplay_SessionResult, 7, -2, "Unknown session error (type 7)."},
        {dplay_OpenResult, kNetResultInvalidPassword, 15, "Incorrect password for opening session."},
        {dplay_OpenResult, kNetResultNoNewPlayers, 16, "NO_NEW_PLAYERS error whilst opening session."},
        {dplay_OpenResult, kNetResultTimeout, 17, "Timed out whilst opening session."},
        {dplay_PlayerResult, kNetResultConnectionLost, 25, "Connection to session lost."},
        {dplay_PlayerResult, 9, -4, "Unknown player error (type 9)."},
        {dplay_SendResult, kNetResultInvalidPlayer, 27, nullptr},
        {dplay_SendResult, kNetResultNoMessages, -5, nullptr},
        {dplay_ReceiveResult, kNetResultNoMessages, 35, nullptr},
        {dplay_ReceiveResult, kNetResultBufferTooSmall, 30, nullptr},
        {dplay_ReceiveResult, kNetResultConnecting, -6, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.map(c.result), c.code) << std::hex << c.result;
        if (c.text) {
            // The text is shared state that belongs to the latest mapping call, so it must be read
            // before the next row runs.
            EXPECT_STREQ(net_ResultText(), c.text) << std::hex << c.result;
        }
    }
}

}  // namespace
