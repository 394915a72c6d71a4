// gl_batch.cpp -- the batching layer over the real GL library (gl_batch.h).
#include "engine3d/gl_batch.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/host/gl_surface.h"

namespace {

// GL's defaults for a new context and a new texture object.
constexpr GLint kDefaultMin = GL_NEAREST_MIPMAP_LINEAR;
constexpr GLint kDefaultMag = GL_LINEAR;
constexpr GLint kDefaultEnv = GL_MODULATE;
constexpr float kDefaultDensity = 1.0f;
// Texture names below this are kept in a table; GL hands them out from 1.
constexpr GLuint kNearNames = 1u << 16;

// The switches the layer keeps, as bits of a state.
enum : uint32_t {
    CAP_TEXTURE = 1u << 0,
    CAP_CULL = 1u << 1,
    CAP_BLEND = 1u << 2,
    CAP_ALPHA = 1u << 3,
    CAP_DEPTH = 1u << 4,
    CAP_FOG = 1u << 5,
};

uint32_t CapBit(GLenum cap) {
    switch (cap) {
    case GL_TEXTURE_2D: return CAP_TEXTURE;
    case GL_CULL_FACE: return CAP_CULL;
    case GL_BLEND: return CAP_BLEND;
    case GL_ALPHA_TEST: return CAP_ALPHA;
    case GL_DEPTH_TEST: return CAP_DEPTH;
    case GL_FOG: return CAP_FOG;
    default: return 0;
    }
}

struct Filters {
    GLint min = kDefaultMin, mag = kDefaultMag;
    bool operator==(const Filters&) const = default;
};

// Everything a triangle is drawn under that the layer keeps.
struct DrawState {
    uint32_t caps = 0;
    GLuint texture = 0;
    Filters filters;
    GLint env = kDefaultEnv;
    float density = kDefaultDensity;
    bool operator==(const DrawState& o) const {
        // The density bit for bit: a state is the same only when GL would
        // draw it the same.
        return caps == o.caps && texture == o.texture && filters == o.filters && env == o.env &&
               memcmp(&density, &o.density, sizeof density) == 0;
    }
};

struct DrawStateHash {
    size_t operator()(const DrawState& s) const {
        uint32_t d;
        memcpy(&d, &s.density, sizeof d);
        size_t h = s.caps;
        for (uint32_t v : {uint32_t(s.texture), uint32_t(s.filters.min), uint32_t(s.filters.mag),
                           uint32_t(s.env), d})
            h = h * 1000003u ^ v;
        return h;
    }
};

bool InOrderOnly(const DrawState& s) { return (s.caps & CAP_BLEND) || !(s.caps & CAP_DEPTH); }

struct Vertex {
    GLfloat x, y, z;
    GLfloat s, t, r, q;
    GLfloat red, green, blue, alpha;
};

// What GL holds for the layer's share of the state: one copy as the calls
// made it, one as the library has it now.
struct Held {
    uint32_t caps = 0;
    GLuint bound = 0;
    GLint env = kDefaultEnv;
    float density = kDefaultDensity;
    std::vector<Filters> textures;  // by name, grown on demand
    std::unordered_map<GLuint, Filters> far;  // names GL would not hand out soon

