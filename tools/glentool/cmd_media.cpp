// cmd_media.cpp -- the CD music, the movies and the machine:
//   "glentool cd info"                  the disc in the current folder (a data
//                                       folder), its table row and music map
//   "glentool cd play INDEX [--for MS]" plays a music index on the audio
//                                       device (silently, counted, without one)
//   "glentool movie info FILE"          a movie's header and placement
//   "glentool movie png FILE FRAME OUT.png"  a frame as the player shows it
//   "glentool sysinfo [--require SPEED TYPE MMX MEM DISK]"
// FILE is a host file, or else a program path below the current folder.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/trace.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/host/audio.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/media/movie.h"
#include "platform/media/sysinfo.h"
#include "png/png16.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/host_file.h"

namespace {

// Checks the words of the cd, movie and sysinfo commands, hands them to the platform code and
// prints what comes back. The CD commands work through the global gSndcd, which has to be opened
// before it can be asked about drive, tracks or music. A movie is loaded into a local RplMovie
// that the placing and composing calls then read, and sysinfo compares two plain SysInfo records.
// Bad arguments give status 2, and a movie that cannot be loaded or a picture that cannot be
// written gives 1.
const char* const kStatusNames[] = {"not ready", "playing", "paused", "stopped"};

// A name's position in kStatusNames is its status code, so the order there matters; a code outside
// 0 to 3 gives "?" instead of reading past the table.
const char* StatusName(int status) { return status >= 0 && status <= 3 ? kStatusNames[status] : "?"; }

int CdInfo() {
    trace_Open();
    gSndcd.Open();
    // Having no drive is an answer, not an error, so the status stays 0.
    if (!gSndcd.HasDrive()) {
        printf("drive none (no \"cdaudio\\track01.wav\" here)\nvolume %.2f\n", double(gSndcd.GetVolume()));
        return 0;
    }
    printf("drive 0\ntracks %d\n", gSndcd.TrackCount());
    // Tracks count from 1. The list stops at kCdMaxTracks even if the count printed above is
    // larger.
    for (int t = 1; t <= gSndcd.TrackCount() && t <= kCdMaxTracks; ++t) {
        uint32_t start = 0, end = 0;
        gSndcd.TrackRange(t, &start, &end);
        printf("track %2d %7u-%7u ms (%u ms)\n", t, unsigned(start), unsigned(end), unsigned(end - start));
    }
    // The drive opened here belongs to this function, hence the delete; if none opens, the
    // identifier line is left out.
    if (TCdDrive* drive = cdDrive_Open(0)) {
        printf("identifier %u\n", unsigned(drive->Id()));
        delete drive;
    }
    printf("matched row %d\n", gSndcd.MatchedRow());
    for (int music = 0; music <= 12; ++music) {
        // MatchedRow counts from 1, with 0 for no match, while TableEntry counts rows from 0: row
        // 3 with music 0 reads TableEntry(2, 1). Without a match, each music number shows track 2.
        const int track = gSndcd.MatchedRow() ? gSndcd.TableEntry(gSndcd.MatchedRow() - 1, music + 1) : 2;
        printf("music %2d -> track %d\n", music, track);
    }
    printf("volume %.2f\n", double(gSndcd.GetVolume()));
    gSndcd.Shutdown();
    return 0;
}

int CdPlay(int argc, char** argv) {
    // A forMs of -1 means that --for was not given, and the length PlayMusic returns is used
    // instead. An explicit 0 is kept as a limit of no time at all.
    long index = 0, forMs = -1;
    if (argc < 1 || !glentool_ParseLong(argv[0], -1000000, 1000000, &index)) {
        fprintf(stderr, "glentool cd play: INDEX must be a number\n");
        return 2;
    }
    if (argc == 3 && strcmp(argv[1], "--for") == 0) {
        if (!glentool_ParseLong(argv[2], 0, 3600000, &forMs)) {
            fprintf(stderr, "glentool cd play: --for takes milliseconds (0 to 3,600,000)\n");
            return 2;
        }
    } else if (argc != 1) {
        fprintf(stderr, "glentool cd play: INDEX [--for MS]\n");
        return 2;
    }
    trace_Open();
    // A person hears it through SDL; without a display the null output
    // plays it on a clock of its own, as fast as it can.
    const bool real = host_Init(HOST_SDL);
    if (!real) host_Init(HOST_HEADLESS);
    gSndcd.Open();
    const int length = gSndcd.PlayMusic(int(index));
    printf("music %ld -> track %d, %d ms, %s\n", index, gSndcd.Calls().lastTrack, length,
           gSndcd.HasDrive() ? "drive 0" : "no drive");
    const uint32_t want = forMs >= 0 ? uint32_t(forMs) : uint32_t(length);
    const uint32_t start = host_TickCount();
    int status = gSndcd.ReadDisc();
    // Ends when the disc stops playing or the time is up, whichever is first. The unsigned
    // subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (status == CD_PLAYING && host_TickCount() - start < want) {
        host_BeginPass();
        // Only the SDL host really waits; the headless one has its clock moved on by 10 ms a pass.
        if (real) SDL_Delay(10);
        else hostHeadless_AdvanceClock(10);
        status = gSndcd.ReadDisc();
    }
    // Printed before Stop, so the status is the last one the loop read: a track cut short by --for
    // still shows "playing".
    printf("played %u ms on %s, %llu frames mixed, status %s\n", unsigned(host_TickCount() - start),
           hostAudio_HasDevice() ? "the audio device" : "the null output",
           static_cast<unsigned long long>(hostAudio_FramesMixed()), StatusName(status));
    gSndcd.Stop();
    gSndcd.Shutdown();
    host_Shutdown();
    return 0;
}

