// kernel_classes.cpp -- the table of relocatable classes and their keys.
#include "kernel/kernel_classes.h"

#include <cstdio>
#include <cstring>

#include "kernel/trace.h"

namespace {

// Keeps class records in a fixed array, in registration order, and searches it linearly both ways:
// image writing turns an object's table pointer into its key, and image reading turns the key into
// this process's table. The layout hash covers the same array, so the same classes must be
// registered in the same order before saving and loading.
struct ClassEntry {
    uint32_t key;
    uint32_t size;
    const void* table;
    char name[64];
};

ClassEntry gClasses[kKernelClassEntries];
int gClassCount = 0;

}  // namespace

void kernel_RegisterClassTable(uint32_t key, const char* name, uint32_t size, const void* table) {
    for (int i = 0; i < gClassCount; ++i)
        if (gClasses[i].key == key || gClasses[i].table == table)
            trace_Error("Kernel class %s registered twice", name);
    if (gClassCount >= kKernelClassEntries) trace_Error("Kernel out of class registry space");
    ClassEntry& e = gClasses[gClassCount++];
    e.key = key;
    e.size = size;
    e.table = table;
    snprintf(e.name, sizeof e.name, "%s", name);
}

uint32_t kernel_ClassKeyOf(const void* table, bool* found) {
    for (int i = 0; i < gClassCount; ++i)
        if (gClasses[i].table == table) {
            *found = true;
            return gClasses[i].key;
        }
    *found = false;
    // Registration does not refuse key 0, so callers must test found, not the result.
    return 0;
}

const void* kernel_ClassTableOf(uint32_t key, uint32_t* size) {
    for (int i = 0; i < gClassCount; ++i)
        if (gClasses[i].key == key) {
            if (size) *size = gClasses[i].size;
            return gClasses[i].table;
        }
    return nullptr;
}

static void Mix(uint64_t* hash, const void* data, size_t n) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) *hash = (*hash ^ bytes[i]) * 1099511628211ull;
}

uint64_t kernel_ClassLayoutHash() {
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < gClassCount; ++i) {
        uint8_t fields[8];
        // Shifts fix the byte order on any host: key 0x0102 gives 2, 1, 0, 0. The table pointer
        // stays out because it can differ between processes.
        for (int b = 0; b < 4; ++b) {
            fields[b] = uint8_t(gClasses[i].key >> (8 * b));
            fields[4 + b] = uint8_t(gClasses[i].size >> (8 * b));
        }
        Mix(&hash, fields, sizeof fields);
        Mix(&hash, gClasses[i].name, strlen(gClasses[i].name) + 1);
    }
    return hash;
}
