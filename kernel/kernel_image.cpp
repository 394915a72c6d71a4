// kernel_image.cpp -- heap images: the upward kernel heap of one game state
// and that state's registered pointer variables, written to a file and read
// back, at the same base or relocated to another.
//
// Image (little-endian, field by field):
//   "GlenHeap", u32 format version, u32 pointer size, u32 granule,
//   u32 count of registered variables of the state, u64 class layout hash;
//   u64 heap start when written, u64 used size (the upward top);
//   u64 value of each registered variable of the state, in registration order;
//   per upward block: u32 tag, u64 payload size, then for a used block its
//   payload (an object's table pointer replaced by its class key, a u64);
//   u32 0xFFFFFFFF.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/file.h"
#include "kernel/kernel.h"
#include "kernel/kernel_classes.h"
#include "kernel/trace.h"

namespace {

const char kImageMagic[8] = {'G', 'l', 'e', 'n', 'H', 'e', 'a', 'p'};
constexpr uint32_t kImageVersion = 1;
constexpr uint32_t kImageEnd = 0xFFFFFFFFu;

bool PutU32(CImageSink& sink, uint32_t v) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
    return sink.Put(b, 4);
}

bool PutU64(CImageSink& sink, uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(v >> (8 * i));
    return sink.Put(b, 8);
}

uint64_t FromBytes(const uint8_t* b, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

bool GetU32(CImageSource& source, uint32_t* v) {
    uint8_t b[4];
    if (!source.Get(b, 4)) return false;
    *v = uint32_t(FromBytes(b, 4));
    return true;
}

bool GetU64(CImageSource& source, uint64_t* v) {
    uint8_t b[8];
    if (!source.Get(b, 8)) return false;
    *v = FromBytes(b, 8);
    return true;
}

// A file as either end of an image; the file object reports its own errors.
class FileSink final : public CImageSink {
public:
    explicit FileSink(CFile& file) : mFile(file) {}
    bool Put(const void* bytes, size_t n) override { return mFile.Write(bytes, int(n)) != 0; }

private:
    CFile& mFile;
};

class FileSource final : public CImageSource {
public:
    explicit FileSource(CFile& file) : mFile(file) {}
    bool Get(void* bytes, size_t n) override { return mFile.Read(bytes, int(n)) != 0; }

private:
    CFile& mFile;
};

// Whether a block read at `at` ends within the image's used size: a
// payload of whole granules, an object long enough for its class key.
bool BlockFits(uint32_t tag, uint64_t size, uint64_t used, uint64_t at) {
    return size % kBlockGranule == 0 && size <= used && used - size >= kBlockHeader &&
           used - size - kBlockHeader >= at && !(tag == BLOCK_OBJECT && size < 8) && size <= INT32_MAX;
}

// The used size's own check: whole granules, and room for it and the end
// marker below `room`.
bool UsedFits(uint64_t used, uint64_t room) {
    return used % kBlockGranule == 0 && used <= room && room - used >= kBlockHeader;
}

// A registered variable's saved value: null, or a pointer into the saved
// heap's used size.
bool ValueFits(uint64_t value, uint64_t savedStart, uint64_t used) {
    return value == 0 || (value > savedStart && value - savedStart < used);
}

}  // namespace

// A file error of an image: a warning and a failed result in warn-only mode,
// else the fatal file error.
int CKernel::ImageFailed(const char* name, int warnOnly, const char* message) {
    if (warnOnly) trace_Warning("File \"%s\" : %s", name, message);
    else trace_Error("File \"%s\" : %s", name, message);
    return 0;
}

