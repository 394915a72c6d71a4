// battle_description.cpp -- the small battle description and the set-up file
// written from it.
#include "battle/battle_description.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/world/ai_world.h"
#include "battle/equipment_codes.h"
#include "battle/world_clock.h"
#include "kernel/game_blocks.h"
#include "kernel/trace.h"

namespace {

// Turns the text of a small battle description into a BattleDescription and writes that as the
// blocks of a set-up file. battleDesc_Parse cuts the text into lines, SplitLine cuts a line into
// tokens, and Parser stores each statement through Line until Finish runs the checks that need the
// whole description. battleDesc_FitsTables then adds up soldiers, units, armies, leaders and
// actors against the battle's fixed tables. battleDesc_WriteBlocks expands sides into players,
// clans, leaders, armies and units. It splits soldiers by the same arithmetic as
// battleDesc_ArmyCount, and the two must stay in step because a vehicle names its army by number.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line at blanks; a double-quoted name is one token.  False on an
// unclosed quote.
bool SplitLine(const std::string& line, std::vector<Token>* tokens) {
    tokens->clear();
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters: std::isspace is undefined for a negative char, which a byte above 127
        // can be.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // A # outside quotes ends the line here, and it also ends a bare word in the scan below.
        // Inside quotes it is an ordinary character.
        if (c == '#') break;
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            // Everything up to the next quote is taken as it stands, blanks included. There is no
            // escape, so a name cannot contain a double quote. Two quotes side by side give an
            // empty token, which ParseName refuses.
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            t.text = line.substr(i + 1, end - i - 1);
            t.quoted = true;
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '#')
                ++end;
            t.text = line.substr(i, end - i);
            i = end;
        }
        tokens->push_back(t);
    }
    return true;
}

// Reads a whole decimal number from lo to hi, both included, and writes *value only on success, so
// a failed read leaves the field as it was.
bool ParseInt(const std::string& text, long lo, long hi, int32_t* value) {
    // strtol on an empty string would stop at its terminating zero with a result of 0, which the
    // tests below would take for a number.
    if (text.empty()) return false;
    // strtol reports overflow through errno but never clears it, so a value left by an earlier
    // call would look like a failure.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The end pointer must stand on the terminating zero: "12x" stops at the x and "abc" at its
    // first letter, so both are refused.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *value = int32_t(v);
    return true;
}

// Works as ParseInt does, leaving *value alone on failure. strtod also accepts words such as "nan"
// and "inf", which the finite test turns away, and anything beyond a million either way is
// refused.
bool ParseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1.0e6) return false;
    *value = float(v);
    return true;
}

std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An equipment word: "none", the class name without its "C" in any case
// ("claymore", "ChainMail"), or the code itself.
bool ParseEquipment(const std::string& text, const char* (*className)(int32_t), int32_t codes, int32_t* code) {
    // The number is tried first. One outside 0 to codes - 1 falls through to the names, matches
    // none and is refused there.
    if (ParseInt(text, 0, codes - 1, code)) return true;
    const std::string word = Lower(text);
    if (word == "none") {
        *code = 0;
        return true;
    }
    for (int32_t i = 1; i < codes; ++i) {
        // Codes without a class name give null and are passed over. For the others name + 1 skips
        // the leading C, so "CChainMail" is compared as "chainmail".
        const char* name = className(i);
        if (name && Lower(name + 1) == word) {
            *code = i;
            return true;
        }
    }
    return false;
}

// Reads three tokens starting at index first: weapon, shield, armour. On failure *what holds only
// the end of a sentence, which the caller completes with "soldiers " or "leader ". Codes read
// before the failing one are already stored by then.
bool ParseKit(const std::vector<Token>& t, size_t first, int32_t* offence, int32_t* defence, int32_t* armour,
              std::string* what) {
    if (t.size() < first + 3) {
        *what = "wants a weapon, a shield and an armour";
        return false;
    }
    if (!ParseEquipment(t[first].text, aiSetup_OffenceClassName, kOffenceCodes, offence)) {
        *what = "\"" + t[first].text + "\" is no weapon";
        return false;
    }
    if (!ParseEquipment(t[first + 1].text, aiSetup_DefenceClassName, kDefenceCodes, defence)) {
        *what = "\"" + t[first + 1].text + "\" is no shield";
        return false;
    }
    if (!ParseEquipment(t[first + 2].text, aiSetup_ArmourClassName, kArmourCodes, armour)) {
        *what = "\"" + t[first + 2].text + "\" is no armour";
        return false;
    }
    return true;
}

