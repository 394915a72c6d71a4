// gl_dispatch.h -- the one table through which the renderer reaches GL.
//
// Every GL call of the renderer goes through gGl, so that the same code runs
// on the real library or on a recording fake (gl_fake.h) that tests read
// back.  The table also holds the surface's calls (open, close, swap, the
// target's bits), the part the window system played for GL.
#pragma once

#include <GL/gl.h>

#include <cstdint>

struct GlTargetBits {
    int red, green, blue, alpha, depth;
};

struct GlDispatch {
    // The surface: a context with its 640 x 480 target made current; false
    // when none can be had.
    bool (*OpenSurface)(int width, int height);
    void (*CloseSurface)();
    // True while a surface is open: textures then go to GL, otherwise the
    // loader only reads them (the tools and the AI's tests load models
    // without any surface).
    bool (*SurfaceOpen)();
    void (*SwapBuffers)();
    GlTargetBits (*TargetBits)();

    void (*Begin)(GLenum mode);
    void (*End)();
    void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*TexCoord4f)(GLfloat s, GLfloat t, GLfloat r, GLfloat q);
    void (*Color3f)(GLfloat r, GLfloat g, GLfloat b);
    void (*Color4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    void (*BindTexture)(GLenum target, GLuint texture);
    void (*GenTextures)(GLsizei n, GLuint* textures);
    void (*DeleteTextures)(GLsizei n, const GLuint* textures);
    void (*PrioritizeTextures)(GLsizei n, const GLuint* textures, const GLclampf* priorities);
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                       GLsizei height, GLint border, GLenum format, GLenum type,
                       const void* pixels);
    void (*TexParameteri)(GLenum target, GLenum name, GLint value);
    void (*TexEnvi)(GLenum target, GLenum name, GLint value);
    void (*DepthFunc)(GLenum func);
    void (*ClearDepth)(GLclampd depth);
    void (*CullFace)(GLenum mode);
    void (*PolygonMode)(GLenum face, GLenum mode);
    void (*AlphaFunc)(GLenum func, GLclampf ref);
    void (*BlendFunc)(GLenum source, GLenum destination);
    void (*Hint)(GLenum target, GLenum mode);
    void (*MatrixMode)(GLenum mode);
    void (*LoadIdentity)();
    void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*ClearColor)(GLclampf r, GLclampf g, GLclampf b, GLclampf a);
    void (*Clear)(GLbitfield mask);
    void (*Fogi)(GLenum name, GLint value);
    void (*Fogf)(GLenum name, GLfloat value);
    void (*Fogfv)(GLenum name, const GLfloat* values);
    void (*Flush)();
    const GLubyte* (*GetString)(GLenum name);
    void (*PixelStorei)(GLenum name, GLint value);
    // Reading a texture level back (the tools and the tests look at what GL
    // holds).
    void (*GetTexLevelParameteriv)(GLenum target, GLint level, GLenum name, GLint* value);
    void (*GetTexImage)(GLenum target, GLint level, GLenum format, GLenum type, void* pixels);
};

extern GlDispatch gGl;

// Points the table at the real library and the host's GL surface through
// the batching layer (gl_batch.h).  This is the table's state at start.
void gl_UseLibrary();
// Every call straight to the library, one GL call for each: what the
// batching layer must draw alike.
void gl_UseDirectLibrary();
// The host surface's bits in the table's form.
GlTargetBits gl_HostTargetBits();
