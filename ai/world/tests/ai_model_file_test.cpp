// Tests of the AI model data file: the writer's bytes read back alike, and
// every kind of damaged file refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "ai/world/ai_model_data.h"
#include "ai/world/ai_model_regen.h"
#include "ai/world/tests/model_test_util.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

// Encodes the AI data of a small hut to bytes, decodes it back, and feeds damaged copies to the
// decoder to see each one refused for the expected reason. Hut() regenerates the same model for
// each caller, and PutU32 patches single fields of its encoded form. The tests of names and files
// work by bare name inside a TempDataDir, which has to exist before a file is saved or loaded.
AIModelData Hut() {
    AIModelData d;
    aiModel_Regenerate(HutNodes().Nodes(), &d);
    return d;
}

// Writes the low byte first, so 0x10000000 is stored as 00 00 00 10. It overwrites in place and
// never grows the vector, so at + 4 must not pass its end.
void PutU32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(AiModelFile, RoundTripKeepsEveryFieldAndTheLayout) {
    const AIModelData d = Hut();
    std::vector<uint8_t> bytes;
    aiModelFile_Encode(d, &bytes);
    // A fixed header of 148 bytes, then 32 for each vertex and 124 for each tile: the hut's 4
    // vertices and 2 tiles make 148 + 128 + 248 = 524.
    ASSERT_EQ(bytes.size(), 148u + 32u * d.outline.size() + 124u * d.tiles.size());
    EXPECT_EQ(bytes[0], d.outline.size());
    EXPECT_EQ(bytes[4], d.tiles.size());
    EXPECT_EQ(bytes[8], 1u);  // the door count
    AIModelData back;
    char reason[128];
    ASSERT_TRUE(aiModelFile_Decode(bytes.data(), bytes.size(), 4096, 4096, &back, reason, sizeof reason)) << reason;
    EXPECT_EQ(memcmp(back.outline.data(), d.outline.data(), d.outline.size() * sizeof(OutlineVertex)), 0);
    ASSERT_EQ(back.tiles.size(), d.tiles.size());
    // Links are held as tile indices, with -1 for an edge that joins nothing. Edge 2 of tile 0
    // meets edge 3 of tile 1.
    EXPECT_EQ(back.tiles[0].links[2], 1);
    EXPECT_EQ(back.tiles[1].links[3], 0);
    EXPECT_EQ(back.tiles[0].links[0], -1);
    EXPECT_EQ(memcmp(back.doorPoints, d.doorPoints, sizeof d.doorPoints), 0);
    EXPECT_EQ(back.height, d.height);
    // Encoding the decoded copy also catches a field that the checks above do not compare but the
    // decoder lost.
    std::vector<uint8_t> again;
    aiModelFile_Encode(back, &again);
    EXPECT_EQ(again, bytes);
}

TEST(AiModelFile, DamagedFilesAreRefusedWithTheirReason) {
    std::vector<uint8_t> good;
    aiModelFile_Encode(Hut(), &good);
    // Byte 276, past the header and the hut's four vertices.
    const size_t firstTile = 148 + 32 * 4;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t vertexRoom, tileRoom;
        const char* reason;
    };
    // Changes a fresh copy of the good file, so that each case carries a single kind of damage.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(&b);
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    memcpy(&nanBits, &nan, 4);
    // The count 0x10000000 times 32 bytes is 2^33, which wraps to 0 in 32 bits. Its expected
    // reason names the vertices, not the size, so the count has to be refused before the size is
    // compared. Link 2 is the first index past the hut's two tiles, and -2 the first below the "no
    // link" value.
    const Case cases[] = {
        {"empty", {}, 4096, 4096, "shorter than its header"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), 4096, 4096, "size does not match"},
        {"one byte more", with([](auto* b) { b->push_back(0); }), 4096, 4096, "size does not match"},
        {"counts past the pools", with([](auto* b) { PutU32(b, 0, 0x10000000u); }), 4096, 4096, "outline vertices"},
        {"tiles past the room left", good, 4096, 1, "floor tiles"},
        {"five doors", with([](auto* b) { PutU32(b, 8, 5); }), 4096, 4096, "door count"},
        {"more doors than tiles", with([](auto* b) { PutU32(b, 8, 3); }), 4096, 4096, "door count"},
        {"link past the tiles", with([&](auto* b) { PutU32(b, firstTile + 4, 2); }), 4096, 4096, "link"},
        {"link below -1", with([&](auto* b) { PutU32(b, firstTile + 4, uint32_t(-2)); }), 4096, 4096, "link"},
        {"a NaN in a vertex", with([&](auto* b) { PutU32(b, 148, nanBits); }), 4096, 4096, "finite"},
        {"a NaN in the header", with([&](auto* b) { PutU32(b, 108, nanBits); }), 4096, 4096, "finite"},
    };
    for (const Case& c : cases) {
        AIModelData out;
        char reason[128] = "";
        EXPECT_FALSE(aiModelFile_Decode(c.bytes.data(), c.bytes.size(), c.vertexRoom, c.tileRoom, &out, reason, sizeof reason))
            << c.what;
        EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

TEST(AiModelFile, NamesThatCannotNameADataFileAreRefused) {
    const std::string tooLong(201, 'a');
    // Separators, a drive colon and a trailing ".." are refused, as are an empty name and one of
    // 201 letters. A space inside the name is allowed.
    for (const char* bad : {"", "a\\b", "a/b", "c:x", "..", "up..", tooLong.c_str()})
        EXPECT_FALSE(aiModelFile_NameIsSafe(bad)) << bad;
    EXPECT_TRUE(aiModelFile_NameIsSafe("Battering Ram"));
    TempDataDir dir;
    char path[300];
    EXPECT_FATAL(aiModelFile_Path("../x", path, sizeof path), "cannot name a data file");
}

TEST(AiModelFile, SaveWritesThroughATemporaryNameAndLoadNamesTheFileOnError) {
    TempDataDir dir;
    ASSERT_TRUE(aiModelFile_Save("Hut", Hut()));
    EXPECT_TRUE(aiModelFile_Exists("Hut"));
    EXPECT_FALSE(aiModelFile_Exists("Hut.bin"));
    AIModelData back;
    aiModelFile_Load("Hut", 4096, 4096, &back);
    EXPECT_EQ(back.tiles.size(), 2u);
    // The zero bytes give counts of zero, for which the file should be just the 148 bytes of
    // header. At 150 it is two bytes too long.
    dir.WriteFile("CorvelAI\\Data\\Broken.bin", std::string(150, '\0'));
    EXPECT_FATAL(aiModelFile_Load("Broken", 4096, 4096, &back), "CorvelAI\\Data\\Broken.bin\" : its size does not match");
}

TEST(AiModelFile, AFailedWriteIsAWarningAndLeavesNoFile) {
    TempDataDir dir;
    // Without its directory the file cannot be created, which forces the write to fail.
    std::filesystem::remove_all(dir.HostPath("CorvelAI\\Data"));
    EXPECT_FALSE(aiModelFile_Save("Hut", Hut()));
    EXPECT_FALSE(aiModelFile_Exists("Hut"));
}

}  // namespace
