// "glentool strat clans --days N": each clan's record after N days of clan
// turns, the invariants of the clans holding every day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class StratClans : public BuiltDataTest {};

constexpr int kColumns = 15;

// The clan rows (first cell a clan number) and the live count.
struct Table {
    std::vector<std::vector<std::string>> clans;
    int live = -1;
};
Table Read(const std::string& out) {
    Table t;
    for (const std::vector<std::string>& row : ToolRows(out)) {
        if (row.empty()) continue;
        if (row[0] == "live" && row.size() == 2) t.live = std::stoi(row[1]);
        else if (row[0] != "clan" && row.size() == size_t(kColumns)) t.clans.push_back(row);
    }
    return t;
}

TEST_F(StratClans, EveryCampaignClanIsListedAliveWithItsReviewAndThreatOrder) {
    struct Case {
        const char* arguments;
        int first, last;
    };
    for (const Case& c : {Case{"strat clans --days 35", 1, 61}, Case{"strat clans --days 35 --campaign 2", 62, 68}}) {
        SCOPED_TRACE(c.arguments);
        std::string out;
        ASSERT_EQ(RunTool(c.arguments, &out), 0) << out;
        const Table t = Read(out);
        ASSERT_EQ(t.clans.size(), size_t(c.last - c.first + 1)) << out;
        EXPECT_EQ(t.live, 68);
        int reviewed = 0;
        for (size_t i = 0; i < t.clans.size(); ++i) {
            const std::vector<std::string>& row = t.clans[i];
            const int clan = std::stoi(row[0]);
            EXPECT_EQ(clan, c.first + int(i));
            EXPECT_EQ(row[1], "1");                 // active
            EXPECT_EQ(row[7], "1");                 // review period
            // threat entries are "clan:strength"; a reviewed clan's first is
            // never itself.
            const std::string top = row[8];
            const int topClan = std::stoi(top.substr(0, top.find(':')));
            if (topClan != 0) {
                ++reviewed;
                EXPECT_NE(topClan, clan);
            }
        }
        EXPECT_GT(reviewed, 0) << out;
    }
}

TEST_F(StratClans, BadOptionsAreRefusedWithTheUsage) {
    for (const char* arguments : {"strat clans --days", "strat clans --campaign 3", "strat clans --weeks 2"}) {
        std::string out;
        EXPECT_EQ(RunTool(arguments, &out), 2) << arguments;
        EXPECT_NE(out.find("usage"), std::string::npos) << arguments;
    }
}

}  // namespace