// A quoted or bare name that fits a block's text field.
bool ParseName(const Token& t, std::string* name) {
    // The size must stay below kBlockTextSize to leave room for the terminating zero, so PutName
    // never has to cut a name that came through here.
    if (t.text.empty() || t.text.size() >= size_t(kBlockTextSize)) return false;
    *name = t.text;
    return true;
}

// The weather presets: wind, rain, fog, storm and snow strengths set as
// values, every rate 0, so the weather holds all battle.
struct WeatherPreset {
    const char* name;
    // The order of these twelve words is shared by three places: this table, the long form of the
    // weather statement, and the pointer array in battleDesc_WriteBlocks. Changing one means
    // changing all.
    float words[12];
};
// general angle, general rate, rain angle, rain rate, wind angle, wind rate,
// snow value, snow rate, fog angle, fog rate, storm value, storm rate
const WeatherPreset kPresets[] = {
    {"fine", {0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0}},
    {"rain", {0, 0, 0.7f, 0, 0.3f, 0, 0, 0, 0.1f, 0, 0.1f, 0}},
    {"storm", {0, 0, 0, 0, 0.8f, 0, 0, 0, 0, 0, 0, 0}},
    {"gale", {0, 0, 1.0f, 0, 0.9f, 0, 0, 0, 0, 0, 0.6f, 0}},
    {"snow", {0, 0, 0, 0, 0.2f, 0, 1.0f, 0, 0.4f, 0, 0, 0}},
};

// Answers the drama's number counted from 1, or 0 for an unknown word. "pastoral" is third and
// gives 3, the value Finish tests for, so the order of the list is part of the format.
int32_t DramaOf(const std::string& word) {
    static const char* const kDramas[] = {"battle", "siege", "pastoral", "covert", "ambush"};
    for (int32_t i = 0; i < 5; ++i)
        if (word == kDramas[i]) return i + 1;
    return 0;
}

// Fills a description it does not own. Call Line for each statement in file order, stop at the
// first false, and call Finish once after the last. After a failure the description is partly
// filled and only the error text is of use.
class Parser {
public:
    Parser(BattleDescription* d, std::string* error) : mD(d), mError(error) {}

