// Animation sets from text sources, on a two-bone set (bone 1 under bone
// 0): the exchanged axes and units, the travel and heading, the mirrored
// spear files, the child bones' frames, the blends, and the binaries the
// path writes loading as shipped ones do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/anim_set.h"
#include "engine3d/anim_text.h"
#include "engine3d/tests/anim_set_fixture.h"
#include "kernel/dad.h"

namespace {

const uint32_t kChild[2] = {1, 0};
const uint32_t kSlots[2] = {0, 1};
constexpr int kExchange[4] = {0, 2, 1, 3};

// A matrix line as the sources hold it (second and third axes exchanged).
std::string Line(const Matrix4& m) {
    std::string s = "Matrix:";
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s += " " + std::to_string(m.m[kExchange[i]][kExchange[j]]);
    return s + "\n";
}

struct Anim {
    std::string file;
    int flags, heading, blendFrom, follower;
    std::vector<Matrix4> matrices;  // frame-major, two a frame
    float frames;
};

class AnimTextTest : public ::testing::Test {
public:
    AnimTextTest() { math3d_BuildSinTable(); }
    void Write(const std::string& folder, const std::vector<Matrix4>& pivots, const std::vector<Anim>& anims) {
        mkdir(folder.c_str(), 0755);
        std::ofstream(folder + "/pivots.txt") << Line(pivots[0]) << Line(pivots[1]);
        std::ofstream inf(folder + "/anim.inf");
        for (size_t i = 0; i < anims.size(); ++i) {
            const Anim& a = anims[i];
            inf << i << " anim" << i << " " << a.file << " " << a.flags << " " << a.heading << " " << a.blendFrom
                << " " << a.follower << "\n";
            std::ofstream mcm(folder + "/" + a.file);
            mcm << a.frames << "\n";
            for (const Matrix4& m : a.matrices) mcm << Line(m);
        }
        inf << "-1\n";
    }
    AnimTextSet Build(const std::string& folder, const char* name = "Walk", int flag = 1) {
        AnimTextSet set;
        std::string error;
        EXPECT_TRUE(animText_Build(folder, name, flag, kChild, kSlots, 2, &set, &error)) << error;
        return set;
    }
    static Matrix4 Frame(const AnimTextSet& set, uint32_t record, uint32_t frame, uint32_t slot) {
        const uint8_t* p = set.animDat.data() + 16 * record;
        const uint32_t first = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return set.matrices[first + frame * 2 + slot];
    }
    static float Field(const AnimTextSet& set, uint32_t record, int offset) {
        float v;
        memcpy(&v, set.animDat.data() + 16 * record + offset, sizeof v);
        return v;
    }
    // A still pose with the root at (x, y, z) and bone 1 beside it.
    static std::vector<Matrix4> Pose(const std::vector<Vector3>& roots) {
        std::vector<Matrix4> m;
        for (const Vector3& r : roots) {
            m.push_back(AnimTranslation(r.x, r.y, r.z));
            m.push_back(AnimTranslation(r.x + 1, r.y, r.z));
        }
        return m;
    }
    static Anim Still(const std::string& file) { return {file, 0, 0, 0, 0, Pose({{0, 0, 0}}), 1}; }

    TempDataDir dir;
    std::vector<Matrix4> rest = {AnimTranslation(0, 0, 0), AnimTranslation(100, 0, 0)};
};

}  // namespace

TEST_F(AnimTextTest, RestFramesAreExchangedScaledAndTheChildInverted) {
    // The file reads 1 .. 16.
    Matrix4 numbered;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) numbered.m[kExchange[i]][kExchange[j]] = float(4 * i + j + 1);
    for (const char* name : {"Walk", "Horse"}) {
        SCOPED_TRACE(name);
        Write("src", {numbered, AnimTranslation(100, 0, 50)}, {Still("a.mcm")});
        const AnimTextSet set = Build("src", name);
        const float unit = std::string(name) == "Horse" ? 40.0f : 0.00289f * 4.0f;
        const Matrix4& root = set.rest[0];
        // File value n lands in m[exchanged row][exchanged column].
        EXPECT_EQ(root.m[0][0], 1.0f);
        EXPECT_EQ(root.m[0][2], 2.0f);
        EXPECT_EQ(root.m[0][1], 3.0f);
        EXPECT_EQ(root.m[2][0], 5.0f);
        EXPECT_EQ(root.m[1][2], 10.0f);
        EXPECT_FLOAT_EQ(root.m[3][0], 13.0f * unit);
        EXPECT_FLOAT_EQ(root.m[3][2], 14.0f * unit);
        EXPECT_FLOAT_EQ(root.m[3][1], 15.0f * unit);
        EXPECT_EQ(root.m[3][3], 16.0f);
        // The child's rest frame is inverted: a pure translation negated.
        EXPECT_FLOAT_EQ(set.rest[1].m[3][0], -100.0f * unit);
        EXPECT_FLOAT_EQ(set.rest[1].m[3][2], -50.0f * unit);
    }
}

