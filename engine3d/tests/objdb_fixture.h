// objdb_fixture.h -- what the object database's tests share: object folders
// made of boxes in an archive of their own, loaded through the model lists.
#pragma once

#include <string>
#include <vector>

#include "engine3d/objdb.h"
#include "engine3d/tests/model_fixture.h"

struct BoxSize {
    float x0, y0, z0, x1, y1, z1;
};

// A floor quad: four corners (x, y, z) in world units, in winding order.
struct FloorQuad {
    float corners[4][3];
};

// One level: a box (the shell, eight vertices, six quads) and, when floor
// quads or triangles are given, a second object holding them.
ModelSourceLevel BoxLevel(const BoxSize& box, const std::vector<FloorQuad>& floor = {}, int triangles = 0);
// A model of `levels` levels, each the box.
ModelSource BoxSource(const BoxSize& box, int levels = 2, const std::vector<FloorQuad>& floor = {});

class ObjDbTest : public ModelTest {
public:
    ObjDbTest();
    ~ObjDbTest() override;
    // A model folder with its "0\FACES.BIN" (the older face file the
    // database looks for) and its textures.
    void AddModelFolder(const std::string& folder, const ModelSource& source);
    // "Objects\<type folder>\<name>\<state>\<season>".
    void AddState(int type, const std::string& name, const std::string& state, const std::string& season,
                  const ModelSource& source);
    // Opens the archive and empties the database.
    void OpenObjects();
    // The archive's current folder.
    static std::string Cwd();
};
