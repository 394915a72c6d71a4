// Each machine's copy of a networked battle, and the session addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_net_start.h"
#include "battle/tests/setup_world.h"

namespace {

class MachineFile : public SetupWorld {
protected:
    // Players 0 and 2 are humans, 1 the computer's.
    MachineFile() {
        BattleFile file;
        file.players[0].control = CONTROL_HUMAN;
        PlayerBlock third = file.players[1];
        third.id = 12;
        third.control = CONTROL_REMOTE;
        file.players.push_back(third);
        file.Write("Source");
    }
    static std::vector<PlayerBlock> Players(GameBlock* game) {
        std::vector<PlayerBlock> players;
        gameFile_OpenRead("Dummy");
        block_Find(game);
        PlayerBlock p;
        while (block_Find(&p)) players.push_back(p);
        gameFile_Close();
        return players;
    }
};

TEST_F(MachineFile, EachMachineTakesItsOwnHumanAndTheOthersAreRemote) {
    const struct {
        uint32_t id;
        int32_t controls[3];
    } cases[] = {{1, {CONTROL_HUMAN, CONTROL_COMPUTER, CONTROL_REMOTE}},
                 {2, {CONTROL_REMOTE, CONTROL_COMPUTER, CONTROL_HUMAN}}};
    for (const auto& c : cases) {
        std::string why;
        ASSERT_TRUE(battleNet_WriteMachineFile("Source", "Dummy", c.id, &why)) << why;
        GameBlock game;
        const std::vector<PlayerBlock> players = Players(&game);
        EXPECT_EQ(game.gameType, GAME_MULTI);
        ASSERT_EQ(players.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(players[size_t(i)].control, c.controls[i]) << "machine " << c.id;
        EXPECT_EQ(players[2].id, 12);
    }
    std::string why;
    EXPECT_FALSE(battleNet_WriteMachineFile("Source", "Dummy", 3, &why));
    EXPECT_NE(why.find("2 human players"), std::string::npos) << why;
}

TEST_F(MachineFile, EachPlacesSideIsItsHumanPlayersIndex) {
    // The host checks each machine's naming against these: the computer's
    // player between the two humans counts in the numbering.
    std::vector<uint32_t> sides;
    std::string why;
    ASSERT_TRUE(battleNet_CheckHumans("Source", 2, &sides, &why)) << why;
    EXPECT_EQ(sides, (std::vector<uint32_t>{0, 2}));
    EXPECT_FALSE(battleNet_CheckHumans("Source", 3, &sides, &why));
    EXPECT_NE(why.find("2 human sides"), std::string::npos) << why;
}

TEST(NetAddress, PortsAndAddressesAreReadWhole) {
    const struct {
        const char* text;
        bool portOnly;
        bool ok;
        const char* address;
        uint16_t port;
    } cases[] = {
        {"5000", true, true, "", 5000},          {"127.0.0.1:5000", false, true, "127.0.0.1", 5000},
        {"5000", false, false, "", 0},           {":5000", true, false, "", 0},
        {"host:0", false, false, "", 0},         {"host:65536", false, false, "", 0},
        {"host:50x", false, false, "", 0},       {"", true, false, "", 0},
    };
    for (const auto& c : cases) {
        std::string address, why;
        uint16_t port = 0;
        EXPECT_EQ(battleNet_ParseAddress(c.text, c.portOnly, &address, &port, &why), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(port, c.port);
    }
}

}  // namespace
