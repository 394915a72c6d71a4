// rpl_file.cpp -- the title-card movie file, read with every field checked.
#include "platform/media/rpl_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/path.h"

namespace {

// Converts between the bytes of a title-card movie and an RplMovie. rpl_Load maps the program path
// to a host path, rpl_LoadHost reads the bytes, and rpl_Parse checks them front to back, stopping
// at the first fault with a reason. A refusal after the header leaves the fields read so far in
// the movie, so callers must go by the result. rpl_Write is the way back and checks no ranges.
constexpr size_t kFixed = 16;  // magic to frame count

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One length-prefixed text at *at; false when it runs past the end or holds
// a control character.
bool ReadText(const uint8_t* bytes, size_t size, size_t* at, char* out) {
    if (*at >= size) return false;
    const size_t length = bytes[*at];
    ++*at;
    // The length byte has been stepped over, so *at is at most size and the subtraction cannot
    // wrap. The limit of 63 leaves room in out for the terminator.
    if (length > kRplMaxText || length > size - *at) return false;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[*at + i];
        if (c < 0x20 || c == 0x7F) return false;
        out[i] = static_cast<char>(c);
    }
    out[length] = 0;
    *at += length;
    return true;
}

bool ReadFile(const std::string& hostPath, std::vector<uint8_t>* bytes) {
    FILE* f = fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[4096];
    size_t n;
    // A movie is a few dozen bytes; a huge file is refused while reading.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0 && bytes->size() < 65536)
        bytes->insert(bytes->end(), buffer, buffer + n);
    fclose(f);
    // A file cut off by the size limit also ends here with true; the parser then refuses it, since
    // no valid movie is longer than 16 + 64 + 64 = 144 bytes.
    return true;
}

void Put16(std::string* s, uint16_t v) {
    s->push_back(static_cast<char>(v & 0xFFu));
    s->push_back(static_cast<char>(v >> 8));
}

void PutText(std::string* s, const char* text) {
    // Looks at 64 characters at most, which is the size of the movie's text arrays, even if one
    // lacks a terminator.
    size_t length = strnlen(text, kRplMaxText + 1);
    if (length > kRplMaxText) length = kRplMaxText;
    s->push_back(static_cast<char>(length));
    s->append(text, length);
}

}  // namespace

bool rpl_Parse(const uint8_t* bytes, size_t size, RplMovie* movie, const char** why) {
    *movie = RplMovie{};
    // The size is tested first, so neither the compare nor the header reads below go past a short
    // input.
    if (size < kFixed || memcmp(bytes, "RPLC", 4) != 0) {
        *why = "not a movie file";
        return false;
    }
    movie->format = U16(bytes + 4);
    movie->width = U16(bytes + 6);
    movie->height = U16(bytes + 8);
    movie->fps = U16(bytes + 10);
    movie->frames = U32(bytes + 12);
    if (movie->format != kRplFormat) {
        *why = "format is not 130";
        return false;
    }
    if (movie->width < 1 || movie->width > kRplMaxWidth || movie->height < 1 ||
        movie->height > kRplMaxHeight) {
        *why = "size outside 1 x 1 to 640 x 480";
        return false;
    }
    if (movie->fps < 1 || movie->fps > kRplMaxFps || movie->frames < 1 || movie->frames > kRplMaxFrames) {
        *why = "frame rate or frame count out of range";
        return false;
    }
    size_t at = kFixed;
    if (!ReadText(bytes, size, &at, movie->title) || !ReadText(bytes, size, &at, movie->subtitle)) {
        *why = "title or subtitle damaged";
        return false;
    }
    // The texts must end exactly at the end of the input: TITLE and SUBTITLE make 16 + 6 + 9 = 31
    // bytes.
    if (at != size) {
        *why = "bytes after the subtitle";
        return false;
    }
    return true;
}

bool rpl_LoadHost(const char* hostPath, RplMovie* movie, const char** why) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(hostPath, &bytes)) {
        *movie = RplMovie{};
        *why = "cannot open the file";
        return false;
    }
    return rpl_Parse(bytes.data(), bytes.size(), movie, why);
}

bool rpl_Load(const char* programPath, RplMovie* movie, const char** why) {
    return rpl_LoadHost(path_ToHost(programPath).c_str(), movie, why);
}

std::string rpl_Write(const RplMovie& movie) {
    std::string s = "RPLC";
    Put16(&s, movie.format);
    Put16(&s, movie.width);
    Put16(&s, movie.height);
    Put16(&s, movie.fps);
    // Low half first, matching U32: 36000 is written as the bytes A0 8C 00 00.
    Put16(&s, static_cast<uint16_t>(movie.frames & 0xFFFFu));
    Put16(&s, static_cast<uint16_t>(movie.frames >> 16));
    PutText(&s, movie.title);
    PutText(&s, movie.subtitle);
    return s;
}
