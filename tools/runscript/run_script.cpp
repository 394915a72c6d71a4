// run_script.cpp -- the reader of "glentool run" scripts.  Every line is
// checked whole: a number must be all digits and in range, a word one of
// those the line allows, and nothing may follow the last argument.
#include "tools/runscript/run_script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/host/keys.h"

namespace {

// Passes beyond this would only make a script that never ends.
constexpr int64_t kMaxPass = 100000000;

// Takes only digits after an optional minus, so "+5", "5x" and a lone "-" are refused. *value is
// written only on success.
bool Integer(const std::string& word, int64_t low, int64_t high, int64_t* value) {
    // Twelve characters are far below what 64 bits hold, so strtoll cannot overflow.
    if (word.empty() || word.size() > 12) return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size()) return false;
    for (size_t k = i; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9') return false;
    int64_t v = strtoll(word.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

// Needs at least one word, since w[0] is read at once. Each branch finishes its checks before it
// adds anything, so a refused line leaves the script as the lines before it made it.
bool ParseLine(const std::vector<std::string>& w, RunScript* script, std::string* why) {
    int64_t pass;
    if (!Integer(w[0], 0, kMaxPass, &pass)) {
        *why = "a line starts with its pass, a number from 0 to 100000000";
        return false;
    }
    const uint32_t p = uint32_t(pass);
    // A line with only a pass gets an empty verb, which falls through to the last branch and its
    // own message.
    const std::string& verb = w.size() > 1 ? w[1] : std::string();
    // The count n includes the pass and the verb, so the message takes off two: "key" asks for 4
    // words and reports 2 arguments.
    auto count = [&](size_t n) {
        if (w.size() == n) return true;
        *why = "\"" + verb + "\" takes " + std::to_string(n - 2) + " argument(s)";
        return false;
    };
    // Events stay in the order of the script's lines and are not sorted by pass, so lastPass is
    // kept as a running maximum.
    auto add = [&](uint32_t at, HeadlessEvent e) {
        script->events.push_back({at, e});
        if (at > script->lastPass) script->lastPass = at;
    };
    if (verb == "key") {
        if (!count(4)) return false;
        // A code of zero means that the name is unknown.
        int code = host_KeyCodeFromName(w[2].c_str());
        if (!code) {
            *why = "no key is called \"" + w[2] + "\"";
            return false;
        }
        if (w[3] == "down") add(p, {HEADLESS_KEY_DOWN, code});
        else if (w[3] == "up") add(p, {HEADLESS_KEY_UP, code});
        else if (w[3] == "tap") {
            add(p, {HEADLESS_KEY_DOWN, code});
            // A tap on pass 10 is released on pass 11, and lastPass becomes 11 as well. The pass
            // limit leaves ample room for the added one.
            add(p + 1, {HEADLESS_KEY_UP, code});
        } else if (w[3] == "press") {
            add(p, {HEADLESS_KEY_DOWN, code});
            // Pushed directly because add cannot set duringPass; the key down just before it has
            // already raised lastPass.
            script->events.push_back({p, {HEADLESS_KEY_UP, code}, true});
        } else {
            *why = "a key goes down, up, tap or press";
            return false;
        }
    } else if (verb == "mouse") {
        if (!count(4)) return false;
        int64_t x, y;
        if (!Integer(w[2], -32768, 32767, &x) || !Integer(w[3], -32768, 32767, &y)) {
            *why = "the mouse goes to X Y, each from -32768 to 32767";
            return false;
        }
        add(p, {HEADLESS_MOUSE_MOVE, int32_t(x), int32_t(y)});
    } else if (verb == "button") {
        if (!count(4)) return false;
        // The value -1 marks an unknown name, so the test below can refuse a bad button and a bad
        // direction with one message.
        int button = w[2] == "left" ? 0 : w[2] == "right" ? 1 : w[2] == "middle" ? 2 : -1;
        if (button < 0 || (w[3] != "down" && w[3] != "up")) {
            *why = "a button is left, right or middle, and goes down or up";
            return false;
        }
        add(p, {w[3] == "down" ? HEADLESS_BUTTON_DOWN : HEADLESS_BUTTON_UP, button});
    } else if (verb == "wheel") {
        if (!count(3)) return false;
        int64_t n;
        if (!Integer(w[2], -1000, 1000, &n)) {
            *why = "the wheel turns from -1000 to 1000 notches";
            return false;
        }
        add(p, {HEADLESS_WHEEL, int32_t(n)});
    } else if (verb == "clock") {
        if (!count(3)) return false;
        int64_t ms;
        // The limit is one day, 24 x 3600 x 1000 milliseconds, which fits the 32-bit event value.
        if (!Integer(w[2], 0, 86400000, &ms)) {
            *why = "the clock moves on 0 to 86400000 milliseconds";
            return false;
        }
        add(p, {HEADLESS_CLOCK, int32_t(ms)});
    } else if (verb == "shot") {
        if (!count(3)) return false;
        const std::string& file = w[2];
        // Five characters leave at least one before the ending, and the length test also keeps
        // size() - 4 from wrapping round. The compare is case sensitive, so "a.PNG" is refused.
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) {
            *why = "a shot is written to a FILE.png";
            return false;
        }
        script->shots.push_back({p, file});
        // Shots do not pass through add, so the highest pass is raised by hand.
        if (p > script->lastPass) script->lastPass = p;
    } else if (verb == "overlay") {
        if (!count(3)) return false;
        const std::string& file = w[2];
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".txt") != 0) {
            *why = "an overlay list is written to a FILE.txt";
            return false;
        }
        // Overlay lists share the shots' list, and the flag tells the two apart.
        script->shots.push_back({p, file, true});
        if (p > script->lastPass) script->lastPass = p;
    } else if (verb == "close") {
        if (!count(2)) return false;
        add(p, {HEADLESS_CLOSE});
        script->closes = true;
    } else {
        *why = verb.empty() ? "a pass needs something to happen"
                            : "\"" + verb + "\" is not key, mouse, button, wheel, clock, shot, overlay or close";
        return false;
    }
    return true;
}

}  // namespace

// The script is emptied first, so nothing from an earlier parse remains. On failure it still holds
// the lines before the bad one; badLine and why are written only then.
bool runScript_Parse(const std::string& text, RunScript* script, int* badLine, std::string* why) {
    *script = RunScript{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number matches the line in the text.
        ++number;
        size_t hash = line.find('#');
        // The cut comes before the split into words, so a file name can hold neither '#' nor a
        // space.
        if (hash != std::string::npos) line.resize(hash);
        std::vector<std::string> words;
        std::istringstream ws(line);
        std::string word;
        while (ws >> word) words.push_back(word);
        // Keeps the promise ParseLine relies on, that there is a first word.
        if (words.empty()) continue;
        if (!ParseLine(words, script, why)) {
            *badLine = number;
            return false;
        }
    }
    return true;
}