    Filters& Of(GLuint name) {
        if (name >= kNearNames) return far[name];
        if (name >= textures.size()) textures.resize(size_t(name) + 1);
        return textures[name];
    }
};

struct Pending {
    DrawState state;
    std::vector<Vertex> vertices;
};

struct Batch {
    Held app, real;
    bool open = false;           // a surface is open
    bool inside = false;         // between Begin and End as the calls see it
    bool passing = false;        // inside a primitive sent straight on
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLfloat coords[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The states of the held triangles in the order they first came.
    std::vector<Pending> pending;
    size_t used = 0;
    std::unordered_map<DrawState, size_t, DrawStateHash> index;
    long current = -1;           // the entry this batch's vertices go to; -1 to find
    long last = -1;              // the entry the last vertex went to
    size_t runVertices = 0;      // vertices of the open batch
    bool grouped = false;        // inside a group whose runs keep their order
    long floor = 0;              // the entry the group's last run went to
    std::vector<GLuint> touched; // textures whose filters the library may have apart from the calls'
    GLint unpackAlignment = 4;
    bool unpackPlain = true;     // no unpacking setting but the alignment was changed
    std::vector<uint8_t> widened;
    long draws = 0;
    size_t sinceHandOver = 0;    // vertices drawn since the library last took a flush
    long handOvers = 0;
};
Batch sBatch;

// ---- The library side ---------------------------------------------------------

void RealCap(uint32_t bit, GLenum cap, uint32_t want) {
    if ((sBatch.real.caps & bit) == (want & bit)) return;
    if (want & bit) glEnable(cap);
    else glDisable(cap);
    sBatch.real.caps = (sBatch.real.caps & ~bit) | (want & bit);
}

void RealCaps(uint32_t caps) {
    RealCap(CAP_TEXTURE, GL_TEXTURE_2D, caps);
    RealCap(CAP_CULL, GL_CULL_FACE, caps);
    RealCap(CAP_BLEND, GL_BLEND, caps);
    RealCap(CAP_ALPHA, GL_ALPHA_TEST, caps);
    RealCap(CAP_DEPTH, GL_DEPTH_TEST, caps);
    RealCap(CAP_FOG, GL_FOG, caps);
}

void RealBind(GLuint name) {
    if (sBatch.real.bound == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    sBatch.real.bound = name;
}

void RealFilters(GLuint name, const Filters& want) {
    Filters& have = sBatch.real.Of(name);
    if (have == want) return;
    RealBind(name);
    if (have.min != want.min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, want.min);
    if (have.mag != want.mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, want.mag);
    have = want;
    if (!(sBatch.app.Of(name) == want)) sBatch.touched.push_back(name);
}

void RealEnv(GLint env) {
    if (sBatch.real.env == env) return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
    sBatch.real.env = env;
}

void RealDensity(float density) {
    if (memcmp(&sBatch.real.density, &density, sizeof density) == 0) return;
    glFogf(GL_FOG_DENSITY, density);
    sBatch.real.density = density;
}

void RealState(const DrawState& s) {
    RealCaps(s.caps);
    RealFilters(s.texture, s.filters);
    RealBind(s.texture);
    RealEnv(s.env);
    RealDensity(s.density);
}

// The library made to hold what the calls made.
void RealAsCalled() {
    for (GLuint name : sBatch.touched) RealFilters(name, sBatch.app.Of(name));
    sBatch.touched.clear();
    RealCaps(sBatch.app.caps);
    RealBind(sBatch.app.bound);
    RealEnv(sBatch.app.env);
    RealDensity(sBatch.app.density);
}

void DrawEntry(Pending& p) {
    if (p.vertices.empty()) return;
    RealState(p.state);
    const Vertex* v = p.vertices.data();
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
    glTexCoordPointer(4, GL_FLOAT, sizeof(Vertex), &v->s);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->red);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(p.vertices.size()));
    ++sBatch.draws;
    // llvmpipe fills nothing until a flush, and the frame's flush comes
    // only once every draw is in: with threads of its own it may fill the
    // first draws of a frame while this thread sends the rest.  Nothing
    // changes but when the filling starts: the same triangles in the same
    // order.
    sBatch.sinceHandOver += p.vertices.size();
    if (sBatch.sinceHandOver >= size_t(kGlBatchHandOverVertices)) {
        glFlush();
        sBatch.sinceHandOver = 0;
        ++sBatch.handOvers;
    }
    p.vertices.clear();
}

// Draws every held state in the order it first came and forgets them.
void DrawHeld() {
    for (size_t i = 0; i < sBatch.used; ++i) DrawEntry(sBatch.pending[i]);
    sBatch.used = 0;
    sBatch.index.clear();
    sBatch.current = -1;
    sBatch.last = -1;
    sBatch.floor = 0;
}

// Before a call that is not drawing: what is held is drawn and the library
// holds the calls' state.
void Settle() {
    DrawHeld();
    RealAsCalled();
}

void ResetHeld() {
    sBatch.app = Held{};
    sBatch.real = Held{};
    sBatch.inside = sBatch.passing = false;
    sBatch.used = 0;
    sBatch.index.clear();
    sBatch.current = sBatch.last = -1;
    sBatch.runVertices = 0;
    sBatch.grouped = false;
    sBatch.floor = 0;
    sBatch.touched.clear();
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f}, origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    memcpy(sBatch.colour, white, sizeof white);
    memcpy(sBatch.coords, origin, sizeof origin);
}

// ---- The calls' side ----------------------------------------------------------

DrawState CalledState() {
    DrawState s;
    s.caps = sBatch.app.caps;
    s.texture = sBatch.app.bound;
    s.filters = sBatch.app.Of(s.texture);
    s.env = sBatch.app.env;
    s.density = sBatch.app.density;
    return s;
}