bool LoadMovie(const char* name, RplMovie* movie) {
    // Starts as an empty string so that the message below has something valid to print even if a
    // loader gives no reason.
    const char* why = "";
    const bool ok = glentool_HostFileExists(name) ? rpl_LoadHost(name, movie, &why) : rpl_Load(name, movie, &why);
    if (!ok) fprintf(stderr, "glentool movie: \"%s\": %s\n", name, why);
    return ok;
}

int MovieInfo(const char* name) {
    RplMovie m;
    if (!LoadMovie(name, &m)) return 1;
    HostRect rect;
    uint32_t flags = 0;
    movie_Place(m, &rect, &flags);
    // The cast keeps the fraction of a second: 100 frames at 15 a second print as 6.7, not 6.
    printf("format %u\nwidth %u\nheight %u\nfps %u\nframes %u\nseconds %.1f\ntitle \"%s\"\nsubtitle \"%s\"\n",
           unsigned(m.format), unsigned(m.width), unsigned(m.height), unsigned(m.fps), unsigned(m.frames),
           double(m.frames) / m.fps, m.title, m.subtitle);
    // "(doubled)" needs the flags to equal kMovieFlagsDoubled exactly; one more bit set and the
    // word is left out.
    printf("placed %d,%d-%d,%d flags 0x%X%s\n", int(rect.left), int(rect.top), int(rect.right), int(rect.bottom),
           unsigned(flags), flags == kMovieFlagsDoubled ? " (doubled)" : "");
    return 0;
}

int MoviePng(const char* name, const char* frameText, const char* out) {
    RplMovie m;
    if (!LoadMovie(name, &m)) return 1;
    long frame = 0;
    // The movie is loaded first because the limit comes from its header. Frames count from 0, so
    // one of 100 frames takes 0 to 99.
    if (!glentool_ParseLong(frameText, 0, long(m.frames) - 1, &frame)) {
        fprintf(stderr, "glentool movie png: FRAME must be 0 to %u\n", unsigned(m.frames - 1));
        return 2;
    }
    // The buffer is a whole screen, not the movie's own size, so the PNG has the screen's
    // dimensions whatever the movie measures.
    std::vector<uint16_t> screen(size_t(kMovieScreenWidth) * kMovieScreenHeight), card;
    movie_Compose(m, uint32_t(frame), screen.data(), kMovieScreenWidth, &card);
    if (!png_Write16(out, screen.data(), kMovieScreenWidth, kMovieScreenWidth, kMovieScreenHeight, false)) {
        fprintf(stderr, "glentool movie png: cannot write \"%s\"\n", out);
        return 1;
    }
    return 0;
}

// A negative value stands for one that could not be found; 0 is printed as a real figure.
void PrintValue(const char* what, int32_t v, const char* unit) {
    if (v < 0) printf("%s unknown\n", what);
    else printf("%s %d%s\n", what, int(v), unit);
}

}  // namespace

int glentool_Cd(int argc, char** argv) {
    if (argc == 1 && strcmp(argv[0], "info") == 0) return CdInfo();
    if (argc >= 1 && strcmp(argv[0], "play") == 0) return CdPlay(argc - 1, argv + 1);
    fprintf(stderr, "glentool cd: info | play INDEX [--for MS]\n");
    return 2;
}

int glentool_Movie(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "info") == 0) return MovieInfo(argv[1]);
    if (argc == 4 && strcmp(argv[0], "png") == 0) return MoviePng(argv[1], argv[2], argv[3]);
    fprintf(stderr, "glentool movie: info FILE | png FILE FRAME OUT.png\n");
    return 2;
}

int glentool_Sysinfo(int argc, char** argv) {
    SysInfo req;
    bool check = false;
    if (argc == 6 && strcmp(argv[0], "--require") == 0) {
        long v[5];
        for (int i = 0; i < 5; ++i)
            if (!glentool_ParseLong(argv[1 + i], -1, 0x7FFFFFFF, &v[i])) {
                // The range runs from -1 to the largest 32-bit signed number, so the casts below
                // lose nothing.
                fprintf(stderr, "glentool sysinfo: --require takes five numbers\n");
                return 2;
            }
        // Filled by position, so the order of the five arguments must stay that of the fields of
        // SysInfo.
        req = {int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3]), int32_t(v[4])};
        check = true;
    } else if (argc != 0) {
        fprintf(stderr, "glentool sysinfo [--require SPEED TYPE MMX MEM DISK]\n");
        return 2;
    }
    const SysInfo s = sysinfo_Measure('c');
    PrintValue("speed", s.speed, " MHz");
    // The type holds one hex digit each for family, model and stepping: 0x0653 prints as family 6,
    // model 5, stepping 3.
    if (s.cpuType < 0) printf("type unknown\n");
    else printf("type 0x%04X (family %d, model %d, stepping %d)\n", unsigned(s.cpuType), (s.cpuType >> 8) & 0xF,
                (s.cpuType >> 4) & 0xF, s.cpuType & 0xF);
    PrintValue("mmx", s.mmx, "");
    PrintValue("memory", s.memoryMB, " MB");
    PrintValue("disk", s.diskMB, " MB free in the data folder");
    // The verdict is only printed: the status is 0 for "no" as well, so a calling script has to
    // read this line.
    if (check) printf("meets the requirement: %s\n", sysinfo_MeetsRequirement(s, req) ? "yes" : "no");
    return 0;
}
