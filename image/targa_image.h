// Reads uncompressed TGA pictures into memory with red-green-blue pixels, ready for OpenGL.
#pragma once

#include <cstdint>

// A picture as read. pixels holds width x height x (bitsPerPixel / 8) bytes: the bottom row
// first, each row from left to right, every pixel red-green-blue (24 bits), red-green-blue-alpha
// (32 bits) or one grey byte (8 bits), whatever corner the file starts in. The block belongs to
// the caller, who releases it with plain free().
struct TargaImage {
    uint8_t imageType;
    int16_t width;
    int16_t height;
    uint8_t bitsPerPixel;
    uint8_t *pixels;
};

// Reads fileName (opened as given, so a bare name is looked up in the working directory).
// Accepted are true-colour pictures (type 2) at 24 or 32 bits per pixel and grey ones (type 3) at
// 8 bits, with or without an image ID and a colour map, from either origin. Returns 1 with every
// field set; a picture without pixels (width or height 0) gets a 1-byte block, so pixels is
// never NULL then.
// Returns 0 for anything else: a file that cannot be opened (nothing written), a refused type
// (only imageType written), or a refused, truncated or inconsistent header or pixel data (the
// header fields read so far written). pixels is never written on failure and nothing stays
// allocated.
int LoadTargaImage(const char *fileName, TargaImage *image);
