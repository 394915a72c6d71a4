// text_message.cpp -- messages: the global parameters, the forms and the
// message buffer.
#include <cstring>

#include "strategy/sim/loc_eco.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/text_db.h"

textDb_MessageParams gMessage;
char gMessageBuffer[kMessageBufferSize];

namespace {

constexpr textDb_Form kUnchanged = {-1, {}};

// Forms 1 to 43, each with its parameters in the order of the placeholders.
const textDb_Form kForms[kMessageFormCount + 1] = {
    kUnchanged,                                                        // 0: not a form
    {1, {MP_LOCATION}},                                                // 1
    {2, {MP_LEADER, MP_CLAN}},                                         // 2
    {3, {MP_ARMY, MP_LEADER, MP_CLAN}},                                // 3
    kUnchanged,                                                        // 4
    {1, {MP_LEADER}},                                                  // 5
    {2, {MP_ARMY, MP_LOCATION}},                                       // 6
    {3, {MP_LOCATION, MP_NUMBER, MP_CLAN}},                            // 7
    {2, {MP_LEADER, MP_LOCATION}},                                     // 8
    {3, {MP_ARMY, MP_LEADER, MP_LOCATION}},                            // 9
    {2, {MP_LOCATION, MP_CLAN}},                                       // 10
    {2, {MP_LOCATION, MP_LOCATION2}},                                  // 11
    {1, {MP_TERRITORY}},                                               // 12
    {6, {MP_LEADER, MP_LOCATION, MP_CLAN, MP_NUMBER, MP_CLAN2, MP_TEXT}},  // 13
    {4, {MP_LOCATION, MP_NUMBER, MP_CLAN, MP_LOCATION2}},              // 14
    {1, {MP_NUMBER}},                                                  // 15
    {1, {MP_CLAN}},                                                    // 16
    {2, {MP_LEADER, MP_NUMBER}},                                       // 17
    {3, {MP_LEADER, MP_NUMBER, MP_LEADER2}},                           // 18
    {4, {MP_LEADER, MP_CLAN, MP_ARMY, MP_LEADER2}},                    // 19
    {3, {MP_LEADER, MP_CLAN, MP_NUMBER}},                              // 20
    {3, {MP_LEADER, MP_CLAN, MP_CLAN2}},                               // 21
    {2, {MP_CLAN, MP_LEADER}},                                         // 22
    {0, {}},                                                           // 23
    {3, {MP_LEADER, MP_LOCATION, MP_NUMBER}},                          // 24
    {2, {MP_CLAN, MP_CLAN2}},                                          // 25
    {3, {MP_CLAN, MP_LEADER, MP_NUMBER}},                              // 26
    {2, {MP_LOCATION, MP_TERRITORY}},                                  // 27
    kUnchanged,                                                        // 28
    {2, {MP_ARMY, MP_LEADER}},                                         // 29
    {2, {MP_LOCATION, MP_TEXT}},                                       // 30
    {4, {MP_LEADER, MP_LOCATION, MP_NUMBER, MP_TEXT}},                 // 31
    kUnchanged,                                                        // 32
    {2, {MP_LOCATION, MP_NUMBER}},                                     // 33
    {3, {MP_LOCATION, MP_NUMBER, MP_LOCATION2}},                       // 34
    {3, {MP_LEADER, MP_NUMBER, MP_CLAN}},                              // 35
    {3, {MP_ARMY, MP_LEADER, MP_NUMBER}},                              // 36
    {4, {MP_ARMY, MP_LEADER, MP_NUMBER, MP_CLAN}},                     // 37
    {3, {MP_CLAN, MP_NUMBER, MP_LEADER}},                              // 38
    {2, {MP_NUMBER, MP_LEADER}},                                       // 39
    {2, {MP_CLAN, MP_NUMBER}},                                         // 40
    kUnchanged,                                                        // 41
    kUnchanged,                                                        // 42
    {4, {MP_LEADER, MP_LOCATION, MP_NUMBER, MP_CLAN}},                 // 43
};

constexpr int kNameSize = 96;
// What a message calls the leader of an army that has none.
constexpr int kNamelessLeaderText = 1178;

// A location's own name: a fixed field that need not hold its end mark.
msgArg LocationName(const loc_eco* l) {
    if (!l) return {MSG_STRING, "", -1, 0};
    return {MSG_STRING, l->name, LOC_NAME_SIZE, 0};
}

}  // namespace

const textDb_Form* textDb_FormOf(int form) {
    if (form < 1 || form > kMessageFormCount) return nullptr;
    return &kForms[form];
}

msgArgKind textDb_ParamKind(textDb_Param param) {
    return param == MP_NUMBER ? MSG_INTEGER : MSG_STRING;
}

const char* textDb_Format(int id, int form) {
    const textDb_Form* f = textDb_FormOf(form);
    if (!f || f->count < 0) return gMessageBuffer;
    // Names written for this message; each parameter appears once per form.
    char leader[kNameSize], leader2[kNameSize], armyName[kNameSize];
    msgArg args[kMessageMaxArgs];
    const char* nameless = nullptr;
    for (int i = 0; i < f->count; ++i) {
        msgArg& a = args[i];
        a = {MSG_STRING, "", -1, 0};
        switch (f->params[i]) {
        case MP_LOCATION: a = LocationName(gMessage.location); break;
        case MP_LOCATION2: a = LocationName(gMessage.location2); break;
        case MP_LEADER:
            // An army may march without a leader; its message still says
            // who leads it rather than leaving a gap.
            leader_FullName(gMessage.leader, leader, sizeof leader);
            if (!leader[0]) nameless = textDb_Text(kNamelessLeaderText);
            a.text = leader[0] ? leader : nameless;
            break;
        case MP_LEADER2:
            leader_FullName(gMessage.leader2, leader2, sizeof leader2);
            a.text = leader2;
            break;
        case MP_CLAN: a.text = clan_Name(gMessage.clan); break;
        case MP_CLAN2: a.text = clan_Name(gMessage.clan2); break;
        case MP_ARMY:
            army_FileName(gMessage.armyRecord, armyName, sizeof armyName);
            a.text = armyName;
            break;
        case MP_NUMBER: a = {MSG_INTEGER, nullptr, -1, gMessage.number}; break;
        case MP_TEXT: a.text = gMessage.text ? gMessage.text : ""; break;
        case MP_TERRITORY: a.text = territory_Name(gMessage.territory); break;
        }
    }
    // The text parameter may be the buffer itself (a message quoted in the
    // next one), so the message is made aside and copied in.
    char made[kMessageBufferSize];
    msgFormat_Apply(made, sizeof made, textDb_Text(id), args, f->count);
    // A message that opens with that nameless leader opens with a capital.
    if (nameless && nameless[0] && std::strncmp(made, nameless, std::strlen(nameless)) == 0 && made[0] >= 'a' &&
        made[0] <= 'z')
        made[0] = char(made[0] - 'a' + 'A');
    std::memcpy(gMessageBuffer, made, sizeof made);
    return gMessageBuffer;
}
