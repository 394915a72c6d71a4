// anim_text.cpp -- an animation set from its text sources (see anim_text.h).
#include "engine3d/anim_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/anim_set.h"
#include "kernel/numeric.h"
#include "kernel/path.h"

namespace {

// Sources larger than this are not a set's.
constexpr long kLargestSource = 64L << 20;
// Turns radians into headings, which count 4096 to a full turn.
constexpr float kTwoPi = 6.28318530717958647692f;

// The files were written with the second and third axes exchanged.
constexpr int kExchanged[4] = {0, 2, 1, 3};

// Matrix files whose animations were made mirrored along the third axis.
const char* const kMirrored[] = {"Swipehit(spear).mcm", "Swiped+parried(spear).mcm", "parry(spear).mcm",
                                 "turnl(spear).mcm", "turnr(spear).mcm"};

// A file of the folder by its program name: host names are lower case.
std::string In(const std::string& folder, const std::string& name) {
    return folder + "/" + path_ToHost(name.c_str());
}

// The old contents of text are dropped once the file opens, so no Reader may still be working on
// that string.
bool ReadHost(const std::string& path, std::string* text) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    text->clear();
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (long(text->size() + n) > kLargestSource) break;
        text->append(buffer, n);
    }
    fclose(f);
    return true;
}

bool WriteHost(const std::string& path, const void* bytes, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector may have a null data pointer, so nothing is written for size 0.
    const bool whole = size == 0 || fwrite(bytes, 1, size, f) == size;
    // Buffered bytes may fail to reach the disk only at the close, so its result counts too. It
    // stands first so that the file is closed even after a short write.
    return fclose(f) == 0 && whole;
}

// Writes the low byte first on any host: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>* out, float v) {
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}

// Reads words and numbers from a text held whole.
class Reader {
public:
    // Keeps a reference and a pointer into the string, so the string must outlive the reader and
    // stay unchanged. The scans rely on its closing zero, and a zero byte inside the text ends it
    // early.
    explicit Reader(const std::string& text) : mText(text), mAt(mText.c_str()) {}
    void SkipBlanks() {
        while (*mAt == ' ' || *mAt == '\t' || *mAt == '\r' || *mAt == '\n') ++mAt;
    }
    bool AtEnd() {
        SkipBlanks();
        return *mAt == 0;
    }
    // A word of at most max characters.
    bool Word(std::string* word, size_t max) {
        SkipBlanks();
        const char* start = mAt;
        while (*mAt && *mAt != ' ' && *mAt != '\t' && *mAt != '\r' && *mAt != '\n') ++mAt;
        // The reader moves past the word even when its length is refused, and a word that is too
        // long is an error, not cut short. At the end of the text the word is empty, which also
        // fails.
        word->assign(start, size_t(mAt - start));
        return !word->empty() && word->size() <= max;
    }
    // strtof also takes "inf" and "nan", so a caller that needs an ordinary number has to test for
    // it.
    bool Float(float* v) {
        SkipBlanks();
        char* end = nullptr;
        *v = strtof(mAt, &end);
        if (end == mAt) return false;
        mAt = end;
        return true;
    }
    bool Int(int32_t* v) {
        SkipBlanks();
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old value would look like a
        // failure.
        errno = 0;
        const long value = strtol(mAt, &end, 10);
        // A long may be wider than 32 bits, hence the range test. On failure the reader stays at
        // the start of the bad word, so Line names the right place.
        if (end == mAt || errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
        mAt = end;
        *v = int32_t(value);
        return true;
    }
    // "Matrix:" and sixteen values, exchanged back into the engine's axes.
    bool Matrix(Matrix4* m) {
        SkipBlanks();
        if (strncmp(mAt, "Matrix:", 7) != 0) return false;
        mAt += 7;
        // Rows and columns are both exchanged: the file's value at (1, 2) lands at (2, 1), and in
        // the position row the second and third values trade places. On failure the matrix may be
        // partly filled.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (!Float(&m->m[kExchanged[i]][kExchanged[j]])) return false;
        return true;
    }
    // Counts line ends from the start of the text up to the current place, so the first line is 1.
    size_t Line() const {
        size_t line = 1;
        for (const char* p = mText.c_str(); p < mAt; ++p) line += *p == '\n';
        return line;
    }

private:
    const std::string& mText;
    const char* mAt;
};

// Refuses path separators, drive colons and the dot names, so a file named in anim.inf stays
// inside the set's folder. The cast matters where char is signed: bytes from 128 up would
// otherwise count as below 32.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// The position is in row 3; the rotation rows keep their size.
void ScalePosition(Matrix4* m, float factor) {
    for (int c = 0; c < 3; ++c) m->m[3][c] *= factor;
}

void SetPosition(Matrix4* m, const Matrix4& from) {
    for (int c = 0; c < 3; ++c) m->m[3][c] = from.m[3][c];
}

// M := M turned toward T by f, and moved toward T's position by f.
void Blend(Matrix4* m, const Matrix4& t, float f) {
    // The turn goes to a separate matrix because the old position of m is still needed on the next
    // line. With f at 0.25, a position of 10 moves toward 20 as far as 12.5; f at 1 gives the
    // target's position.
    Matrix4 turned;
    math3d_InterpolateFrame(m, &t, &turned, f);
    for (int c = 0; c < 3; ++c) turned.m[3][c] = m->m[3][c] + (t.m[3][c] - m->m[3][c]) * f;
    *m = turned;
}

// blendFrom and follower are places in the list counted from 0, with 0 also standing for none. A
// heading of -1 asks for one worked out from the root's movement. The first matrix is kept as an
// index because the shared vector may move as it grows.
struct Entry {
    std::string name, file;
    int32_t number, flags, heading, blendFrom, follower;
    float frameCount;
    uint32_t frames;   // matrices a bone
    uint32_t first;    // index of its first matrix
    float travel;
};

}  // namespace

