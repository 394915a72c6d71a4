// "glentool strat shot" of the trade screen sending a caravan with the
// script's clicks: an order on foot, a destination picked on the map, one
// coin from the treasury into the purse, and the send.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testsupport/test_env.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

class TradeShot : public BuiltDataTest {};

// The money column of --dump's location line.
double DumpedMoney(const std::string& out) {
    const size_t header = out.find("serial\tname\tclan");
    if (header == std::string::npos) return -1.0;
    const size_t row = out.find('\n', header) + 1;
    std::istringstream line(out.substr(row, out.find('\n', row) - row));
    std::vector<std::string> columns;
    for (std::string column; std::getline(line, column, '\t');) columns.push_back(column);
    return columns.size() > 7 ? std::stod(columns[7]) : -1.0;
}

TEST_F(TradeShot, TheScriptsClicksSendACaravanWithOneCoin) {
    // With the map closed the caravan panel starts at (55, 83): "on foot"
    // at panel (140, 400).  With the map open it starts at (55, 355): the
    // purse at (210, 60) and send at (290, 125).  The trade panel starts at
    // (514, 51), its treasury at (66, 145).  Kilmarnock lies at (164, 231)
    // on the map that opens over Skye.
    const std::string start =
        "2 mouse 195 483\n3 button left down\n4 button left up\n"
        "8 mouse 164 231\n10 button left down\n13 button left up\n"
        "15 mouse 580 196\n16 button left down\n17 button left up\n"
        "19 mouse 265 415\n20 button right down\n21 button right up\n";
    const std::string script = gDir->Path() + "/trade.txt", order = gDir->Path() + "/order.png",
                      sent = gDir->Path() + "/sent.png";
    std::string kept, out;
    Spit(script, start + "23 shot " + order + "\n24 mouse 345 480\n26 mouse 345 481\n");
    ASSERT_EQ(RunTool("strat shot 11 " + sent + " --dump --input " + script, &kept), 0) << kept;
    Spit(script, start + "23 shot " + order + "\n24 mouse 345 480\n25 button left down\n26 button left up\n");
    ASSERT_EQ(RunTool("strat shot 11 " + sent + " --dump --input " + script, &out), 0) << out;
    EXPECT_NE(out.find("at Skye"), std::string::npos) << out;
    EXPECT_EQ(DumpedMoney(out), DumpedMoney(kept) - 1.0) << kept << out;
    EXPECT_NE(Slurp(order), Slurp(sent));
    EXPECT_EQ(PngSize(Slurp(sent)), (std::pair<uint32_t, uint32_t>{800, 600}));
}

}  // namespace
