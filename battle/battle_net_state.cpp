// battle_net_state.cpp -- state 10: a battle fought by the machines of a
// network session in lock-step.  The session is formed before the kernel
// loop starts; here the machines name their players, then each pass either
// runs the tick's exchange and the tick or renders a frame.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "battle/battle_commands.h"
#include "battle/battle_net.h"
#include "battle/battle_net_end.h"
#include "battle/battle_state.h"
#include "battle/battle_ui_frame.h"
#include "engine3d/core3d.h"
#include "kernel/file.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"
#include "platform/net/net_dplay.h"
#include "platform/net/net_session.h"

namespace {

std::unique_ptr<DplayLink> gLink;
std::unique_ptr<NetLockstep> gLockstep;
std::string gHashLogPath;
FILE* gHashLog;
// The players whose machines this one gave up on, for the page after the battle.
std::vector<int> gGivenUp;
// Whether this machine has run a tick of the battle.
bool gTicked;

const char* PlayerName(int player) {
    const CAIPlayer* p =
        player >= 0 && uint32_t(player) < ai_kernel.playerCount ? ai_kernel.players[player] : nullptr;
    return p ? p->name : nullptr;
}

bool EscapeHeld() {
    gInput.ReadKeyboard(keyState);
    return key_Held(keyState, KEY_ESCAPE);
}

// The name a wait shows for a player: its side, and where its machine is.
std::string Who(int player, uint32_t id) {
    const char* name = PlayerName(player);
    const std::string address = id != 0 ? net_Session().PeerAddress(id) : "";
    std::string who = name ? name : "player " + std::to_string(player);
    return address.empty() ? who : who + " at " + address;
}

// Every machine names its player; false when Escape gave up, a machine left,
// the window closed, or (the host) the start stalled for the give-up time.
// The field is drawn meanwhile, saying whom the start waits for.
bool Handshake() {
    using Clock = std::chrono::steady_clock;
    gLockstep->StartHandshake();
    auto drawnAt = Clock::now() - std::chrono::seconds(1);
    for (;;) {
        const NetLockstep::Progress progress = gLockstep->PollHandshake();
        if (progress == NetLockstep::READY) {
            battleUi_SetStatusLine(nullptr);
            return true;
        }
        if (progress == NetLockstep::FAILED || EscapeHeld() || host_QuitRequested()) return false;
        // Only the host gives up; a joiner's start ends with its host's.
        int secondsLeft = -1;
        if (gLockstep->StartStalled(&secondsLeft)) {
            trace_Warning("Net: the start stalled for %d s: %s", kNetGiveUpSeconds,
                          gLockstep->StartWaitText(-1, Who).c_str());
            return false;
        }
        const auto now = Clock::now();
        if (now - drawnAt >= std::chrono::milliseconds(100)) {
            drawnAt = now;
            const std::string text = gLockstep->StartWaitText(secondsLeft, Who);
            battleUi_SetStatusLine(text.c_str());
            battle_RenderStill();
        }
        win_PumpMessages();
        usleep(2000);  // the other machines answer over real sockets
    }
}

// Once the lock-step has ended, what it decided is settled, or, before the
// first tick (a joiner whose host gave up its start), nothing is and the
// front end comes back, as after a start that failed.  True then: the
// battle never started.
bool SettleEndOrNeverStarted() {
    if (!gLockstep || gLockstep->Gone() == -2) return false;
    if (gTicked) {
        battleNet_SettleDeparture(gLockstep->DepartedPlayer());
        return false;
    }
    ai_SetGameResult(1, 0);
    gKernel->SetState(STATE_FRONTEND);
    return true;
}

}  // namespace

void battleNet_SetHashLogPath(const char* path) { gHashLogPath = path ? path : ""; }

