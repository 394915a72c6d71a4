// The text database: loading, damaged files, lookups, and messages by form.
#include <cstring>
#include <string>

#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/tests/text_fixture.h"

namespace {

// Exercises the text database end to end: databases built in memory are loaded, looked up and
// formatted, and one test goes through a real archive file. Most tests call LoadNames or
// LoadTextDb first, then set gMessage, then compare what textDb_Format leaves in the shared
// gMessageBuffer. That buffer keeps its content between calls, so the order of calls inside a test
// matters. Warnings are read back from the headless host's boxes and accumulate over a whole test,
// across reloads.
class TextDb : public TextWorld {
protected:
    // Clans are named "Clan n" (text 179 + n), territory 5 shows clan 5's.
    void LoadNames(std::map<int, std::string> texts = {}) {
        // emplace keeps an entry the caller already supplied, so a test can override a clan's
        // name. Clans 1 to 68 take ids 180 to 247, clear of the low ids and of the 1001 to 1043
        // used for forms.
        for (int clan = 1; clan <= 68; ++clan) texts.emplace(179 + clan, "Clan" + std::to_string(clan));
        LoadTextDb(MakeTextDb(texts));
    }
};

// Only MP_NUMBER is an integer; every other parameter, clans and territories included, is passed
// as a name and needs "%s".
std::string Placeholder(textDb_Param p) { return textDb_ParamKind(p) == MSG_STRING ? "%s" : "%d"; }

}  // namespace

TEST_F(TextDb, EveryFormPassesItsParametersInOrder) {
    loc_eco* home = AddLocation("Dunmore");
    loc_eco* away = AddLocation("Keld");
    gMessage.location = home;
    gMessage.location2 = away;
    gMessage.clan = 3;
    gMessage.clan2 = 4;
    gMessage.territory = 5;
    gMessage.number = -17;
    // 99 occurs in no other parameter, so finding it in a message would prove that number2 had
    // been printed.
    gMessage.number2 = 99;
    gMessage.text = "news";
    // Leaders and armies have no names yet: they print empty.
    const std::map<textDb_Param, std::string> shown = {
        {MP_LOCATION, "Dunmore"}, {MP_LOCATION2, "Keld"}, {MP_LEADER, ""},    {MP_LEADER2, ""},
        {MP_CLAN, "Clan3"},       {MP_CLAN2, "Clan4"},    {MP_ARMY, ""},      {MP_NUMBER, "-17"},
        {MP_TEXT, "news"},        {MP_TERRITORY, "Clan5"},
    };
    std::map<int, std::string> texts;
    for (int form = 1; form <= kMessageFormCount; ++form) {
        const textDb_Form* f = textDb_FormOf(form);
        std::string text = "<";
        // Forms that format nothing have a count of -1, so this loop adds no placeholder for them.
        for (int i = 0; i < f->count; ++i) text += Placeholder(f->params[i]) + "|";
        // With the arguments used up, the two extra placeholders must come out as they are
        // written, which the expected text below relies on.
        texts[1000 + form] = text + "%s%d>";  // one placeholder too many of each kind
    }
    LoadNames(texts);
    const std::map<int, int> unchanged = {{4, 1}, {28, 1}, {32, 1}, {41, 1}, {42, 1}};
    for (int form = 1; form <= kMessageFormCount; ++form) {
        SCOPED_TRACE("form " + std::to_string(form));
        // A known content shows whether a form wrote to the buffer or left it alone.
        std::strcpy(gMessageBuffer, "before");
        const char* out = textDb_Format(1000 + form, form);
        EXPECT_EQ(out, gMessageBuffer);
        if (unchanged.count(form)) {
            EXPECT_STREQ(out, "before");
            continue;
        }
        const textDb_Form* f = textDb_FormOf(form);
        std::string expected = "<";
        for (int i = 0; i < f->count; ++i) expected += shown.at(f->params[i]) + "|";
        EXPECT_EQ(std::string(out), expected + "%s%d>");
    }
    // The second number is never printed by any form.
    for (int form = 1; form <= kMessageFormCount; ++form)
        EXPECT_EQ(std::string(textDb_Format(1000 + form, form)).find("99"), std::string::npos);
}

