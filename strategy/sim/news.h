// news.h -- the news log: the 60 newest texts of the news pages with their
// dates, for the news screen.  The log and its items live in the kernel
// heap and travel in the strategic heap image.
#pragma once

#include <cstdint>

#include "kernel/relocatable.h"

constexpr int kNewsItemLimit = 60;

class news_item_struct : public CKernelObject {
public:
    news_item_struct() = default;
    void Relocate(const KernelRelocation& relocation) override;
    ~news_item_struct() override = default;

    int32_t day;    // of the month, 0-based
    int32_t month;  // 0-11
    char* text;     // its own plain block
    news_item_struct* next;      // the next older; the oldest's is the newest
    news_item_struct* previous;  // the next newer; the newest's is the oldest
};

class news_system : public CKernelObject {
public:
    news_system() = default;
    void Relocate(const KernelRelocation& relocation) override;
    // Deletes nothing else: the items go with the heap.
    ~news_system() override = default;

    // Copies the text in as the newest item; past 60 the oldest goes.
    void Add(int day, int month, const char* text);
    // Of the n-th item from the newest (0); n must be below the count.
    const char* GetText(int n) const;
    int GetDay(int n) const;
    int GetMonth(int n) const;

    news_item_struct* newest = nullptr;
    int32_t count = 0;

private:
    const news_item_struct* Item(int n) const;
};

// The game's one log (registered for state 6); null before a campaign.
extern news_system* news_Log;

// "st", "nd", "rd" or "th" for a date or an army number; "th" below 0.
const char* rm_OrdinalSuffix(int32_t n);

void news_RegisterClasses();
void news_RegisterPointers();
