// trade_fixture.h -- locations of a few clans on a small flat campaign map
// with its route grid, for the market and the caravans.
#pragma once

#include <string>
#include <vector>

#include "strategy/sim/caravan.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_price.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/route.h"
#include "strategy/sim/tests/clan_fixture.h"

class TradeWorld : public ClanWorld {
protected:
    static constexpr int kWidth = 24, kHeight = 10;

    TradeWorld() {
        loc_RegisterPointers();
        route_Register();
        caravan_Register();
        caravan_RegisterPointers();
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        texts[CARAVAN_EMPTY_ARRIVAL_TEXT] = "Our messenger reached the %s at %s.";
        LoadTextDb(MakeTextDb(texts));
        clan_InitTable();  // the names
        eco_ResetMarket();
        // Every clan has met every other at relation 0 (level 3); its own
        // relation is 0.8.
        for (int a = CLAN_FIRST; a <= CLAN_LAST; ++a)
            for (int b = CLAN_FIRST; b <= CLAN_LAST; ++b) SetRelation(a, b, a == b ? RELATION_SELF : 0.0f);
    }
    // The map comes after the world's reset of the screens' state.
    void SetUp() override {
        ClanWorld::SetUp();
        Flat(mWater);
    }
    ~TradeWorld() override {
        caravan_DeleteAll();
        eco_ClearAllSellers();
        route_FreeTables();
        gEcoForecast = eco_Forecast{};
    }

    // A map of land at height 10; columns of water (height 0) cut it in two.
    void Flat(const std::vector<int>& waterColumns) {
        std::vector<uint8_t> territories(size_t(kWidth * kHeight), 1);
        UseMap(kWidth, kHeight, territories);
        std::vector<uint8_t>& heights = mLayers[MAP_LAYER_HEIGHT];
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) heights[size_t(y * kWidth + x)] = 10;
        for (int x : waterColumns)
            for (int y = 0; y < kHeight; ++y) heights[size_t(y * kWidth + x)] = 0;
        route_Init();
    }

    static void SetRelation(int a, int b, float value) { clan_Get(a)->relation[b - 1] = value; }
    static float Relation(int a, int b) { return clan_Get(a)->relation[b - 1]; }

    // A location with money, no goods and posted prices of 10.
    loc_eco* Place(const char* name, int clan, int x, int y = 5) {
        loc_eco* l = AddLocation(name, clan, x, y, 100.0f);
        for (int g = 0; g < GOODS_COUNT; ++g) {
            *loc_StockField(l, g) = 0.0f;
            l->prices[g].current = l->prices[g].pending = 10.0f;
        }
        l->money = 1000.0f;
        l->tradeWord = 20;
        return l;
    }

    // Columns of water of the test's map.
    std::vector<int> mWater;

    static caravan_Lines Line(int goods, int amount, int limit) {
        caravan_Lines lines{};
        lines.goods[0] = uint8_t(goods);
        lines.amounts[0] = int16_t(amount);
        lines.priceLimits[0] = limit;
        return lines;
    }

    // The caravans of the ring from its head.
    static std::vector<caravan*> Ring() {
        std::vector<caravan*> out;
        caravan* c = gCaravans.head;
        for (int i = 0; c && i < gCaravans.count; ++i, c = c->next) out.push_back(c);
        return out;
    }
};