int CKernel::WriteImage(CImageSink& sink, const char* name, int warnOnly) {
    chain_Merge(&mChain);
    // The image is of the state whose blocks these are, even once it has
    // asked for the next: an image with another state's variables would be
    // refused as another build's.
    const int state = OwnerState();
    uint32_t count = RegisteredCount(state);
    if (!sink.Put(kImageMagic, 8) || !PutU32(sink, kImageVersion) ||
        !PutU32(sink, uint32_t(sizeof(void*))) || !PutU32(sink, uint32_t(kBlockGranule)) ||
        !PutU32(sink, count) || !PutU64(sink, kernel_ClassLayoutHash()))
        return 0;
    if (!PutU64(sink, reinterpret_cast<uintptr_t>(mChain.base)) || !PutU64(sink, mChain.top))
        return 0;
    for (uint32_t i = 0; i < mBssCount; ++i)
        if (mBss[i].state == state &&
            !PutU64(sink, reinterpret_cast<uintptr_t>(*mBss[i].variable)))
            return 0;
    std::vector<uint8_t> scratch;
    for (uint64_t b = 0; chain_Header(&mChain, b) != 0;) {
        uint64_t header = chain_Header(&mChain, b);
        uint64_t next = header & ~uint64_t(3);
        uint32_t tag = uint32_t(header & 3);
        uint64_t size = next - b - kBlockHeader;
        if (!PutU32(sink, tag) || !PutU64(sink, size)) return 0;
        // The whole payload, slack included, read in place, or through a
        // copy where the sanitizer has poisoned the slack.
        const uint8_t* payload = nullptr;
        if (tag != BLOCK_FREE) {
            if (kChainReadOutCopies && scratch.size() < size) scratch.resize(size);
            payload = chain_ReadOut(&mChain, b + kBlockHeader, scratch.data(), size);
        }
        if (tag == BLOCK_OBJECT) {
            bool found = false;
            uint32_t key = size >= 8 ? kernel_ClassKeyOf(*reinterpret_cast<void* const*>(payload),
                                                         &found)
                                     : 0;
            if (!found) return ImageFailed(name, warnOnly, "Object of an unregistered class in heap");
            if (!PutU64(sink, key) || !sink.Put(payload + 8, size - 8)) return 0;
        } else if (tag != BLOCK_FREE) {
            // Plain blocks, and downward blocks served from the top, whole.
            if (!sink.Put(payload, size)) return 0;
        }
        b = next;
    }
    return PutU32(sink, kImageEnd) ? 1 : 0;
}

int CKernel::ReadImage(CImageSource& source, const char* name, int warnOnly) {
    // Any failure from here on leaves an empty heap and null variables.
    struct EmptyOnFailure {
        CKernel* kernel;
        bool ok = false;
        ~EmptyOnFailure() {
            if (!ok) kernel->Reset();
        }
    } guard{this};

    char magic[8];
    uint32_t version, pointerSize, granule, count;
    uint64_t hash;
    if (!source.Get(magic, 8) || !GetU32(source, &version) || !GetU32(source, &pointerSize) ||
        !GetU32(source, &granule) || !GetU32(source, &count) || !GetU64(source, &hash))
        return 0;
    if (memcmp(magic, kImageMagic, 8) != 0) return ImageFailed(name, warnOnly, "Not a heap image");
    std::vector<void**> variables;
    const int state = HeapState();
    for (uint32_t i = 0; i < mBssCount; ++i)
        if (mBss[i].state == state) variables.push_back(mBss[i].variable);
    if (version != kImageVersion || pointerSize != sizeof(void*) || granule != kBlockGranule ||
        count != variables.size() || hash != kernel_ClassLayoutHash())
        return ImageFailed(name, warnOnly, "Heap image is from another build");

    uint64_t savedStart, used;
    if (!GetU64(source, &savedStart) || !GetU64(source, &used)) return 0;
    if (!UsedFits(used, mChain.bottom)) return ImageFailed(name, warnOnly, "Heap too big");
    std::vector<uint64_t> values(variables.size());
    for (uint64_t& v : values) {
        if (!GetU64(source, &v)) return 0;
        if (!ValueFits(v, savedStart, used)) return ImageFailed(name, warnOnly, "Invalid heap file");
    }

    mPinCount = mPinPeak = 0;
    // The blocks are written in place; the poisoning is made again after.
    chain_Unpoison(&mChain, 0, used + kBlockHeader);
    chain_LeaveFresh(&mChain, 0, used + kBlockHeader);
    uint64_t at = 0;
    for (;;) {
        uint32_t tag;
        if (!GetU32(source, &tag)) return 0;
        if (tag == kImageEnd) break;
        uint64_t size;
        if (tag > BLOCK_DOWN || !GetU64(source, &size)) {
            if (tag > BLOCK_DOWN) return ImageFailed(name, warnOnly, "Invalid heap file");
            return 0;
        }
        if (!BlockFits(tag, size, used, at)) return ImageFailed(name, warnOnly, "Invalid heap file");
        uint8_t* payload = static_cast<uint8_t*>(chain_Payload(&mChain, at));
        if (tag != BLOCK_FREE) {
            if (!source.Get(payload, size)) return 0;
            if (tag == BLOCK_OBJECT) {
                uint64_t key = FromBytes(payload, 8);
                uint32_t classSize = 0;
                const void* table =
                    key <= UINT32_MAX ? kernel_ClassTableOf(uint32_t(key), &classSize) : nullptr;
                // The object's own operations reach all of its fields: a block
                // shorter than its class would have them read the next block.
                if (!table || size < classSize) return ImageFailed(name, warnOnly, "Invalid heap file");
                memcpy(payload, &table, sizeof table);
            }
        }
        uint64_t next = at + kBlockHeader + size;
        chain_SetHeader(&mChain, at, next | tag);
        at = next;
    }
    if (at != used) return ImageFailed(name, warnOnly, "Invalid heap file");
    mChain.top = at;
    chain_SetHeader(&mChain, at, 0);
    chain_Rebuild(&mChain);
    for (size_t i = 0; i < variables.size(); ++i)
        *variables[i] = reinterpret_cast<void*>(uintptr_t(values[i]));

    // Every non-null pointer of every object and variable moves by the
    // difference of the bases (nothing moves at the same base), and each must
    // then lie in the loaded heap: objects are followed as soon as the state
    // resumes.
    intptr_t delta = intptr_t(reinterpret_cast<uintptr_t>(mChain.base) - uintptr_t(savedStart));
    Publish(0, UINTPTR_MAX, delta);
    mRelocation.checkStart = reinterpret_cast<uintptr_t>(mChain.base);
    mRelocation.checkEnd = reinterpret_cast<uintptr_t>(mChain.base) + used;
    Relocate();
    uint64_t strays = mRelocation.strays;
    Publish(0, 0, 0);
    if (strays != 0) return ImageFailed(name, warnOnly, "Invalid heap file");
    guard.ok = true;
    return 1;
}

