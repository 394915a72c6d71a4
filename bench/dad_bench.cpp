// dad_bench.cpp -- reading every file of an archive through its handles,
// against reading the same bytes from loose files with fread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "testsupport/scratch_folder.h"

namespace {

// Times opening, reading and closing 200 files of 16 KB, once through archive handles and once
// through stdio. Both benchmarks take their names from one Corpus, which the first caller builds
// before its timed loop and which lasts until the program ends. Each iteration reads 200 * 16384 =
// 3276800 bytes through one buffer made beforehand.
const int kFiles = 200;
const size_t kFileSize = 16 * 1024;

// One folder with the files loose and packed, made once for all runs.
struct Corpus {
    ScratchFolder scratch{"glen_dad_bench"};
    // Members are initialised in the order they are declared, so this one can ask scratch; without
    // a scratch folder the files go into the current one.
    std::string folder = scratch.Made() ? scratch.Path() : ".";
    std::vector<std::string> names;
    Corpus() {
        CDadBuilder builder;
        std::string bytes(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i) {
            // File i holds the same pattern shifted by i: byte 20 of file 3 is (260 + 3) & 0xFF =
            // 7.
            for (size_t b = 0; b < kFileSize; ++b) bytes[b] = char((b * 13 + size_t(i)) & 0xFF);
            std::string name = "file" + std::to_string(i) + ".bin";
            names.push_back(name);
            // Packed under data, which is why the archive benchmark changes to that folder and
            // then opens by the bare name; the loose copy has no such prefix.
            builder.AddBytes(("data\\" + name).c_str(), bytes.data(), bytes.size());
            FILE* f = fopen((folder + "/" + name).c_str(), "wb");
            if (f) {
                fwrite(bytes.data(), 1, bytes.size(), f);
                fclose(f);
            }
        }
        builder.Write((folder + "/dad.io").c_str());
    }
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

void BM_DadReadEveryFile(benchmark::State& state) {
    Corpus& corpus = TheCorpus();
    dad_Init();
    dad_OpenArchiveHost((corpus.folder + "/dad.io").c_str());
    dad_ChangeDir("data");
    std::vector<char> buffer(kFileSize);
    for (auto _ : state) {
        for (const std::string& name : corpus.names) {
            int h = dad_Open(name.c_str());
            dad_Read(h, int(dad_FileSize(h)), buffer.data());
            dad_Close(h);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
    dad_CloseArchive();
}
BENCHMARK(BM_DadReadEveryFile);

void BM_FreadEveryFile(benchmark::State& state) {
    Corpus& corpus = TheCorpus();
    std::vector<char> buffer(kFileSize);
    for (auto _ : state) {
        for (const std::string& name : corpus.names) {
            FILE* f = fopen((corpus.folder + "/" + name).c_str(), "rb");
            if (!f) continue;
            size_t got = fread(buffer.data(), 1, buffer.size(), f);
            benchmark::DoNotOptimize(got);
            fclose(f);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_FreadEveryFile);

}  // namespace