TEST_F(AnimTextTest, TravelHeadingAndTravelRemoval) {
    // Four frames; the root walks along the file's axes.
    const auto walk = [](float dx, float dz) {
        std::vector<Vector3> roots;
        for (int f = 0; f < 4; ++f) roots.push_back({dx * float(f), 0.5f, dz * float(f)});
        return Pose(roots);
    };
    struct Case {
        const char* what;
        float dx, dz;
        int flags;
        int32_t heading;  // what -1 becomes
    };
    const Case cases[] = {
        {"forward", 0, 1, 0, 0},
        {"backward: half a turn", 0, -1, 0, 2048},
        {"diagonal: an eighth of a turn back", 1, 1, 0, 3584},
        {"backward with the travel removed", 0, -1, 2, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("src", rest, {Still("still.mcm"), {"walk.mcm", c.flags, -1, 0, 0, walk(c.dx, c.dz), 4}});
        const AnimTextSet set = Build("src");
        const float dx = 3 * c.dx * 4, dz = 3 * c.dz * 4;
        EXPECT_FLOAT_EQ(Field(set, 1, 4), 4.0f);
        EXPECT_FLOAT_EQ(Field(set, 1, 8), std::sqrt(dx * dx + dz * dz));
        const float cs = math3d_Cos(c.heading), sn = math3d_Sin(c.heading);
        for (uint32_t f = 0; f < 4; ++f) {
            const Matrix4 root = Frame(set, 1, f, 0);
            // Relative to frame 0, less the travel when asked, turned by the heading.
            const float share = (c.flags & 2) ? float(f) / 3.0f : 0.0f;
            const float x = c.dx * 4 * float(f) - share * dx, z = c.dz * 4 * float(f) - share * dz;
            EXPECT_NEAR(root.m[3][0], x * cs + z * sn, 1e-4f) << "frame " << f;
            EXPECT_NEAR(root.m[3][2], -x * sn + z * cs, 1e-4f) << "frame " << f;
            EXPECT_FLOAT_EQ(root.m[3][1], 0.5f * 4);
        }
    }
}

TEST_F(AnimTextTest, SpearFilesAreMirroredAndChildrenTakeTheirRestPlace) {
    Matrix4 turned = AnimTranslation(2, 3, 5);
    turned.m[2][0] = 0.25f;  // something in the third axis row
    std::vector<Matrix4> pose = {turned, AnimTranslation(7, 0, 0)};
    Write("src", rest,
          {{"turnl.mcm", 0, 0, 0, 0, pose, 1}, {"turnl(spear).mcm", 0, 0, 0, 0, pose, 1}});
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        const AnimTextSet set = Build("src", "Walk", flag);
        // Record 0 is number 0: the root stays as read (x 4).
        const Matrix4 plain = Frame(set, 0, 0, 0);
        EXPECT_FLOAT_EQ(plain.m[3][2], 20.0f);
        EXPECT_FLOAT_EQ(plain.m[2][0], 0.25f);
        // Record 1 is number 1 and heading 0: its root moves to frame 0's place, 0.
        const Matrix4 mirrored = Frame(set, 1, 0, 0);
        EXPECT_FLOAT_EQ(mirrored.m[2][0], -0.25f);
        EXPECT_FLOAT_EQ(mirrored.m[2][2], -1.0f);
        EXPECT_FLOAT_EQ(mirrored.m[3][1], 12.0f);
        // The child, in its parent's frame, sits where its rest frame puts
        // it (on frame 0 both flags agree): 100 x 0.00289 x 4 along x.
        EXPECT_NEAR(Frame(set, 0, 0, 1).m[3][0], 100.0f * 0.00289f * 4.0f, 1e-5f);
    }
}

