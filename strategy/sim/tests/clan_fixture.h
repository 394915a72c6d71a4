// clan_fixture.h -- a strategic world with the clan and territory tables,
// the clans' location lists and a small campaign map of the test's own.
#pragma once

#include <vector>

#include "strategy/sim/clan.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/text_fixture.h"

class ClanWorld : public TextWorld {
protected:
    ClanWorld() {
        // The tables are the strategic game's: their registered pointers
        // follow a compaction only while that game is the state asked for.
        mKernel.SetState(STATE_STRATEGIC);
        clan_Register();
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        for (int l = 0; l <= 5; ++l) texts[609 + l] = "Level" + std::to_string(l);
        for (int n = 0; n < 50; ++n) texts[482 + n] = "Fore" + std::to_string(n);
        for (int n = 0; n < 60; ++n) texts[534 + n] = "Sur" + std::to_string(n);
        texts[1094] = "%s for %d";
        texts[1725] = "%s joined %s";
        texts[1726] = "%s joined clan one";
        texts[1721] = "%s left for %s";
        texts[1722] = "%s left clan one";
        texts[1120] = "%s left us";
        LoadTextDb(MakeTextDb(texts));
        territory_AllocTables();
        clan_CreateLocationLists();
    }
    ~ClanWorld() override {
        loc_DeleteAll();
        leader_FreeArray();
        clan_FreeLocationLists();
        territory_FreeTables();
        for (int32_t& e : gClanTurnTable) e = 0;
    }

    // A map of the test's own as the campaign's planes: territory layer
    // given, the other layers empty.
    void UseMap(int width, int height, const std::vector<uint8_t>& territories) {
        mLayers.assign(MAP_LAYER_COUNT, std::vector<uint8_t>(size_t(width * height), 0));
        mLayers[MAP_LAYER_TERRITORY] = territories;
        gScreenLink.mapWidth = width;
        gScreenLink.mapHeight = height;
        for (int i = 0; i < MAP_LAYER_COUNT; ++i) gScreenLink.mapLayers[i] = mLayers[size_t(i)].data();
    }
    uint8_t Mask(int x, int y) const {
        return mLayers[MAP_LAYER_KNOWN][size_t(y * gScreenLink.mapWidth + x)];
    }

    std::vector<std::vector<uint8_t>> mLayers;
};
