// databuild_media.cpp -- our disc and our movies.
//
// The tunes are made with integer arithmetic only (a triangle wave under a
// linear envelope), so every build writes the same bytes.
#include "tools/databuild/databuild_media.h"

#include <cstdio>

#include "platform/cdmusic/cd_drive.h"
#include "platform/cdmusic/cd_wav.h"
#include "platform/media/rpl_file.h"

namespace {

// A pentatonic scale over two octaves, in hundredths of a hertz.
const uint32_t kScale[10] = {22000, 24694, 27718, 32963, 36999, 44000, 49388, 55437, 65926, 73999};

constexpr uint32_t kNoteSamples = kDataCdRate / 4;

struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFFu;
    }
};

// One note: a triangle wave whose phase is a 32-bit fraction of a cycle,
// rising quickly and dying away.
void Note(uint32_t centiHz, int32_t loudness, std::vector<int16_t>* out) {
    const uint32_t step = static_cast<uint32_t>((uint64_t(centiHz) << 32) / (uint64_t(kDataCdRate) * 100u));
    uint32_t phase = 0;
    for (uint32_t i = 0; i < kNoteSamples; ++i) {
        const int32_t p = static_cast<int32_t>(phase >> 16);  // 0..65535
        const int32_t triangle = p < 32768 ? p * 2 - 32768 : (65535 - p) * 2 - 32768;
        const int32_t attack = 256;
        const int32_t envelope = i < uint32_t(attack) ? int32_t(i) * 256 / attack
                                                      : int32_t((kNoteSamples - i) * 256u / kNoteSamples);
        const int64_t v = int64_t(triangle) * loudness / 256 * envelope / 256 / 2;
        out->push_back(static_cast<int16_t>(v));
        phase += step;
    }
}

bool Write(DataBuild& build, const char* path, const std::string& bytes, std::string* error) {
    return build.WriteFile(path, bytes.data(), bytes.size(), error);
}

struct MovieCard {
    const char* path;
    uint16_t width, height, fps;
    uint32_t frames;
    const char* title;
    const char* subtitle;
};

// The intro and a card for every code's path, of our own wording.
const MovieCard kCards[] = {
    {"rpl\\Intro.rpl", 320, 240, 10, 40, "GLENMORVEN", "THE GLENS AWAKE"},
    {"rpl\\Defeat_of_Castle.rpl", 480, 360, 10, 30, "THE CASTLE FALLS", "ITS WALLS ARE BROKEN"},
    {"rpl\\Defeat_of_Village_novoice.rpl", 320, 240, 10, 30, "THE VILLAGE BURNS", "NO ONE IS LEFT TO TELL"},
    {"rpl\\Utter_Defeat.rpl", 640, 480, 10, 30, "UTTER DEFEAT", "THE CLAN IS SCATTERED"},
    {"rpl\\Defeat_of_English.rpl", 480, 360, 10, 30, "THE SOUTHRONS BREAK", "THEY FLEE OVER THE BORDER"},
    {"rpl\\Utter_Defeat_Alone.rpl", 640, 480, 10, 30, "ALONE IN THE HILLS", "THE LAST OF THE CLAN"},
    {"rpl\\scottish_victory.rpl", 640, 480, 10, 30, "VICTORY", "THE PIPES PLAY IN THE GLEN"},
    {"rpl\\Victory_in_England.rpl", 480, 360, 10, 30, "VICTORY IN THE SOUTH", "THE RAID COMES HOME"},
    {"rpl\\Defeat_of_Village.rpl", 320, 240, 10, 30, "THE VILLAGE IS LOST", "SMOKE OVER THE ROOFS"},
    // The card a field battle won by the player plays.
    {"rpl\\Defeat_of_Scottish.rpl", 480, 360, 10, 30, "THE FIELD IS OURS", "THE ENEMY BREAKS AND RUNS"},
    {"rpl\\movie\\squareup.rpl", 320, 240, 10, 30, "SQUARING UP", "TWO HOSTS MEET"},
    {"rpl\\movie\\gameon.rpl", 320, 240, 10, 30, "TO ARMS", "THE GAME IS ON"},
    {"rpl\\movie\\emove.rpl", 320, 240, 10, 30, "THE SOUTHRONS MARCH", "DUST ON THE ROAD"},
    {"rpl\\movie\\smove.rpl", 320, 240, 10, 30, "THE CLANS MARCH", "OVER THE PASS"},
    {"rpl\\movie\\end.rpl", 640, 480, 10, 40, "THE END", "THE GLENS ARE QUIET"},
    {"rpl\\movie\\homecoming.rpl", 320, 240, 10, 30, "HOMECOMING", "FIRES IN THE HALL"},
    {"rpl\\movie\\farewell.rpl", 320, 240, 10, 30, "FAREWELL", "THE BOATS PUT OUT"},
};

}  // namespace

std::vector<int16_t> databuild_CdTrack(int track) {
    std::vector<int16_t> samples;
    if (track <= 1) {
        samples.assign(kDataCdRate, 0);
        return samples;
    }
    Lcg random{static_cast<uint32_t>(track) * 7919u};
    const int notes = 8 + track % 5;
    int degree = static_cast<int>(random.Next() % 5);
    for (int n = 0; n < notes; ++n) {
        // A walk up and down the scale, one or two steps at a time.
        degree += static_cast<int>(random.Next() % 5) - 2;
        degree = degree < 0 ? 1 : degree > 9 ? 8 : degree;
        Note(kScale[degree], 160 + static_cast<int32_t>(random.Next() % 64), &samples);
    }
    return samples;
}

uint32_t databuild_CdIdentifier() {
    uint32_t lengths[kDataCdTracks];
    for (int t = 1; t <= kDataCdTracks; ++t) {
        CdWav wav;
        wav.rate = kDataCdRate;
        wav.samples = databuild_CdTrack(t);
        lengths[t - 1] = wav.LengthMs();
    }
    return cdDisc_Identifier(kDataCdTracks, lengths);
}

bool databuild_CdAudio(DataBuild& build, std::string* error) {
    for (int t = 1; t <= kDataCdTracks; ++t) {
        const std::vector<int16_t> samples = databuild_CdTrack(t);
        char path[64];
        snprintf(path, sizeof path, "cdaudio\\track%02d.wav", t);
        if (!Write(build, path, cdWav_Write(samples.data(), samples.size(), kDataCdRate), error)) return false;
    }
    // One row: our disc, music 0 to 12 on tracks 2 to 14.
    std::string table = "# The known discs: identifier, then the tracks of music 0 to 12.\n";
    table += std::to_string(databuild_CdIdentifier());
    for (int t = 2; t <= kDataCdTracks; ++t) table += " " + std::to_string(t);
    table += "\n";
    return Write(build, "snd\\data\\redbook.txt", table, error);
}

bool databuild_Movies(DataBuild& build, std::string* error) {
    for (const MovieCard& c : kCards) {
        RplMovie m;
        m.width = c.width;
        m.height = c.height;
        m.fps = c.fps;
        m.frames = c.frames;
        snprintf(m.title, sizeof m.title, "%s", c.title);
        snprintf(m.subtitle, sizeof m.subtitle, "%s", c.subtitle);
        if (!Write(build, c.path, rpl_Write(m), error)) return false;
    }
    return true;
}