    // Stores one statement. The token list must not be empty, as the keyword is read from t[0],
    // and n counts the keyword too. A known keyword with the wrong number of words matches no
    // branch and ends in the malformed message.
    bool Line(int number, const std::vector<Token>& t) {
        mLine = number;
        const std::string& key = t[0].text;
        const size_t n = t.size();
        std::string what;
        if (key == "drama" && n == 2) {
            mD->drama = DramaOf(t[1].text);
            // DramaOf gives 0 for anything but its five words, and only then is the text tried as
            // a number, so "siege" and "2" mean the same.
            if (!mD->drama && !ParseInt(t[1].text, 1, 5, &mD->drama)) return Fail("unknown drama \"" + t[1].text + "\"");
        } else if (key == "game" && n == 2) {
            if (t[1].text == "single") mD->gameType = 1;
            else if (t[1].text == "multi") mD->gameType = 2;
            else return Fail("game is single or multi");
        } else if (key == "time" && n == 2) {
            const size_t colon = t[1].text.find(':');
            if (colon == std::string::npos || !ParseInt(t[1].text.substr(0, colon), 0, 23, &mD->hours) ||
                !ParseInt(t[1].text.substr(colon + 1), 0, 59, &mD->minutes))
                return Fail("time is HH:MM");
        } else if (key == "date" && n == 4) {
            if (!ParseInt(t[1].text, 1, 31, &mD->day) || !ParseInt(t[2].text, 1, 12, &mD->month) ||
                !ParseInt(t[3].text, 1, 9999, &mD->year))
                return Fail("date is DAY MONTH YEAR");
            // The range test above lets 31 through for every month. The month's real length can be
            // asked for only once month and year are both known to be in range.
            if (mD->day > worldClock_DaysInMonth(mD->month, mD->year))
                return Fail("there is no day " + t[1].text + " in month " + t[2].text + " of " + t[3].text);
        } else if (key == "weather" && n == 2) {
            bool found = false;
            for (const WeatherPreset& p : kPresets)
                if (t[1].text == p.name) {
                    std::memcpy(mD->weather, p.words, sizeof mD->weather);
                    found = true;
                }
            if (!found) return Fail("unknown weather \"" + t[1].text + "\"");
        } else if (key == "weather" && n == 13) {
            // Thirteen tokens are the keyword and twelve values, so value i stands at token i + 1.
            for (int i = 0; i < 12; ++i)
                if (!ParseFloat(t[size_t(i) + 1].text, &mD->weather[i])) return Fail("weather words are numbers");
        } else if (key == "centre" && n == 3) {
            if (!ParseFloat(t[1].text, &mD->centreX) || !ParseFloat(t[2].text, &mD->centreZ))
                return Fail("centre is X Z");
            // A flag is needed because 0, 0 is a possible centre and could not stand for a missing
            // one. A later centre statement replaces an earlier one.
            mD->haveCentre = true;
            mD->centreLine = number;
        } else if (key == "site" && n >= 2) {
            // Kept because the owner, and the count of buildings, can be judged only after the
            // whole file is read; those errors then still point at this line.
            mD->siteLine = number;
            return Site(t);
        } else if (key == "side" && n == 3) {
            if (int(mD->sides.size()) >= kBattleDescMaxSides) return Fail("too many sides");
            BattleDescSide side;
            if (!ParseName(t[1], &side.player)) return Fail("a player's name is 1 to 63 characters");
            side.line = number;
            if (t[2].text == "human") side.human = 1;
            else if (t[2].text != "computer") return Fail("a side is human or computer");
            // The place in this list is the side's number: site owners and vehicles count it from
            // 1, the written blocks from 0.
            mD->sides.push_back(side);
        } else if (key == "vehicle" && n == 5) {
            return Vehicle(t);
        } else if (key == "clan" || key == "army" || key == "soldiers" || key == "leader") {
            // These statements carry no side of their own. They belong to the side declared last,
            // so their place in the file decides whose they are.
            if (mD->sides.empty()) return Fail("\"" + key + "\" before any side");
            return SideLine(mD->sides.back(), t);
        } else {
            return Fail("unknown or malformed statement \"" + key + "\"");
        }
        return true;
    }