long NewEntry(const DrawState& s) {
    if (sBatch.used == sBatch.pending.size()) sBatch.pending.emplace_back();
    Pending& p = sBatch.pending[sBatch.used];
    p.state = s;
    p.vertices.clear();
    sBatch.index[s] = sBatch.used;
    return long(sBatch.used++);
}

// The entry a run of this state joins: the state's latest entry, unless a
// group's earlier run went to a later one; then a new entry, so that the
// group's runs are drawn in their order.
long Entry(const DrawState& s) {
    auto found = sBatch.index.find(s);
    long entry = found == sBatch.index.end() ? -1 : long(found->second);
    if (entry < 0 || (sBatch.grouped && entry < sBatch.floor)) entry = NewEntry(s);
    if (sBatch.grouped) sBatch.floor = entry;
    return entry;
}

// The entry the next vertex goes to.  A state that must keep its place
// has everything before it drawn first, and is drawn itself before any
// other state's triangles are taken.
long Target() {
    if (sBatch.current < 0) {
        const DrawState s = CalledState();
        const bool ordered = InOrderOnly(s);
        const bool afterOrdered = sBatch.last >= 0 && InOrderOnly(sBatch.pending[size_t(sBatch.last)].state);
        if (ordered || afterOrdered) {
            const bool same = sBatch.last >= 0 && sBatch.pending[size_t(sBatch.last)].state == s;
            if (!same) DrawHeld();
        }
        sBatch.current = Entry(s);
    }
    return sBatch.current;
}

void StateChanged() { sBatch.current = -1; }

void Begin(GLenum mode) {
    if (sBatch.inside) return;  // GL refuses a Begin inside a batch
    sBatch.inside = true;
    sBatch.runVertices = 0;
    if (mode == GL_TRIANGLES) return;
    // Other primitives go straight on, in their place.
    Settle();
    glColor4fv(sBatch.colour);
    glTexCoord4fv(sBatch.coords);
    glBegin(mode);
    sBatch.passing = true;
    ++sBatch.draws;
}

void End() {
    if (!sBatch.inside) return;
    sBatch.inside = false;
    if (sBatch.passing) {
        glEnd();
        sBatch.passing = false;
        return;
    }
    // GL draws only whole triangles.
    const size_t extra = sBatch.runVertices % 3;
    if (extra && sBatch.last >= 0) {
        std::vector<Vertex>& v = sBatch.pending[size_t(sBatch.last)].vertices;
        v.resize(v.size() - extra);
    }
    sBatch.runVertices = 0;
}

void Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (sBatch.passing) {
        glVertex3f(x, y, z);
        return;
    }
    if (!sBatch.inside || !sBatch.open) return;
    const long target = Target();
    sBatch.last = target;
    const GLfloat* c = sBatch.colour;
    const GLfloat* t = sBatch.coords;
    sBatch.pending[size_t(target)].vertices.push_back(Vertex{x, y, z, t[0], t[1], t[2], t[3], c[0], c[1], c[2], c[3]});
    ++sBatch.runVertices;
}

void TexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q) {
    sBatch.coords[0] = s;
    sBatch.coords[1] = t;
    sBatch.coords[2] = r;
    sBatch.coords[3] = q;
    if (sBatch.passing) glTexCoord4f(s, t, r, q);
}

void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    sBatch.colour[0] = r;
    sBatch.colour[1] = g;
    sBatch.colour[2] = b;
    sBatch.colour[3] = a;
    if (sBatch.passing) glColor4f(r, g, b, a);
}

void Color3f(GLfloat r, GLfloat g, GLfloat b) { Color4f(r, g, b, 1.0f); }

// A call that changes state GL refuses inside a batch: true when it may go
// ahead.  A call the layer does not keep draws what is held first and goes
// straight on.
bool Outside() { return !sBatch.inside; }

void Switch(GLenum cap, bool on) {
    if (!Outside()) return;
    const uint32_t bit = CapBit(cap);
    if (!bit) {
        Settle();
        if (on) glEnable(cap);
        else glDisable(cap);
        return;
    }
    const uint32_t caps = on ? (sBatch.app.caps | bit) : (sBatch.app.caps & ~bit);
    if (caps == sBatch.app.caps) return;
    sBatch.app.caps = caps;
    StateChanged();
}

void Enable(GLenum cap) { Switch(cap, true); }
void Disable(GLenum cap) { Switch(cap, false); }

void BindTexture(GLenum target, GLuint name) {
    if (!Outside()) return;
    if (target != GL_TEXTURE_2D) {
        Settle();
        glBindTexture(target, name);
        return;
    }
    if (sBatch.app.bound == name) return;
    sBatch.app.bound = name;
    sBatch.app.Of(name);
    StateChanged();
}

