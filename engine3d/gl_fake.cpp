// gl_fake.cpp -- the recording GL.
#include "engine3d/gl_fake.h"

#include <cstring>
#include <initializer_list>
#include <map>

namespace {

// Answers GL calls without drawing: the stubs turn their arguments into doubles and append them to
// one record in sFake. glFake_Install comes first, since it resets sFake and then replaces the
// whole gGl table. Code under test calls through gGl, and the glFake_ functions read the record or
// change what the stubs answer. SurfaceOpen and TargetBits leave no record, so polling them does
// not disturb the counts.
struct FakeState {
    std::vector<GlCall> calls;
    std::string extensions;
    std::string renderer;
    std::map<GLuint, float> priorities;
    // GL keeps name 0 for the default texture, so names start at 1; a deleted name is not handed
    // out again.
    GLuint nextTexture = 1;
    bool failOpen = false;
    bool open = false;
    GlTargetBits bits{8, 8, 8, 0, 16};
};
FakeState sFake;

// A double holds each 32-bit integer, enum and float exactly. A float keeps its float value,
// though: 0.1f is recorded as double(0.1f), which does not equal the literal 0.1.
void Record(const char* name, std::initializer_list<double> args) {
    sFake.calls.push_back({name, std::vector<double>(args)});
}

// The attempt is recorded even when it fails. failOpen is not cleared here, so opens keep failing
// until glFake_FailOpen(false) or a new install, and a failed attempt also marks an earlier
// surface as closed.
bool OpenSurface(int width, int height) {
    Record("OpenSurface", {double(width), double(height)});
    sFake.open = !sFake.failOpen;
    return sFake.open;
}
void CloseSurface() {
    Record("CloseSurface", {});
    sFake.open = false;
}
bool SurfaceOpen() { return sFake.open; }
void SwapBuffers() { Record("SwapBuffers", {}); }
GlTargetBits TargetBits() { return sFake.bits; }

void Begin(GLenum mode) { Record("Begin", {double(mode)}); }
void End() { Record("End", {}); }
void Vertex3f(GLfloat x, GLfloat y, GLfloat z) { Record("Vertex3f", {double(x), double(y), double(z)}); }
void TexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q) { Record("TexCoord4f", {double(s), double(t), double(r), double(q)}); }
void Color3f(GLfloat r, GLfloat g, GLfloat b) { Record("Color3f", {double(r), double(g), double(b)}); }
void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Record("Color4f", {double(r), double(g), double(b), double(a)}); }
void Enable(GLenum cap) { Record("Enable", {double(cap)}); }
void Disable(GLenum cap) { Record("Disable", {double(cap)}); }
void BindTexture(GLenum target, GLuint texture) { Record("BindTexture", {double(target), double(texture)}); }

void GenTextures(GLsizei n, GLuint* textures) {
    Record("GenTextures", {double(n)});
    for (GLsizei i = 0; i < n; ++i) textures[i] = sFake.nextTexture++;
}

// The argument count varies with n: deleting textures 3 and 5 records {2, 3, 5}. Priorities of
// deleted names stay readable.
void DeleteTextures(GLsizei n, const GLuint* textures) {
    GlCall call{"DeleteTextures", {double(n)}};
    for (GLsizei i = 0; i < n; ++i) call.args.push_back(double(textures[i]));
    sFake.calls.push_back(call);
}

// Name and priority alternate after the count: textures 3 and 5 at 0.5 and 1 record {2, 3, 0.5, 5,
// 1}. A name given twice keeps the later priority in the map.
void PrioritizeTextures(GLsizei n, const GLuint* textures, const GLclampf* priorities) {
    GlCall call{"PrioritizeTextures", {double(n)}};
    for (GLsizei i = 0; i < n; ++i) {
        call.args.push_back(double(textures[i]));
        call.args.push_back(double(priorities[i]));
        sFake.priorities[textures[i]] = priorities[i];
    }
    sFake.calls.push_back(call);
}

// The texel pointer is left out of the record, so a test can check size and format but not the
// image.
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const void*) {
    Record("TexImage2D", {double(target), double(level), double(internalFormat), double(width),
                          double(height), double(border), double(format), double(type)});
}

