// kernel_classes.h -- stable keys of the relocatable classes, so that a heap
// image never holds a virtual-table pointer.
//
// A heap image outlives the process that wrote it, and the next process puts
// its tables elsewhere.  Each class whose objects live in the kernel heap
// registers a key that never changes (from its module's registration call in
// the boot sequence); the image writer puts the key where the object's table
// pointer was and the reader puts this process's table back.  An object of a
// class without a key cannot be saved.
#pragma once

#include <cstdint>
#include <new>

constexpr int kKernelClassEntries = 256;

// Registers a class by its table pointer (see kernel_RegisterClass below).
// A second registration of the same key or table is fatal.
void kernel_RegisterClassTable(uint32_t key, const char* name, uint32_t size, const void* table);

// The table is read from a scratch object: T must be default-constructible
// with no effect beyond its own fields.
template <class T>
void kernel_RegisterClass(uint32_t key, const char* name) {
    alignas(T) static unsigned char scratch[sizeof(T)];
    T* object = ::new (static_cast<void*>(scratch)) T();
    const void* table = *reinterpret_cast<void* const*>(object);
    object->~T();
    kernel_RegisterClassTable(key, name, uint32_t(sizeof(T)), table);
}

// The key of a table, or 0 with found = false; the table of a key, or null
// (with the class's size in bytes when size is given).
uint32_t kernel_ClassKeyOf(const void* table, bool* found);
const void* kernel_ClassTableOf(uint32_t key, uint32_t* size = nullptr);
// A hash of every registered class (key, name, size), part of the layout an
// image must match.
uint64_t kernel_ClassLayoutHash();
