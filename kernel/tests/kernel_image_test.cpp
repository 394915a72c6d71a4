// Heap images: round trips at the same and at another base, in another
// process, the swaps of the loop, and malformed images refused cleanly.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kernel/file.h"
#include "kernel/kernel.h"
#include "kernel/kernel_classes.h"
#include "platform/host/headless.h"
#include "testsupport/test_env.h"

extern char** environ;

namespace {

class CImageNode : public CKernelObject {
public:
    void Relocate(const KernelRelocation& r) override {
        r.Move(mNext);
        r.Move(mText);
    }
    virtual int Value() const { return mValue * 10; }
    CImageNode* mNext = nullptr;
    char* mText = nullptr;
    int mValue = 0;
};

void RegisterTestClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CImageNode>(0x54450001, "CImageNode");
}

CImageNode* gRoot;   // registered for state 6
char* gOtherState;   // registered for state 4

struct ImageKernel {
    explicit ImageKernel(uint32_t size = 64 * 1024)
        : kernel(size, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        RegisterTestClasses();
        kernel.RegisterBss(&gRoot, 6);
        kernel.RegisterBss(&gOtherState, 4);
        kernel.SetState(6);
    }
    // The variables would otherwise keep pointing into this heap after it is
    // gone, and the next kernel that registers them finds them dangling.
    ~ImageKernel() {
        gRoot = nullptr;
        gOtherState = nullptr;
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous;
};

// Two objects pointing at each other and at a plain block, a free block
// between them and a downward block served from the top.
void BuildCampaign(CKernel& k) {
    CImageNode* a = new CImageNode;
    void* hole = k.AllocUp(40);
    CImageNode* b = new CImageNode;
    char* text = static_cast<char*>(k.AllocUp(16));
    strcpy(text, "Dunmore");
    a->mNext = b;
    a->mText = text;
    a->mValue = 3;
    b->mNext = a;
    b->mText = text + 3;
    b->mValue = 4;
    k.AllocUp(8);  // keeps the hole a hole
    k.Free(hole);
    gRoot = a;
    gOtherState = text;
}

void CheckCampaign(CKernel& k) {
    ASSERT_NE(gRoot, nullptr);
    ASSERT_EQ(k.IsObject(gRoot), 1);
    EXPECT_EQ(gRoot->Value(), 30);  // the virtual call works
    ASSERT_EQ(k.IsObject(gRoot->mNext), 1);
    EXPECT_EQ(gRoot->mNext->Value(), 40);
    EXPECT_EQ(gRoot->mNext->mNext, gRoot);
    EXPECT_STREQ(gRoot->mText, "Dunmore");
    EXPECT_STREQ(gRoot->mNext->mText, "more");
    EXPECT_EQ(k.TotalFree(), chain_BlockSize(40));  // the free block came back
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(KernelImage, ReloadAtTheSameBaseMovesNothing) {
    TempDataDir dir;
    ImageKernel own;
    BuildCampaign(own.kernel);
    CImageNode* root = gRoot;
    char* other = gOtherState;
    ASSERT_EQ(own.kernel.SaveHeap("Camp.hp"), 1);
    own.kernel.Reset();
    gOtherState = other;
    ASSERT_EQ(own.kernel.LoadHeap("Camp.hp"), 1);
    EXPECT_EQ(gRoot, root);
    EXPECT_EQ(gOtherState, other);
    CheckCampaign(own.kernel);
}

TEST(KernelImage, ReloadInAnotherKernelMovesEveryPointerOfTheStateByTheDifference) {
    TempDataDir dir;
    std::string saved;
    uintptr_t oldRoot, oldOther;
    {
        ImageKernel first;
        BuildCampaign(first.kernel);
        oldRoot = reinterpret_cast<uintptr_t>(gRoot);
        oldOther = reinterpret_cast<uintptr_t>(gOtherState);
        ASSERT_EQ(first.kernel.SaveHeap("Camp.hp"), 1);
        ImageKernel second;  // made while the first still holds its base
        ASSERT_NE(second.kernel.HeapStart(), first.kernel.HeapStart());
        intptr_t delta = second.kernel.HeapStart() - first.kernel.HeapStart();
        ASSERT_EQ(second.kernel.LoadHeap("Camp.hp"), 1);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(gRoot), oldRoot + uintptr_t(delta));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(gOtherState), oldOther);  // state 4: untouched
        CheckCampaign(second.kernel);
    }
}