    // Checks what no single statement can show, since sides, vehicles and the site may come in any
    // order. It must run after the last Line, because a description that passed every Line may
    // still lack a centre, a clan or an army.
    bool Finish() {
        mLine = 0;
        if (!mD->haveCentre) return Fail("no centre");
        // Drama 3, "pastoral", can do with a single side; the others need two.
        const size_t least = mD->drama == 3 ? 1 : 2;
        if (mD->sides.size() < least) return Fail(least == 1 ? "no side" : "fewer than two sides");
        for (const BattleDescSide& s : mD->sides) {
            if (s.clan.empty()) return Fail("side \"" + s.player + "\" has no clan");
            if (!s.haveArmy) return Fail("side \"" + s.player + "\" has no army");
            // The set-up makes no army of a leader alone.
            if (s.haveLeader && s.soldiers.empty()) {
                mLine = s.line;
                return Fail("side \"" + s.player + "\" has a leader but no soldiers");
            }
        }
        for (const BattleDescSide& s : mD->sides) {
            // The set-up's AI map reaches four thousand ground units either way of the centre.
            const float ox = mD->centreX * 1000.0f - 4000.0f, oz = mD->centreZ * 1000.0f - 4000.0f;
            // Turns the army's place into AI map units, measured from the map's low corner. With
            // the centre at 10 and the army at 12, ox is 6000 and x is (12000 - 6000) * 0.032 =
            // 192. An army on the centre itself comes to 128.
            const float x = (s.armyX * 1000.0f - ox) * 0.032f, z = (s.armyZ * 1000.0f - oz) * 0.032f;
            // The low edge belongs to the map and the high edge does not. Written as a negated
            // "inside" test, it also refuses a NaN, for which each comparison is false.
            if (!(x >= 0.0f && x < float(kAiMapSize) && z >= 0.0f && z < float(kAiMapSize))) {
                mLine = s.armyLine;
                char text[160];
                std::snprintf(text, sizeof text, "army at (%.3f, %.3f) lies off the map round the centre (%.3f, %.3f)",
                              double(s.armyX), double(s.armyZ), double(mD->centreX), double(mD->centreZ));
                return Fail(text);
            }
        }
        // Site could hold the owner only to the greatest number of sides allowed; how many there
        // really are is known only now.
        if (mD->owner > int32_t(mD->sides.size())) {
            mLine = mD->siteLine;
            return Fail("the site's owner is no side (there are " + std::to_string(mD->sides.size()) + ")");
        }
        for (const BattleDescVehicle& v : mD->vehicles) {
            mLine = v.line;
            if (v.side > int32_t(mD->sides.size()))
                return Fail("a vehicle's side is no side (there are " + std::to_string(mD->sides.size()) + ")");
            // The side's number must have passed the test above before it is used as an index. The
            // army count follows from the soldiers, which the file may give after the vehicle.
            const int32_t armies = battleDesc_ArmyCount(mD->sides[size_t(v.side - 1)]);
            if (v.army > armies)
                return Fail("side " + std::to_string(v.side) + " has " + std::to_string(armies) +
                            (armies == 1 ? " army" : " armies") + ", no army " + std::to_string(v.army));
        }
        mLine = 0;
        // No stronghold pieces are counted in this pass, as 0 is handed over for them. A village's
        // buildings are counted from the description.
        return battleDesc_FitsTables(*mD, 0, mError);
    }

private:
    // Reads the site's own words first and leaves in next the index where an optional owner may
    // begin. "site village 20 6 owner 2" has n = 6 and next = 4, so the owner is tokens 4 and 5.
    bool Site(const std::vector<Token>& t) {
        const size_t n = t.size();
        size_t next = 0;
        if (t[1].text == "none" && n == 2) {
            mD->site = BATTLE_SITE_NONE;
            return true;
        }
        if (t[1].text == "village" && n >= 4) {
            if (!ParseInt(t[2].text, 0, kBattleDescMaxVillagers, &mD->villagers))
                return Fail("villagers are 0 to " + std::to_string(kBattleDescMaxVillagers));
            if (!ParseInt(t[3].text, 0, kBattleDescMaxBuildings, &mD->buildings))
                return Fail("buildings are 0 to " + std::to_string(kBattleDescMaxBuildings));
            mD->site = BATTLE_SITE_VILLAGE;
            next = 4;
        } else if (t[1].text == "stronghold" && n >= 3) {
            // Types count from 1 and the last is one below the table's size, because the number
            // later indexes gStrongholdTypes directly.
            if (!ParseInt(t[2].text, 1, kStrongholdTypeCount - 1, &mD->stronghold))
                return Fail("a stronghold type is 1 to " + std::to_string(kStrongholdTypeCount - 1));
            mD->site = BATTLE_SITE_STRONGHOLD;
            next = 3;
        } else {
            return Fail("site is none, village VILLAGERS BUILDINGS or stronghold TYPE");
        }
        if (next == n) return true;
        if (n == next + 2 && t[next].text == "owner" &&
            ParseInt(t[next + 1].text, 1, kBattleDescMaxSides, &mD->owner))
            return true;
        return Fail("a site's owner is \"owner SIDE\"");
    }

    bool Vehicle(const std::vector<Token>& t) {
        struct Kind {
            const char* name;
            int32_t type;
        };
        static const Kind kKinds[] = {{"catapult", VEHICLE_CATAPULT}, {"ram", VEHICLE_RAM}, {"tower", VEHICLE_SIEGE_TOWER}};
        BattleDescVehicle v;
        for (const Kind& k : kKinds)
            if (t[1].text == k.name) v.type = k.type;
        // A word that matched no kind leaves the type at zero, so a new kind must not have the
        // value 0.
        if (!v.type) return Fail("a vehicle is catapult, ram or tower");
        // Side and army get only a loose upper bound here, because the sides may not have been
        // read yet. Finish compares both with what the file really declares.
        if (!ParseInt(t[2].text, 1, kBattleDescMaxSides, &v.side))
            return Fail("a vehicle's side is 1 to " + std::to_string(kBattleDescMaxSides));
        if (!ParseInt(t[3].text, 1, kBattleDescMaxSoldiers, &v.army)) return Fail("a vehicle's army counts from 1");
        if (!ParseInt(t[4].text, 0, kArmySlots - 1, &v.slot))
            return Fail("a vehicle's slot is 0 to " + std::to_string(kArmySlots - 1));
        if (int(mD->vehicles.size()) >= kBattleDescMaxVehicles)
            return Fail("at most " + std::to_string(kBattleDescMaxVehicles) + " vehicles");
        // A slot holds one engine: a second would only stand in the first's place.
        for (const BattleDescVehicle& o : mD->vehicles)
            if (o.side == v.side && o.army == v.army && o.slot == v.slot)
                return Fail("slot " + std::to_string(v.slot) + " of side " + std::to_string(v.side) + "'s army " +
                            std::to_string(v.army) + " has a vehicle already (line " + std::to_string(o.line) + ")");
        v.line = mLine;
        mD->vehicles.push_back(v);
        return true;
    }

