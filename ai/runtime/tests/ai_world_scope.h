// A battle's AI for one test: a kernel of its own, an AI heap in it, the AI
// kernel reset; all of it gone afterwards.
#pragma once

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "game/boot.h"
#include "kernel/kernel.h"

struct AIWorldScope {
    AIWorldScope() : kernel(1 << 23, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        boot_RegisterAll();
        aiRoot_Create(kAIRootDefaultSize);
        ai_Reset();
    }
    ~AIWorldScope() {
        ai_End();
        aiRoot_Destroy();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous;
};