void TexParameteri(GLenum target, GLenum name, GLint value) {
    Record("TexParameteri", {double(target), double(name), double(value)});
}
void TexEnvi(GLenum target, GLenum name, GLint value) {
    Record("TexEnvi", {double(target), double(name), double(value)});
}
void DepthFunc(GLenum func) { Record("DepthFunc", {double(func)}); }
void ClearDepth(GLclampd depth) { Record("ClearDepth", {depth}); }
void CullFace(GLenum mode) { Record("CullFace", {double(mode)}); }
void PolygonMode(GLenum face, GLenum mode) { Record("PolygonMode", {double(face), double(mode)}); }
void AlphaFunc(GLenum func, GLclampf ref) { Record("AlphaFunc", {double(func), double(ref)}); }
void BlendFunc(GLenum source, GLenum destination) {
    Record("BlendFunc", {double(source), double(destination)});
}
void Hint(GLenum target, GLenum mode) { Record("Hint", {double(target), double(mode)}); }
void MatrixMode(GLenum mode) { Record("MatrixMode", {double(mode)}); }
void LoadIdentity() { Record("LoadIdentity", {}); }
void Scalef(GLfloat x, GLfloat y, GLfloat z) { Record("Scalef", {double(x), double(y), double(z)}); }
void Translatef(GLfloat x, GLfloat y, GLfloat z) { Record("Translatef", {double(x), double(y), double(z)}); }
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    Record("Viewport", {double(x), double(y), double(width), double(height)});
}
void ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { Record("ClearColor", {double(r), double(g), double(b), double(a)}); }
void Clear(GLbitfield mask) { Record("Clear", {double(mask)}); }
void Fogi(GLenum name, GLint value) { Record("Fogi", {double(name), double(value)}); }
void Fogf(GLenum name, GLfloat value) { Record("Fogf", {double(name), double(value)}); }
void Fogfv(GLenum name, const GLfloat* values) {
    // Only the colour is set through this call: four values.
    Record("Fogfv", {double(name), double(values[0]), double(values[1]), double(values[2]), double(values[3])});
}
void Flush() { Record("Flush", {}); }

// The two settable answers point into sFake's strings and hold only until that string is set again
// or the fake is reinstalled. Other names get an empty string, static so that its address outlives
// the call.
const GLubyte* GetString(GLenum name) {
    Record("GetString", {double(name)});
    static const char kNothing[] = "";
    const char* text = name == GL_EXTENSIONS ? sFake.extensions.c_str()
                       : name == GL_RENDERER ? sFake.renderer.c_str()
                                             : kNothing;
    return reinterpret_cast<const GLubyte*>(text);
}

void PixelStorei(GLenum name, GLint value) { Record("PixelStorei", {double(name), double(value)}); }

// The fake keeps no texels: a level reads back as its recorded size and
// zero bytes.
void GetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* value) {
    Record("GetTexLevelParameteriv", {double(target), double(level), double(name)});
    *value = 0;
}
void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void*) {
    Record("GetTexImage", {double(target), double(level), double(format), double(type)});
}

// Entries are matched by position, so their order must be that of GlDispatch's fields. Swapping
// two of the same signature, such as Enable and Disable, would still compile and record the wrong
// names.
constexpr GlDispatch kFake = {
    OpenSurface, CloseSurface, SurfaceOpen, SwapBuffers, TargetBits, Begin, End, Vertex3f, TexCoord4f,
    Color3f, Color4f, Enable, Disable, BindTexture, GenTextures, DeleteTextures,
    PrioritizeTextures, TexImage2D, TexParameteri, TexEnvi, DepthFunc, ClearDepth, CullFace,
    PolygonMode, AlphaFunc, BlendFunc, Hint, MatrixMode, LoadIdentity, Scalef, Translatef,
    Viewport, ClearColor, Clear, Fogi, Fogf, Fogfv, Flush, GetString, PixelStorei,
    GetTexLevelParameteriv, GetTexImage,
};

}  // namespace

// A full reset: texture names begin at 1 again, and strings, priorities, bits and the open flag
// return to their defaults.
void glFake_Install() {
    sFake = FakeState{};
    gGl = kFake;
}

// Drops the record alone; the texture counter, priorities, strings and open surface stay.
void glFake_ClearCalls() { sFake.calls.clear(); }
// A live reference, not a snapshot: it changes with later GL calls, so copy it to compare before
// and after.
const std::vector<GlCall>& glFake_Calls() { return sFake.calls; }

int glFake_Count(const char* name) {
    int n = 0;
    for (const GlCall& c : sFake.calls)
        if (c.name == name) ++n;
    return n;
}

void glFake_SetExtensions(const char* extensions) { sFake.extensions = extensions ? extensions : ""; }
void glFake_SetRenderer(const char* renderer) { sFake.renderer = renderer ? renderer : ""; }

// GL priorities run from 0 to 1, so -1 stands apart from a recorded priority of 0.
float glFake_Priority(GLuint texture) {
    auto it = sFake.priorities.find(texture);
    return it == sFake.priorities.end() ? -1.0f : it->second;
}

void glFake_FailOpen(bool fail) { sFake.failOpen = fail; }
void glFake_SetBits(const GlTargetBits& bits) { sFake.bits = bits; }