// A state driven outside the loop (the day runner's strategic game) that
// asks for the next one -- the campaign over for the player -- still owns
// its heap: a compaction moves its variables, and its image holds them and
// loads in another kernel.
TEST(KernelImage, AStateEnteredOutsideTheLoopKeepsItsHeapAfterRequestingTheNext) {
    TempDataDir dir;
    ImageKernel first;
    first.kernel.EnterState(6);
    BuildCampaign(first.kernel);
    gRoot = gRoot->mNext;  // the object above the hole, which a compaction moves
    first.kernel.SetState(4);
    EXPECT_EQ(first.kernel.State(), 4);  // the request stands
    const CImageNode* before = gRoot;
    first.kernel.Compact();
    EXPECT_NE(gRoot, before);
    auto check = [](CKernel& k) {
        ASSERT_EQ(k.IsObject(gRoot), 1);
        EXPECT_EQ(gRoot->Value(), 40);
        ASSERT_EQ(k.IsObject(gRoot->mNext), 1);
        EXPECT_EQ(gRoot->mNext->mNext, gRoot);
        EXPECT_STREQ(gRoot->mText, "more");
    };
    check(first.kernel);
    ASSERT_EQ(first.kernel.SaveHeap("Camp.hp"), 1);
    ImageKernel second;
    ASSERT_EQ(second.kernel.LoadHeap("Camp.hp"), 1);
    check(second.kernel);
}

TEST(KernelImage, EmptyHeapImageHoldsOnlyHeaderVariablesAndEndMark) {
    TempDataDir dir;
    ImageKernel own;
    gRoot = nullptr;
    ASSERT_EQ(own.kernel.SaveHeap("Empty.hp"), 1);
    // header 32, start and used 16, one variable of state 6, the end mark.
    EXPECT_EQ(ReadBytes(dir.HostPath("Empty.hp")).size(), 32u + 16u + 8u + 4u);
    EXPECT_EQ(own.kernel.LoadHeap("Empty.hp"), 1);
    EXPECT_EQ(own.kernel.TotalUsed(), 0u);
}

TEST(KernelImage, ReadOnlyImageIsOverwrittenAndStillReadable) {
    TempDataDir dir;
    ImageKernel own;
    BuildCampaign(own.kernel);
    ASSERT_EQ(own.kernel.SaveHeap("Camp.hp"), 1);
    std::filesystem::permissions(dir.HostPath("Camp.hp"), std::filesystem::perms::owner_read);
    EXPECT_EQ(own.kernel.SaveHeap("Camp.hp"), 1);
    EXPECT_EQ(own.kernel.LoadHeap("Camp.hp"), 1);
    CheckCampaign(own.kernel);
}

TEST(KernelImage, DownwardBlockServedFromTheTopComesBackWithItsTagAndBytes) {
    if (kernel_HeapStress()) GTEST_SKIP() << "the heap stress switch closes the hole before the fill, which then leaves no room at all";
    TempDataDir dir;
    ImageKernel own;
    CKernel& k = own.kernel;
    gRoot = nullptr;
    void* hole = k.AllocUp(512);
    k.AllocUp(8);
    k.Free(hole);
    uint64_t room = k.Chain().bottom - k.Chain().top;
    k.AllocUp(uint32_t(room - 3 * kBlockHeader));
    // Only the compacted top has room: a tag-3 block in the upward chain.
    char* down = static_cast<char*>(k.AllocDown(520));
    ASSERT_EQ(k.IsDownward(down), 0);
    strcpy(down, "left by the battle");
    ASSERT_EQ(k.SaveHeap("Down.hp"), 1);
    ImageKernel other;
    ASSERT_EQ(other.kernel.LoadHeap("Down.hp"), 1);
    ptrdiff_t at = down - reinterpret_cast<char*>(k.HeapStart());
    char* back = reinterpret_cast<char*>(other.kernel.HeapStart()) + at;
    EXPECT_EQ(other.kernel.CheckPointer(back), uint32_t(BLOCK_DOWN));
    EXPECT_STREQ(back, "left by the battle");
    other.kernel.Free(back);  // freed like any other block
    EXPECT_EQ(other.kernel.Chain().top, uint64_t(at) - kBlockHeader);
}

