// route_fixture.h -- a small campaign map drawn in text, in a kernel heap of
// its own, with the route grid made over it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"

class RouteMap : public ::testing::Test {
protected:
    RouteMap() : mKernel(4u << 20, kKernelAnyBase) {
        mPrevious = kernel_SetGlobal(&mKernel);
        // The grid's pointers follow a compaction only while the strategic
        // game is the state asked for.
        mKernel.SetState(STATE_STRATEGIC);
        screenLink_Reset();
        screenLink_RegisterPointers();
        route_Register();
    }
    ~RouteMap() override {
        route_FreeTables();
        if (gScreenLink.mapLayers[MAP_LAYER_HEIGHT]) mKernel.Free(gScreenLink.mapLayers[MAP_LAYER_HEIGHT]);
        screenLink_Reset();
        kernel_SetGlobal(mPrevious);
    }

    // One string a row: '~' water (height 0), '.' land of height 10, a
    // digit d land of height 10 + 10 d.  Then route_Init.
    void Draw(const std::vector<std::string>& rows) {
        const int w = int(rows[0].size()), h = int(rows.size());
        gScreenLink.mapWidth = w;
        gScreenLink.mapHeight = h;
        uint8_t*& layer = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
        if (layer) mKernel.Free(layer);
        layer = static_cast<uint8_t*>(mKernel.AllocUp(uint32_t(w * h)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                char c = rows[size_t(y)][size_t(x)];
                layer[y * w + x] = uint8_t(c == '~' ? 0 : c == '.' ? 10 : 10 + 10 * (c - '0'));
            }
        route_Init();
    }

    static uint32_t Word(int x, int y) { return gRoute.grid[y * gRoute.width + x].word; }

    // The route's points as "x,y x,y ...", "none" for no route; the route is
    // deleted.
    static std::string Points(route_path* path) {
        if (!path) return "none";
        std::string s;
        for (int i = 0; i < path->count; ++i) {
            if (i) s += ' ';
            s += std::to_string(path->points[i].x) + "," + std::to_string(path->points[i].y);
        }
        delete path;
        return s;
    }

    CKernel mKernel;
    CKernel* mPrevious = nullptr;
};
