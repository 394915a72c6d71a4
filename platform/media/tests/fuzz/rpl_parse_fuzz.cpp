// Fuzzes the movie file reader: any bytes give a movie within its bounds or
// a refusal, never a read past the input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/media/rpl_card.h"
#include "platform/media/rpl_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RplMovie movie;
    const char* why = "";
    if (!rpl_Parse(data, size, &movie, &why)) return 0;
    if (movie.width > kRplMaxWidth || movie.height > kRplMaxHeight || strlen(movie.title) > kRplMaxText ||
        strlen(movie.subtitle) > kRplMaxText)
        __builtin_trap();
    // A card of any accepted size and text draws inside its own pixels.
    static uint16_t pixels[kRplMaxWidth * kRplMaxHeight];
    rpl_DrawCard(movie, movie.frames / 2, pixels, movie.width);
    return 0;
}
