// The raw form: MODEL.INF, 12-byte objects with 20-byte parts, 52-byte
// faces, and texture names from USED.ASC; and damaged model folders, each a
// clean fatal error naming the file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine3d/model.h"
#include "engine3d/model_files.h"
#include "engine3d/model_mesh.h"
#include "engine3d/tests/model_fixture.h"
#include "kernel/dad.h"

namespace {

// Copies the characters without a terminating zero, so a text file in the test holds exactly the
// bytes written here.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// One object of one part holding a triangle and a quad over five vertices.
void AddRawModel(ModelTest* test, const std::string& folder, const std::string& inf,
                 const std::string& used = "Texture list: bark.3df\r\nNext: leaf.3df\r\n") {
    test->AddFile(folder + "\\MODEL.INF", Bytes(inf));
    std::vector<uint8_t> objects;
    // The header is two 4-byte words and two 2-byte ones, 12 bytes. The part is two 2-byte words
    // and four 4-byte ones, 20 bytes, and its 5 matches the five points written below.
    modelFile_PutU32(&objects, 0x8001);  // last object, raw bit 0
    modelFile_PutU32(&objects, 0);
    modelFile_PutU16(&objects, 9);
    modelFile_PutU16(&objects, 0);
    modelFile_PutU16(&objects, 0x8001);  // last part, bit 0
    modelFile_PutU16(&objects, 5);
    for (int i = 0; i < 4; ++i) modelFile_PutU32(&objects, 0);
    test->AddFile(folder + "\\0\\OBJECTS.BIN", objects);
    std::vector<uint8_t> faces(2 * kRawFaceFile, 0);
    uint8_t* t = faces.data();
    t[0] = 0;  // three corners
    modelFile_PutU32(&faces, 0);
    faces.resize(2 * kRawFaceFile);
    // Indexes the vector anew on each call, so it keeps working after the resize above may have
    // moved the storage. memcpy lets a word be written at any offset.
    const auto put = [&](size_t at, uint32_t v) { memcpy(&faces[at], &v, 4); };
    put(8, 0);
    put(12, 0), put(16, 1), put(20, 2), put(24, 4);  // the fourth word is not a corner here
    // All bits set at offset 44 stands for no part: the loaded triangle must have kFaceNoPart and
    // a null part. The quad below has 0 there.
    put(44, 0xFFFFFFFFu);
    // Taken only after the last resize, because growing the vector can move its bytes and leave an
    // older pointer dangling.
    uint8_t* q = faces.data() + kRawFaceFile;
    q[0] = 3;      // four corners
    q[1] = 0x81;   // smooth, last face
    put(kRawFaceFile + 8, 1);
    put(kRawFaceFile + 12, 1), put(kRawFaceFile + 16, 3), put(kRawFaceFile + 20, 4), put(kRawFaceFile + 24, 2);
    put(kRawFaceFile + 44, 0);
    test->AddFile(folder + "\\0\\FACES.BIN", faces);
    std::vector<uint8_t> points;
    const float xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}, {2, 2, 0}};
    // Each point takes 16 bytes, x, y, z and a fourth float of 0. The loaded vertex must still
    // have w 1, so the loader cannot be passing the stored fourth value through.
    for (const auto& p : xyz) {
        for (float f : p) modelFile_PutF32(&points, f);
        modelFile_PutF32(&points, 0);
    }
    test->AddFile(folder + "\\0\\POINTS.BIN", points);
    std::vector<uint8_t> tex;
    // One 36-byte record for each face's mapping: a 4-byte number, 0 or 1, and then eight floats.
    for (uint32_t m = 0; m < 2; ++m) {
        modelFile_PutU32(&tex, m);
        for (float f : {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f}) modelFile_PutF32(&tex, f);
    }
    test->AddFile(folder + "\\0\\TEX.BIN", tex);
    test->AddFile(folder + "\\0\\USED.ASC", Bytes(used));
    test->AddTexture(folder + "\\0\\000.3df");
    test->AddTexture(folder + "\\0\\001.3df");
}

}  // namespace

