// route_grid.cpp -- the route grid's lifetime and its walls, and the route
// objects that live in the kernel heap.
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/kernel_block_size.h"
#include "kernel/kernel_classes.h"
#include "kernel/trace.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"

route_State gRoute;

void route_path::Relocate(const KernelRelocation& relocation) { relocation.Move(points); }

route_path::~route_path() {
    if (points && gKernel) gKernel->Free(points);
    points = nullptr;
}

void route_roads::Relocate(const KernelRelocation& relocation) {
    for (route_path*& path : paths) relocation.Move(path);
}

void route_Register() {
    static bool classes = false;
    if (!classes) {
        classes = true;
        kernel_RegisterClass<route_path>(0x52540001, "route_path");
        kernel_RegisterClass<route_roads>(0x52540002, "route_roads");
    }
    CKernel& kernel = kernel_Create();
    kernel.RegisterBss(&gRoute.grid, STATE_STRATEGIC);
    kernel.RegisterBss(&gRoute.buckets, STATE_STRATEGIC);
    kernel.RegisterBss(&gRoute.roads, STATE_STRATEGIC);
    kernel.RegisterBss(&gRoute.openings, STATE_STRATEGIC);
}

void route_FreeTables() {
    route_ForgetRoutes();
    if (gRoute.roads) {
        // Every slot, counted or not: a road that was not found leaves null.
        for (route_path*& path : gRoute.roads->paths) {
            delete path;
            path = nullptr;
        }
        delete gRoute.roads;
    }
    if (gRoute.grid) gKernel->Free(gRoute.grid);
    if (gRoute.buckets) gKernel->Free(gRoute.buckets);
    if (gRoute.openings) gKernel->Free(gRoute.openings);
    gRoute = route_State{};
}

void route_Init() {
    if (gKernel && gKernel->PreviousState() == STATE_BATTLE) {
        // The grid came back with the heap image: what the finder keeps
        // beside it is taken from it again.
        route_ForgetRoutes();
        return;
    }
    route_FreeTables();
    const int32_t w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 24))
        trace_Error("Route grid for a map of %d x %d cells", w, h);
    const uint32_t cells = uint32_t(w) * uint32_t(h);
    // Each allocation may move the blocks made before it: the registered
    // pointers follow, so they are read back after the last one.
    gRoute.grid = static_cast<route_cell*>(gKernel->AllocUp(cells * uint32_t(sizeof(route_cell))));
    gRoute.buckets = static_cast<uint32_t*>(gKernel->AllocUp(ROUTE_BUCKETS * uint32_t(sizeof(uint32_t))));
    gRoute.openings = static_cast<route_openings*>(gKernel->AllocUp(uint32_t(sizeof(route_openings))));
    gRoute.roads = new route_roads();
    gRoute.width = w;
    gRoute.height = h;
    std::memset(gRoute.grid, 0, size_t(cells) * sizeof(route_cell));
    std::memset(gRoute.buckets, 0, size_t(ROUTE_BUCKETS) * sizeof(uint32_t));
    std::memset(gRoute.openings, 0, sizeof(route_openings));
    const uint8_t* heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    if (heights)
        for (uint32_t i = 0; i < cells; ++i)
            if (heights[i] == 0) gRoute.grid[i].word = ROUTE_WATER;
    route_BuildWalls();
}

bool route_Resume() {
    const int32_t w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (!gKernel || w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 24)) return false;
    const uint64_t cells = uint64_t(w) * uint64_t(h);
    if (kernel_PlainBlockBytes(*gKernel, gRoute.grid) < cells * sizeof(route_cell) ||
        kernel_PlainBlockBytes(*gKernel, gRoute.buckets) < uint64_t(ROUTE_BUCKETS) * sizeof(uint32_t))
        return false;
    // The image's grid may have other roads and openings than the last one
    // searched here.
    route_ForgetRoutes();
    gRoute.width = w;
    gRoute.height = h;
    gRoute.queued = 0;
    gRoute.lowest = 0;
    gRoute.visited = 0;
    gRoute.lastCost = 0;
    gRoute.lastVisited = 0;
    return true;
}

void route_BuildWalls() {
    route_cell* g = gRoute.grid;
    const int32_t w = gRoute.width, h = gRoute.height;
    route_ForgetRoutes();
    if (!g) return;
    // Edge cells are walled between water and land like the rest: land on
    // the edge beside edge water would otherwise let a route slip round the
    // map's rim from land into the sea.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t i = y * w + x;
            route_cell& c = g[i];
            c.word &= ~ROUTE_SEARCH_MASK;
            c.link = 0;
            if (!(c.word & ROUTE_WATER)) continue;
            if (y > 0 && !(g[i - w].word & ROUTE_WATER)) {
                c.word |= ROUTE_WALL_UP;
                g[i - w].word |= ROUTE_WALL_DOWN;
            }
            if (y < h - 1 && !(g[i + w].word & ROUTE_WATER)) {
                c.word |= ROUTE_WALL_DOWN;
                g[i + w].word |= ROUTE_WALL_UP;
            }
            if (x < w - 1 && !(g[i + 1].word & ROUTE_WATER)) {
                c.word |= ROUTE_WALL_RIGHT;
                g[i + 1].word |= ROUTE_WALL_LEFT;
            }
            if (x > 0 && !(g[i - 1].word & ROUTE_WATER)) {
                c.word |= ROUTE_WALL_LEFT;
                g[i - 1].word |= ROUTE_WALL_RIGHT;
            }
        }
    for (int32_t y = 0; y < h; ++y) {
        g[y * w].word |= ROUTE_WALL_LEFT;
        g[y * w + w - 1].word |= ROUTE_WALL_RIGHT;
    }
    for (int32_t x = 0; x < w; ++x) {
        g[x].word |= ROUTE_WALL_UP;
        g[(h - 1) * w + x].word |= ROUTE_WALL_DOWN;
    }
}

void route_Shutdown() {}
