// gl_fake.h -- a GL that records: installed into gGl, it keeps every call
// with its arguments, hands out texture names 1, 2, 3 ..., answers
// GL_EXTENSIONS and GL_RENDERER from strings the test sets, keeps each
// texture's priority for reading back, and opens a surface of the bits the
// test sets (RGB 8, no alpha, depth 16 unless told otherwise).  For tests
// and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/gl_dispatch.h"

struct GlCall {
    std::string name;          // without the "gl" ("Begin", "SwapBuffers")
    std::vector<double> args;  // in order; pointer arguments as their values
};

// Installs the fake into gGl with an empty record; gl_UseLibrary undoes it.
void glFake_Install();
void glFake_ClearCalls();
const std::vector<GlCall>& glFake_Calls();
// Calls of that name since the last clear.
int glFake_Count(const char* name);
void glFake_SetExtensions(const char* extensions);
// What it answers for GL_RENDERER (empty unless set).
void glFake_SetRenderer(const char* renderer);
// The last priority handed to GL for a texture name; -1 when none was.
float glFake_Priority(GLuint texture);
// Makes the next OpenSurface fail, or report these bits.
void glFake_FailOpen(bool fail);
void glFake_SetBits(const GlTargetBits& bits);
