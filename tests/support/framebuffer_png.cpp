/*
 * Converts framebuffers to and from PNG files with libpng's simplified API, as 8-bit RGBA in both
 * directions. Both functions hold pixels in a vector of their own, which lets the writer reorder
 * rows and the reader fail without disturbing the caller's image.
 */
#include "tests/support/framebuffer_png.h"

#include <cstring>
#include <utility>

#include <png.h>

bool WriteFramebufferPng(const Framebuffer &image, const std::string &path)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<uint8_t> topDown(image.rgba);
    if (image.rowOrder == RowOrder::BOTTOM_UP) {
        // Of three rows, row 0 takes stored row 2 and row 2 takes stored row 0. Copying from
        // image.rgba rather than within topDown keeps a row from being overwritten before it is
        // read.
        for (int row = 0; row < image.height; ++row)
            std::memcpy(&topDown[row * rowBytes], &image.rgba[(image.height - 1 - row) * rowBytes],
                        rowBytes);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const int written = png_image_write_to_file(&png, path.c_str(), 0, topDown.data(),
                                                static_cast<png_int_32>(rowBytes), nullptr);
    png_image_free(&png);
    return written != 0;
}

bool ReadFramebufferPng(const std::string &path, Framebuffer *image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    // Set between the two read calls: the header is known by then, and PNG_IMAGE_SIZE depends on
    // the chosen format.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rowOrder = RowOrder::TOP_DOWN;
    image->rgba = std::move(rgba);
    return true;
}
