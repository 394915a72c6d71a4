// main.cpp -- glentool: the developers' command-line tool.
#include <cstdio>
#include <cstring>

#include "tools/glentool/commands.h"

namespace {

// One row ties a command word to the function that carries it out and to its usage text. Rows hold
// pointers to string literals and functions, which last for the whole run, so there is nothing to
// set up or free. They are filled in by position: name and help have the same type, so exchanging
// them would still compile, and the command would then answer to its help text.
struct Command {
    // Compared whole and by case with the first word on the command line, so "ai" does not catch
    // "aimap", "tex" does not catch "textdb", and "AI" finds nothing. Names have to differ from
    // one another, since the first row that matches wins and a second row of the same name could
    // not be reached. The pointer must not be null, as strcmp reads through it.
    const char* name;
    // Receives the words after the command, so its argv[0] is the first argument and not a program
    // name as in main. With no further words argc is 0 and argv[0] is the null pointer that ends
    // the list, so a handler has to look at argc before it reads a word. The result becomes the
    // exit status as it stands: the -1 by which some functions in commands.h say "not my words"
    // would show as 255 to a POSIX shell, so such functions belong behind a handler and not in a
    // row.
    int (*run)(int argc, char** argv);
    // Usage puts "  glentool " before this text and a newline after it. The first line therefore
    // starts at the command's own name, further forms carry the "  glentool " prefix themselves,
    // and the last line has no newline. Leaving the name out here would leave it out of the usage
    // too, because the name field is not printed.
    const char* help;
};

// This table drives both the dispatch in main and the listing in Usage, so a new command needs a
// handler declared in commands.h and one row here. The order of rows matters to the listing but
// not to the lookup, as long as names differ. Second words such as "human" in "ai human" have no
// rows: they appear in the help text, and the handler of the first word has to sort them out.
// Nothing checks that text against what a handler accepts, so change the two together.
// Neighbouring literals join into one string, so a missing "\n" runs two usage lines together.
const Command kCommands[] = {
    {"ai", glentool_Ai, "ai ordnance            every weapon, shield and armour class with its values\n"
                        "  glentool ai human --weapon N --shield N --armour N --rank R [--mounted] [--leader]\n"
                        "                         one human equipped by the game file's codes: every derived value\n"
                        "  glentool ai scene duel|archers [--seed N] [--ticks N] [--every K] [--png DIR]\n"
                        "                         a small battle tick by tick: humans, actions, shots, hits, sounds"},
    {"aimap", glentool_Aimap, "aimap dump [--ground flat:H|test:SEED|terrain] [--centre X Z] [--areas] [--viewers N SEED] OUT\n"
                              "                         build the AI map over a ground: OUT.png and OUT.txt\n"
                              "  glentool aimap path [--ground G] [--walls SEED] [--cost K] X0 Y0 X1 Y1 OUT.png\n"
                              "                         ask the AI map for a route, draw it and print its points\n"
                              "  glentool aimap sight [--ground G] X Y OUT.png\n"
                              "                         draw what one viewer cell sees and print how many cells"},
    {"aimodel", glentool_Aimodel, "aimodel dump FILE       print an AI model data file as the program reads it\n"
                                  "  glentool aimodel png FILE OUT.png\n"
                                  "                         draw its outline, floor tiles, links and doors"},
    {"anim", glentool_Anim, "anim timings [FILE]    the animation timing table: per set and action its\n"
                            "                         duration, stride and frames (FILE or the data folder's)\n"
                            "  glentool anim dump FOLDER\n"
                            "                         an animation set of the archive: bones, parents, slots,\n"
                            "                         and per animation its record\n"
                            "  glentool anim strip FOLDER N OUT.png [--model PATH]\n"
                            "                         animation N's frames side by side, as a skeleton or as\n"
                            "                         the model at PATH posed"},
    {"battle", glentool_Battle, "battle clock --date D M Y --time H M [--weather W1..W12] [--rate R] --ticks N\n"
                                "                         [--every K] [--outcome S@T]   the battle's clock, weather\n"
                                "                         and music over N ticks of an empty battle\n"
                                "  glentool battle site [--ground flat:H|test:SEED|terrain] --stronghold T | --village N\n"
                                "                         [--centre X Z] OUT.png   a stronghold or village placed\n"
                                "                         on the AI map, its ground levelled, and drawn\n"
                                "  glentool battle make DESC FILE   a battle set-up game file from a description\n"
                                "  glentool battle run [--seed N] [--max-ticks N] [--type TICK:TEXT]... FILE\n"
                                "                         a whole battle headless, without frames, to its result;\n"
                                "                         writes \"results\" beside FILE\n"
                                "  glentool battle play [--seed N] [--frames N] [--input SCRIPT] [--print camera]... FILE\n"
                                "                         the program fights FILE headless, 60 frames a second;\n"
                                "                         SCRIPT as run's, counted in frames; per-frame printers\n"
                                "  glentool battle frame [--seed N] [--ticks N] [--time HH:MM] [--at X Y Z --look X Y Z]\n"
                                "                         [--pick SX SY] [--frames N --every K] FILE OUT.png\n"
                                "                         the 3D view after N ticks as a PNG (N of them K frames apart)\n"
                                "  glentool battle test N TIME WEATHER [--seed S] OUT | --showcase OUT\n"
                                "                         a built-in test battle as its menu's keys write it\n"
                                "  glentool battle fx [--weather fine|rain|snow|storm] [--fires N] [--frames N] [--frame-ms M] OUT.png\n"
                                "                         effects and weather frame by frame over flat ground, headless"},
    {"cd", glentool_Cd, "cd info                the CD music's disc here: tracks, identifier, music map\n"
                        "  glentool cd play INDEX [--for MS]\n"
                        "                         play a music index (silent, counted, without a device)"},
    {"dad", glentool_Dad, "dad pack FOLDER ARCHIVE pack a host folder into a data archive\n"
                          "  glentool dad build SCRIPT ARCHIVE\n"
                          "                         pack the files a build script names\n"
                          "  glentool dad list ARCHIVE\n"
                          "                         list an archive's files and sizes\n"
                          "  glentool dad cat ARCHIVE PATH\n"
                          "                         write one file of an archive to standard output"},
    {"data", glentool_Data, "data build FOLDER      make the data folder the game runs in\n"
                            "  glentool data check FOLDER\n"
                            "                         list the unfinished pictures in it (numbered boxes, empty or\n"
                            "                         flat frames, checker or flat land textures); exit 1 if any"},
    {"fd", glentool_Fd, "fd shot SCREEN [--mouse X Y] [--held] [-v5] OUT.png\n"
                        "                         a front-end screen (1-20) after two frames, the mouse placed\n"
                        "  glentool fd demo state | write raid|spy|skirmish | apply RESULTS...\n"
                        "                         the demo campaign's records, the battle file \"dummy\" a demo\n"
                        "                         button writes, or what each results file changes in turn"},
    {"gamefile", glentool_Gamefile, "gamefile dump [--fields] FILE\n"
                                    "                         print a game file's blocks\n"
                                    "  glentool gamefile make LISTING FILE\n"
                                    "                         write a game file from such lines"},
    {"gfx", glentool_Gfx, "gfx sheet BANK OUT.png draw every frame of a sprite bank with its number\n"
                          "  glentool gfx text FONT TEXT OUT.png\n"
                          "                         draw a line of text in one of the fonts\n"
                          "  glentool gfx draw [--555] [--size WxH] SCRIPT OUT.png\n"
                          "                         draw with the 2D kit, one call a line\n"
                          "  glentool gfx montage OUT.png [--columns N] [--half] IN.png...\n"
                          "                         lay PNG files out in a grid, in the order given"},
    {"gl", glentool_Gl, "gl info                the battle's GL surface, headless: renderer, packed pixels, bits\n"
                        "  glentool gl light HH:MM\n"
                        "                         the lighting of a time of day\n"
                        "  glentool gl palette game|sprite\n"
                        "                         a texture palette in both texel forms\n"
                        "  glentool gl frame [--time HH:MM] OUT.png\n"
                        "                         draw a test frame under that time's fog"},
    {"heap", glentool_Heap, "heap sample IMAGE      write an image of the heap image fuzz target's sample heap"},
    {"model", glentool_Model, "model dump PATH [--faces]\n"
                              "                         print a model folder as the loader reads it\n"
                              "  glentool model png PATH OUT.png [--level N]\n"
                              "                         draw a level's edges from the top, front and side"},
    {"movie", glentool_Movie, "movie info FILE        a movie's header and where it shows\n"
                              "  glentool movie png FILE FRAME OUT.png\n"
                              "                         one frame as the player shows it"},
    {"net", glentool_Net, "net run (--host [ADDR:]PORT --players N | --join ADDR:PORT) [--orders F] [--hash F]\n"
                          "                         [--max-ticks N] FILE   one machine of a networked battle, no frames\n"
                          "  glentool net find [ADDR:]PORT   the sessions answering there\n"
                          "  glentool net garbage ADDR:PORT   random and forged frames thrown at a host"},
    {"objdb", glentool_Objdb, "objdb dump TYPE NAME [--season S] [--scale]\n"
                              "                         load an object as a battle does: states, ids, bounds,\n"
                              "                         footprint, floor tiles (--scale: as the AI binds it)\n"
                              "  glentool objdb png TYPE NAME OUT.png\n"
                              "                         draw its default state from the top, front and side"},
    {"overlay", glentool_Overlay, "overlay draw SCRIPT OUT.png\n"
                                  "                         one battle frame's world sprites, particles and overlay list, headless"},
    {"rle", glentool_Rle, "rle compress IN OUT    write a file in the save slots' run-length form\n"
                          "  glentool rle expand IN OUT\n"
                          "                         give a run-length file back as it was"},
    {"run", glentool_Run, "run [--args \"WORDS\"] [--audio OUT.wav] SCRIPT\n"
                          "                         run the game headless here with scripted input\n"
                          "                         (lines: PASS key NAME down|up|tap, PASS mouse X Y,\n"
                          "                         PASS button left|right|middle down|up, PASS wheel N,\n"
                          "                         PASS clock MS, PASS shot FILE.png, PASS close); --audio writes\n"
                          "                         what the null sound output mixed as a WAV file"},
    {"save", glentool_Save, "save info FILE.dta     a save slot's file, each field by offset, or why it is refused"},
    {"script", glentool_Script, "script dump FILE...    read AI scripts into one tree and print it\n"
                                "  glentool script check FILE...   only report their errors"},
    {"strat", glentool_Strat, "strat calendar SECONDS...\n"
                              "                         walk the calendar from a campaign's start,\n"
                              "                         one advance and one line per argument\n"
                              "  glentool strat map OUT.png [--campaign 2] [--known CLAN]\n"
                              "                         draw the campaign map's territories\n"
                              "  glentool strat clans   the clan table of a new campaign\n"
                              "  glentool strat clans [--days N] [--campaign 2]   each clan's record after N days\n"
                              "  glentool strat leaders [--stats FILE]   the leader table as read\n"
                              "  glentool strat campaign [--campaign 2] [--png OUT]   a new campaign's locations\n"
                              "  glentool strat campaign --load N [--png OUT]   the locations of save slot N (0-9)\n"
                              "  glentool strat shot SCREEN OUT.png [--campaign 2] [-v5]\n"
                              "                         a strategic screen (1-12) of a new campaign, two frames drawn\n"
                              "  glentool strat days N [--campaign 2] [--seed S] [--location NAME] [--summary]\n"
                              "                         run a campaign N days: a line of totals a day,\n"
                              "                         with the location's stores and, at the end, its shortages;\n"
                              "                         --seed turns the world onto a course of its own\n"
                              "  glentool strat soak [--seeds N] [--days D] [--jobs J]\n"
                              "                         both campaigns D days on seeds 1..N, a row a run\n"
                              "  glentool strat route X0 Y0 X1 Y1 [--campaign 2] [--cost army|caravan|road|rough]\n"
                              "                         [--points] [--png OUT]   a route over a new campaign's map\n"
                              "  glentool strat trade DAYS [--location NAME]\n"
                              "                         run campaign one DAYS days, then the location's goods, prices,\n"
                              "                         offers and wants, the market and every caravan\n"
                              "  glentool strat mapimage OUT.png [--campaign 2] [--clan N] [--noshade] [--notint] [--nomarkers]\n"
                              "                         a new campaign's map image as clan N sees it\n"
                              "  glentool strat armies [--days N] [--campaign 2] [--png OUT]\n"
                              "                         a new campaign's armies and pending events after N days\n"
                              "  glentool strat diplo P R [ACTION] [--answer 0|1] [--n N]\n"
                              "                         clan P's proposal to clan R on a new campaign: the action, R's\n"
                              "                         answer, and every clan's relations toward both before and after\n"
                              "  glentool strat agents [--days N] [--campaign 2] [--scout X Y] [--spy LOCATION]\n"
                              "                         [--messenger LOCATION ACTION] [--png OUT]   the player's agents\n"
                              "                         sent on day 0, then every clan's agents and placed spies"},
    {"soldier", glentool_Soldier, "soldier \"FOLDER=KIT\"...|--all\n"
                                  "                         build soldier models as a battle does and show them"},
    {"sound", glentool_Sound, "sound info FILE        a WAV file as the sound object reads it: format and frames, or why not\n"
                              "  glentool sound bank battle|screen   a sample bank's slots, files and formats\n"
                              "  glentool sound mix OUT.wav SLOT@MS...   the battle bank's slots played at those times"},
    {"sprites", glentool_Sprites, "sprites page N OUT.png one battle sprite page, every rectangle outlined and numbered"},
    {"sysinfo", glentool_Sysinfo, "sysinfo [--require SPEED TYPE MMX MEM DISK]\n"
                                  "                         describe this machine, or check it against a minimum"},
    {"terrain", glentool_Terrain, "terrain png OUT.png [--at X Z --size S --step D]\n"
                                  "                         draw the battle terrain, or a window of it in detail\n"
                                  "  glentool terrain height X Z [--depth D]\n"
                                  "                         the ground height at a world point\n"
                                  "  glentool terrain scatter X Z\n"
                                  "                         the small scenery items of a world point\n"
                                  "  glentool terrain lod X Z [--height H] [--from X0 Z0 --steps N] [--types]\n"
                                  "                       [--light X Y Z R] [--dump] OUT.png\n"
                                  "                         the ground's rings of detail round a camera, from above\n"
                                  "  glentool terrain cell L RX RZ --at X Z [--height H]\n"
                                  "                         one cell of those rings"},
    {"tex", glentool_Tex, "tex info FILE          print a .3df texture's header, one field a line\n"
                          "  glentool tex png FILE OUT.png [--palette P.3df] [--chain]\n"
                          "                         draw its largest level, or all levels side by side\n"
                          "  glentool tex gl [--sprite] PATH OUT.png\n"
                          "                         every level GL holds of a texture of DAD.IO, cut texels as a checker\n"
                          "  glentool tex ids       the texture id list as read"},
    {"textdb", glentool_Textdb, "textdb dump [ID...]    print texts of the text database\n"
                                "  glentool textdb format ID FORM [clan=N leader=N location=TEXT number=N text=TEXT ...]\n"
                                "                         format one message as the game does"},
};

// Prints the whole listing and hands back the exit status, so that main can end with a single
// return statement. It writes to standard error because standard output may be feeding a file or a
// pipe, as with "dad cat", where usage text would be mistaken for the data asked for.
int Usage() {
    fprintf(stderr, "usage: glentool COMMAND ...\n");
    // The help goes in as an argument and not as the format, so a percent sign in it would print
    // as it is. The "heap" row, for example, comes out as "  glentool heap sample IMAGE" followed
    // by its description, while a row with several forms spreads over as many lines as its text
    // holds.
    for (const Command& c : kCommands) fprintf(stderr, "  glentool %s\n", c.help);
    // Status 2 sets a missing or unknown command apart from success and from the 1 that "data
    // check" documents for unfinished pictures. The number is not reserved, though: main passes a
    // handler's status on unchanged, so a script that must be sure should look at the message as
    // well.
    return 2;
}

}  // namespace