bool KnownFilter(GLenum name, GLint value) {
    switch (value) {
    case GL_NEAREST:
    case GL_LINEAR: return true;
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR:
    case GL_LINEAR_MIPMAP_LINEAR: return name == GL_TEXTURE_MIN_FILTER;
    default: return false;
    }
}

void TexParameteri(GLenum target, GLenum name, GLint value) {
    if (!Outside()) return;
    if (target != GL_TEXTURE_2D || (name != GL_TEXTURE_MIN_FILTER && name != GL_TEXTURE_MAG_FILTER)) {
        Settle();
        glTexParameteri(target, name, value);
        return;
    }
    // A filter GL refuses leaves the texture as it was.
    if (!KnownFilter(name, value)) return;
    Filters& f = sBatch.app.Of(sBatch.app.bound);
    GLint& field = name == GL_TEXTURE_MIN_FILTER ? f.min : f.mag;
    if (field == value) return;
    field = value;
    sBatch.touched.push_back(sBatch.app.bound);
    StateChanged();
}

void TexEnvi(GLenum target, GLenum name, GLint value) {
    if (!Outside()) return;
    if (target != GL_TEXTURE_ENV || name != GL_TEXTURE_ENV_MODE) {
        Settle();
        glTexEnvi(target, name, value);
        return;
    }
    if (sBatch.app.env == value) return;
    sBatch.app.env = value;
    StateChanged();
}

void Fogf(GLenum name, GLfloat value) {
    if (!Outside()) return;
    if (name != GL_FOG_DENSITY || value < 0.0f || value != value) {
        Settle();
        glFogf(name, value);
        return;
    }
    if (memcmp(&sBatch.app.density, &value, sizeof value) == 0) return;
    sBatch.app.density = value;
    StateChanged();
}

// ---- Calls that are not drawing ------------------------------------------------

// A call the layer does not keep: refused inside a batch, as GL refuses it;
// otherwise what is held is drawn first and the call goes straight on.
bool Pass() {
    if (sBatch.inside) return false;
    Settle();
    return true;
}

bool OpenSurface(int width, int height) {
    DrawHeld();
    const bool opened = hostGl_Open(width, height);
    ResetHeld();
    sBatch.sinceHandOver = 0;
    sBatch.open = opened;
    sBatch.unpackAlignment = 4;
    sBatch.unpackPlain = true;
    if (opened) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    return opened;
}

void CloseSurface() {
    // Held triangles of a surface that goes are never seen.
    for (size_t i = 0; i < sBatch.used; ++i) sBatch.pending[i].vertices.clear();
    sBatch.used = 0;
    sBatch.index.clear();
    hostGl_Close();
    ResetHeld();
    sBatch.open = false;
}

void SwapBuffers() {
    Settle();
    hostGl_Swap();
    sBatch.sinceHandOver = 0;
}

void GenTextures(GLsizei n, GLuint* textures) {
    glGenTextures(n, textures);
    // A name GL hands out again starts as a new texture.
    for (GLsizei i = 0; i < n; ++i) {
        sBatch.app.Of(textures[i]) = Filters{};
        sBatch.real.Of(textures[i]) = Filters{};
    }
}

void DeleteTextures(GLsizei n, const GLuint* textures) {
    if (!Pass()) return;
    glDeleteTextures(n, textures);
    for (GLsizei i = 0; i < n; ++i) {
        const GLuint name = textures[i];
        if (name == 0) continue;
        // Deleting the bound texture binds 0.
        if (sBatch.app.bound == name) sBatch.app.bound = 0;
        if (sBatch.real.bound == name) sBatch.real.bound = 0;
        sBatch.app.Of(name) = Filters{};
        sBatch.real.Of(name) = Filters{};
    }
    StateChanged();
}

uint8_t Widen5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }

// Texels of the 5-5-5-1 form kept as 8-bit channels (gl_batch.h).
bool UploadWidened(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                   GLint border, const void* pixels) {
    if (!pixels || !sBatch.unpackPlain || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return false;
    const size_t align = size_t(sBatch.unpackAlignment);
    const size_t row = (size_t(width) * 2 + align - 1) / align * align;
    std::vector<uint8_t>& out = sBatch.widened;
    out.resize(size_t(width) * size_t(height) * 4);
    const uint8_t* in = static_cast<const uint8_t*>(pixels);
    uint8_t* o = out.data();
    for (GLsizei y = 0; y < height; ++y) {
        const uint8_t* r = in + size_t(y) * row;
        for (GLsizei x = 0; x < width; ++x, o += 4) {
            uint16_t t;
            memcpy(&t, r + size_t(x) * 2, sizeof t);
            o[0] = Widen5(t >> 11 & 31u);
            o[1] = Widen5(t >> 6 & 31u);
            o[2] = Widen5(t >> 1 & 31u);
            o[3] = (t & 1u) ? 255 : 0;
        }
    }
    if (sBatch.unpackAlignment != 4) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(target, level, internalFormat, width, height, border, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    if (sBatch.unpackAlignment != 4) glPixelStorei(GL_UNPACK_ALIGNMENT, sBatch.unpackAlignment);
    return true;
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void* pixels) {
    if (!Pass()) return;
    const bool unsized = internalFormat == GL_RGBA || internalFormat == 4;
    if (format == GL_RGBA && type == GL_UNSIGNED_SHORT_5_5_5_1 && unsized &&
        UploadWidened(target, level, internalFormat, width, height, border, pixels))
        return;
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void PixelStorei(GLenum name, GLint value) {
    glPixelStorei(name, value);
    if (name == GL_UNPACK_ALIGNMENT) {
        if (value == 1 || value == 2 || value == 4 || value == 8) sBatch.unpackAlignment = value;
    } else if (name != GL_PACK_ALIGNMENT) {
        sBatch.unpackPlain = false;
    }
}

void DepthFunc(GLenum func) { if (Pass()) glDepthFunc(func); }
void ClearDepth(GLclampd depth) { if (Pass()) glClearDepth(depth); }
void CullFace(GLenum mode) { if (Pass()) glCullFace(mode); }
void PolygonMode(GLenum face, GLenum mode) { if (Pass()) glPolygonMode(face, mode); }
void AlphaFunc(GLenum func, GLclampf ref) { if (Pass()) glAlphaFunc(func, ref); }
void BlendFunc(GLenum source, GLenum destination) { if (Pass()) glBlendFunc(source, destination); }
void Hint(GLenum target, GLenum mode) { if (Pass()) glHint(target, mode); }
void MatrixMode(GLenum mode) { if (Pass()) glMatrixMode(mode); }
void LoadIdentity() { if (Pass()) glLoadIdentity(); }
void Scalef(GLfloat x, GLfloat y, GLfloat z) { if (Pass()) glScalef(x, y, z); }
void Translatef(GLfloat x, GLfloat y, GLfloat z) { if (Pass()) glTranslatef(x, y, z); }
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) { if (Pass()) glViewport(x, y, width, height); }
void Clear(GLbitfield mask) { if (Pass()) glClear(mask); }
void Fogi(GLenum name, GLint value) { if (Pass()) glFogi(name, value); }
void Fogfv(GLenum name, const GLfloat* values) { if (Pass()) glFogfv(name, values); }
void Flush() {
    if (!Pass()) return;
    glFlush();
    sBatch.sinceHandOver = 0;
}
void GetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* value) {
    if (Pass()) glGetTexLevelParameteriv(target, level, name, value);
}
void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) {
    if (Pass()) glGetTexImage(target, level, format, type, pixels);
}

// The clear colour, the texture priorities, the strings and the unpacking
// touch no triangle: they go straight on.
constexpr GlDispatch kBatched = {
    OpenSurface, CloseSurface, hostGl_IsOpen, SwapBuffers, gl_HostTargetBits,
    Begin, End, Vertex3f, TexCoord4f, Color3f, Color4f, Enable, Disable, BindTexture,
    GenTextures, DeleteTextures, glPrioritizeTextures, TexImage2D, TexParameteri, TexEnvi,
    DepthFunc, ClearDepth, CullFace, PolygonMode, AlphaFunc, BlendFunc, Hint, MatrixMode,
    LoadIdentity, Scalef, Translatef, Viewport, glClearColor, Clear, Fogi, Fogf, Fogfv, Flush,
    glGetString, PixelStorei, GetTexLevelParameteriv, GetTexImage,
};

}  // namespace

GlDispatch gGl = kBatched;

void gl_UseLibrary() { gGl = kBatched; }

void glBatch_BeginGroup() {
    sBatch.grouped = true;
    sBatch.floor = 0;
    StateChanged();
}

void glBatch_EndGroup() {
    sBatch.grouped = false;
    StateChanged();
}

long glBatch_DrawCount() { return sBatch.draws; }
long glBatch_HandOverCount() { return sBatch.handOvers; }
void glBatch_ResetDrawCount() { sBatch.draws = 0; }