    // Handles the statements that belong to the latest side. A repeated clan or army statement
    // replaces the earlier one, soldiers statements add up, and a second leader is an error.
    bool SideLine(BattleDescSide& side, const std::vector<Token>& t) {
        const std::string& key = t[0].text;
        const size_t n = t.size();
        std::string what;
        if (key == "clan" && n == 2) {
            if (!ParseName(t[1], &side.clan)) return Fail("a clan's name is 1 to 63 characters");
        } else if (key == "army" && n == 3) {
            if (!ParseFloat(t[1].text, &side.armyX) || !ParseFloat(t[2].text, &side.armyZ))
                return Fail("army is X Z");
            side.haveArmy = true;
            side.armyLine = mLine;
        } else if (key == "soldiers" && n >= 5) {
            BattleDescSoldiers s;
            if (!ParseInt(t[1].text, 1, kBattleDescMaxSoldiers, &s.count))
                return Fail("soldiers are 1 to " + std::to_string(kBattleDescMaxSoldiers));
            if (!ParseKit(t, 2, &s.offence, &s.defence, &s.armour, &what)) return Fail("soldiers " + what);
            // The words after the kit are optional and may come in either order. The kit took
            // tokens 2 to 4.
            for (size_t i = 5; i < n; ++i) {
                if (t[i].text == "mounted") s.mounted = 1;
                else if (t[i].text == "berserker") s.berserker = 1;
                else return Fail("unknown soldiers word \"" + t[i].text + "\"");
            }
            // The new group is counted before it is stored, so a statement that would pass the
            // side's limit is refused whole.
            int32_t total = s.count;
            for (const BattleDescSoldiers& o : side.soldiers) total += o.count;
            if (total > kBattleDescMaxSoldiers)
                return Fail("a side has at most " + std::to_string(kBattleDescMaxSoldiers) + " soldiers");
            side.soldiers.push_back(s);
            // Holds the latest soldiers statement, which battleDesc_FitsTables names when the side
            // makes a total too large.
            side.soldiersLine = mLine;
        } else if (key == "leader" && (n == 5 || n == 6)) {
            if (side.haveLeader) return Fail("a side has one leader");
            if (!ParseName(t[1], &side.leader.name)) return Fail("a leader's name is 1 to 63 characters");
            if (!ParseKit(t, 2, &side.leader.offence, &side.leader.defence, &side.leader.armour, &what))
                return Fail("leader " + what);
            if (n == 6) {
                if (t[5].text != "mounted") return Fail("unknown leader word \"" + t[5].text + "\"");
                side.leader.mounted = 1;
            }
            side.haveLeader = true;
        } else {
            return Fail("malformed \"" + key + "\"");
        }
        return true;
    }

    // Always answers false, so a check can report and leave in one statement. The line prefix is
    // left out when mLine is 0, which Finish uses for faults that belong to no single line.
    bool Fail(const std::string& what) {
        *mError = mLine ? "line " + std::to_string(mLine) + ": " + what : what;
        return false;
    }

    BattleDescription* mD;
    std::string* mError;
    int mLine = 0;
};

// The field must have at least kBlockTextSize bytes. snprintf ends it with a zero even if it has
// to cut the name.
void PutName(char* field, const std::string& name) {
    std::snprintf(field, size_t(kBlockTextSize), "%s", name.c_str());
}

// Village buildings go round the everyday types: dwellings, halls, stores.
const int32_t kVillageTypes[] = {1, 2, 3, 4, 13, 14, 8, 9, 15, 20};

}  // namespace