std::vector<uint8_t> anim_MatrixBytes(const std::vector<Matrix4>& matrices) {
    std::vector<uint8_t> out;
    out.reserve(matrices.size() * kAnimMatrixBytes);
    for (const Matrix4& m : matrices)
        for (const auto& row : m.m)
            for (const float v : row) PutF32(&out, v);
    return out;
}

// The value of row i and column j is at byte 4 x (4i + j), so the position row begins at byte 48.
// This is the reverse of anim_MatrixBytes.
Matrix4 anim_MatrixFromBytes(const uint8_t* p) {
    Matrix4 m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const uint8_t* q = p + 4 * (4 * i + j);
            const uint32_t bits = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
            memcpy(&m.m[i][j], &bits, sizeof bits);
        }
    return m;
}

// Tests only the two files a set cannot start without; a missing matrix file is found later by
// animText_Build.
bool animText_HasSources(const std::string& folder) {
    FILE* a = fopen(In(folder, "pivots.txt").c_str(), "rb");
    FILE* b = fopen(In(folder, "anim.inf").c_str(), "rb");
    const bool both = a && b;
    if (a) fclose(a);
    if (b) fclose(b);
    return both;
}

// Reads the rest frames, the list and then every matrix file before any blending, since a blend
// may use frames of an animation later in the list. The result is written to out only at the end,
// so a failure leaves it untouched.
bool animText_Build(const std::string& folder, const char* setName, int flag, const uint32_t* firstChild,
                    const uint32_t* slots, uint32_t bones, AnimTextSet* out, std::string* error) {
    // Fills in the message and answers false, so a check can return it directly. Ending the
    // program is left to the caller.
    const auto fail = [&](const std::string& file, const std::string& why) {
        *error = "Bad animation source " + folder + "/" + file + ": " + why;
        return false;
    };
    if (bones > kAnimMaxBones) return fail("hierarchy.bin", std::to_string(bones) + " bones (at most 40)");
    for (uint32_t b = 0; b < bones; ++b) {
        if (firstChild[b] >= bones) return fail("hierarchy.bin", "a first child outside the bones");
        if (slots[b] >= bones) return fail("map_btod.bin", "a slot outside the bones");
    }
    const bool horse = strcmp(setName, "Horse") == 0;
    // Together with the factor 4 used below, positions in the matrix files grow 40 times for
    // "Horse" and 4 times for other sets.
    const float unit = horse ? 10.0f : 1.0f;
    int32_t parent[kAnimMaxBones];
    for (uint32_t j = 0; j < bones; ++j) parent[j] = anim_Parent(firstChild, bones, j);

    // Rest frames, then each bone's frame within its parent's.
    std::string text;
    if (!ReadHost(In(folder, "pivots.txt"), &text)) return fail("pivots.txt", "missing");
    std::vector<Matrix4> rest(bones), local(bones);
    {
        Reader r(text);
        for (uint32_t b = 0; b < bones; ++b) {
            if (!r.Matrix(&rest[b]))
                return fail("pivots.txt", "line " + std::to_string(r.Line()) + ": expected \"Matrix:\" and 16 numbers for bone " +
                                              std::to_string(b) + " of " + std::to_string(bones));
            ScalePosition(&rest[b], (horse ? 10.0f : 0.00289f) * 4.0f);
            local[b] = Matrix4{};
        }
    }
    // Goes from the last bone down because a parent has the lower number: its rest frame must
    // still be as read when the child uses it. A bone with a parent then has its own rest frame
    // inverted, ready to take mesh points into the bone's space.
    for (uint32_t j = bones; j-- > 0;) {
        if (parent[j] < 0) continue;
        Matrix4 inverse;
        math3d_RigidInverse(&rest[size_t(parent[j])], &inverse);
        math3d_MultiplyTo(&rest[j], &inverse, &local[j]);
        math3d_RigidInverse(&rest[j], &rest[j]);
    }

    // The list of animations.
    if (!ReadHost(In(folder, "anim.inf"), &text)) return fail("anim.inf", "missing");
    std::vector<Entry> entries;
    {
        Reader r(text);
        int32_t number = -1;
        if (!r.Int(&number)) return fail("anim.inf", "it does not start with an entry number");
        // The list ends at a negative entry number or at the end of the text.
        while (number >= 0) {
            Entry e{};
            e.number = number;
            if (entries.size() >= kAnimRecordPoolRecords)
                return fail("anim.inf", "more than " + std::to_string(kAnimRecordPoolRecords) + " animations");
            // Taken before the fields are read, so a message names the line the entry's number is
            // on.
            const std::string at = "line " + std::to_string(r.Line()) + ": ";
            if (!r.Word(&e.name, kAnimTextNameMax) || !r.Word(&e.file, kAnimTextNameMax))
                return fail("anim.inf", at + "expected a name and a matrix file of 1 to 63 characters");
            if (!PlainFileName(e.file)) return fail("anim.inf", at + "\"" + e.file + "\" is not a plain file name");
            if (!r.Int(&e.flags) || !r.Int(&e.heading) || !r.Int(&e.blendFrom) || !r.Int(&e.follower))
                return fail("anim.inf", at + "expected NAME FILE FLAGS HEADING BLEND-FROM FOLLOWER");
            entries.push_back(e);
            if (r.AtEnd()) break;
            if (!r.Int(&number)) return fail("anim.inf", "line " + std::to_string(r.Line()) + ": expected an entry number");
        }
    }
    // Has to wait for the full list, since an entry may name one that comes after it.
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.blendFrom < 0 || size_t(e.blendFrom) >= entries.size() || e.follower < 0 ||
            size_t(e.follower) >= entries.size())
            return fail("anim.inf", "animation " + e.name + " names one past the set's " +
                                        std::to_string(entries.size()));
    }

    // Each animation's matrices, in the bones' own frames.
    std::vector<Matrix4> all;
    for (Entry& e : entries) {
        if (!ReadHost(In(folder, e.file), &text)) return fail(e.file, "missing");
        Reader r(text);
        // The test for a finite value is needed because the reader lets "inf" and "nan" through.
        if (!r.Float(&e.frameCount) || !std::isfinite(e.frameCount) || !(e.frameCount > 0.0f))
            return fail(e.file, "the frame count is not a number above 0");
        const double frames = std::ceil(double(e.frameCount));
        // Compared in double before the cast below, so a huge frame count is refused instead of
        // overflowing.
        if (frames * bones + double(all.size()) > double(kAnimMatrixPoolMatrices))
            return fail(e.file, "more matrices than the pool holds");
        e.frames = uint32_t(frames);
        e.first = uint32_t(all.size());
        all.resize(all.size() + size_t(e.frames) * bones);
        // Taken after the resize, which may move the vector. The pointer is good only until the
        // next animation's resize.
        Matrix4* m = all.data() + e.first;
        bool mirrored = false;
        for (const char* name : kMirrored) mirrored = mirrored || e.file == name;
        for (uint32_t i = 0; i < e.frames * bones; ++i) {
            if (!r.Matrix(&m[i]))
                return fail(e.file, "line " + std::to_string(r.Line()) + ": expected \"Matrix:\" and 16 numbers (" +
                                        std::to_string(e.frames) + " frames of " + std::to_string(bones) +
                                        " bones)");
            ScalePosition(&m[i], unit * 4.0f);
            if (mirrored) {
                for (int c = 0; c < 3; ++c) m[i].m[2][c] = -m[i].m[2][c];
                m[i].m[3][2] = -m[i].m[3][2];
            }
        }
        // Travel and heading from the root's way.
        float dx = 0.0f, dz = 0.0f;
        // With no bones there are no matrices to look at. Otherwise the first matrix of a frame is
        // taken as the root's.
        if (bones > 0) {
            const Matrix4& a = m[0];
            const Matrix4& b = m[size_t(e.frames - 1) * bones];
            dx = b.m[3][0] - a.m[3][0];
            dz = b.m[3][2] - a.m[3][2];
        }
        // Distance over the ground only, height left out: 3 along x and 4 along z give 5. It is
        // measured here, before the root's positions are changed further down.
        e.travel = std::sqrt(dx * dx + dz * dz);
        if (e.heading == -1) {
            // A movement with no z part gets heading 0, which also avoids dividing by zero.
            int32_t heading = dz == 0.0f ? 0 : num_TruncToInt(std::atan(-dx / dz) * 4096.0f / kTwoPi);
            // The arctangent covers only half a turn, so movement toward negative z adds the other
            // half: dx 0 and dz -1 give 2048.
            if (dz < 0.0f) heading += 2048;
            // Brings the value into 0 to 4095; -100 becomes 3996.
            e.heading = heading & 0xFFF;
        }
        for (uint32_t f = 0; f < e.frames; ++f) {
            Matrix4* frame = m + size_t(f) * bones;
            // Children come before their parents again, so the parent's matrix in this frame has
            // not yet been made relative when its child needs it.
            for (uint32_t j = bones; j-- > 0;) {
                if (parent[j] < 0) continue;
                Matrix4& bone = frame[slots[j]];
                Matrix4 inverse;
                math3d_RigidInverse(&frame[slots[size_t(parent[j])]], &inverse);
                math3d_PostMultiply(&bone, &inverse);
                if (flag == 0) {
                    // With flag 0 a bone takes its place from the rest frames in every frame, so
                    // only its rotation is animated.
                    SetPosition(&bone, local[j]);
                } else if (j != 0) {
                    const Matrix4& start = m[slots[j]];
                    for (int c = 0; c < 3; ++c) bone.m[3][c] = bone.m[3][c] + local[j].m[3][c] - start.m[3][c];
                }
            }
        }
        // Animation 0 keeps its root as read. The others are moved to start at x and z 0, with the
        // height kept, and turned about the vertical axis.
        if (e.number != 0 && bones > 0) {
            const float x0 = m[0].m[3][0], z0 = m[0].m[3][2];
            Matrix4 turn{};
            const float c = math3d_Cos(e.heading), s = math3d_Sin(e.heading);
            turn.m[0][0] = c;
            turn.m[0][2] = -s;
            turn.m[1][1] = 1.0f;
            turn.m[2][0] = s;
            turn.m[2][2] = c;
            turn.m[3][3] = 1.0f;
            for (uint32_t f = 0; f < e.frames; ++f) {
                Matrix4& root = m[size_t(f) * bones];
                root.m[3][0] -= x0;
                root.m[3][2] -= z0;
                if ((e.flags & 2) && e.frameCount > 1.0f) {
                    // Takes the travel out evenly over the frames, so the animation stays in
                    // place: with 11 frames, frame 5 loses half of it. The test above keeps the
                    // divisor from being 0, and the travel already stored in the entry is not
                    // affected.
                    const float share = float(f) / (e.frameCount - 1.0f);
                    root.m[3][0] -= share * dx;
                    root.m[3][2] -= share * dz;
                }
                // Comes last because the turn also swings the position around the origin, and dx
                // and dz are measured in the axes before it.
                math3d_PostMultiply(&root, &turn);
            }
        }
    }

    // Blends into the animation before and the one after.
    for (const Entry& e : entries) {
        // The blend length in frames depends on bits 4 and 8 of the flags. For 20 frames, neither
        // bit gives 10, bit 4 gives 10, bit 8 gives 5 and both give 3.
        float length;
        switch (e.flags & 12) {
            case 0: length = std::min(e.frameCount * 0.5f, 15.0f); break;
            case 4: length = std::min(e.frameCount * 0.5f, 30.0f); break;
            case 8: length = std::min(e.frameCount * 0.25f, 7.0f); break;
            default: length = std::min(e.frameCount * 0.25f, 3.0f); break;
        }
        const int32_t E = num_TruncToInt(length);
        // A very short animation has no frames to blend, and E is a divisor below.
        if (E <= 0) continue;
        Matrix4* m = all.data() + e.first;
        const auto lastOf = [&](const Entry& x) { return all.data() + x.first + size_t(x.frames - 1) * bones; };
        // J counts slots within a frame, not bones.
        for (uint32_t J = 0; J < bones; ++J) {
            // An animation that loops onto itself has its opening frames drawn toward its own last
            // frame: with E at 10, frame 0 takes that pose fully and frame 5 by half. This test
            // comes before those for 0, so entry 0 with both numbers at 0 goes this way as well.
            if (e.number == e.blendFrom && e.number == e.follower) {
                // Copied because the matrices it comes from are being changed in this same pass.
                const Matrix4 t = lastOf(e)[J];
                for (int32_t k = 0; k < E && uint32_t(k) < e.frames; ++k)
                    Blend(&m[size_t(k) * bones + J], t, float(E - k) / float(E));
                continue;
            }
            if (e.blendFrom != 0) {
                const Matrix4 t = lastOf(entries[size_t(e.blendFrom)])[J];
                for (int32_t k = 1; k < E && uint32_t(k) < e.frames; ++k)
                    Blend(&m[size_t(k) * bones + J], t, float(E - k) / float(E));
            }
            if (e.follower != 0) {
                const Entry& after = entries[size_t(e.follower)];
                const Matrix4 t = all[after.first + J];
                // Counts back from the end: with E at 4, the last frame goes 0.75 of the way to
                // the follower's first pose, the one before it 0.5 and the next 0.25.
                for (int32_t k = 1; k < E && uint32_t(k) <= e.frames; ++k)
                    Blend(&m[size_t(e.frames - uint32_t(k)) * bones + J], t, float(E - k) / float(E));
            }
        }
    }

    out->bones = bones;
    out->rest = rest;
    out->matrices = std::move(all);
    out->animDat.clear();
    for (const Entry& e : entries) {
        PutU32(&out->animDat, e.first);
        PutF32(&out->animDat, e.frameCount);
        PutF32(&out->animDat, e.travel);
        // The list counts from 0 and the file from 1, so follower 3 is written as 4, while 0 stays
        // none.
        PutU32(&out->animDat, e.follower ? uint32_t(e.follower) + 1 : 0u);
    }
    return true;
}

// Stops at the first file that cannot be written; the ones before it stay on disk.
bool animText_Write(const std::string& folder, const AnimTextSet& set, std::string* error) {
    const std::vector<uint8_t> pivots = anim_MatrixBytes(set.rest);
    const std::vector<uint8_t> matrices = anim_MatrixBytes(set.matrices);
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } files[] = {{"pivots.bin", pivots}, {"AnimDat.bin", set.animDat}, {"AnimMat.bin", matrices}};
    for (const auto& f : files)
        if (!WriteHost(In(folder, f.name), f.bytes.data(), f.bytes.size())) {
            *error = "Cannot write the animation file " + In(folder, f.name);
            return false;
        }
    return true;
}
