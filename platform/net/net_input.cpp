// net_input.cpp -- the input object's network calls, the retry loops, the
// end of a session and the texts the receive calls make.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"
#include "platform/net/net_dplay.h"
#include "platform/net/net_exchange.h"

namespace {

NetTextSource sTexts = nullptr;
char sErrorText[256] = "";

const char* Text(int id) {
    const char* t = sTexts ? sTexts(id) : nullptr;
    return t ? t : "";
}

void SetError(const char* text) { snprintf(sErrorText, sizeof sErrorText, "%s", text); }

int32_t PlayerIndex(uint32_t id) {
    const std::vector<uint32_t>& players = net_Session().Players();
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] == id) return static_cast<int32_t>(i);
    return -1;
}

// Waits for the next tick of the process clock, keeping the window alive
// and the keys read; true when Q is held (give up).
bool WaitATick() {
    static unsigned char keys[256];
    const uint32_t start = host_TickCount();
    do {
        win_PumpMessages();
        host_ReadKeyboard(keys);
        if (key_Held(keys, KEY_Q)) return true;
    } while (host_TickCount() == start && !host_QuitRequested());
    return false;
}

template <typename Call>
int32_t Retry(int32_t tries, int32_t retry, Call call) {
    for (;;) {
        const int32_t code = call();
        if (code == kNetOk || tries <= 1 || retry == 0) return code;
        if (WaitATick() || host_QuitRequested()) return code;
        --tries;
    }
}

}  // namespace

void net_SetTextSource(NetTextSource texts) { sTexts = texts; }
const char* net_ErrorText() { return sErrorText; }

int32_t dplay_HostSendRetry(uint32_t player, const void* data, uint32_t size, int32_t guaranteed, int32_t tries,
                            int32_t retry) {
    return Retry(tries, retry, [&] { return dplay_HostSend(player, data, size, guaranteed); });
}

int32_t dplay_SlaveSendRetry(const void* data, uint32_t size, int32_t guaranteed, int32_t tries, int32_t retry) {
    return Retry(tries, retry, [&] { return dplay_SlaveSend(data, size, guaranteed); });
}

int32_t dplay_SlaveReceiveRetry(void* buffer, uint32_t* size, int32_t tries, int32_t retry) {
    return Retry(tries, retry, [&] { return dplay_SlaveReceive(buffer, size); });
}

int32_t TInput::NetSend(const void* data, uint32_t size) {
    if (!net_Session().IsHost()) {
        // A joiner's message to all goes through the host, which passes it
        // on with its sender.
        NetSession& s = net_Session();
        if (s.LocalId() == 0) return kNetSendLost;
        return s.Send(kNetAllPlayers, static_cast<const uint8_t*>(data), size) ? kNetOk : kNetSendLost;
    }
    return dplay_HostSend(kNetAllPlayers, data, size, 1);
}

int32_t TInput::NetMessageCount() {
    NetSession& s = net_Session();
    if (!s.IsOpen() && s.Queue().empty()) return 0;
    s.Pump();
    return static_cast<int32_t>(s.Queue().size());
}

int32_t TInput::NetReceive(void* buffer, uint32_t capacity) {
    SetError("Error occurred receiving bytes.");
    NetSession& s = net_Session();
    s.Pump();
    if (s.Queue().empty()) return -2;
    NetMessage& m = s.Queue().front();
    std::string text;
    switch (m.kind) {
    case NET_MESSAGE: {
        if (m.data.size() > capacity) return -2;
        memcpy(buffer, m.data.data(), m.data.size());
        const int32_t index = PlayerIndex(m.sender);
        s.Queue().pop_front();
        return index;
    }
    case NET_PLAYER_JOINED:
    case NET_PLAYER_LEFT: {
        char name[256];
        snprintf(name, sizeof name, "Player %u", m.sender);
        text = std::string(name) + Text(m.kind == NET_PLAYER_JOINED ? 1608 : 1609);
        break;
    }
    default:
        SetError(Text(1611));
        break;
    }
    if (text.size() + 1 > capacity) return -2;
    memcpy(buffer, text.c_str(), text.size() + 1);
    s.Queue().pop_front();
    return -1;
}

int32_t dplay_SendText(const char* text) {
    const std::string line = text ? text : "";
    return gInput.NetSend(line.c_str(), uint32_t(line.size() + 1));
}

int32_t TInput::NetReceiveText(char* out) {
    constexpr uint32_t kTextRoom = 1024;
    char text[kTextRoom] = {};  // a message without its zero still ends
    const int32_t from = NetReceive(text, kTextRoom);
    SetError("Error occurred receiving message.");
    if (from == -2) return -2;
    text[kTextRoom - 1] = 0;
    if (from < 0) {
        snprintf(out, kTextRoom, "%s", text);
        return from;
    }
    // Every peer's text carries its name, even one that starts with "@"
    // and so would pass for a line of this machine's own.
    char name[256], player[32];
    snprintf(player, sizeof player, "Player %d", from + 1);
    ShortenName(player, name);
    // A long line is cut to the 1,024 bytes out holds.
    const std::string shown = std::string(name) + ": " + text;
    snprintf(out, kTextRoom, "%s", shown.c_str());
    return from;
}

void TInput::ShortenName(const char* name, char* out) {
    std::string s = name ? name : "";
    const size_t blank = s.find(' ');
    if (s.size() > 15 && blank != std::string::npos) s = s.substr(0, 1) + "." + s.substr(blank);
    if (s.size() >= 16) s = s.substr(0, 12) + "..";
    snprintf(out, 256, "%s", s.c_str());
}

int32_t dplay_EndSession() {
    NetSession& s = net_Session();
    if (s.IsHost()) {
        // Everyone hears that the host's slot is gone.
        const std::vector<uint8_t> message = net_Exchange().HostLeavingMessage();
        if (dplay_HostSendRetry(kNetAllPlayers, message.data(), uint32_t(message.size()), 0, 250, 0) != kNetOk)
            return -1;
    } else if (s.LocalId() != 0) {
        const uint32_t leave[2] = {kNetLeaveKind, 0};
        if (dplay_SlaveSendRetry(leave, sizeof leave, 0, 250, 0) != kNetOk) return -1;
    }
    s.Close();
    return 0;
}