TEST_F(AnimTextTest, BlendLengthsByFlagsAndALoopBlendsTowardItsOwnEnd) {
    struct Case {
        int flags;
        int length;
    };
    std::vector<Vector3> climb;
    for (int f = 0; f < 40; ++f) climb.push_back({0, float(f), 0});
    for (const Case c : {Case{0, 15}, Case{4, 20}, Case{8, 7}, Case{12, 3}}) {
        SCOPED_TRACE(c.flags);
        // Animation 1 loops: it blends from and goes on to itself.
        Write("src", rest, {Still("still.mcm"), {"loop.mcm", c.flags, 0, 1, 1, Pose(climb), 40}});
        const AnimTextSet set = Build("src");
        const float last = 39 * 4;
        for (int k = 0; k < 40; ++k) {
            const float y = float(k) * 4;
            const float want = k < c.length ? y + (last - y) * float(c.length - k) / float(c.length) : y;
            EXPECT_NEAR(Frame(set, 1, uint32_t(k), 0).m[3][1], want, 1e-3f) << "frame " << k;
        }
    }
}

TEST_F(AnimTextTest, BlendsIntoTheAnimationBeforeAndTheOneAfter) {
    std::vector<Vector3> flat(8, Vector3{0, 0, 0});
    std::vector<Vector3> high(8, Vector3{0, 10, 0});
    // Animation 1 (8 frames, flags 8: blends over min(8 x 0.25, 7) = 2 frames)
    // comes from and goes on to animation 2.
    Write("src", rest,
          {Still("still.mcm"), {"mid.mcm", 8, 0, 2, 2, Pose(flat), 8}, {"high.mcm", 0, 0, 0, 0, Pose(high), 8}});
    const AnimTextSet set = Build("src");
    // Frame 1 toward animation 2's last frame by 1/2, frame 7 toward its first by 1/2.
    EXPECT_FLOAT_EQ(Frame(set, 1, 0, 0).m[3][1], 0.0f);
    EXPECT_FLOAT_EQ(Frame(set, 1, 1, 0).m[3][1], 20.0f);
    EXPECT_FLOAT_EQ(Frame(set, 1, 4, 0).m[3][1], 0.0f);
    EXPECT_FLOAT_EQ(Frame(set, 1, 7, 0).m[3][1], 20.0f);
    // The follower is stored 1-based.
    uint32_t next;
    memcpy(&next, set.animDat.data() + 16 + 12, 4);
    EXPECT_EQ(next, 3u);
}

