// battle_events_print.cpp -- the "events" printer of "battle play".
#include "battle/battle_events_print.h"

#include <string>
#include <vector>

#include "engine3d/timed_event.h"

namespace {

// One frame's lines at most; a frame with more says how many it left out.
constexpr size_t kMaxLines = 2048;
// Lines wait here without a frame number, since the handlers are not given one; battleEvents_Print
// puts it in front when it empties the list.
std::vector<std::string> gLines;
uint32_t gLeftOut;

struct Named {
    TimedEventCallback callback;
    const char* name;
};
const Named kNames[] = {
    {timedEvent_PlaySound, "PlaySound"},
    {timedEvent_SetCharacterHealth, "SetCharacterHealth"},
    {timedEvent_SetBuildingHealth, "SetBuildingHealth"},
    {timedEvent_SetCharacterFloor, "SetCharacterFloor"},
    {timedEvent_SetBuildingOccupied, "SetBuildingOccupied"},
    {timedEvent_SetBuildingDamage, "SetBuildingDamage"},
    {timedEvent_SpawnHitParticles, "SpawnHitParticles"},
    {timedEvent_SinkCorpse, "SinkCorpse"},
    {timedEvent_BurstCorpse, "BurstCorpse"},
    {timedEvent_Fire, "Fire"},
    {timedEvent_ImpactBurst, "ImpactBurst"},
    {timedEvent_NotifyAI, "NotifyAI"},
};

// Matches by function address, so a callback missing from kNames still gets a line, under "other".
const char* NameOf(TimedEventCallback callback) {
    for (const Named& n : kNames)
        if (n.callback == callback) return n.name;
    return "other";
}

// Both handlers share the one limit: 2050 events and missiles before a print leave 2048 lines and
// gLeftOut at 2.
void Add(const char* text) {
    if (gLines.size() < kMaxLines) gLines.emplace_back(text);
    else ++gLeftOut;
}

void OnEvent(uint32_t renderTime, const TimedEvent* e, int result) {
    // snprintf cuts a longer line to 199 characters and still ends it with a null.
    char line[200];
    // The value is shown both as an integer and as a float, because the line does not say which
    // reading the callback uses.
    snprintf(line, sizeof line, "event\tt=%u\tdue=%u\t%s\tsubject=%d\tvalue=%d (%g)\tresult=%d", renderTime, e->due,
             NameOf(e->callback), int(e->subject.i), int(e->value.i), double(e->value.f), result);
    Add(line);
}

void OnMissile(int32_t kind, int32_t what) {
    char line[80];
    snprintf(line, sizeof line, kind == 3 ? "missile\tkind=%d\tcharacter=%d" : "missile\tkind=%d\tsprite=%d",
             int(kind), int(what));
    Add(line);
}

}  // namespace

void battleEvents_Collect(int on) {
    gLines.clear();
    gLeftOut = 0;
    // Switching off installs an empty note, with neither handler set.
    timedEvent_SetNote(on ? TimedEventNote{OnEvent, OnMissile} : TimedEventNote{});
}

void battleEvents_Print(FILE* out, uint32_t frame) {
    for (const std::string& line : gLines) fprintf(out, "%u\t%s\n", frame, line.c_str());
    if (gLeftOut) fprintf(out, "%u\tleft out\t%u\n", frame, gLeftOut);
    gLines.clear();
    gLeftOut = 0;
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    // With either call unset the count is 0, so the loop below never reaches a null fireLight.
    const int lights = w.fireLightCount && w.fireLight ? w.fireLightCount() : 0;
    for (int i = 0; i < lights; ++i) {
        const Ai3dFireLight* light = w.fireLight(i);
        fprintf(out, "%u\tfire light\t%d\tactive=%d\tintensity=%.3f\n", frame, i, int(light->active),
                double(light->intensity));
    }
}
