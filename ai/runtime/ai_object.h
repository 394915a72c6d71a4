// ai_object.h -- CAIObject, the root of every battle AI class.
//
// An AI object lives in the AI heap and answers its class from the class
// registry.  Its first five virtual operations are, in slot order: class id,
// class name, exact class test, kind-of test, deleting destructor.
//
// The AI heap is given back whole at the end of a battle without running a
// single destructor, so no AI class may own memory outside the AI heap: no
// standard containers or strings, no host resources (see README.md here).
// A destructor may only undo bookkeeping inside the AI world.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ai/runtime/ai_class.h"

class CAIObject {
public:
    CAIObject() = default;
    CAIObject(const CAIObject&) = delete;
    CAIObject& operator=(const CAIObject&) = delete;

    virtual uint32_t GetClassId() const;
    virtual const char* GetClassName() const;
    virtual int IsClass(uint32_t id) const;
    virtual int IsKindOf(uint32_t id) const;
    virtual ~CAIObject() = default;

    // Every AI object is a tag-1 block of the AI heap.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    static CAIObject* Create();
    static inline const AIClassEntry* sClassEntry = nullptr;
    static void RegisterClass();
};

// The per-class boilerplate: one line in the class body,
//     class CAIPlayer : public CAIObject { AI_CLASS(CAIPlayer, CAIObject) ... };
// and one call of Name::RegisterClass() from its module's registration.
#define AI_CLASS(Name, Base)                                                              \
public:                                                                                   \
    static inline const AIClassEntry* sClassEntry = nullptr;                              \
    static CAIObject* Create() { return new Name(); }                                     \
    static void RegisterClass() { sClassEntry = aiClass_Register(#Name, &Name::Create); } \
    uint32_t GetClassId() const override { return sClassEntry->id; }                      \
    const char* GetClassName() const override { return sClassEntry->name; }               \
    int IsClass(uint32_t classId) const override { return classId == sClassEntry->id; }   \
    int IsKindOf(uint32_t classId) const override {                                       \
        return classId == sClassEntry->id ? 1 : Base::IsKindOf(classId);                  \
    }                                                                                     \
                                                                                          \
private:

// The program's game random state (the core generator's 35 words): seeded
// from the time of day at start-up, reseeded by the battle set-up, drawn
// from by the battle before every tick to reseed the AI's generator.
extern int32_t gGameRandomState[35];

// The memory trace switch, set by the script keyword "Memory_Tracing".
extern int gMemoryTracing;

// The AI object module's registration: the memory trace switch, the sine
// table, the game random seed and CAIObject itself.  Called once from the
// boot sequence.
void aiObject_Register();
