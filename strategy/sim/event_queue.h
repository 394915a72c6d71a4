// event_queue.h -- the event pages' queue: whoever has something to tell the
// player or to ask posts a page here; the page screen shows the queued pages
// one at a time in posting order and hands the answer to the page's
// callback.  The 80 records are static, outside the kernel heap, and are not
// saved with a game.
#pragma once

#include <cstdint>

class army;
class caravan;

constexpr int EVENT_PAGE_COUNT = 80;
constexpr int EVENT_TEXT_SIZE = 512;
constexpr int EVENT_CATEGORY_COUNT = 10;  // 0-9; above is never shown

// Called with the player's answer and the page's data.
using event_Callback = int32_t (*)(int32_t answer, void* data);

// One event page.  A plain record: event_StaticInit builds the 80, so that
// nothing runs in a static initialiser.
struct event_type {
    char text[EVENT_TEXT_SIZE];  // as the poster formatted it
    uint8_t flag;                // cleared on posting, read by nothing
    int32_t category;            // 0-9: background, drawer and input
    int32_t kind;                // within the category; negative: a layout of its own
    int32_t buttonSet;           // 0 none
    void* data;                  // handed back to the callback
    float value;                 // set by the poster through the returned page
    class caravan* caravan;      // a trade deal's caravan
    class army* army;            // a diplomacy list's army
    event_Callback callback;     // null for none
    int32_t result;              // what the callback returned (list and slot pages)
};

// The queue: pages 0 to count - 1 in posting order, the shown one at shown.
struct event_QueueState {
    int16_t count;
    int16_t shown;
    int16_t baseFrame;       // first frame of the shown page's banks, 0 none loaded
    int16_t appendedFrames;  // frames appended for the shown page
};
extern event_QueueState gEventQueue;
extern event_type gEventPages[EVENT_PAGE_COUNT];

// Builds the 80 records ("Temptext 0" to "Temptext 79"); the boot
// registration calls it once.
void event_StaticInit();

// News categories (0-3, 5-7) with a kind of 0 or more go to the news log.
bool event_IsNewsCategory(int32_t category, int32_t kind);
// The fixed filter of pages not posted with force.
bool event_ShouldShow(int32_t category, int32_t kind, int32_t buttonSet);
// Copies a news page into the news log, then queues the page unless the
// filter refuses it (null) or force is set.  A full queue queues nothing
// and hands back a spare record outside it, so that a poster's writes land
// harmlessly.  Texts are cut to 511 characters.
event_type* event_Post(const char* text, int32_t category, int32_t kind, int32_t buttonSet,
                       event_Callback callback, void* data, int32_t force);
event_type* event_PostPlain(const char* text, int32_t category, int32_t kind, int32_t force);
// No page queued, none shown, no page bank loaded.
void event_ResetQueue();
// The shown page, or null when none is queued.
event_type* event_ShownPage();
