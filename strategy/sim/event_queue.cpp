// event_queue.cpp -- the page records, the posting calls and their filter.
#include "strategy/sim/event_queue.h"

#include <cstdio>
#include <cstring>

#include "kernel/failure.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/news.h"

event_QueueState gEventQueue;
event_type gEventPages[EVENT_PAGE_COUNT];

namespace {

// Where a poster writes when the queue is full; never shown.
event_type sSpare;

// A record as it is built: its text numbers it among the records built.
void Build(event_type* page, int32_t number) {
    std::memset(page, 0, sizeof *page);
    std::snprintf(page->text, sizeof page->text, "Temptext %d", number);
}

// Kinds of categories 1, 2 and 6 that are shown.
bool ListedKind(int32_t kind) {
    static const struct {
        int32_t first, last;
    } kRanges[] = {{1, 3}, {5, 13}, {15, 15}, {20, 20}, {22, 34}, {36, 42}, {45, 48}, {52, 54}};
    for (const auto& r : kRanges)
        if (kind >= r.first && kind <= r.last) return true;
    return false;
}

}  // namespace

void event_StaticInit() {
    for (int32_t i = 0; i < EVENT_PAGE_COUNT; ++i) Build(&gEventPages[i], i);
    event_ResetQueue();
}

bool event_IsNewsCategory(int32_t category, int32_t kind) {
    return kind >= 0 && category >= 0 && category <= 7 && category != 4;
}

bool event_ShouldShow(int32_t category, int32_t kind, int32_t buttonSet) {
    if (category == 9) return true;
    if (buttonSet != 0 && buttonSet != 1 && buttonSet != 3) return true;
    if (category < 0 || category > 9) return false;
    switch (category) {
    case 0: return kind != 16;
    case 1:
    case 2:
    case 6: return ListedKind(kind);
    default: return true;
    }
}

event_type* event_Post(const char* text, int32_t category, int32_t kind, int32_t buttonSet,
                       event_Callback callback, void* data, int32_t force) {
    if (!text) text = "";
    if (event_IsNewsCategory(category, kind) && news_Log)
        news_Log->Add(gCalendar.dayOfMonth, gCalendar.month, text);
    if (!force && !event_ShouldShow(category, kind, buttonSet)) return nullptr;
    event_type* page;
    if (gEventQueue.count >= EVENT_PAGE_COUNT || gEventQueue.count < 0) {
        err_Warning("Event page queue full: page not queued");
        page = &sSpare;
    } else {
        page = &gEventPages[gEventQueue.count];
        ++gEventQueue.count;
    }
    // The text is copied as it stands: it is never used as a format.
    std::strncpy(page->text, text, sizeof page->text - 1);
    page->text[sizeof page->text - 1] = 0;
    page->category = category;
    page->kind = kind;
    page->buttonSet = buttonSet;
    page->callback = callback;
    page->data = data;
    page->flag = 0;
    page->value = 0.0f;
    // A record's caravan and army of an earlier page may be gone by now;
    // the posters that need them set them through the returned page.
    page->caravan = nullptr;
    page->army = nullptr;
    page->result = 0;
    return page;
}

event_type* event_PostPlain(const char* text, int32_t category, int32_t kind, int32_t force) {
    return event_Post(text, category, kind, 0, nullptr, nullptr, force);
}

void event_ResetQueue() {
    gEventQueue = {};
}

event_type* event_ShownPage() {
    if (gEventQueue.count <= 0 || gEventQueue.shown < 0 || gEventQueue.shown >= gEventQueue.count) return nullptr;
    return &gEventPages[gEventQueue.shown];
}
