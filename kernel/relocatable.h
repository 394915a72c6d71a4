// relocatable.h -- objects that live in the kernel heap and move with it.
//
// The kernel moves memory when it compacts the heap and when it loads a heap
// image at another base.  It cannot know where an object keeps its pointers,
// so every class that lives in the kernel heap moves its own pointer fields:
// Relocate is the first virtual operation, the deleting destructor the
// second, and the kernel calls Relocate on every object after each move.
#pragma once

#include <cstddef>
#include <cstdint>

// The window being moved (exclusive bounds) and the distance.  Only pointers
// strictly inside the window move, so a null pointer and a pointer one past
// a moved run never do.  An image loaded at another base uses a window over
// every address: objects in the heap may hold only pointers into it or null.
//
// While an image is loaded the kernel also checks where the moved pointers
// land: the image came from a file, and a pointer that leads out of the
// loaded heap (inclusive bounds checkStart..checkEnd) is counted in strays,
// so that the load is refused before anything follows it.
struct KernelRelocation {
    uintptr_t start = 0;
    uintptr_t end = 0;
    intptr_t delta = 0;
    uintptr_t checkStart = 0;  // 0: no check (compaction)
    uintptr_t checkEnd = 0;
    mutable uint64_t strays = 0;

    bool Inside(const void* p) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return start < a && a < end;
    }
    template <class T>
    void Move(T*& p) const {
        if (Inside(p)) p = reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(p) + uintptr_t(delta));
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if (checkStart && a && (a < checkStart || a > checkEnd)) ++strays;
    }
};

// The base of every relocatable class.  Objects are made with new on the
// global kernel (kernel_New) and given back with delete (kernel_Delete).
// Single inheritance only: the kernel reaches the object at its block's
// payload start.
class CKernelObject {
public:
    // The empty relocation of classes without pointers into the heap.
    virtual void Relocate(const KernelRelocation& relocation);
    virtual ~CKernelObject() = default;

    static void* operator new(size_t n);
    static void operator delete(void* p);
};

// Objects made by kernel_New: a zeroed tag-1 block of the global kernel.
void* kernel_New(size_t n);
void kernel_Delete(void* p);