// Finds the row for the first word and lets its handler run the rest of the process. There are no
// options ahead of the command, so "glentool --help" is looked up like any other word, matches no
// row and ends in the usage with status 2. No shared set-up happens before a handler and no shared
// shut-down after it, so a command that needs the archive, a heap or a GL surface has to arrange
// for that itself. An exception leaving a handler is not caught here and would end the program
// through std::terminate.
int main(int argc, char** argv) {
    // Guards the reads of argv[1] below. With no words after the program name argc is 1 and
    // argv[1] is null, which strcmp must not be given; a caller that starts the program with an
    // empty list makes argc 0, and the same test covers that. A lone command name gives 2 and
    // passes, leaving it to the handler to decide whether it needs more words.
    if (argc < 2) return Usage();
    // Walks the rows from the top and returns straight from the first match. For "glentool rle
    // expand A B" argc is 5 and argv[1] is "rle", so the handler gets argc 3 and the words
    // "expand", "A" and "B". The subtraction cannot go below 0 because argc is at least 2 here.
    // The words are passed on in place, not copied, so the handler sees the very strings main was
    // given.
    for (const Command& c : kCommands)
        if (strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    // Reached when no row matched, so no handler has run and argv[1] is still the word as typed.
    // The quotes make an empty word or a stray space visible. This line comes before the usage, so
    // with a listing this long it may scroll out of sight at the top.
    fprintf(stderr, "glentool: unknown command \"%s\"\n", argv[1]);
    // Ends with the same status as a call without a command; the message printed just before is
    // what tells the two cases apart.
    return Usage();
}
