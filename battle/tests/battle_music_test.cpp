// The battle's music through the recording CD music object: the day phase's
// music on the first tick and at each change of phase, the outcome's music
// once, nothing asked while nothing changes, and the idle call every tick.
#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "battle/battle_music.h"
#include "battle/world_clock.h"
#include "platform/cdmusic/cd_music.h"
#include "testsupport/test_env.h"

namespace {

class BattleMusic : public ::testing::Test {
protected:
    BattleMusic() {
        ai_SetTicksPerSecond(20);
        ai_SetGameType(AI_GAME_SINGLE);
        battle_MusicInit();
        worldClock_Reset();
        gSndcd.ResetCalls();
    }
    ~BattleMusic() override { gSndcd.ResetCalls(); }
    // Battle ticks as the battle runs them: the clock, the AI, the music.
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            worldClock_Advance();
            ai_Tick();
            battle_MusicTick();
        }
    }
    static std::vector<int> Asked() {
        const Tsndcd::Record& r = gSndcd.Calls();
        return std::vector<int>(r.kept, r.kept + r.keptCount);
    }
    // A human and a computer side; the human is the local player.
    void TwoSides() {
        human = new CAIPlayer();
        computer = new CAIPlayer();
        human->SetControl(AI_CONTROL_LOCAL);
        computer->SetControl(AI_CONTROL_COMPUTER);
    }
    TempDataDir dir;
    AIWorldScope world;
    CAIPlayer* human = nullptr;
    CAIPlayer* computer = nullptr;
};

TEST_F(BattleMusic, NoonPlaysTheDayMusicAtOnceAndTheDuskMusicOnlyAtDusk) {
    TwoSides();
    worldClock_SetDate(12, 12, 1300);  // dusk from 15:00
    worldClock_SetTime(12, 0);
    Ticks(1);
    EXPECT_EQ(Asked(), std::vector<int>{MUSIC_DAY});
    EXPECT_EQ(gSndcd.Calls().keptTracks[0], 2);  // no disc here: track 2
    // Three hours of world time are an hour of battle: dusk comes on the
    // tick that reaches 15:00.
    Ticks(72000 - 2);
    EXPECT_EQ(Asked(), std::vector<int>{MUSIC_DAY});
    Ticks(2);
    EXPECT_EQ(Asked(), (std::vector<int>{MUSIC_DAY, MUSIC_DUSK}));
    EXPECT_EQ(battle_CurrentMusic(), MUSIC_DUSK);
    EXPECT_EQ(gSndcd.Calls().idleCalls, 72001);
    EXPECT_EQ(gSndcd.Calls().playCalls, 2);
}

struct OutcomeCase {
    int32_t outcome;
    int music;
};
class BattleMusicOutcome : public BattleMusic, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(BattleMusicOutcome, PlaysOnceAndNeverRestarts) {
    TwoSides();
    worldClock_SetDate(12, 12, 1300);
    worldClock_SetTime(20, 0);
    Ticks(3);
    CAIPlayer::SetOutcome(human, GetParam().outcome);
    Ticks(50);
    EXPECT_EQ(Asked(), (std::vector<int>{MUSIC_NIGHT, GetParam().music}));
    EXPECT_EQ(gSndcd.Calls().idleCalls, 53);
}

INSTANTIATE_TEST_SUITE_P(VictoryAndDefeat, BattleMusicOutcome,
                         ::testing::Values(OutcomeCase{AI_OUTCOME_WON, MUSIC_VICTORY},
                                           OutcomeCase{AI_OUTCOME_LOST, MUSIC_DEFEAT}));

TEST_F(BattleMusic, WithoutAHumanPlayerTheBattleStaysUndecided) {
    // Computer sides only: the local player is none, and its outcome is
    // never read from a table slot.
    new CAIPlayer();
    new CAIPlayer();
    ASSERT_EQ(ai_GetHumanPlayer(), -1);
    worldClock_SetDate(12, 12, 1300);
    worldClock_SetTime(10, 0);
    Ticks(10);
    EXPECT_EQ(Asked(), std::vector<int>{MUSIC_DAWN});
    CAIPlayer::SetOutcome(ai_kernel.players[0], AI_OUTCOME_WON);
    Ticks(10);
    EXPECT_EQ(Asked(), std::vector<int>{MUSIC_DAWN});
}

TEST_F(BattleMusic, ANewModeAsksForThePhaseMusicAgainOnlyWhenItDiffers) {
    TwoSides();
    EXPECT_EQ(battle_GetMusicMode(), 1);
    worldClock_SetDate(12, 12, 1300);
    worldClock_SetTime(1, 0);
    Ticks(5);
    battle_SetMusicMode(2);
    EXPECT_EQ(battle_GetMusicMode(), 2);
    Ticks(5);  // the night music is already playing: no second call
    EXPECT_EQ(Asked(), std::vector<int>{MUSIC_NIGHT});
    worldClock_SetTime(9, 30);
    Ticks(1);
    EXPECT_EQ(Asked(), (std::vector<int>{MUSIC_NIGHT, MUSIC_DAWN}));
    battle_MusicEnd();
}

}  // namespace
