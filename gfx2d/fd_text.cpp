// fd_text.cpp -- the word-wrapped printer.
#include "gfx2d/fd_text.h"

#include "gfx2d/font.h"
#include "kernel/numeric.h"

namespace {

// A line being gathered: cut at kWrapLineChars, always terminated.
struct Line {
    char text[kWrapLineChars + 1] = {};
    int32_t length = 0;

    void Append(const char* word) {
        for (const char* p = word; *p && length < kWrapLineChars; ++p) text[length++] = *p;
        text[length] = 0;
    }
    void Clear() {
        length = 0;
        text[0] = 0;
    }
};

struct DrawContext {
    surface_type* surface;
    int16_t x;
    int16_t font;
    int16_t alignment;
};

void DrawLine(void* context, int32_t y, const char* line) {
    const DrawContext* c = static_cast<const DrawContext*>(context);
    draw2d_DrawText(c->surface, c->x, num_Narrow<int16_t>(y), line, c->font, c->alignment);
}

}  // namespace

int32_t fd_WrapText(int32_t y, int32_t width, int32_t lineHeight, const char* text, int16_t font,
                    fd_WrapSink sink, void* context) {
    Line line;
    int32_t lineWidth = 0;
    int32_t currentY = y;
    const char* p = text ? text : "";
    while (*p) {
        // The word's letters (cut at kWrapWordChars; the rest is skipped)
        // and, when it ends at one, its blank.
        char word[kWrapWordChars + 2];
        int32_t length = 0;
        while (*p && *p != ' ') {
            if (length < kWrapWordChars) word[length++] = *p;
            ++p;
        }
        if (!*p) {
            word[length] = 0;
            // The last word wraps like any other: joined to a full line it
            // ran past the box, and the box's edge cut it off.
            if (line.length > 0 && lineWidth + draw2d_TextWidth(word, font) >= width) {
                sink(context, currentY, line.text);
                currentY += lineHeight;
                line.Clear();
            }
            line.Append(word);
            sink(context, currentY, line.text);
            return currentY - y + lineHeight;
        }
        word[length++] = ' ';
        word[length] = 0;
        ++p;
        const int32_t w = draw2d_TextWidth(word, font);
        if (lineWidth + w < width) {
            line.Append(word);
            lineWidth += w;
        } else {
            sink(context, currentY, line.text);
            currentY += lineHeight;
            line.Clear();
            lineWidth = w;
            line.Append(word);
        }
    }
    if (line.length > 0) sink(context, currentY, line.text);
    return currentY - y + lineHeight;
}

int32_t fd_PrintWrapped(surface_type* surface, int16_t x, int16_t y, int32_t width, int32_t lineHeight,
                        const char* text, int16_t font, int16_t alignment) {
    DrawContext context{surface, x, font, alignment};
    return fd_WrapText(y, width, lineHeight, text, font, DrawLine, &context);
}