// Each soldiers group is rounded up to whole units by itself, as groups never share one. Groups of
// 30 and 260 make 2 + 11 = 13 units of 25 and so two armies of ten slots. A side without soldiers
// still counts one, matching the empty army battleDesc_WriteBlocks gives it.
int32_t battleDesc_ArmyCount(const BattleDescSide& side) {
    int32_t units = 0;
    for (const BattleDescSoldiers& group : side.soldiers) units += (group.count + kUnitMaxSoldiers - 1) / kUnitMaxSoldiers;
    return units == 0 ? 1 : (units + kArmySlots - 1) / kArmySlots;
}

// Answers whether the battle fits its fixed tables, with the reason in *error if not.
// strongholdPieces is used for any site but a village, so a caller passes 0 when it has none to
// count.
bool battleDesc_FitsTables(const BattleDescription& d, int32_t strongholdPieces, std::string* error) {
    auto fail = [error](int line, const std::string& what) {
        *error = line ? "line " + std::to_string(line) + ": " + what : what;
        return false;
    };
    // These totals run on across the sides, so an error names the side at which the battle first
    // goes over, which need not be the largest one.
    int32_t soldiers = 0, units = 0, armies = 0, leaders = 0;
    for (const BattleDescSide& s : d.sides) {
        int32_t mine = 0;
        for (const BattleDescSoldiers& g : s.soldiers) {
            mine += g.count;
            units += (g.count + kUnitMaxSoldiers - 1) / kUnitMaxSoldiers;
        }
        soldiers += mine;
        // A side without soldiers has no soldiers line, so its own line is named instead.
        const int line = s.soldiersLine ? s.soldiersLine : s.line;
        const int32_t sideArmies = battleDesc_ArmyCount(s);
        armies += sideArmies;
        leaders += s.haveLeader ? 1 : 0;
        if (sideArmies > kAiClanArmies)
            return fail(line, "side \"" + s.player + "\" would make " + std::to_string(sideArmies) +
                                  " armies; a clan leads at most " + std::to_string(kAiClanArmies));
        if (soldiers > kAiMaxSoldiers)
            return fail(line, "the battle would hold " + std::to_string(soldiers) + " soldiers; its table holds " +
                                  std::to_string(kAiMaxSoldiers));
        if (units > kAiMaxUnits)
            return fail(line, "the battle would hold " + std::to_string(units) + " units; its table holds " +
                                  std::to_string(kAiMaxUnits));
        if (armies > kAiMaxArmies)
            return fail(line, "the battle would hold " + std::to_string(armies) + " armies; its table holds " +
                                  std::to_string(kAiMaxArmies));
    }
    if (leaders > kAiMaxLeaders) return fail(0, "more leaders than the table's " + std::to_string(kAiMaxLeaders));
    // Villagers are not counted: the set-up brings as many of a village's
    // people as the battle has room for once everyone else is placed.
    const int32_t buildings = d.site == BATTLE_SITE_VILLAGE ? d.buildings : strongholdPieces;
    // Soldiers, leaders, vehicles and buildings share one table of actors, so a battle can pass
    // each limit above and still fail here.
    const int32_t actors = soldiers + leaders + int32_t(d.vehicles.size()) + buildings;
    if (actors > kAIMaxActors)
        return fail(d.siteLine, "the battle would hold " + std::to_string(actors) +
                                    " soldiers, leaders, vehicles and buildings; its table of actors holds " +
                                    std::to_string(kAIMaxActors));
    return true;
}

// The text is taken by its size and needs no terminating zero. When this answers false the
// description may be half filled and must not be used.
bool battleDesc_Parse(const char* text, size_t size, BattleDescription* description, std::string* error) {
    *description = BattleDescription{};
    // Fine weather is the starting point, so a file without a weather statement gets the first
    // preset.
    std::memcpy(description->weather, kPresets[0].words, sizeof description->weather);
    if (size > size_t(kBattleDescMaxBytes)) {
        *error = "longer than " + std::to_string(kBattleDescMaxBytes) + " bytes";
        return false;
    }
    Parser parser(description, error);
    std::vector<Token> tokens;
    size_t start = 0;
    int number = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n') ++end;
        std::string line(text + start, end - start);
        // Steps over the newline. After a last line without one, start passes size and the loop
        // ends.
        start = end + 1;
        // Blank and comment lines are counted too, so reported numbers agree with a text editor's.
        ++number;
        // The number readers work on C strings and would stop at a zero byte, taking "12" followed
        // by one and more text as plain 12.
        if (line.find('\0') != std::string::npos) {
            *error = "line " + std::to_string(number) + ": a NUL byte";
            return false;
        }
        // Files with CR LF line ends leave a carriage return here, which would otherwise end up
        // inside an unclosed quote or count as a blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!SplitLine(line, &tokens)) {
            *error = "line " + std::to_string(number) + ": an unclosed quote";
            return false;
        }
        // Parser::Line reads the first token without asking, so a line with none must not reach
        // it.
        if (tokens.empty()) continue;
        if (!parser.Line(number, tokens)) return false;
    }
    return parser.Finish();
}

