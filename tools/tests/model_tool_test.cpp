// glentool model: a model folder of the archive here or a host folder,
// printed as the loader reads it and drawn in three views.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/dad_builder.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_models.h"
#include "tools/databuild/databuild_objects.h"
#include "tools/tests/tool_run.h"

namespace {

// Runs glentool's model commands and checks their exit status, printed text and image. For each
// test the constructor builds the default model files in memory, adds a cottage's shapes to the
// same list and writes them all into one archive, dad.io, in a temporary folder. Two tests name
// folders inside that archive; the other writes part of the list out as loose files and points the
// tool at them.
class ModelTool : public ::testing::Test {
protected:
    ModelTool() {
        std::string error;
        // An ASSERT cannot be used in a constructor, so a failed build is only recorded here and
        // the rest of the set-up still runs.
        EXPECT_TRUE(databuild_ModelFiles(&files, &error)) << error;
        // The cottage's object, as the builder makes it from its type.
        ModelTypeRecord cottage{};
        snprintf(cottage.name, sizeof cottage.name, "Cottage");
        cottage.width = 2.0f;
        cottage.depth = 1.6f;
        EXPECT_TRUE(databuild_ShapeFiles(databuild_ObjectShapes(1, cottage), &files, &error)) << error;
        CDadBuilder builder;
        for (const DataFile& f : files) builder.AddBytes(f.first.c_str(), f.second.data(), f.second.size());
        builder.Write(dir.HostPath("dad.io").c_str());
    }
    TempDataDir dir;
    std::vector<DataFile> files;
};

}  // namespace

TEST_F(ModelTool, DumpPrintsLevelsPartTreesAndTextures) {
    std::string out;
    ASSERT_EQ(RunTool("model dump \"Objects\\Scenery\\Pine\\Default\\Summer\"", &out), 0) << out;
    EXPECT_NE(out.find("type 12\nlevels 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("level 1: 1 objects"), std::string::npos);
    EXPECT_NE(out.find("definition 1: \"pine_default_needles\" key 0 file 1 texture"), std::string::npos);
    // The crown is the trunk's child, one step in.
    EXPECT_NE(out.find("\n      part 1: flags 0x80000000"), std::string::npos) << out;
    // This dump was run without --faces, so no face line may appear; the next one asks for them.
    EXPECT_EQ(out.find("face 0:"), std::string::npos);
    ASSERT_EQ(RunTool("model dump \"Objects\\Buildings\\Cottage\\Default\\Summer\" --faces", &out), 0);
    EXPECT_NE(out.find("level 0: 3 objects"), std::string::npos) << out;
    EXPECT_NE(out.find("face 0: four corners"), std::string::npos);
    EXPECT_NE(out.find("vertex 0: ("), std::string::npos);
    EXPECT_NE(out.find("mapping 0: definition 0 texture"), std::string::npos);
}

TEST_F(ModelTool, AHostFolderIsReadToo) {
    const std::string folder = dir.Path() + "/arrow";
    for (const DataFile& f : files) {
        if (f.first.rfind("objects\\arrow\\", 0) != 0) continue;
        // The prefix is 14 characters long, so objects\arrow\0\FACES.BIN would leave 0\FACES.BIN,
        // and the loop then turns it into 0/FACES.BIN for the host.
        std::string rest = f.first.substr(14);
        for (char& c : rest)
            if (c == '\\') c = '/';
        // Writing a file does not create its folders, so they must exist first.
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + rest).parent_path());
        ASSERT_TRUE(Spit(folder + "/" + rest, std::string(f.second.begin(), f.second.end())));
    }
    std::string out;
    ASSERT_EQ(RunTool("model dump " + folder, &out), 0) << out;
    EXPECT_NE(out.find("\"arrow_shaft\""), std::string::npos) << out;
}

TEST_F(ModelTool, PngDrawsThreeViewsAndRefusesWhatIsNoModel) {
    const std::string png = dir.Path() + "/cottage.png";
    std::string out;
    ASSERT_EQ(RunTool("model png \"Objects\\Buildings\\Cottage\\Destruct0\\Summer\" " + png + " --level 1", &out),
              0)
        << out;
    const std::string bytes = Slurp(png);
    // Ends the test here when the file is missing or short, before the fixed offsets below are
    // indexed.
    ASSERT_GT(bytes.size(), 24u);
    // The PNG header's width and height: three 256-pixel panels.
    EXPECT_EQ(uint8_t(bytes[18]), 0x03);
    // PNG stores both sizes with the high byte first, width at bytes 16 to 19 and height at 20 to
    // 23. 0x03 0x00 is 768, three times 256, and 0x01 in byte 22 stands for 256.
    EXPECT_EQ(uint8_t(bytes[19]), 0x00);
    EXPECT_EQ(uint8_t(bytes[22]), 0x01);
    EXPECT_EQ(RunTool("model png \"Objects\\Buildings\\Cottage\\Destruct0\\Summer\" " + png + " --level 2", &out), 1);
    EXPECT_NE(out.find("levels 0 to 1"), std::string::npos);
    EXPECT_EQ(RunTool("model dump Objects\\Nothing", &out), 1);
    EXPECT_NE(out.find("no folder"), std::string::npos) << out;
    // This folder exists as the parent of the models but is no model itself, so the refusal
    // differs from the one for a missing folder.
    EXPECT_EQ(RunTool("model dump Objects", &out), 1);
    EXPECT_NE(out.find("neither MODEL.BIN nor MODEL.INF"), std::string::npos) << out;
}