uint32_t CKernel::RegisteredCount(int state) const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < mBssCount; ++i)
        if (mBss[i].state == state) ++count;
    return count;
}

void CKernel::ForgetRegistered(int state) {
    for (uint32_t i = 0; i < mBssCount; ++i)
        if (mBss[i].state == state) *mBss[i].variable = nullptr;
}

bool kernel_ImageHeaderFits(const CKernel& kernel, const uint8_t* bytes, size_t n, int state,
                            const char** why) {
    const char* reason = nullptr;
    static_assert(kKernelImageHeaderSize == 8 + 4 * 4 + 8);
    if (n < kKernelImageHeaderSize) reason = "the heap image is cut short";
    else if (memcmp(bytes, kImageMagic, 8) != 0) reason = "it is not a heap image";
    else if (FromBytes(bytes + 8, 4) != kImageVersion || FromBytes(bytes + 12, 4) != sizeof(void*) ||
             FromBytes(bytes + 16, 4) != kBlockGranule || FromBytes(bytes + 24, 8) != kernel_ClassLayoutHash())
        reason = "the heap image is from another build";
    else if (FromBytes(bytes + 20, 4) != kernel.RegisteredCount(state))
        reason = "the heap image is from another build";
    if (why) *why = reason;
    return reason == nullptr;
}

int CKernel::RegisteredIndex(const void* variable, int state) const {
    int index = 0;
    for (uint32_t i = 0; i < mBssCount; ++i) {
        if (mBss[i].state != state) continue;
        if (mBss[i].variable == variable) return index;
        ++index;
    }
    return -1;
}

