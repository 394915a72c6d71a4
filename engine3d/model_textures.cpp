// model_textures.cpp -- texture definitions of a level, the textures they
// name, and sharing them by name and key across every model of the battle.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine3d/core3d.h"
#include "engine3d/model_files.h"
#include "engine3d/model_lists_internal.h"
#include "engine3d/model_textures.h"
#include "kernel/dad.h"

namespace {

// Finds or loads the textures of a model's levels and moves each level's mappings into the
// rectangles of those textures. modelTex_ReadDefinitions fills a vector from the shared set or a
// file; modelTex_LoadLevel then takes each texture from the pool in gModelLists, or loads it and
// adds it there for later levels and models. The name suffix and the shared set are file-wide
// state and must be set before the read that uses them.
constexpr int kSharedPerLevel = 5;
// Texture numbers run "000" to "999".
constexpr uint32_t kLargestTextureNumber = 999;

// Ends each name taken from USED.ASC, so equal base names with different suffixes do not match in
// FindShared.
std::string sSuffix;
// Flat by level: level 2 owns entries 10 to 14.
TexDefinition sShared[kModelLevels * kSharedPerLevel];
int sSharedLevels;

const float kUnitRect[8] = {0, 0, 0.9999f, 0, 0.9999f, 0.9999f, 0, 0.9999f};

// The record holds no texture handle, so the definition stays at kTexLoadFailed until a load or a
// match in the pool fills it. The reads reach byte 127 of p.
TexDefinition ParseDefinition(const uint8_t* p) {
    TexDefinition d{};
    memcpy(d.name, p, kDefinitionName);
    d.name[kDefinitionName - 1] = 0;
    d.key = modelFile_U32(p + 88);
    d.fileNumber = modelFile_U32(p + 92);
    d.texture = kTexLoadFailed;
    for (int k = 0; k < 8; ++k) d.rect[k] = modelFile_F32(p + 96 + 4 * k);
    return d;
}

// False means only that the file did not open. An empty file gives true and no bytes, so an empty
// TEXDEFN.BIN keeps USED.ASC from being tried.
bool ReadAll(const char* name, std::vector<uint8_t>* bytes) {
    const int handle = dad_Open(name);
    if (handle < 0) return false;
    const uint32_t size = dad_FileSize(handle);
    if (size > (1u << 20)) {
        dad_Close(handle);
        model_Fail(name, "%u bytes is more than a model's definitions can be", size);
    }
    bytes->resize(size);
    if (size) dad_Read(handle, int(size), bytes->data());
    dad_Close(handle);
    return true;
}

// USED.ASC: each entry ": name." after a ':' (one that follows an 'o' is
// part of a label, not an entry).
void ParseUsed(std::vector<uint8_t> bytes, std::vector<TexDefinition>* definitions) {
    // Ends the text for model_FindChar, which is given no length.
    bytes.push_back(0);
    const char* text = reinterpret_cast<const char*>(bytes.data());
    const char* colon = model_FindChar(text, ':');
    uint32_t number = 0;
    while (*colon) {
        const char* name = colon + 1;
        if (*name == ' ') ++name;
        // Without a dot this is the end of the text: the rest becomes the last name and the loop
        // stops after adding it.
        const char* dot = model_FindChar(name, '.');
        TexDefinition d{};
        std::string full(name, size_t(dot - name));
        // With the suffix "_n", the text ": wall. : roof." gives "wall_n" as number 0 and "roof_n"
        // as number 1.
        full += sSuffix;
        snprintf(d.name, sizeof d.name, "%s", full.c_str());
        d.key = 0;
        d.fileNumber = number++;
        d.texture = kTexLoadFailed;
        memcpy(d.rect, kUnitRect, sizeof d.rect);
        definitions->push_back(d);
        if (!*dot) break;
        colon = dot;
        do {
            colon = model_FindChar(colon + 1, ':');
        } while (*colon && colon[-1] == 'o');
    }
}

// The newest definition in the pool of that name and key.
const TexDefinition* FindShared(const TexDefinition& d) {
    const ModelLists& l = gModelLists;
    for (uint32_t i = l.definitionCount; i-- > 0;) {
        const TexDefinition& p = l.definitions[i];
        if (p.key == d.key && strcmp(p.name, d.name) == 0) return &p;
    }
    return nullptr;
}

// Stores a copy, so d must already have its texture.
void Append(const TexDefinition& d) {
    ModelLists& l = gModelLists;
    if (l.definitionCount >= kModelDefinitionRecords)
        model_ListFull("texture definitions", kModelDefinitionRecords);
    l.definitions[l.definitionCount++] = d;
}

}  // namespace

// A miss returns the terminating zero, not null, so callers test the character found.
const char* model_FindChar(const char* text, char c) {
    while (*text && *text != c) ++text;
    return text;
}

void model_TextureName(char* buffer, int number) { sprintf(buffer, "%03d", number); }

void model_SetSharedDefinitions(const TexDefinition* definitions, int levels) {
    // The clamp keeps the copy within sShared; definitions must hold five entries for each level
    // that remains.
    sSharedLevels = levels < 0 ? 0 : levels > kModelLevels ? kModelLevels : levels;
    memcpy(sShared, definitions, sizeof(TexDefinition) * size_t(sSharedLevels * kSharedPerLevel));
}

void model_SetNameSuffix(const char* suffix) { sSuffix = suffix ? suffix : ""; }

void modelTex_EndModel() { sSuffix.clear(); }