TEST_F(ModelTest, RawModelsAreConvertedScaledAndNamed) {
    // The four folders differ only in MODEL.INF, so differences in scale and animation name come
    // from its fields. Anim=N must give an empty name and Anim=L One_handed, while a quoted text
    // is taken as the name itself.
    AddRawModel(this, "raw\\plain", "Kind=E\r\nLevels=1\r\nSecond=2\r\nAnim=N\r\n");
    AddRawModel(this, "raw\\horse", "Kind=C\r\nLevels=1\r\nSecond=0\r\nAnim=\"Horse\"\r\n");
    AddRawModel(this, "raw\\long", "Kind=x\r\nLevels=1\r\nSecond=0\r\nAnim=\"Abcdefghijklmnopqrstuvwxyz0123\"\r\n");
    AddRawModel(this, "raw\\handed", "Kind=E\r\nLevels=1\r\nSecond=0\r\nAnim=L\r\n");
    Open();
    // Has to come right before the load of raw\plain, since the first model loaded uses the suffix
    // up. The later load of raw\handed checks this by expecting plain "bark".
    model_SetNameSuffix("Summer");
    Model* plain = Load("raw\\plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->type, 12u);
    EXPECT_EQ(plain->secondCount, 2u);
    EXPECT_STREQ(plain->animName, "");
    EXPECT_EQ(plain->animation, nullptr);
    ModelObject* object = plain->levels[0];
    // Both records store 0x8001, yet the results differ. Bit 15 moves to bit 31 in each, but the
    // object's bit 0 becomes bit 1 (0x80000002), while the part's bit 0 stays where it is
    // (0x80000001).
    EXPECT_EQ(object->flags, int32_t(0x80000002u));
    const ModelPart* part = model_ObjectParts(object);
    EXPECT_EQ(part->flags, int32_t(0x80000001u));
    // Vertices four times larger, w 1.
    EXPECT_FLOAT_EQ(part->vertices[4].x, 8.0f);
    EXPECT_FLOAT_EQ(part->vertices[4].w, 1.0f);
    // The triangle repeats its first corner; corners become byte offsets.
    const ModelFace* tri = object->firstFace;
    EXPECT_EQ(tri->bits[0] & kFaceKindMask, 1);
    // The raw fourth word was 4, which would give offset 64 if it were read as a corner. The
    // expected value is the first corner's offset instead.
    EXPECT_EQ(tri->corners[3], tri->corners[0]);
    // Vertex 1 times the 16 bytes of a vertex.
    EXPECT_EQ(tri->corners[1], 16);
    EXPECT_TRUE(tri->bits[1] & kFaceNoPart);
    EXPECT_EQ(tri->part, nullptr);
    EXPECT_TRUE(tri->bits[2] & kFaceByteOffsets);
    // The names of USED.ASC with the suffix, spent after the model.
    uint32_t count = 0;
    const TexDefinition* defs = model_LevelDefinitions(plain, 0, &count);
    ASSERT_EQ(count, 2u);
    // The name is what stands between the colon and the dot in USED.ASC, so "Texture list:
    // bark.3df" gives "bark", and the suffix is added to that.
    EXPECT_STREQ(defs[0].name, "barkSummer");
    EXPECT_STREQ(defs[1].name, "leafSummer");
    EXPECT_FLOAT_EQ(defs[0].rect[2], 0.9999f);
    EXPECT_STREQ(model_LevelDefinitions(Load("raw\\handed"), 0, &count)[0].name, "bark");

    Model* horse = Load("raw\\horse");
    EXPECT_EQ(horse->type, 12u);
    EXPECT_STREQ(horse->animName, "Horse");
    // The same point with x 2 gave 8 in raw\plain, a factor of 4. For the horse the factor is 40,
    // ten times as much.
    EXPECT_FLOAT_EQ(model_ObjectParts(horse->levels[0])->vertices[4].x, 80.0f);
    // The quoted name has 30 characters and 27 are kept, which with the terminating zero makes 28
    // bytes.
    EXPECT_STREQ(Load("raw\\long")->animName, "Abcdefghijklmnopqrstuvwxyz0");
    EXPECT_STREQ(Load("raw\\handed")->animName, "One_handed");
    // A different animation name passed to Load must not replace the one that Anim=L gave.
    EXPECT_STREQ(Load("raw\\handed", nullptr, "Spear")->animName, "One_handed");
}

TEST(ModelNames, TextureNamesAndCharacterSearch) {
    char name[16];
    model_TextureName(name, 7);
    EXPECT_STREQ(name, "007");
    model_TextureName(name, 123);
    EXPECT_STREQ(name, "123");
    const char* text = "ab:cd";
    EXPECT_EQ(model_FindChar(text, ':'), text + 2);
    // When the character is absent the result points at the terminating zero and is not null, so a
    // caller can read through it without a check.
    EXPECT_EQ(*model_FindChar(text, '.'), 0);
}

// ---- Damaged folders ------------------------------------------------------------------

namespace {

using Damage = std::function<void(std::vector<ModelCacheFile>*)>;

// Returns a reference so that a case can resize or edit the file in place. An unknown path gives a
// shared empty vector, static so that the reference outlives the call.
std::vector<uint8_t>& FileOf(std::vector<ModelCacheFile>* files, const std::string& path) {
    for (ModelCacheFile& f : *files)
        if (f.path == path) return f.bytes;
    static std::vector<uint8_t> none;
    return none;
}

// Goes by index because erase invalidates iterators, and size() is read again each round, so the
// loop ends correctly on the shortened list.
void Drop(std::vector<ModelCacheFile>* files, const std::string& path) {
    for (size_t i = 0; i < files->size(); ++i)
        if ((*files)[i].path == path) files->erase(files->begin() + ptrdiff_t(i));
}

// The path must be in the list and the four bytes from at must lie inside the file, as neither is
// checked. The value is written in the machine's own byte order.
void Put(std::vector<ModelCacheFile>* files, const std::string& path, size_t at, uint32_t value) {
    memcpy(&FileOf(files, path)[at], &value, 4);
}

// what labels the case in a failure, damage edits one fresh copy of the model's files, and
// expected is a piece of the fatal message, not the whole of it.
struct DamageCase {
    const char* what;
    Damage damage;
    const char* expected;
};

}  // namespace

// Offsets in the cases follow from this layout. For example, 48 + 16 is the child field of part 1,
// and writing 1 there makes the part its own child. Corners are two bytes each, so byte 16 + 3 is
// the high byte of corner 1, and 0x10 there means an offset of at least 4096, vertex 256 or
// beyond.
TEST_F(ModelTest, DamagedModelsEachEndInACleanFatalError) {
    // TwoLevelSource(12): level 0's object 0 is a header at 0 and parts at
    // 16, 48, 80; object 1's header is at 112, its part at 128.  Faces are
    // 32 bytes: mapping at 4, corners at 16, part at 28.
    const DamageCase cases[] = {
        {"short record", [](auto* f) { FileOf(f, "MODEL.BIN").pop_back(); }, "MODEL.BIN: 67 bytes"},
        {"no levels", [](auto* f) { Put(f, "MODEL.BIN", 24, 0); }, "0 levels of detail"},
        {"six levels", [](auto* f) { Put(f, "MODEL.BIN", 24, 6); }, "6 levels of detail"},
        {"three levels on disk for two", [](auto* f) { Put(f, "MODEL.BIN", 24, 3); }, "level folder is missing"},
        {"no objects", [](auto* f) { Drop(f, "0\\OBJECTS.BIN"); }, "OBJECTS.BIN: missing"},
        {"no points", [](auto* f) { Drop(f, "1\\POINTS.BIN"); }, "POINTS.BIN: missing"},
        {"no mappings", [](auto* f) { Drop(f, "0\\TEX.BIN"); }, "TEX.BIN: missing"},
        {"no faces", [](auto* f) { Drop(f, "0\\FACES_NEW.BIN"); }, "FACES.BIN: missing"},
        {"no normals", [](auto* f) { Drop(f, "0\\NORMALS.BIN"); }, "NORMALS.BIN: missing"},
        {"part of a vertex", [](auto* f) { FileOf(f, "0\\POINTS.BIN").resize(100); }, "not a whole number"},
        {"part of a face", [](auto* f) { FileOf(f, "0\\FACES_NEW.BIN").pop_back(); }, "not a whole number"},
        {"short normals", [](auto* f) { FileOf(f, "0\\NORMALS.BIN").resize(12 * 31); }, "NORMALS.BIN"},
        {"objects cut short", [](auto* f) { FileOf(f, "0\\OBJECTS.BIN").resize(120); }, "cut short"},
        {"parts without an end", [](auto* f) { FileOf(f, "0\\OBJECTS.BIN").resize(140); }, "does not end"},
        {"bytes behind the last object", [](auto* f) { FileOf(f, "0\\OBJECTS.BIN").resize(176, 0); },
         "behind the last object"},
        {"child loops back", [](auto* f) { Put(f, "0\\OBJECTS.BIN", 48 + 16, 1); }, "as its child"},
        {"child past the parts", [](auto* f) { Put(f, "0\\OBJECTS.BIN", 16 + 16, 7); }, "OBJECTS.BIN"},
        {"vertices past the points", [](auto* f) { Put(f, "0\\OBJECTS.BIN", 128 + 8, 30); }, "pass the"},
        {"part vertices outside the object", [](auto* f) { Put(f, "0\\OBJECTS.BIN", 80 + 8, 20); },
         "outside the object"},
        {"first face out of order", [](auto* f) { Put(f, "0\\OBJECTS.BIN", 112 + 4, 3); }, "starts at face"},
        {"faces without a last", [](auto* f) { FileOf(f, "0\\FACES_NEW.BIN")[32 * 24 + 3] = 0; }, "run past"},
        {"corner past the object", [](auto* f) { FileOf(f, "0\\FACES_NEW.BIN")[16 + 3] = 0x10; },
         "corner 1 names vertex"},
        {"corner between vertices", [](auto* f) { FileOf(f, "0\\FACES_NEW.BIN")[16] = 3; }, "no vertex offset"},
        {"mapping past the level's", [](auto* f) { Put(f, "0\\FACES_NEW.BIN", 4, 3); }, "names mapping 3"},
        {"part past the object's", [](auto* f) { Put(f, "0\\FACES_NEW.BIN", 28, 3); }, "leads into part 3"},
        {"definition past the level's", [](auto* f) { Put(f, "0\\TEX.BIN", 36, 2); }, "texture definition 2"},
        {"objects larger than the list", [](auto* f) { FileOf(f, "0\\OBJECTS.BIN").resize(48001); },
         "mObject_list"},
        {"more definitions than the pool", [](auto* f) { FileOf(f, "1\\TEXDEFN.BIN").resize(128 * 4001); },
         "texture definitions"},
        {"no definitions", [](auto* f) { Drop(f, "1\\TEXDEFN.BIN"); }, "texture definition 0 of 0"},
    };
    // Folders are named by the case's position, so both loops must go through the table in the
    // same order. The last check of the test also relies on it: folder 4 is the fifth case, "no
    // objects", and moving that case would break it.
    int n = 0;
    for (const DamageCase& c : cases) {
        // Built anew for each case, so each folder carries one kind of damage and the message
        // cannot come from an earlier case.
        std::vector<ModelCacheFile> files = model_WriteSource(TwoLevelSource(12));
        c.damage(&files);
        AddModel("bad\\" + std::to_string(n++), files);
    }
    std::vector<uint8_t> glide(128, 0);
    // Low byte first: 0x03E8 is 3 * 256 + 232 = 1000, the first number that needs more than the
    // three digits of a name such as "007".
    glide[92] = 0xE8, glide[93] = 0x03;  // texture number 1000
    // The model itself is left whole, so the added TEXDEFN_GLIDE.BIN is the only thing that can
    // stop the load.
    AddModel("bad\\glide", model_WriteSource(TwoLevelSource(12)));
    AddFile("bad\\glide\\TEXDEFN_GLIDE.BIN", glide);
    // Ends after two lines, so the third field, Second in the full files, is the first one missed.
    AddFile("bad\\inf\\MODEL.INF", Bytes("Kind=E\r\nLevels=1\r\n"));
    // No level folders are added, yet the message must be about the count, so the count has to be
    // checked before the folders are looked for.
    AddFile("bad\\inf7\\MODEL.INF", Bytes("Kind=E\r\nLevels=7\r\nSecond=0\r\nAnim=N\r\n"));
    Open();
    n = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(Load("dad:\\bad\\" + std::to_string(n++)), c.expected);
    }
    EXPECT_FATAL(Load("dad:\\bad\\glide"), "TEXDEFN_GLIDE.BIN: texture number 1000");
    EXPECT_FATAL(Load("dad:\\bad\\inf"), "MODEL.INF: field 3 is missing");
    EXPECT_FATAL(Load("dad:\\bad\\inf7"), "7 levels of detail");
    // The message names the folder.
    EXPECT_FATAL(Load("dad:\\bad\\4"), "dad:\\bad\\4\\0\\OBJECTS.BIN");
}