bool kernel_MeasureImage(const CKernel& kernel, CImageSource& source, int state, kernel_ImageMeasure* out,
                         const char** why) {
    *out = kernel_ImageMeasure{};
    const char* reason = nullptr;
    auto fail = [&](const char* text) {
        reason = text;
        if (why) *why = reason;
        return false;
    };
    uint8_t header[kKernelImageHeaderSize];
    if (!source.Get(header, sizeof header)) return fail("the heap image is cut short");
    if (!kernel_ImageHeaderFits(kernel, header, sizeof header, state, &reason)) return fail(reason);
    uint64_t savedStart, used;
    if (!GetU64(source, &savedStart) || !GetU64(source, &used)) return fail("the heap image is cut short");
    // Read into an emptied heap: all of it is room but the downward end
    // marker.
    if (!UsedFits(used, uint64_t(kernel.HeapSize()) - kBlockHeader)) return fail("the heap image is too big");
    out->values.resize(kernel.RegisteredCount(state));
    for (uint64_t& v : out->values) {
        if (!GetU64(source, &v)) return fail("the heap image is cut short");
        if (!ValueFits(v, savedStart, used)) return fail("the heap image is damaged");
        if (v != 0) v -= savedStart;
    }
    std::vector<uint8_t> skip(size_t{1} << 16);
    uint64_t at = 0;
    for (;;) {
        uint32_t tag;
        uint64_t size;
        if (!GetU32(source, &tag)) return fail("the heap image is cut short");
        if (tag == kImageEnd) break;
        if (tag > BLOCK_DOWN) return fail("the heap image is damaged");
        if (!GetU64(source, &size)) return fail("the heap image is cut short");
        if (!BlockFits(tag, size, used, at)) return fail("the heap image is damaged");
        if (tag != BLOCK_FREE) {
            out->liveBytes += kBlockHeader + size;
            for (uint64_t left = size; left > 0;) {
                const size_t n = size_t(left < skip.size() ? left : skip.size());
                if (!source.Get(skip.data(), n)) return fail("the heap image is cut short");
                left -= n;
            }
        }
        at += kBlockHeader + size;
    }
    if (at != used) return fail("the heap image is damaged");
    out->extent = used;
    if (why) *why = nullptr;
    return true;
}

int CKernel::SaveHeap(const char* name) {
    CFile file;
    file.SetWarnOnly(1);
    if (!file.Name(name)) return 0;
    if (file.Exists()) {
        int write = 0;
        if (!file.Access(nullptr, &write, nullptr)) return 0;
        if (!write && !file.Access(1, 1, 0)) return 0;
    }
    if (!file.Open(CFile::MODE_WRITE)) return 0;
    FileSink sink(file);
    int ok = WriteImage(sink, file.GetName(), file.GetWarnOnly());
    if (!file.Close()) ok = 0;
    return ok;
}

int CKernel::LoadHeap(const char* name) {
    CFile file;
    file.SetWarnOnly(1);
    if (!file.Name(name)) return 0;
    if (file.Exists()) {
        int read = 0;
        if (!file.Access(&read, nullptr, nullptr)) return 0;
        if (!read && !file.Access(1, 0, 0)) return 0;
    }
    if (!file.Open(CFile::MODE_READ)) return 0;
    FileSource source(file);
    int ok = ReadImage(source, file.GetName(), file.GetWarnOnly());
    file.Close();
    return ok;
}

void CKernel::SetHeapFile(const char* name) {
    if (!name) {
        mHeapFile[0] = '\0';
        return;
    }
    if (strlen(name) >= sizeof mHeapFile) {
        trace_Warning("Kernel: heap file name too long: %.64s...", name);
        return;
    }
    snprintf(mHeapFile, sizeof mHeapFile, "%s", name);
}

void CKernel::SwapHeap(int noSave, int empty) {
    char name[kKernelHeapFileSize];
    // The heap passes to the requested state: a state entered from outside
    // the loop is left with it.
    mDrivenState = STATE_NONE;
    if (!noSave) {
        // The previous state's variables are the ones its image holds.
        snprintf(name, sizeof name, "Kernel%u.swp", unsigned(mPreviousState));
        int requested = mRequestedState;
        mRequestedState = mPreviousState;
        int saved = SaveHeap(name);
        mRequestedState = requested;
        if (!saved) trace_Warning("Kernel: the heap of state %d was not saved", mPreviousState);
    }
    if (empty) {
        Reset();
        return;
    }
    if (mHeapFile[0]) {
        snprintf(name, sizeof name, "%s", mHeapFile);
        mHeapFile[0] = '\0';
    } else {
        snprintf(name, sizeof name, "Kernel%u.swp", unsigned(mRequestedState));
    }
    // The old state's downward blocks died with it; they must not crowd
    // out the image.
    chain_DropDownward(&mChain);
    if (!LoadHeap(name)) trace_Error("Failed to reload heap");
}