TEST(KernelImage, MissingFileIsAnOpenFailureWarningAndAnEmptyHeap) {
    TempDataDir dir;
    ImageKernel own;
    BuildCampaign(own.kernel);
    EXPECT_EQ(own.kernel.LoadHeap("Nothing.hp"), 0);
    EXPECT_EQ(dir.TraceLines().back(), "Warning: File \"Nothing.hp\" : Open failure");
}

TEST(KernelImage, UnregisteredClassCannotBeSaved) {
    TempDataDir dir;
    ImageKernel own;
    class CStranger : public CKernelObject {};
    gRoot = nullptr;
    CKernelObject* stranger = new CStranger;
    EXPECT_EQ(own.kernel.SaveHeap("Camp.hp"), 0);
    EXPECT_EQ(dir.TraceLines().back(),
              "Warning: File \"Camp.hp\" : Object of an unregistered class in heap");
    delete stranger;
}

// The image of BuildCampaign: a header of 32 bytes, heap start and used
// size, the one registered value of state 6, then the blocks from byte 56.
struct CorruptCase {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;  // empty: a short read, reported by the file object
};

class KernelImageCorrupt : public testing::TestWithParam<CorruptCase> {};

TEST_P(KernelImageCorrupt, IsRefusedAndLeavesAnEmptyHeapWithNullVariables) {
    TempDataDir dir;
    ImageKernel own;
    BuildCampaign(own.kernel);
    ASSERT_EQ(own.kernel.SaveHeap("Camp.hp"), 1);
    std::string bytes = ReadBytes(dir.HostPath("Camp.hp"));
    GetParam().damage(bytes);
    dir.WriteFile("Bad.hp", bytes);
    EXPECT_EQ(own.kernel.LoadHeap("Bad.hp"), 0);
    EXPECT_EQ(gRoot, nullptr);
    EXPECT_EQ(gOtherState, nullptr);
    EXPECT_EQ(own.kernel.TotalUsed(), 0u);
    EXPECT_EQ(own.kernel.Chain().top, 0u);
    std::string last = dir.TraceLines().back();
    if (*GetParam().message)
        EXPECT_EQ(last, std::string("Warning: File \"Bad.hp\" : ") + GetParam().message);
    else
        EXPECT_EQ(last.rfind("Warning: File \"Bad.hp\" : ", 0), 0u) << last;
    // The heap is whole and usable afterwards.
    EXPECT_NE(own.kernel.AllocUp(1000), nullptr);
}

