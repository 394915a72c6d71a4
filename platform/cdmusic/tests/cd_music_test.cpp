// The silent CD music player: it plays nothing and keeps what it was asked.
#include <gtest/gtest.h>

#include "platform/cdmusic/cd_music.h"

TEST(CdMusic, RecordsTheIndicesAskedForAndPlaysNothing) {
    Tsndcd cd;
    EXPECT_EQ(cd.PlayMusic(0), 0);
    EXPECT_EQ(cd.PlayMusic(1), 0);
    EXPECT_EQ(cd.PlayMusic(-1), 0);  // the battle's "no music" index passes through
    cd.Idle();
    cd.Idle();
    const Tsndcd::Record& r = cd.Calls();
    EXPECT_EQ(r.playCalls, 3);
    EXPECT_EQ(r.idleCalls, 2);
    EXPECT_EQ(r.lastMusic, -1);
    ASSERT_EQ(r.keptCount, 3u);
    EXPECT_EQ(r.kept[0], 0);
    EXPECT_EQ(r.kept[1], 1);
    EXPECT_EQ(r.kept[2], -1);
    cd.ResetCalls();
    EXPECT_EQ(cd.Calls().playCalls, 0);
    EXPECT_EQ(cd.Calls().keptCount, 0u);
}

TEST(CdMusic, ALongRunKeepsCountingButStopsKeeping) {
    Tsndcd cd;
    for (int i = 0; i < 1000; ++i) cd.PlayMusic(i % 13);
    EXPECT_EQ(cd.Calls().playCalls, 1000);
    EXPECT_EQ(cd.Calls().keptCount, Tsndcd::kKeptIndices);
    EXPECT_EQ(cd.Calls().kept[Tsndcd::kKeptIndices - 1], int((Tsndcd::kKeptIndices - 1) % 13));
    EXPECT_EQ(cd.Calls().lastMusic, 999 % 13);
}
