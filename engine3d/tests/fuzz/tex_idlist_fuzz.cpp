// Fuzz target for the texture id list: any bytes as "objects\mapid.txt",
// read through the archive as the battle start reads it.  A bad number must
// end in the list's fatal error, never in a fault; a list that reads must
// have a count within the table and names within their size.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine3d/tex_idlist.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder scratch("glen_idlist_fuzz");
    static const std::string archive = scratch.File("mapid.io");
    CDadBuilder builder;
    builder.AddBytes("objects\\mapid.txt", data, size);
    builder.Write(archive.c_str());
    dad_Init();
    dad_OpenArchiveHost(archive.c_str());
    {
        ScopedFatalCatch fatalCatch;
        try {
            tex_LoadIdList("objects\\mapid.txt");
            if (tex_IdCount() < 0 || tex_IdCount() > kTexIds) abort();
            for (int i = 0; i < kTexIds; ++i)
                if (strlen(tex_IdName(i)) >= size_t(kTexIdNameSize)) abort();
        } catch (const FatalErrorCaught&) {
        }
    }
    dad_CloseArchive();
    return 0;
}
