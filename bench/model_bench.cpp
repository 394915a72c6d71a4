// model_bench.cpp -- loading a raw model of about 1,400 faces (conversion,
// bounds, normals, textures and the simplification) against just reading
// its files from the archive.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/model.h"
#include "engine3d/model_files.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"

namespace {

// 37 x 37 quads: 1,369 faces on 1,444 vertices, near the 1,500 a model
// level may have.
constexpr int kGrid = 37;
const char* const kFiles[] = {"MODEL.INF", "0\\OBJECTS.BIN", "0\\FACES.BIN", "0\\POINTS.BIN",
                              "0\\TEX.BIN", "0\\USED.ASC", "0\\000.3df"};

// Overwrites four bytes in place and never grows the vector, so the caller must have sized it to
// at least at + 4. The memcpy allows any alignment.
void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) { memcpy(&(*out)[at], &v, 4); }

// A gently rolling square of ground in the raw form, written to a file once.
struct RawGrid {
    // The process id in the name keeps two runs at the same time off each other's file.
    std::string archive;
    RawGrid() {
        archive = (std::filesystem::temp_directory_path() / ("glen-model-bench-" + std::to_string(getpid()) + ".io")).string();
        CDadBuilder b;
        const std::string inf = "Kind=E\r\nLevels=1\r\nSecond=0\r\nAnim=N\r\n";
        b.AddBytes("grid\\MODEL.INF", inf.data(), inf.size());
        const uint32_t side = kGrid + 1, vertices = side * side;
        std::vector<uint8_t> objects(12 + 20, 0);
        Put32(&objects, 0, 0x8000);
        objects[12] = 0x00, objects[13] = 0x80;
        // The vertex count goes in low byte first: 38 x 38 = 1,444 = 0x5A4 is stored as A4 05.
        objects[14] = uint8_t(vertices), objects[15] = uint8_t(vertices >> 8);
        b.AddBytes("grid\\0\\OBJECTS.BIN", objects.data(), objects.size());
        std::vector<uint8_t> faces(size_t(kGrid) * kGrid * kRawFaceFile, 0);
        for (uint32_t z = 0, f = 0; z < uint32_t(kGrid); ++z)
            for (uint32_t x = 0; x < uint32_t(kGrid); ++x, ++f) {
                const size_t at = f * kRawFaceFile;
                faces[at] = 3;  // four corners
                // Only the final face, f = 1368, gets this byte; on the rest it stays zero.
                if (f + 1 == uint32_t(kGrid * kGrid)) faces[at + 1] = 0x80;
                // Cycles through 0 to 3, matching the four records written to TEX.BIN below.
                Put32(&faces, at + 8, f % 4);
                // Vertices run 38 to a row but faces 37, so v is not f. The corners go round the
                // quad: the face at x = 2, z = 1 is f = 39 and has corners 40, 78, 79 and 41.
                // POINTS.BIN must keep the same order, x fastest.
                const uint32_t v = z * side + x;
                Put32(&faces, at + 12, v);
                Put32(&faces, at + 16, v + side);
                Put32(&faces, at + 20, v + side + 1);
                Put32(&faces, at + 24, v + 1);
                Put32(&faces, at + 44, 0);
            }
        b.AddBytes("grid\\0\\FACES.BIN", faces.data(), faces.size());
        std::vector<uint8_t> points;
        for (uint32_t z = 0; z < side; ++z)
            for (uint32_t x = 0; x < side; ++x) {
                modelFile_PutF32(&points, float(x));
                // Heights stay within 0.3 of zero, but the slope changes from quad to quad, so the
                // normals are not all alike as on a flat sheet.
                modelFile_PutF32(&points, 0.3f * std::sin(float(x) * 0.3f) * std::cos(float(z) * 0.3f));
                modelFile_PutF32(&points, float(z));
                modelFile_PutF32(&points, 1.0f);
            }
        b.AddBytes("grid\\0\\POINTS.BIN", points.data(), points.size());
        std::vector<uint8_t> tex;
        for (uint32_t m = 0; m < 4; ++m) {
            modelFile_PutU32(&tex, 0);
            for (float f : {0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f}) modelFile_PutF32(&tex, f);
        }
        b.AddBytes("grid\\0\\TEX.BIN", tex.data(), tex.size());
        const std::string used = "Textures: grass.3df\r\n";
        b.AddBytes("grid\\0\\USED.ASC", used.data(), used.size());
        Tex3dfInfo info{};
        // Must come before the texel buffer, which takes its size from the dataSize filled in
        // here.
        tex_Describe3df(TEX3DF_P8, 32, 32, 32, &info);
        std::vector<uint8_t> texels(info.dataSize, 9), file;
        info.data = texels.data();
        tex_Write3df(info, &file);
        b.AddBytes("grid\\0\\000.3df", file.data(), file.size());
        b.Write(archive.c_str());
    }
    ~RawGrid() { std::filesystem::remove(archive); }
};

// Built on the first call and shared by every later session, so the archive is written once and
// removed when the program exits.
RawGrid& Grid() {
    static RawGrid grid;
    return grid;
}

// A kernel and the grid's archive for one benchmark, given back when it
// ends: every benchmark runs in one process, and the next one's kernel_Create
// must find the program's own kernel again, not this small one.
struct GridSession {
    CKernel kernel{1u << 24, kKernelAnyBase};
    CKernel* previous;
    GridSession() {
        // The kernel goes in before the archive and model calls and comes out after the last of
        // them. As a member it outlives the destructor's body, so it still exists when the
        // previous one is put back.
        previous = kernel_SetGlobal(&kernel);
        dad_Init();
        dad_OpenArchiveHost(Grid().archive.c_str());
        model_StartLoading();
    }
    ~GridSession() {
        model_ResetAll();
        model_StopLoading();
        dad_Init();
        kernel_SetGlobal(previous);
    }
    // A copy would put the previous kernel back a second time when it was destroyed.
    GridSession(const GridSession&) = delete;
    GridSession& operator=(const GridSession&) = delete;
};

void BM_ModelLoadRawGrid(benchmark::State& state) {
    GridSession session;
    for (auto _ : state) {
        // Clears the last pass's model so that each pass loads afresh; the clearing is inside the
        // timed loop and counts towards the result.
        model_ResetAll();
        dad_ChangeDir("dad:\\grid");
        benchmark::DoNotOptimize(model_Load(nullptr, nullptr));
        dad_ChangeDir("dad:\\");
    }
}
BENCHMARK(BM_ModelLoadRawGrid);

void BM_ModelReadRawGridFiles(benchmark::State& state) {
    GridSession session;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        dad_ChangeDir("dad:\\grid");
        for (const char* name : kFiles) {
            const int h = dad_Open(name);
            // The buffer is kept between files and passes: once it has held the largest file,
            // resizing allocates nothing more, leaving mostly archive work in the time.
            bytes.resize(dad_FileSize(h));
            dad_Read(h, int(bytes.size()), bytes.data());
            dad_Close(h);
            benchmark::DoNotOptimize(bytes.data());
        }
        dad_ChangeDir("dad:\\");
    }
}
BENCHMARK(BM_ModelReadRawGridFiles);

}  // namespace