void modelTex_ReadDefinitions(int level, bool shared, std::vector<TexDefinition>* definitions) {
    definitions->clear();
    if (shared) {
        if (level >= sSharedLevels) model_Fail("", "no shared texture definitions for level %d", level);
        definitions->assign(sShared + level * kSharedPerLevel, sShared + (level + 1) * kSharedPerLevel);
        return;
    }
    std::vector<uint8_t> bytes;
    if (ReadAll("TEXDEFN.BIN", &bytes)) {
        if (bytes.size() % kDefinitionFile != 0)
            model_Fail("TEXDEFN.BIN", "%zu bytes is not a whole number of %u-byte records", bytes.size(),
                       kDefinitionFile);
        if (bytes.size() / kDefinitionFile > kModelDefinitionRecords)
            model_ListFull("texture definitions", kModelDefinitionRecords);
        for (size_t at = 0; at < bytes.size(); at += kDefinitionFile)
            definitions->push_back(ParseDefinition(bytes.data() + at));
    } else if (ReadAll("USED.ASC", &bytes)) {
        ParseUsed(std::move(bytes), definitions);
        if (definitions->size() > kModelDefinitionRecords)
            model_ListFull("texture definitions", kModelDefinitionRecords);
    }
}

void modelTex_Remap(TexMapping* m, const float* rect, bool raw) {
    float* uv = m->uv;
    // In the raw form corners 2 and 3 trade places, unless corner 3 repeats corner 0.
    if (raw && (uv[0] != uv[6] || uv[1] != uv[7])) {
        std::swap(uv[4], uv[6]);
        std::swap(uv[5], uv[7]);
    }
    // Only whole repeats are taken off, so the smallest coordinate lands in 0 to 1 and the shape
    // is kept. With a smallest u of 3.25 and a rectangle from 0.5 to 0.75, that corner becomes
    // 0.25 * 0.25 + 0.5 = 0.5625.
    const float mu = std::floor(std::min(std::min(uv[0], uv[2]), std::min(uv[4], uv[6])));
    const float mv = std::floor(std::min(std::min(uv[1], uv[3]), std::min(uv[5], uv[7])));
    for (int c = 0; c < 4; ++c) {
        uv[2 * c] = (uv[2 * c] - mu) * (rect[2] - rect[0]) + rect[0];
        uv[2 * c + 1] = (uv[2 * c + 1] - mv) * (rect[7] - rect[1]) + rect[1];
    }
}

void modelTex_LoadLevel(const char* sharedFolder, bool raw, std::vector<TexDefinition>& definitions,
                        TexMapping* mappings, uint32_t mappingCount) {
    char here[kCore3dDirSize];
    if (sharedFolder) {
        core3d_GetDir(here);
        core3d_ChangeDir(sharedFolder);
    }
    // The mappings of each definition, found once.
    std::vector<std::vector<uint32_t>> byDefinition(definitions.size());
    // A mapping's definition is used as an index here, so it must be below definitions.size().
    for (uint32_t i = 0; i < mappingCount; ++i) byDefinition[mappings[i].definition].push_back(i);
    for (uint32_t j = 0; j < definitions.size(); ++j) {
        TexDefinition& d = definitions[j];
        // The pool already holds what earlier passes of this loop appended, so a name and key
        // repeated within one level load once.
        const TexDefinition* found = FindShared(d);
        if (found) {
            d.texture = found->texture;
        } else {
            char name[16];
            // A shared folder is numbered by the definition's own field, a level's own folder by
            // position in the list.
            const uint32_t number = sharedFolder ? d.fileNumber : j;
            if (number > kLargestTextureNumber)
                model_Fail(sharedFolder ? "TEXDEFN.BIN" : "TEX.BIN", "texture number %u", number);
            model_TextureName(name, int(number));
            d.texture = tex_Load3df(name);
            Append(d);
        }
        // A shared texture brings the rectangle of the pool's entry, even where this definition's
        // own differs.
        const float* rect = found ? found->rect : d.rect;
        // Each mapping is resolved once, by its definition index; the
        // texture number goes in a field of its own.
        for (uint32_t i : byDefinition[j]) {
            mappings[i].texture = d.texture;
            modelTex_Remap(&mappings[i], rect, raw);
        }
    }
    if (sharedFolder) core3d_ChangeDir(here);
}

uint32_t model_LoadGlideTextures() {
    std::vector<uint8_t> bytes;
    if (!ReadAll("TEXDEFN_GLIDE.BIN", &bytes)) return 0;
    if (bytes.size() % kDefinitionFile != 0)
        model_Fail("TEXDEFN_GLIDE.BIN", "%zu bytes is not a whole number of %u-byte records", bytes.size(),
                   kDefinitionFile);
    std::vector<TexDefinition> glide;
    uint32_t largest = 0;
    for (size_t at = 0; at < bytes.size(); at += kDefinitionFile) {
        glide.push_back(ParseDefinition(bytes.data() + at));
        largest = std::max(largest, glide.back().fileNumber);
    }
    if (largest > kLargestTextureNumber) model_Fail("TEXDEFN_GLIDE.BIN", "texture number %u", largest);
    ModelLists& l = gModelLists;
    // Room for the whole set is checked before the first texture is loaded.
    if (glide.size() > kModelDefinitionRecords - l.definitionCount)
        model_ListFull("texture definitions", kModelDefinitionRecords);
    // Loads each number once, gaps included: records numbered 0, 2 and 2 load "000", "001" and
    // "002", and the last two share a handle.
    for (uint32_t i = 0; i <= largest; ++i) {
        char name[16];
        model_TextureName(name, int(i));
        const TexHandle texture = tex_Load3df(name);
        for (TexDefinition& d : glide)
            if (d.fileNumber == i) d.texture = texture;
    }
    // Added without a search of the pool; as the newest entries they are the ones FindShared meets
    // first.
    for (const TexDefinition& d : glide) Append(d);
    return uint32_t(bytes.size());
}