TEST_F(TextDb, FormsThatFormatNothing) {
    LoadNames({{30, "Plain %d text, 100%% as stored"}, {31, "%s"}});
    gMessage.clan = 2;
    // Puts "Clan2" in the buffer, which the calls that format nothing must then return even though
    // they name text 30.
    EXPECT_STREQ(textDb_Format(31, 16), "Clan2");
    // Form 4 (and numbers outside 1 to 43) hand back the last message.
    EXPECT_STREQ(textDb_Format(30, 4), "Clan2");
    for (int form : {0, 44, -1, 1000}) EXPECT_STREQ(textDb_Format(30, form), "Clan2") << form;
    EXPECT_EQ(textDb_FormOf(44), nullptr);
    // Form 23 passes nothing: placeholders stay, "%%" is a percent sign.
    EXPECT_STREQ(textDb_Format(30, 23), "Plain %d text, 100% as stored");
}

TEST_F(TextDb, HostileTextsStayInTheBufferAndPrintOnlyTheFormsArguments) {
    loc_eco* home = AddLocation("Dunmore");
    std::string longText(1000, 'w');
    LoadNames({{40, "%s%s%s%s"}, {41, "%n%n%s"}, {42, "%d where a name goes: %s"}, {43, "%08.99s|"},
               {44, "ends in %"}, {45, "%s and %s"}});
    gMessage.location = home;
    gMessage.clan = 7;
    gMessage.number = 5;
    gMessage.text = longText.c_str();
    // A placeholder of the wrong kind stays as written but uses up its argument: in text 42 "%d"
    // takes the location, so "%s" gets the clan. "%n" takes none, so text 41 still prints Dunmore.
    // In text 43 the width of 8 pads the seven letters with a space, not a zero. In text 45
    // "Dunmore and " fills 12 of the 271 characters that fit before the end mark, leaving 259 for
    // the long text.
    struct Case {
        int id, form;
        std::string out;
    } cases[] = {
        {40, 1, "Dunmore%s%s%s"},
        {41, 1, "%n%nDunmore"},
        {42, 10, "%d where a name goes: Clan7"},
        {43, 1, " Dunmore|"},
        {44, 15, "ends in %"},
        {45, 30, "Dunmore and " + longText.substr(0, 271 - 12)},
    };
    for (const Case& c : cases) {
        // With no zero byte left from the previous case, the length check below depends on the end
        // mark this call writes.
        std::memset(gMessageBuffer, 'z', sizeof gMessageBuffer);
        EXPECT_EQ(std::string(textDb_Format(c.id, c.form)), c.out) << c.id;
        EXPECT_LT(std::strlen(gMessageBuffer), size_t(kMessageBufferSize));
    }
    // A message may quote the last one through the text parameter.
    LoadNames({{46, "[%s]"}, {47, "%s"}});
    gMessage.text = "inner";
    textDb_Format(47, 30);  // "Dunmore"
    gMessage.text = gMessageBuffer;
    EXPECT_STREQ(textDb_Format(46, 30), "[Dunmore]");
}

TEST_F(TextDb, LookupsAndTheLastEntryWarning) {
    LoadNames({{2, "Sunday"}});
    // Ids run from 0 to 1928, the last being the "LAST_ENTRY" that MakeTextDb adds.
    EXPECT_EQ(textDb_Count(), 1929);
    EXPECT_STREQ(textDb_Text(2), "Sunday");
    // An id that was not given has offset 0, where the pool starts with a zero byte: it is empty
    // but inside the database, so it does not warn.
    EXPECT_STREQ(textDb_Text(3), "");
    EXPECT_STREQ(clan_Name(68), "Clan68");
    EXPECT_STREQ(clan_Name(69), "");
    EXPECT_STREQ(territory_Name(5), "Clan5");
    EXPECT_TRUE(Warnings().empty());
    // Outside the database: empty text, one warning however often.
    EXPECT_STREQ(textDb_Text(1929), "");
    EXPECT_STREQ(textDb_Text(-1), "");
    ASSERT_EQ(Warnings().size(), 1u);
    // The warning names the first bad id, 1929; the lookup of -1 after it adds none.
    EXPECT_NE(Warnings()[0].find("1929"), std::string::npos);

    // A wrong last entry, or too few entries, warns and the database serves.
    LoadTextDb(MakeTextDb({{1928, "LAST"}, {5, "Five"}}));
    EXPECT_STREQ(textDb_Text(5), "Five");
    // Ten entries end before 1928, so Install warns on the count alone and does not look the last
    // entry up, which would add a second warning.
    LoadTextDb(MakeTextDb({{5, "Five"}}, 10));
    EXPECT_EQ(textDb_Count(), 10);
    EXPECT_STREQ(textDb_Text(5), "Five");
    // One warning from the lookups outside the database and one from each of the two loads.
    ASSERT_EQ(Warnings().size(), 3u);
    EXPECT_NE(Warnings()[1].find("DANGER: Script header file is out of sync with script data file."),
              std::string::npos);
    EXPECT_EQ(Warnings()[2], Warnings()[1]);
}

