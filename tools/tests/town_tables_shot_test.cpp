// "glentool strat shot" of the workforce screen with its graph, the news
// and the two clan tables, changed by the scripts' clicks and keys, in both
// pixel forms.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class TownTablesShot : public BuiltDataTest {
protected:
    static std::string Field(const std::string& out, const std::string& label) {
        const size_t at = out.find("\n" + label + "\t");
        if (at == std::string::npos) return std::string();
        const size_t end = out.find('\n', at + 1);
        return out.substr(at + label.size() + 2, end - at - label.size() - 2);
    }
};

// The town starts managed: the automanagement panel's off button is at
// (729, 379).  The goods strip starts at (529, 298): graph button 3 (kind
// 3) at x 50-74 of it.  The workforce panel starts at (51, 81): the first
// job's anchor is its (88, 281), where a drag sets the job to nothing.
TEST_F(TownTablesShot, TheGraphButtonShowsAKindAndADragMovesTheWorkers) {
    for (const char* form : {"", " -v5"}) {
        SCOPED_TRACE(form);
        const std::string script = gDir->Path() + "/workers.txt", start = gDir->Path() + "/start.png",
                          graph = gDir->Path() + "/graph.png", moved = gDir->Path() + "/moved.png";
        Spit(script, "1 shot " + start +
                         "\n2 mouse 729 379\n3 button left down\n4 button left up\n5 mouse 591 308\n6 button left "
                         "down\n7 button left up\n9 shot " +
                         graph + "\n10 mouse 139 362\n11 button left down\n13 button left up\n14 mouse 5 5\n");
        std::string before, after;
        ASSERT_EQ(RunTool(std::string("strat shot 9 ") + moved + " --dump" + form, &before), 0) << before;
        ASSERT_EQ(RunTool(std::string("strat shot 9 ") + moved + " --dump --input " + script + form, &after), 0)
            << after;
        EXPECT_TRUE(Slurp(start) != Slurp(graph)) << "the graph replaces the goods grid";
        EXPECT_TRUE(Slurp(graph) != Slurp(moved));
        const std::string jobs = Field(after, "jobs");
        ASSERT_NE(jobs, "") << after;
        EXPECT_EQ(jobs.substr(0, 2), "0\t") << "the first job emptied: " << jobs;
        EXPECT_NE(Field(before, "jobs"), jobs);
    }
}

// The day run (F1) brings news to the log; the list shows them.
TEST_F(TownTablesShot, TheNewsListFillsOverTheDayRun) {
    const std::string script = gDir->Path() + "/news.txt", start = gDir->Path() + "/start.png",
                      later = gDir->Path() + "/later.png";
    Spit(script, "1 shot " + start + "\n2 key F1 tap\n60 mouse 5 5\n");
    std::string out;
    ASSERT_EQ(RunTool("strat shot tnews " + later + " --input " + script, &out), 0) << out;
    EXPECT_TRUE(Slurp(start) != Slurp(later));
}

// csettle: a press on a header outlines it, a press on the grid's second
// clan lists that clan's locations; cstores: the stores of the clan's
// locations.
TEST_F(TownTablesShot, TheTablesDrawAndTheHeaderSorts) {
    for (const char* form : {"", " -v5"}) {
        SCOPED_TRACE(form);
        const std::string script = gDir->Path() + "/sort.txt", plain = gDir->Path() + "/plain.png",
                          sorted = gDir->Path() + "/sorted.png", stores = gDir->Path() + "/stores.png";
        // The info panel starts at (52, 80): column 7 spans 488-556 of it,
        // the grid's second cell 170-328 of its row 370-390.
        const std::string header = gDir->Path() + "/header.png";
        Spit(script, "1 shot " + plain + "\n2 mouse 574 135\n3 button left down\n4 button left up\n5 shot " + header +
                         "\n6 mouse 227 455\n7 button left down\n8 button left up\n9 mouse 5 5\n");
        std::string out;
        ASSERT_EQ(RunTool(std::string("strat shot csettle ") + sorted + " --input " + script + form, &out), 0) << out;
        EXPECT_TRUE(Slurp(plain) != Slurp(header));
        EXPECT_TRUE(Slurp(header) != Slurp(sorted));
        ASSERT_EQ(RunTool(std::string("strat shot cstores ") + stores + form, &out), 0) << out;
        EXPECT_EQ(PngSize(Slurp(stores)), (std::pair<uint32_t, uint32_t>{800, 600}));
    }
}

}  // namespace
