// The formations' scenes as the scene runner drives them: built with the
// command line's options, printed every ten ticks (the print gives the
// second order once the group has settled), each ends settled at the point
// asked for, facing the heading asked for, with its lines printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ai/agents/ai_formation.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "testsupport/test_env.h"

namespace {

// The formation the scene made: the agent of its first human.
CAIFormation* SceneFormation() {
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        CAIActor* a = ai_kernel.actors[i];
        if (a && a->object3D == 0 && a->agent) return static_cast<CAIFormation*>(a->agent);
    }
    return nullptr;
}

TEST(FormationScenes, EachFormsUpThenMarchesToThePointAskedForAndSettlesFacingTheHeadingAsked) {
    TempDataDir dir;
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                  fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
    struct Case {
        const char* scene;
        const char* className;
    };
    const Case cases[] = {{"lineup", "CAILineUp"}, {"wedge", "CAIWedgie"}, {"ring", "CAISurround"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const AIScene* scene = aiScene_Find(c.scene);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->print, nullptr);
        ASSERT_NE(scene->mark, nullptr);
        AIBattleConfig config;
        config.shippedTuning = true;
        CAIBattleHarness h(config);
        AISceneOptions o;
        o.members = 12;
        o.leader = true;
        o.hasTo = true;
        o.to[0] = 124.0f, o.to[1] = 134.0f;
        o.heading = 1024;
        scene->build(h, o);
        CAIFormation* f = SceneFormation();
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetClassName(), c.className);
        EXPECT_EQ(f->memberCount, 12u);
        EXPECT_TRUE(f->Member(0)->IsKindOf(CLeader::sClassEntry->id));

        FILE* out = tmpfile();
        ASSERT_NE(out, nullptr);
        bool ordered = false;
        for (int t = 0; t < 240 * 20 && !(ordered && f->state == FORMATION_SETTLED); ++t) {
            h.Tick();
            if (ai_kernel.tick % 10 == 0) scene->print(out);
            ordered = ordered || f->finalHeading == 1024;
        }
        // The runner prints the last tick too.
        scene->print(out);
        EXPECT_EQ(f->state, FORMATION_SETTLED);
        EXPECT_EQ(f->heading, 1024);
        EXPECT_LT(std::hypot(f->anchor[0] - 124.0f, f->anchor[1] - 134.0f), 2.0f);

        std::string text(size_t(ftell(out)), '\0');
        rewind(out);
        ASSERT_EQ(fread(text.data(), 1, text.size(), out), text.size());
        fclose(out);
        EXPECT_NE(text.find("order\t"), std::string::npos);
        EXPECT_NE(text.find(std::string("formation\t") + c.className + "\tstate=5"), std::string::npos);
        EXPECT_NE(text.find("slot\t0\tmember=0\tslot=0\t"), std::string::npos) << "the leader keeps slot 0";
    }
}

}  // namespace
