// "glentool strat diplo": one proposal between two clans of a new campaign,
// what it does to their relations and how the change spreads to the clans
// that know both.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

// Each test runs the command through RunTool and judges it by exit status and printed text. Where
// relations matter, Parse turns the rows into a Result, and the test compares the before and after
// values of one run. Expected values are worked out from the printed "before" figures, so most
// checks don't depend on the campaign's exact numbers.
class StratDiplo : public BuiltDataTest {};

// One clan's relation toward the proposer (P) and the receiver (R), before and after. The tests
// read -2 as not having met and -3 as the relation toward a destroyed clan.
struct Row {
    double toP, toPAfter, toR, toRAfter;
};

struct Result {
    int action = -1, answer = -1, n = 0;
    std::string actionHow, answerHow;
    double trust = 0, trustAfter = 0;
    int refusals = 0, refusalsAfter = 0;
    std::map<int, Row> clans;
};

// The "clan" heading switches from labelled lines to the table, after which each non-empty row
// needs five fields. An unknown label before it fails the parse. Only the heading and an action
// are required at the end; other absent lines leave their defaults.
bool Parse(const std::string& out, Result* r) {
    bool table = false;
    for (const std::vector<std::string>& f : ToolRows(out)) {
        if (f.empty()) continue;
        if (table) {
            if (f.size() != 5) return false;
            r->clans[std::stoi(f[0])] = {std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4])};
        } else if (f[0] == "action" && f.size() == 3) {
            r->action = std::stoi(f[1]);
            r->actionHow = f[2];
        } else if (f[0] == "answer" && f.size() == 3) {
            r->answer = std::stoi(f[1]);
            r->answerHow = f[2];
        } else if (f[0] == "n" && f.size() == 2) {
            r->n = std::stoi(f[1]);
        } else if (f[0] == "trust" && f.size() == 3) {
            r->trust = std::stod(f[1]);
            r->trustAfter = std::stod(f[2]);
        } else if (f[0] == "refusals" && f.size() == 3) {
            r->refusals = std::stoi(f[1]);
            r->refusalsAfter = std::stoi(f[2]);
        } else if (f[0] == "clan") {
            table = true;
        } else {
            return false;
        }
    }
    return table && r->action >= 0;
}

// ASSERT macros need a void function, so a failure here is recorded and the test goes on with
// whatever was parsed.
Result Diplo(const std::string& words) {
    std::string out;
    Result r;
    EXPECT_EQ(RunTool("strat diplo " + words, &out), 0) << out;
    EXPECT_TRUE(Parse(out, &r)) << out;
    return r;
}

// A value past the limit lands just inside it: 1.2 becomes 0.99, while exactly 1.0 stays.
double Clamped(double v) { return v < -1.0 ? -0.99 : v > 1.0 ? 0.99 : v; }

// Clans 11 and 31 of the default campaign have met (11 sees 31 at -0.4)
// and four third clans know both.
constexpr int kP = 11, kR = 31;
const std::string kPair = std::to_string(kP) + " " + std::to_string(kR);