void battle_NetStartup() {
    const int fileState = gGameFile.mFile.GetState();
    if (fileState == CFile::STATE_UNNAMED || fileState == CFile::STATE_NAMED)
        trace_Error("No transfer file for network game");
    gameFile_Close();
    cmd_SetNetworked(true);
    battleNet_SetLastEnd(NetBattleEnd{});
    gGivenUp.clear();
    gTicked = false;
    battle_StartWorld();

    const CAIPlayer* human = ai_HumanPlayer();
    if (!net_Session().IsOpen() || !human) {
        trace_Warning("A networked battle needs a network session and a human player of this machine");
        ai_SetGameResult(-2, 0);
        return;
    }
    gLink = std::make_unique<DplayLink>();
    NetLockstep::Battle battle;
    battle.hash = battleNet_WorldHash;
    gLockstep = std::make_unique<NetLockstep>(*gLink, human->index, int(ai_kernel.playerCount), battleNet_HumanPlayers(),
                                              battle);
    gLockstep->SetGiveUpMs(int64_t(kNetGiveUpSeconds) * 1000);
    gLockstep->SetTicksPerSecond(ai_kernel.ticksPerSecond);
    if (!gHashLogPath.empty()) {
        gHashLog = fopen(gHashLogPath.c_str(), "w");
        if (!gHashLog) trace_Warning("Cannot write the world hash log \"%s\"", gHashLogPath.c_str());
        if (gHashLog) setvbuf(gHashLog, nullptr, _IOLBF, 0);
        gLockstep->SetHashLog(gHashLog);
    }
    if (!Handshake()) {
        // No tick was fought: nobody lost anything, and nothing is decided.
        ai_SetGameResult(1, 0);
        gKernel->SetState(STATE_FRONTEND);
        return;
    }
}

void battle_NetFrameStep() {
    if (gLockstep) {
        gLockstep->Receive();
        if (SettleEndOrNeverStarted()) return;
    }
    // A joiner's commands for the next tick go once its clock says the tick
    // is due, so that what the player gave until then is in them.
    if (gLockstep && ai_GetGameResult() == 0 && battle_TickDue()) {
        gLockstep->SendInputs(ai_kernel.tick);
        // A due tick waits a little for the other machines rather than
        // drawing frame after frame of a world that cannot move; the window
        // is drawn again after a tenth of a second at most.
        for (int i = 0; i < 100 && !gLockstep->MayTick() && gLockstep->Gone() == -2; ++i) {
            usleep(1000);
            gLockstep->Receive();
        }
        // A machine that stays connected but keeps everyone waiting, all
        // at once or a little at each tick, is given up on: the host plays
        // on without it, a joiner's battle ends.
        const NetWait wait = gLockstep->Wait();
        gGivenUp.insert(gGivenUp.end(), wait.givenUp.begin(), wait.givenUp.end());
        if (SettleEndOrNeverStarted()) return;
        if (!wait.waiting || !wait.shown) {
            battleUi_SetStatusLine(nullptr);
        } else {
            // A picture that only stops says nothing: the wait says whom it is for.
            const std::string text = gLockstep->WaitText(
                wait.secondsLeft, [](uint32_t id) { return Who(gLockstep->PlayerOfSender(id), id); });
            battleUi_SetStatusLine(text.c_str());
        }
    }
    if (gLockstep && ai_GetGameResult() == 0 && battle_TickDue() && gLockstep->MayTick()) {
        gLockstep->Tick(ai_kernel.tick);
        battle_Tick();
        gTicked = true;
        gLockstep->AfterTick(ai_kernel.tick);
    } else {
        battle_RecentreMouse();
        battle_RenderFrame();
        core3d_ClockTick();
    }
    if (key_Held(keyState, KEY_ESCAPE)) ai_SetGameResult(-2, 0);
    // Every machine ends on the same tick and shows the results as a local
    // battle does.
    if (ai_GetGameResult() != 0) gKernel->SetState(STATE_FRONTEND_RESULTS);
}

void battle_NetShutdown() {
    // Told while the players' names are still there.
    const CAIPlayer* human = ai_HumanPlayer();
    if (gLockstep && human)
        battleNet_SetLastEnd(
            battleNet_DescribeEnd(*gLockstep, human->index, gGivenUp, ai_GetGameResult() == -2, PlayerName));
    dplay_EndSession();
    battle_StopWorld();
    gLockstep.reset();
    gLink.reset();
    if (gHashLog) fclose(gHashLog);
    gHashLog = nullptr;
    cmd_SetNetworked(false);
}