// Expects a description that battleDesc_Parse accepted: the stronghold type and the sides' numbers
// are used here without a further check. Each block starts zeroed, so a field not set below is
// written as 0.
void battleDesc_WriteBlocks(const BattleDescription& d) {
    GameBlock game{};
    game.gameType = d.gameType;
    game.drama = d.drama;
    block_Write(game);

    WorldBlock world{};
    world.minutes = d.minutes;
    world.hours = d.hours;
    world.day = d.day;
    world.month = d.month;
    world.year = d.year;
    // Pairs the description's twelve weather words with the block's fields by position, in the
    // same order as the presets.
    float* const words[12] = {&world.weatherAngle, &world.weatherRate, &world.rainAngle, &world.rainRate,
                              &world.windAngle,    &world.windRate,    &world.snowValue, &world.snowRate,
                              &world.fogAngle,     &world.fogRate,     &world.stormValue, &world.stormRate};
    for (int i = 0; i < 12; ++i) *words[i] = d.weather[i];
    block_Write(world);

    ScriptBlock script{};
    PutName(script.name, "AIDefs");
    block_Write(script);

    MapBlock map{};
    map.centreX = d.centreX;
    map.centreZ = d.centreZ;
    map.originKind = ORIGIN_CENTRE;
    map.originArmy = -1;
    map.cellFlag = 0;
    map.baseBlock = 1;
    block_Write(map);

    const int32_t sides = int32_t(d.sides.size());
    for (int32_t i = 0; i < sides; ++i) {
        PlayerBlock player{};
        PutName(player.name, d.sides[size_t(i)].player);
        player.orderFactor = 1.0f;
        player.id = i;
        player.control = d.sides[size_t(i)].human ? CONTROL_HUMAN : CONTROL_COMPUTER;
        block_Write(player);
    }
    for (int32_t i = 0; i < sides; ++i) {
        ClanBlock clan{};
        PutName(clan.name, d.sides[size_t(i)].clan);
        clan.id = i;
        // Clan i belongs to player i, which is why a side's index can serve below as clan, holder
        // and player alike.
        clan.player = i;
        block_Write(clan);
    }

    // The owner counts from 1 and the clans from 0. With two sides, owner 1 gives clan 0, and no
    // owner gives clan 1, the last side.
    const int32_t ownerClan = d.owner > 0 ? d.owner - 1 : sides - 1;
    if (d.site == BATTLE_SITE_VILLAGE) {
        VillageBlock village{};
        village.x = d.centreX;
        village.z = d.centreZ;
        village.clan = ownerClan;
        village.villagers = d.villagers;
        block_Write(village);
        for (int32_t i = 0; i < d.buildings; ++i) {
            BuildingBlock b{};
            b.id = i;
            b.kind = BUILDING_VILLAGE;
            b.built = 1;
            b.x = d.centreX;
            b.z = d.centreZ;
            // The ten types repeat in turn: building 10 takes type 1 again and building 11 type 2.
            b.modelType = kVillageTypes[size_t(i) % (sizeof kVillageTypes / sizeof kVillageTypes[0])];
            block_Write(b);
        }
    } else if (d.site == BATTLE_SITE_STRONGHOLD) {
        const StrongholdType& type = gStrongholdTypes[d.stronghold];
        if (type.placementCount <= 0 || !type.placements)
            trace_Error("Stronghold type %d has no pieces to write", int(d.stronghold));
        StrongholdBlock stronghold{};
        stronghold.clan = ownerClan;
        stronghold.definition = d.stronghold;  // at 0, 0: the set-up finds the flattest spot
        block_Write(stronghold);
        for (int32_t i = 0; i < type.placementCount; ++i) {
            BuildingBlock b{};
            b.id = i;
            b.kind = BUILDING_STRONGHOLD;
            b.built = 1;
            // A piece carries its model type and its place in the type's list as id. Its position
            // stays 0.
            b.modelType = type.placements[i].modelType;
            block_Write(b);
        }
    }

    // Leaders carry ids from 1; every value the set-up reads is a middling 0.5.
    for (int32_t i = 0; i < sides; ++i) {
        const BattleDescSide& s = d.sides[size_t(i)];
        if (!s.haveLeader) continue;
        LeaderBlock leader{};
        // The id follows the side, not the number of leaders written, so ids may have gaps: if
        // only side 3 has a leader, that leader is 3. The army's leader field below is worked out
        // the same way.
        leader.id = i + 1;
        PutName(leader.name, s.leader.name);
        leader.clan = i;
        leader.value = 0.5f;
        leader.extraValue = 0.5f;
        for (float& a : leader.abilities) a = 0.5f;
        for (float& v : leader.tuning) v = 0.5f;
        leader.offence = s.leader.offence;
        leader.defence = s.leader.defence;
        leader.armour = s.leader.armour;
        leader.mounted = s.leader.mounted;
        leader.holder = i;
        block_Write(leader);
    }

    // Each side's soldiers in units of 25, ten units an army; further armies
    // stand beside the first, 100 ground units apart.
    int32_t armyId = 1;
    // The id of each side's first army, indexed by side. Army ids run on through all sides, and
    // the vehicles at the end need this to turn a side's own army number into an id.
    std::vector<int32_t> firstArmy;
    for (int32_t i = 0; i < sides; ++i) {
        const BattleDescSide& s = d.sides[size_t(i)];
        firstArmy.push_back(armyId);
        std::vector<UnitBlock> units;
        for (const BattleDescSoldiers& group : s.soldiers) {
            // Cuts a group into full units and a remainder: 60 soldiers become 25, 25 and 10.
            for (int32_t left = group.count; left > 0; left -= kUnitMaxSoldiers) {
                UnitBlock u{};
                u.soldiers = left < kUnitMaxSoldiers ? left : kUnitMaxSoldiers;
                u.offence = group.offence;
                u.defence = group.defence;
                u.armour = group.armour;
                u.mounted = group.mounted;
                u.tuning[0] = 0.5f;
                u.tuning[1] = 0.0f;
                u.tuning[2] = 1.0f;
                u.tuning[3] = 0.75f;
                u.kind = group.berserker ? UNIT_BERSERKERS : UNIT_SOLDIERS;
                units.push_back(u);
            }
        }
        // Must give the same number as battleDesc_ArmyCount, by which vehicles were checked. With
        // no units one army is still written, empty.
        const size_t armies = units.empty() ? 1 : (units.size() + kArmySlots - 1) / kArmySlots;
        for (size_t a = 0; a < armies; ++a, ++armyId) {
            ArmyBlock army{};
            army.clan = i;
            army.id = armyId;
            // The clan's name is cut to 50 characters so that the blank and the army's number
            // still fit behind it.
            std::snprintf(army.name, sizeof army.name, "%s %d", s.clan.substr(0, 50).c_str(), int(a + 1));
            // Only the side's first army gets the leader; -1 marks the others as having none.
            army.leader = a == 0 && s.haveLeader ? i + 1 : -1;
            // Positions count in thousands of ground units, so 0.1 is a step of 100. The third
            // army of a side at X 12 stands at 12.2.
            army.x = s.armyX + 0.1f * float(a);
            army.z = s.armyZ;
            block_Write(army);
            // Army a takes units a * kArmySlots onward. The second army of a side with 13 units
            // gets units 10 to 12, in slots 0 to 2.
            for (size_t k = a * kArmySlots; k < units.size() && k < (a + 1) * kArmySlots; ++k) {
                UnitBlock u = units[k];
                u.army = armyId;
                u.slot = int32_t(k - a * kArmySlots);
                block_Write(u);
            }
        }
    }

    int32_t vehicleId = 1;
    for (const BattleDescVehicle& v : d.vehicles) {
        if (v.side < 1 || v.side > sides) continue;  // the parser refuses these
        VehicleBlock b{};
        b.id = vehicleId++;
        b.type = v.type;
        // If side 1 has armies 1 and 2, side 2 starts at 3, and its army 2 is 3 + 2 - 1 = 4. A
        // number beyond the side's own count would name the next side's army, which Finish rules
        // out beforehand.
        b.army = firstArmy[size_t(v.side - 1)] + v.army - 1;
        b.slot = v.slot;
        block_Write(b);
    }
}
