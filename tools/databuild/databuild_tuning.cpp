// databuild_tuning.cpp -- the check of the battle's tuning script.
#include "tools/databuild/databuild_tuning.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "ai/runtime/ai_stat.h"

namespace {

// Reads a tuning script into a map from name to number and line, then tests the values a fighter
// depends on. Collect parses the text and stops at the first bad or repeated statement;
// databuild_CheckTuning fills the gaps from the game's table and goes through weapons, bows and
// protection in turn. The names listed here are joined to endings such as "Speed" to form the
// map's keys, so they must match the script's spelling.
const char* const kWeapons[] = {"Claymore", "BroadSword", "GreatSword", "Dagger",   "ShortSpear", "LongSpear",
                                "Halberd",  "Lance",      "ShortAxe",   "BroadAxe", "ShortBow",   "LongBow",
                                "CrossBow", "Mace",       "Flail",      "Club",     "Pitchfork"};
const char* const kBows[] = {"ShortBow", "LongBow", "CrossBow"};
const char* const kProtection[] = {"Targe", "TargetShield", "GreatShield", "KnightShield",
                                   "ChainMail", "Leather", "Plate"};

// line counts from 1; a fallback that did not come from the script carries 0.
struct Value {
    double number;
    int line;
};

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Each "aiStat_Name(value);" statement; comments and blank lines pass.
bool Collect(const std::string& text, std::map<std::string, Value>* values, std::string* error) {
    int lineNumber = 0;
    size_t from = 0;
    // The test is <= so that a last line without a newline is still read; from then becomes
    // text.size() + 1 and ends the loop.
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        ++lineNumber;
        const size_t comment = line.find("//");
        if (comment != std::string::npos) line.resize(comment);
        line = Trim(line);
        // A line that starts with anything else is skipped, whatever it holds, and not refused.
        if (line.rfind("aiStat_", 0) != 0) continue;
        const size_t open = line.find('('), close = line.find(')');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            *error = "line " + std::to_string(lineNumber) + ": \"" + line + "\" is no tuning statement";
            return false;
        }
        // 7 is the length of "aiStat_": "aiStat_MaceSpeed(4);" gives the name "MaceSpeed" and the
        // number "4".
        const std::string name = line.substr(7, open - 7);
        const std::string number = Trim(line.substr(open + 1, close - open - 1));
        char* stop = nullptr;
        // strtod sets errno when a number is out of range but does not clear it, so an old value
        // would look like a failure.
        errno = 0;
        const double v = std::strtod(number.c_str(), &stop);
        // The stop test refuses "4x", and isfinite refuses "inf" and "nan", which strtod accepts.
        // An empty string needs its own test, as stop then points at a '\0' too.
        if (number.empty() || errno != 0 || *stop != '\0' || !std::isfinite(v)) {
            *error = "line " + std::to_string(lineNumber) + ": aiStat_" + name + " is given \"" + number +
                     "\", no number";
            return false;
        }
        if (values->count(name)) {
            *error = "line " + std::to_string(lineNumber) + ": aiStat_" + name + " is given twice";
            return false;
        }
        (*values)[name] = Value{v, lineNumber};
    }
    return true;
}

}  // namespace

bool databuild_CheckTuning(const std::string& text, std::string* error) {
    std::map<std::string, Value> values;
    if (!Collect(text, &values, error)) return false;
    // A value the script may leave out is checked at what the game gives it.
    int count = 0;
    const AiStatInfo* table = aiStat_Table(&count);
    // emplace leaves a name the script has already set as it is, so a fallback only fills a gap.
    for (int i = 0; i < count; ++i)
        if (table[i].isOptional) values.emplace(table[i].name + 7, Value{double(table[i].fallback), 0});
    auto get = [&](const std::string& name, Value* out) {
        const auto it = values.find(name);
        if (it == values.end()) {
            *error = "aiStat_" + name + " is missing";
            return false;
        }
        *out = it->second;
        return true;
    };
    // The result is false every time, so that a check can report and leave in one return.
    auto refuse = [&](const Value& v, const std::string& name, const std::string& why) {
        *error = "line " + std::to_string(v.line) + ": aiStat_" + name + " " + why;
        return false;
    };
    Value speed, nearRange, farRange, rate, quiver;
    for (const char* w : kWeapons) {
        const std::string x = w;
        if (!get(x + "Speed", &speed) || !get(x + "NearRange", &nearRange) || !get(x + "FarRange", &farRange))
            return false;
        // Written as a negation so that a NaN, which fails every comparison, is refused as well.
        if (!(speed.number > 0.0)) return refuse(speed, x + "Speed", "must be above 0: its carrier would never strike");
        if (!(nearRange.number >= 0.0)) return refuse(nearRange, x + "NearRange", "must not be below 0");
        if (!(farRange.number > nearRange.number))
            return refuse(farRange, x + "FarRange", "must be above aiStat_" + x + "NearRange: its carrier could not reach");
    }
    for (const char* b : kBows) {
        const std::string x = b;
        if (!get(x + "RateOfFire", &rate) || !get(x + "QuiverSize", &quiver)) return false;
        if (!(rate.number > 0.0)) return refuse(rate, x + "RateOfFire", "must be above 0: its carrier would never shoot");
        if (!(quiver.number >= 1.0)) return refuse(quiver, x + "QuiverSize", "must hold at least one arrow");
    }
    for (const char* p : kProtection) {
        const std::string x = p;
        if (!get(x + "Speed", &speed)) return false;
        if (!(speed.number > 0.0)) return refuse(speed, x + "Speed", "must be above 0: its wearer could not move");
    }
    return true;
}
