// news.cpp -- the news log's ring of items.
#include "strategy/sim/news.h"

#include <cstring>

#include "kernel/kernel.h"
#include "kernel/kernel_classes.h"
#include "kernel/ordinal.h"
#include "kernel/trace.h"

// Keeps the news texts in a circular doubly linked ring entered through newest, so the oldest item
// is one step away at newest->previous. Add links an item in and drops the oldest once the limit
// is passed; the getters walk from newest towards older items. The log, its items and their texts
// are separate heap blocks, so the Relocate methods must cover the pointers between them.
news_system* news_Log;

void news_item_struct::Relocate(const KernelRelocation& relocation) {
    relocation.Move(text);
    relocation.Move(next);
    relocation.Move(previous);
}

void news_system::Relocate(const KernelRelocation& relocation) { relocation.Move(newest); }

void news_system::Add(int day, int month, const char* text) {
    // The new item may compact the heap: the log stays where it is.
    const CKernelPin pinThis(this);
    news_item_struct* item = new news_item_struct;
    item->day = day;
    item->month = month;
    size_t length = std::strlen(text);
    // The item owns this copy, and length + 1 makes room for the closing zero. item is not pinned
    // here, hence the call that does not compact.
    item->text = static_cast<char*>(gKernel->AllocUpNoCompact(uint32_t(length + 1)));
    std::memcpy(item->text, text, length + 1);
    if (!newest) {
        item->next = item->previous = item;
    } else {
        news_item_struct* oldest = newest->previous;
        item->next = newest;
        item->previous = oldest;
        oldest->next = item;
        newest->previous = item;
    }
    newest = item;
    // The 61st item brings count to 61; the oldest is then cut out of the ring and count returns
    // to 60.
    if (++count > kNewsItemLimit) {
        news_item_struct* oldest = newest->previous;
        oldest->previous->next = newest;
        newest->previous = oldest->previous;
        // The item's destructor does not free its text, so the text goes first.
        gKernel->Free(oldest->text);
        delete oldest;
        count = kNewsItemLimit;
    }
}

const news_item_struct* news_system::Item(int n) const {
    // The screen asks below the count; anything else is a broken invariant.
    if (n < 0 || n >= count || !newest) trace_Error("News item %d of %d", n, count);
    const news_item_struct* item = newest;
    for (int i = 0; i < n; ++i) item = item->next;
    return item;
}

const char* news_system::GetText(int n) const { return Item(n)->text; }
int news_system::GetDay(int n) const { return Item(n)->day; }
int news_system::GetMonth(int n) const { return Item(n)->month; }

// A negative n must not reach the cast: -1 would become 4294967295.
const char* rm_OrdinalSuffix(int32_t n) { return n < 0 ? "th" : ordinal_Suffix(uint32_t(n)); }

void news_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<news_system>(0x4E570001, "news_system");
    kernel_RegisterClass<news_item_struct>(0x4E570002, "news_item_struct");
}

void news_RegisterPointers() { kernel_Create().RegisterBss(&news_Log, STATE_STRATEGIC); }