TEST_F(TextDb, DamagedFilesAreFatalAndNameTheFile) {
    TextDbBytes good = MakeTextDb({{1, "one"}});
    struct Case {
        const char* what;
        TextDbBytes db;
        const char* message;
    } cases[] = {
        {"offsets cut mid-entry", good, "gameoffs.bin\" is damaged: its size is not a multiple of 4"},
        {"offset at the pool's end", good, "gameoffs.bin\" is damaged: entry 7 starts at or past the end"},
        {"pool without its last zero", good, "gamedata.bin\" is damaged: it does not end in a zero byte"},
        {"empty pool", good, "gamedata.bin\" is damaged"},
    };
    cases[0].db.offsets.pop_back();
    // Byte 28 is the low byte of entry 7 (7 x 4). The pool holds 1 + 4 + 11 = 16 bytes, so offset
    // 16 is the first one past its end; the size must stay below 256 to fit this one byte.
    cases[1].db.offsets[28] = uint8_t(good.pool.size());
    cases[2].db.pool.back() = 'x';
    cases[3].db.pool.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(LoadTextDb(c.db), c.message);
        // Install sets the count to 0 before its checks and raises it only after they all pass, so
        // id 1 counts as outside the database.
        EXPECT_STREQ(textDb_Text(1), "");  // nothing half-checked is served
    }
}

TEST_F(TextDb, EachLoadFreesTheOneBefore) {
    TextDbBytes db = MakeTextDb({{1, "one"}});
    LoadTextDb(db);
    const uint32_t used = mKernel.TotalUsed();
    for (int i = 0; i < 5; ++i) LoadTextDb(db);
    EXPECT_EQ(mKernel.TotalUsed(), used);
    // Compaction leaves the texts where callers hold them, even over a gap.
    rm_FreeTextAndLeaders();
    // Taken before the load so that freeing it later leaves a hole that compaction could close by
    // moving the database's blocks.
    void* gap = mKernel.AllocUp(4096);
    LoadTextDb(db);
    const char* one = textDb_Text(1);
    mKernel.Free(gap);
    mKernel.Compact();
    // Compares the addresses, not the characters: the pool is pinned and must not have moved.
    EXPECT_EQ(textDb_Text(1), one);
    EXPECT_STREQ(one, "one");
    rm_FreeTextAndLeaders();
    EXPECT_EQ(textDb_Count(), 0);
    EXPECT_LT(mKernel.TotalUsed(), used);
}

TEST_F(TextDb, LoadsBothFilesFromTheArchive) {
    TextDbBytes db = MakeTextDb({{9, "January"}});
    CDadBuilder builder;
    builder.AddBytes(kTextDbPoolPath, db.pool.data(), db.pool.size());
    builder.AddBytes(kTextDbOffsetsPath, db.offsets.data(), db.offsets.size());
    builder.Write(mDir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
    textDb_Load();
    EXPECT_STREQ(textDb_Text(9), "January");
    EXPECT_STREQ(textDb_Text(1928), "LAST_ENTRY");
    dad_CloseArchive();

    // Replaces the archive with one that holds only the pool, so the load reads the first file and
    // fails on opening the second.
    CDadBuilder half;
    half.AddBytes(kTextDbPoolPath, db.pool.data(), db.pool.size());
    half.Write(mDir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
    EXPECT_FATAL(textDb_Load(), "\"hollo\\data\\bins\\english\\gameoffs.bin\" is not in the archive");
    dad_CloseArchive();
}