TEST_F(StratDiplo, AcceptedPeaceSetsBothRelationsAndSpreadsToClansThatKnowBoth) {
    const int p = kP, r = kR;
    const Result res = Diplo(kPair + " 0 --answer 1");
    EXPECT_EQ(res.action, 0);
    EXPECT_EQ(res.actionHow, "given");
    EXPECT_EQ(res.answer, 1);
    EXPECT_EQ(res.answerHow, "given");
    const double change = 0.0 - res.clans.at(p).toR;
    // With no change the spread below would be zero and prove nothing.
    ASSERT_NE(change, 0.0);
    EXPECT_DOUBLE_EQ(res.clans.at(p).toRAfter, 0.0);
    EXPECT_DOUBLE_EQ(res.clans.at(r).toPAfter, 0.0);
    int moved = 0;
    for (const auto& [k, row] : res.clans) {
        if (k == p || k == r) continue;
        if (row.toP == -2.0 || row.toR == -2.0) {
            EXPECT_EQ(row.toPAfter, row.toP) << "clan " << k << " has not met both";
            EXPECT_EQ(row.toRAfter, row.toR) << "clan " << k << " has not met both";
            continue;
        }
        // The gap between the two relations widens whichever way the change went. With toP 0.5,
        // toR -0.3 and change 0.4, d is 0.16, giving 0.66 and -0.46. Equal relations give d = 0,
        // so the sign chosen for them doesn't matter.
        const double d = std::fabs((row.toP - row.toR) * change * 0.5);
        const double sign = row.toP > row.toR ? 1.0 : -1.0;
        EXPECT_NEAR(row.toPAfter, Clamped(row.toP + sign * d), 2e-6) << "clan " << k;
        EXPECT_NEAR(row.toRAfter, Clamped(row.toR - sign * d), 2e-6) << "clan " << k;
        if (row.toPAfter != row.toP) ++moved;
    }
    // Keeps the loop from passing when no third clan moved.
    EXPECT_GE(moved, 2);
    EXPECT_EQ(res.refusalsAfter, res.refusals);
}

TEST_F(StratDiplo, AnAcceptedSurrenderDestroysTheClanAndSpreadsNothing) {
    const int p = kP, r = kR;
    const Result res = Diplo(kPair + " 2 --answer 1");
    for (const auto& [k, row] : res.clans) {
        if (k == r) continue;
        // The proposer's own row is checked here too; only the destroyed clan's is skipped.
        EXPECT_EQ(row.toRAfter, -3.0) << "clan " << k << " toward the destroyed clan";
        if (k != p) {
            EXPECT_EQ(row.toPAfter, row.toP) << "clan " << k << " toward the victor";
        }
    }
}

TEST_F(StratDiplo, WithoutAnActionTheClanChoosesAndTheOtherDecidesTheSameEachRun) {
    std::string first, second;
    ASSERT_EQ(RunTool("strat diplo " + kPair, &first), 0) << first;
    ASSERT_EQ(RunTool("strat diplo " + kPair, &second), 0) << second;
    EXPECT_EQ(first, second);
    Result res;
    ASSERT_TRUE(Parse(first, &res)) << first;
    EXPECT_EQ(res.actionHow, "chosen");
    EXPECT_EQ(res.answerHow, "decided");
    EXPECT_GE(res.action, 0);
    EXPECT_LE(res.action, 14);
    EXPECT_NE(res.action, 13);
    EXPECT_TRUE(res.answer == 0 || res.answer == 1);
    EXPECT_EQ(res.clans.size(), 61u);
    // Only a refusal counts: answer 0 takes 2 to 3, answer 1 leaves 2.
    EXPECT_EQ(res.refusalsAfter, res.refusals + (res.answer ? 0 : 1));

    // The amount given stands, whatever the answer would have set.
    const Result given = Diplo(kPair + " 11 --answer 1 --n 30");
    EXPECT_EQ(given.n, 30);
    EXPECT_EQ(given.answerHow, "given");
}

TEST_F(StratDiplo, BadWordsGetTheUsage) {
    // Each entry breaks one thing, such as a missing clan, the same clan twice, a number out of
    // range, an option without its value or a surplus word.
    for (const char* words : {"strat diplo", "strat diplo 3", "strat diplo 3 3", "strat diplo 0 4", "strat diplo 3 62",
                              "strat diplo 3 4 16", "strat diplo 3 4 --answer 2", "strat diplo 3 4 --n",
                              "strat diplo 3 4 5 6", "strat diplo 3 4 --frogs 1"}) {
        std::string out;
        EXPECT_EQ(RunTool(words, &out), 2) << words;
        EXPECT_NE(out.find("strat diplo"), std::string::npos) << out;
    }
}

}  // namespace