namespace {

constexpr size_t kUsedAt = 40;     // u64 used size
constexpr size_t kValueAt = 48;    // the one registered value of state 6
constexpr size_t kBlocksAt = 56;   // the first block's tag
constexpr size_t kStartAt = 32;    // u64 heap start when written
constexpr size_t kFirstNextAt = kBlocksAt + 4 + 8 + 8;  // the first object's mNext
void PutU64At(std::string& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + size_t(i)] = char(v >> (8 * i));
}
uint64_t U64At(const std::string& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}
std::string U32Bytes(uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[size_t(i)] = char(v >> (8 * i));
    return b;
}
std::string U64Bytes(uint64_t v) {
    std::string b(8, '\0');
    PutU64At(b, 0, v);
    return b;
}
// The first object (its class's 32 bytes) cut down to its key alone, the
// rest of its block made a free block: the chain still adds up.
void ShrinkFirstObject(std::string& b) {
    std::string key = b.substr(kBlocksAt + 12, 8);
    std::string shrunk = U32Bytes(BLOCK_OBJECT) + U64Bytes(8) + key + U32Bytes(BLOCK_FREE) +
                         U64Bytes(32 - 8 - kBlockHeader);
    b.replace(kBlocksAt, 4 + 8 + 32, shrunk);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, KernelImageCorrupt,
    testing::Values(
        CorruptCase{"ForeignMagic", [](std::string& b) { b[0] = 'X'; }, "Not a heap image"},
        CorruptCase{"OtherPointerSize", [](std::string& b) { b[12] = 4; },
                    "Heap image is from another build"},
        CorruptCase{"OtherLayout", [](std::string& b) { b[24] ^= 1; },
                    "Heap image is from another build"},
        CorruptCase{"OversizeUsed", [](std::string& b) { PutU64At(b, kUsedAt, 1u << 30); },
                    "Heap too big"},
        CorruptCase{"UsedNotOnTheGranule", [](std::string& b) { b[kUsedAt] += 4; },
                    "Heap too big"},
        CorruptCase{"VariableOutsideTheHeap", [](std::string& b) { PutU64At(b, kValueAt, 8); },
                    "Invalid heap file"},
        CorruptCase{"BadTag", [](std::string& b) { b[kBlocksAt] = 7; }, "Invalid heap file"},
        CorruptCase{"SizeOffTheGranule", [](std::string& b) { b[kBlocksAt + 4] += 3; },
                    "Invalid heap file"},
        CorruptCase{"BlockPastTheUsedSize",
                    [](std::string& b) { PutU64At(b, kBlocksAt + 4, 1u << 16); },
                    "Invalid heap file"},
        CorruptCase{"UnknownClassKey", [](std::string& b) { b[kBlocksAt + 12] ^= 0x55; },
                    "Invalid heap file"},
        CorruptCase{"MissingEndMark", [](std::string& b) { b.resize(b.size() - 4); }, ""},
        CorruptCase{"Truncated", [](std::string& b) { b.resize(b.size() / 2); }, ""},
        CorruptCase{"HeaderOnly", [](std::string& b) { b.resize(20); }, ""},
        CorruptCase{"ObjectShorterThanItsClass", ShrinkFirstObject, "Invalid heap file"},
        CorruptCase{"ObjectPointerOutsideTheHeap",
                    [](std::string& b) { PutU64At(b, kFirstNextAt, 8); }, "Invalid heap file"},
        CorruptCase{"ObjectPointerPastTheUsedSize",
                    [](std::string& b) {
                        PutU64At(b, kFirstNextAt, U64At(b, kStartAt) + U64At(b, kUsedAt) + 64);
                    },
                    "Invalid heap file"},
        CorruptCase{"ShortOfTheUsedSize",
                    [](std::string& b) { PutU64At(b, kUsedAt, 4096); },
                    "Invalid heap file"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

namespace {

// An image's bytes given out as a read asks for them.
class BytesSource final : public CImageSource {
public:
    explicit BytesSource(const std::string& bytes) : mBytes(bytes) {}
    bool Get(void* out, size_t n) override {
        if (mBytes.size() - mAt < n) return false;
        memcpy(out, mBytes.data() + mAt, n);
        mAt += n;
        return true;
    }

private:
    const std::string& mBytes;
    size_t mAt = 0;
};

}  // namespace

// Measured without being read: the image lies over the heap's top as it
// was, its used blocks take what the heap held, and its registered value
// is the root's place in it.
TEST(KernelImage, AMeasuredImageGivesItsExtentItsUsedBytesAndItsValues) {
    TempDataDir dir;
    ImageKernel own;
    BuildCampaign(own.kernel);
    ASSERT_EQ(own.kernel.SaveHeap("Camp.hp"), 1);
    const std::string bytes = ReadBytes(dir.HostPath("Camp.hp"));
    BytesSource source(bytes);
    kernel_ImageMeasure measure;
    const char* why = "unset";
    ASSERT_TRUE(kernel_MeasureImage(own.kernel, source, 6, &measure, &why)) << why;
    EXPECT_EQ(why, nullptr);
    EXPECT_EQ(measure.extent, own.kernel.Chain().top);
    EXPECT_EQ(measure.liveBytes, own.kernel.TotalUsed());
    EXPECT_EQ(measure.liveBytes + chain_BlockSize(40), measure.extent);  // all but the hole
    ASSERT_EQ(measure.values.size(), 1u);
    EXPECT_EQ(measure.values[0], uint64_t(reinterpret_cast<uint8_t*>(gRoot) - own.kernel.HeapStart()));
    EXPECT_EQ(own.kernel.RegisteredIndex(&gRoot, 6), 0);
    EXPECT_EQ(own.kernel.RegisteredIndex(&gOtherState, 6), -1);
    // A measure writes nothing into the heap.
    CheckCampaign(own.kernel);
}

TEST(KernelImage, AMeasureRefusesAnImageTheReadWouldRefuseForItsLayout) {
    TempDataDir dir;
    ImageKernel own;
    BuildCampaign(own.kernel);
    ASSERT_EQ(own.kernel.SaveHeap("Camp.hp"), 1);
    const std::string saved = ReadBytes(dir.HostPath("Camp.hp"));
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* why;
    } cases[] = {
        {"cut within the header", [](std::string& b) { b.resize(20); }, "the heap image is cut short"},
        {"cut within the blocks", [](std::string& b) { b.resize(b.size() / 2); }, "the heap image is cut short"},
        {"no end mark", [](std::string& b) { b.resize(b.size() - 4); }, "the heap image is cut short"},
        {"another layout", [](std::string& b) { b[24] ^= 1; }, "the heap image is from another build"},
        {"too big", [](std::string& b) { PutU64At(b, kUsedAt, 1u << 30); }, "the heap image is too big"},
        {"a bad tag", [](std::string& b) { b[kBlocksAt] = 7; }, "the heap image is damaged"},
        {"a block past the used size", [](std::string& b) { PutU64At(b, kBlocksAt + 4, 1u << 16); },
         "the heap image is damaged"},
        {"a value outside the heap", [](std::string& b) { PutU64At(b, kValueAt, 8); }, "the heap image is damaged"},
        {"short of the used size", [](std::string& b) { PutU64At(b, kUsedAt, 4096); }, "the heap image is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = saved;
        c.damage(bytes);
        BytesSource source(bytes);
        kernel_ImageMeasure measure;
        const char* why = nullptr;
        EXPECT_FALSE(kernel_MeasureImage(own.kernel, source, 6, &measure, &why));
        EXPECT_STREQ(why, c.why);
    }
}

// The loop's swaps with scripted states: the strategic heap survives a trip
// to the battle and one to the front end; the battle's leftovers do not.
namespace {

std::function<void()> gRmStartup, gRmUpdate, gFeUpdate, gBattleUpdate;
void Run(std::function<void()>& f) {
    if (f) f();
}
void RmStartup() { Run(gRmStartup); }
void RmUpdate() { Run(gRmUpdate); }
void FeUpdate() { Run(gFeUpdate); }
void BattleUpdate() { Run(gBattleUpdate); }
void IntroStartup() { gKernel->SetState(STATE_STRATEGIC); }

}  // namespace

TEST(KernelImageSwap, StrategicHeapComesBackFromTheBattleAndTheFrontEnd) {
    TempDataDir dir;
    HeadlessHostScope host;
    ImageKernel own;
    CKernel& k = own.kernel;
    k.ResetStates();
    KernelProgram program;
    program.intro.startup = IntroStartup;
    program.strategic = {RmStartup, RmUpdate, nullptr};
    program.battle.update = BattleUpdate;
    program.frontEnd.update = FeUpdate;
    int visits = 0;
    std::vector<int> seen;
    gRmStartup = [&] {
        ++visits;
        if (visits == 1) BuildCampaign(k);
        else seen.push_back(gRoot ? gRoot->mNext->mValue : -1);
        if (gRoot) CheckCampaign(k);
    };
    gRmUpdate = [&] {
        int next[] = {0, STATE_BATTLE, STATE_FRONTEND, STATE_QUIT};
        k.SetState(next[visits]);
    };
    gBattleUpdate = [&] {
        k.AllocUp(5000);
        k.AllocDown(60000 - 5000 - 1000);  // nearly the whole heap, left live
        k.SetState(STATE_STRATEGIC);
    };
    gFeUpdate = [&] { k.SetState(STATE_STRATEGIC); };
    k.Run(program);
    EXPECT_EQ(seen, (std::vector<int>{4, 4}));
    EXPECT_FALSE(std::filesystem::exists(dir.HostPath("Kernel6.swp")));  // gone at exit
    gRmStartup = gRmUpdate = gBattleUpdate = gFeUpdate = nullptr;
}

TEST(KernelImageSwap, CompactionAfterTheStrategicGameAskedForTheBattleStillMovesItsVariables) {
    TempDataDir dir;
    HeadlessHostScope host;
    ImageKernel own;
    CKernel& k = own.kernel;
    k.ResetStates();
    KernelProgram program;
    program.intro.startup = IntroStartup;
    program.strategic = {RmStartup, RmUpdate, nullptr};
    program.battle.update = BattleUpdate;
    int visits = 0;
    bool intact = false;
    void* hole = nullptr;
    gRmStartup = [&] {
        if (++visits == 1) {
            hole = k.AllocUp(512);
            gRoot = new CImageNode;
            gRoot->mValue = 7;
        } else {
            intact = k.IsObject(gRoot) && gRoot->Value() == 70;
        }
    };
    gRmUpdate = [&] {
        if (visits > 1) return k.SetState(STATE_QUIT);
        // The request comes first; then this pass fills the heap, and the
        // compaction slides the campaign down over the hole.
        k.SetState(STATE_BATTLE);
        k.Free(hole);
        k.AllocUp(uint32_t(k.Chain().bottom - k.Chain().top));
    };
    gBattleUpdate = [&] { k.SetState(STATE_STRATEGIC); };
    k.Run(program);
    EXPECT_EQ(visits, 2);
    EXPECT_TRUE(intact);
    gRmStartup = gRmUpdate = gBattleUpdate = nullptr;
}

// A save made in the pass where the strategic game has asked for the front
// end (the player's fall): the image holds the strategic variables, not the
// front end's, and loads as the game it is.
TEST(KernelImageSwap, AnImageSavedAfterTheStateAskedForTheNextHoldsItsOwnVariables) {
    TempDataDir dir;
    HeadlessHostScope host;
    ImageKernel own;
    CKernel& k = own.kernel;
    k.ResetStates();
    KernelProgram program;
    program.intro.startup = IntroStartup;
    program.strategic = {RmStartup, RmUpdate, nullptr};
    int saved = -1;
    gRmStartup = [&] { BuildCampaign(k); };
    gRmUpdate = [&] {
        k.SetState(STATE_QUIT);
        saved = k.SaveHeap("Camp.hp");
    };
    k.Run(program);
    ASSERT_EQ(saved, 1);
    ImageKernel second;
    ASSERT_EQ(second.kernel.LoadHeap("Camp.hp"), 1);
    CheckCampaign(second.kernel);
    gRmStartup = gRmUpdate = nullptr;
}

TEST(KernelImageSwap, ACorruptSwapFileIsTheFatalFailedToReloadHeap) {
    TempDataDir dir;
    ImageKernel own;
    own.kernel.SetState(STATE_BATTLE);
    own.kernel.SetState(STATE_STRATEGIC);  // (6, 8): back from the battle
    dir.WriteFile("Kernel6.swp", "not an image");
    EXPECT_FATAL(own.kernel.SwapHeap(1, 0), "Failed to reload heap");
}

TEST(KernelImageSwap, HeapFileNamedBeforehandIsReadInsteadOnce) {
    TempDataDir dir;
    ImageKernel own;
    BuildCampaign(own.kernel);
    ASSERT_EQ(own.kernel.SaveHeap("Slot1.hp"), 1);
    own.kernel.Reset();
    own.kernel.SetHeapFile("Slot1.hp");
    own.kernel.SwapHeap(1, 0);
    CheckCampaign(own.kernel);
    EXPECT_FATAL(own.kernel.SwapHeap(1, 0), "Failed to reload heap");  // no Kernel6.swp
}

// An image written here is loaded by a second process of the same build,
// whose tables and heap lie elsewhere.
TEST(KernelImageProcess, ImageLoadsInAnotherProcessWithWorkingVirtualCalls) {
    const char* image = getenv("GLEN_IMAGE_CHILD");
    if (!image) GTEST_SKIP() << "runs as the child of ImageWrittenHereLoadsInAnotherProcess";
    TempDataDir dir;
    ImageKernel own;
    std::filesystem::copy_file(image, dir.HostPath("camp.hp"));
    ASSERT_EQ(own.kernel.LoadHeap("Camp.hp"), 1);
    CheckCampaign(own.kernel);
    // Tells the parent that the check ran here, and passed.
    if (!HasFailure()) std::ofstream(std::string(image) + ".ok") << "ok";
}

TEST(KernelImageProcess, ImageWrittenHereLoadsInAnotherProcess) {
    TempDataDir dir;
    {
        ImageKernel own;
        BuildCampaign(own.kernel);
        ASSERT_EQ(own.kernel.SaveHeap("Camp.hp"), 1);
    }
    std::string path = dir.HostPath("Camp.hp");
    std::string variable = "GLEN_IMAGE_CHILD=" + path;
    std::vector<std::string> env = {variable, "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter =
        "--gtest_filter=KernelImageProcess.ImageLoadsInAnotherProcessWithWorkingVirtualCalls";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(path + ".ok"));
}
