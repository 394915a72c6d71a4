// cmd_anim.cpp -- "glentool anim timings [FILE]": the animation timing
// table as the battle reads it, from FILE or from the data folder here.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine3d/motion.h"
#include "kernel/file.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

bool ReadDataFolderFile(std::vector<uint8_t>* bytes) {
    CFile file;
    file.Name(kAnimTimingPath);
    if (!file.Exists()) return false;
    file.Open(CFile::MODE_READ);
    const long length = file.Length();
    bytes->resize(length > 0 ? static_cast<size_t>(length) : 0);
    if (!bytes->empty()) file.Read(bytes->data(), static_cast<int>(bytes->size()));
    file.Close();
    return true;
}

int Timings(int argc, char** argv) {
    std::vector<uint8_t> bytes;
    const char* what = argc > 0 ? argv[0] : kAnimTimingPath;
    if (argc > 0 ? !glentool_ReadHost(argv[0], &bytes) : !ReadDataFolderFile(&bytes)) {
        fprintf(stderr, "glentool: cannot read %s%s\n", what,
                argc > 0 ? "" : " (run in a data folder, or name the file)");
        return 1;
    }
    // The reader ends the program with its message for a bad file.
    anim_ReadTimingBytes(bytes.data(), bytes.size(), what);
    printf("set\tname\taction\tanimation\tduration_ms\tstride\tms_per_stride\tframes\n");
    int shown = 0;
    for (int set = 0; set < kAnimSets; ++set)
        for (int action = 0; action < kAnimActions; ++action) {
            const AnimTiming* t = anim_Timing(set, action);
            if (t->duration == 0 && t->stride == 0.0f && t->msPerStride == 0.0f) continue;
            printf("%d\t%s\t%d\t%d\t%u\t%g\t%g\t%g\n", set, anim_SetName(set), action,
                   anim_ActionAnimation(action, set), t->duration, static_cast<double>(t->stride),
                   static_cast<double>(t->msPerStride), static_cast<double>(anim_FrameCount(set, action)));
            ++shown;
        }
    printf("records\t%d of %d\n", shown, kAnimTimingRecords);
    return 0;
}

}  // namespace

int glentool_Anim(int argc, char** argv) {
    if (argc >= 1 && argc <= 2 && strcmp(argv[0], "timings") == 0) return Timings(argc - 1, argv + 1);
    fprintf(stderr, "usage: glentool anim timings [FILE]\n");
    return 2;
}