TEST_F(AnimTextTest, SourcesThatAreRefused) {
    struct Case {
        const char* what;
        const char* inf;
        const char* mcm;
        const char* text;
    };
    const Case cases[] = {
        {"a matrix file outside the folder", "0 a ../x.mcm 0 0 0 0 -1", nullptr, "not a plain file name"},
        {"a name too long",
         "0 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa a.mcm 0 0 0 0 -1", nullptr,
         "1 to 63 characters"},
        {"a follower past the set", "0 a a.mcm 0 0 0 4 -1", "1 Matrix: 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
                                                             "Matrix: 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n",
         "past the set"},
        {"a short matrix file", "0 a a.mcm 0 0 0 0 -1", "2 Matrix: 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n",
         "2 frames of 2 bones"},
        {"a frame count of 0", "0 a a.mcm 0 0 0 0 -1", "0\n", "not a number above 0"},
        {"a frame count not a number", "0 a a.mcm 0 0 0 0 -1", "nan\n", "not a number above 0"},
        {"a missing matrix file", "0 a b.mcm 0 0 0 0 -1", "1\n", "b.mcm: missing"},
        {"an entry cut short", "0 a a.mcm 0 0", "1\n", "expected NAME FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("src", rest, {});
        std::ofstream("src/anim.inf") << c.inf;
        if (c.mcm) std::ofstream("src/a.mcm") << c.mcm;
        AnimTextSet set;
        std::string error;
        EXPECT_FALSE(animText_Build("src", "Walk", 1, kChild, kSlots, 2, &set, &error));
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        remove("src/a.mcm");
    }
}

// The loader builds a set from the sources mirrored below the working
// folder, writes its binaries there, and those binaries shipped in another
// folder load to the same set.
TEST_F(AnimSetTest, TextSourcesBuildASetWhoseBinariesLoadTheSame) {
    AnimSetBytes bones = AnimMakeSet(2, {}, 0, {1, 0}, {0, 1});
    AddFile("Walk\\hierarchy.bin", bones.hierarchy);
    AddFile("Walk\\map_btod.bin", bones.map);
    AddBody("models\\first", "Walk", 12);
    // The archive names its folders in lower case; so does the mirror.
    mkdir(dir.HostPath("walk").c_str(), 0755);
    std::vector<Matrix4> pose;
    for (int f = 0; f < 6; ++f) {
        pose.push_back(AnimTranslation(0, 1, float(f)));
        pose.push_back(AnimTranslation(1, 1, float(f)));
    }
    {
        std::ofstream(dir.HostPath("walk/pivots.txt")) << Line(AnimTranslation(0, 0, 0)) << Line(AnimTranslation(9, 0, 0));
        std::ofstream(dir.HostPath("walk/anim.inf")) << "0 stand s.mcm 0 0 0 0\n1 walk w.mcm 2 -1 0 1\n-1\n";
        std::ofstream s(dir.HostPath("walk/s.mcm"));
        s << "1\n" << Line(pose[0]) << Line(pose[1]);
        std::ofstream w(dir.HostPath("walk/w.mcm"));
        w << "6\n";
        for (const Matrix4& m : pose) w << Line(m);
    }
    OpenWithPools();
    ASSERT_NE(Load("models\\first"), nullptr);
    ASSERT_EQ(anim_LoadedSetCount(), 1);
    const AnimLoadedSet built = *anim_LoadedSetAt(0);
    EXPECT_EQ(built.recordCount, 2u);
    EXPECT_EQ(built.records[1].next, &built.records[1]);
    EXPECT_FLOAT_EQ(built.records[1].travel, 20.0f);
    // What the pools held, kept past them.
    const std::vector<AnimRecord> builtRecords(built.records, built.records + built.recordCount);
    const std::vector<Matrix4> builtMatrices(built.firstMatrix, built.firstMatrix + built.matrixCount);

    // The written binaries, shipped in a second folder.
    const auto host = [&](const char* name) {
        const std::string text = dir.ReadFile((std::string("walk\\") + name).c_str());
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    AnimSetBytes shipped{host("AnimDat.bin"), host("AnimMat.bin"), host("pivots.bin"), bones.hierarchy, bones.map};
    EXPECT_EQ(shipped.animMat.size(), 7u * 2 * 64);
    anim_FreePool();
    model_FreeLists();
    model_FreeTexturePools();
    dad_CloseArchive();
    opened = false;
    AddSet("Shipped", shipped);
    AddBody("models\\second", "Shipped", 12);
    OpenWithPools();
    ASSERT_NE(Load("models\\second"), nullptr);
    const AnimLoadedSet* loaded = anim_LoadedSetAt(0);
    ASSERT_EQ(loaded->recordCount, built.recordCount);
    for (uint32_t r = 0; r < loaded->recordCount; ++r) {
        const AnimRecord& was = builtRecords[r];
        EXPECT_EQ(loaded->records[r].frameCount, was.frameCount);
        EXPECT_EQ(loaded->records[r].travel, was.travel);
        EXPECT_EQ(loaded->records[r].firstMatrix - loaded->firstMatrix, was.firstMatrix - built.firstMatrix);
        const auto index = [](const AnimRecord* next, const AnimRecord* first) {
            return next ? next - first : -1;
        };
        EXPECT_EQ(index(loaded->records[r].next, loaded->records), index(was.next, built.records));
    }
    ASSERT_EQ(loaded->matrixCount, built.matrixCount);
    EXPECT_EQ(memcmp(loaded->firstMatrix, builtMatrices.data(), builtMatrices.size() * sizeof(Matrix4)), 0);
    EXPECT_EQ(loaded->boneCount, 2u);
}
