// route_campaign.cpp -- the route grid of a campaign's start, with the fixed
// roads of campaign one between territories' start positions.
#include "kernel/kernel.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/start_positions.h"

const uint8_t kRouteCampaignRoads[ROUTE_CAMPAIGN_ROADS][2] = {
    {4, 21},  {21, 27}, {27, 17}, {17, 32}, {17, 45}, {45, 53}, {45, 9},
    {45, 50}, {50, 43}, {50, 12}, {43, 33}, {33, 20}, {12, 20},
};

void route_InitCampaign() {
    route_Init();
    // Back from a battle the roads came with the grid.
    if (gKernel && gKernel->PreviousState() == STATE_BATTLE) return;
    if (gScreenLink.campaign) return;
    for (const auto& road : kRouteCampaignRoads) {
        const loc_StartCell a = kLocStartPositions[road[0] - 1], b = kLocStartPositions[road[1] - 1];
        route_AddRoad(a.x, a.y, b.x, b.y, route_RoadStepCost);
    }
}
