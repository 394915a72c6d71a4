// A battle's AI for one benchmark: its own kernel, the AI heap and kernel,
// and the map built over the ground the benchmark installs; all of it taken
// back afterwards, the map first, so that no later benchmark reads its cells.
#pragma once

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/ai3d_fake.h"
#include "game/boot.h"
#include "kernel/kernel.h"

struct AIBenchWorld {
    // installGround puts a ground in place for the map; registerClasses, if
    // any, registers the benchmark's own classes before the AI heap exists.
    explicit AIBenchWorld(void (*installGround)(), void (*registerClasses)() = nullptr)
        : kernel(1 << 23, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        boot_RegisterAll();
        if (registerClasses) registerClasses();
        aiRoot_Create(kAIRootDefaultSize);
        ai_Reset();
        aiMap_Init();
        installGround();
        aiMap_BuildGrid(4000.0f, 4000.0f);
    }
    ~AIBenchWorld() {
        aiMap_End();
        ai3DFake_Reset();
        ai_End();
        aiRoot_Destroy();
        kernel_SetGlobal(previous);
    }
    AIBenchWorld(const AIBenchWorld&) = delete;
    AIBenchWorld& operator=(const AIBenchWorld&) = delete;
    CKernel kernel;
    CKernel* previous;
};
