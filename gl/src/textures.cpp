#include "textures.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include <GL/gl.h>

#include "command_state.h"

namespace {

struct TextureObject {
    uint32_t esTexture = 0;
    bool hasImage = false;
    int width = 0;
    int height = 0;
    GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLenum magFilter = GL_LINEAR;
};

// Every name in use, made by glGenTextures or by binding it; the default texture is name 0.
std::map<GLuint, TextureObject> textureObjects;
GLuint boundTexture = 0;
GLuint nextName = 1;
bool texture2DEnabled = false;
GLint unpackAlignment = 4;
int maxTextureSize = 0;

bool IsPowerOfTwo(int size)
{
    return size > 0 && (size & (size - 1)) == 0;
}

bool RepeatsInShader(const TextureObject &object)
{
    return !IsPowerOfTwo(object.width) || !IsPowerOfTwo(object.height);
}

bool UsesMipmaps(GLenum minFilter)
{
    return minFilter != GL_NEAREST && minFilter != GL_LINEAR;
}

// Only level 0 is kept, which is a whole set of mipmaps for a 1x1 image alone.
bool IsComplete(const TextureObject &object)
{
    if (!object.hasImage || object.width == 0 || object.height == 0)
        return false;
    return !UsesMipmaps(object.minFilter) || (object.width == 1 && object.height == 1);
}

uint32_t EsTextureOf(TextureObject &object)
{
    if (object.esTexture == 0)
        object.esTexture = EsCreateTexture();
    return object.esTexture;
}

void ApplyFilters(TextureObject &object)
{
    EsSetTextureFilters(EsTextureOf(object), object.minFilter, object.magFilter,
                        RepeatsInShader(object));
}

// Components per pixel of a source format, 0 for one the layer does not read.
int SourceComponents(GLenum format)
{
    switch (format) {
    case GL_LUMINANCE:
        return 1;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_RGB:
        return 3;
    case GL_RGBA:
        return 4;
    default:
        return 0;
    }
}

// GL's base internal format for the number or name given, false for one it does not take.
bool BaseFormat(GLint internalFormat, EsPixelFormat *base)
{
    switch (internalFormat) {
    case 1:
    case GL_LUMINANCE:
        *base = EsPixelFormat::LUMINANCE;
        return true;
    case 2:
    case GL_LUMINANCE_ALPHA:
        *base = EsPixelFormat::LUMINANCE_ALPHA;
        return true;
    case 3:
    case GL_RGB:
        *base = EsPixelFormat::RGB;
        return true;
    case 4:
    case GL_RGBA:
        *base = EsPixelFormat::RGBA;
        return true;
    default:
        return false;
    }
}

int BaseComponents(EsPixelFormat base)
{
    switch (base) {
    case EsPixelFormat::LUMINANCE:
        return 1;
    case EsPixelFormat::LUMINANCE_ALPHA:
        return 2;
    case EsPixelFormat::RGB:
        return 3;
    case EsPixelFormat::RGBA:
        break;
    }
    return 4;
}

// GL's conversion of a source pixel: to red-green-blue-alpha (luminance fills red, green and
// blue; a missing alpha is 1), then to the internal format's components (luminance is red).
void ConvertPixel(const uint8_t *source, int sourceComponents, EsPixelFormat base,
                  uint8_t *target)
{
    uint8_t rgba[4] = {0, 0, 0, 255};
    if (sourceComponents <= 2) {
        rgba[0] = rgba[1] = rgba[2] = source[0];
        if (sourceComponents == 2)
            rgba[3] = source[1];
    } else {
        for (int c = 0; c < sourceComponents; ++c)
            rgba[c] = source[c];
    }
    switch (base) {
    case EsPixelFormat::LUMINANCE:
        target[0] = rgba[0];
        break;
    case EsPixelFormat::LUMINANCE_ALPHA:
        target[0] = rgba[0];
        target[1] = rgba[3];
        break;
    case EsPixelFormat::RGB:
        target[0] = rgba[0];
        target[1] = rgba[1];
        target[2] = rgba[2];
        break;
    case EsPixelFormat::RGBA:
        for (int c = 0; c < 4; ++c)
            target[c] = rgba[c];
        break;
    }
}

// The image converted to the base format, rows tightly packed; with border, one texel more on
// each side, taken from the opposite edge so that filtering across it repeats the image. NULL
// when memory runs out.
uint8_t *ConvertImage(const uint8_t *pixels, int width, int height, int sourceComponents,
                      EsPixelFormat base, int border)
{
    const int components = BaseComponents(base);
    const int targetWidth = width + 2 * border;
    const int targetHeight = height + 2 * border;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sourceComponents;
    const std::size_t sourceStride =
        (rowBytes + unpackAlignment - 1) / unpackAlignment * unpackAlignment;
    uint8_t *converted = static_cast<uint8_t *>(std::malloc(
        static_cast<std::size_t>(targetWidth) * targetHeight * components));
    if (converted == nullptr)
        return nullptr;
    for (int y = 0; y < targetHeight; ++y) {
        const int sourceY = (y - border + height) % height;
        for (int x = 0; x < targetWidth; ++x) {
            const int sourceX = (x - border + width) % width;
            ConvertPixel(pixels + sourceY * sourceStride +
                             static_cast<std::size_t>(sourceX) * sourceComponents,
                         sourceComponents, base,
                         converted + (static_cast<std::size_t>(y) * targetWidth + x) * components);
        }
    }
    return converted;
}

void StoreImage(TextureObject &object, EsPixelFormat base, int width, int height,
                const uint8_t *pixels, int sourceComponents)
{
    object.hasImage = true;
    object.width = width;
    object.height = height;
    if (width == 0 || height == 0)
        return;
    const int border = RepeatsInShader(object) ? 1 : 0;
    uint8_t *converted = nullptr;
    if (pixels != nullptr) {
        converted = ConvertImage(pixels, width, height, sourceComponents, base, border);
        if (converted == nullptr) {
            object.hasImage = false;
            LayerRecordError(GL_OUT_OF_MEMORY);
            return;
        }
    }
    EsUploadTexture(EsTextureOf(object), base, width + 2 * border, height + 2 * border,
                    converted);
    std::free(converted);
    ApplyFilters(object);
}

} // namespace

bool Texture2DEnabled()
{
    return texture2DEnabled;
}

void SetTexture2DEnabled(bool enabled)
{
    texture2DEnabled = enabled;
}

EsTexturing CurrentTexturing()
{
    TextureObject &object = textureObjects[boundTexture];
    if (!texture2DEnabled || !IsComplete(object))
        return EsTexturing{false, 0, false, 0, 0};
    return EsTexturing{true, EsTextureOf(object), RepeatsInShader(object), object.width,
                       object.height};
}

void ResetTextureState(int maxEsSize)
{
    textureObjects.clear();
    textureObjects[0] = TextureObject{};
    boundTexture = 0;
    nextName = 1;
    texture2DEnabled = false;
    unpackAlignment = 4;
    // Room for the border that a texture repeated in the shader carries.
    maxTextureSize = maxEsSize - 2;
}

void ForgetTextureObjects()
{
    textureObjects.clear();
    boundTexture = 0;
}

namespace {

// Whether a call on n texture names goes ahead: a command is accepted and n is not negative.
int AcceptsNameCount(GLsizei n)
{
    if (!LayerAcceptsCommand())
        return 0;
    if (n < 0) {
        LayerRecordError(GL_INVALID_VALUE);
        return 0;
    }
    return 1;
}

}  // namespace

void GlLayerGenTextures(GLsizei n, GLuint *textures)
{
    if (!AcceptsNameCount(n))
        return;
    for (GLsizei i = 0; i < n; ++i) {
        while (textureObjects.count(nextName) != 0)
            ++nextName;
        textureObjects[nextName] = TextureObject{};
        textures[i] = nextName++;
    }
}

void GlLayerDeleteTextures(GLsizei n, const GLuint *textures)
{
    if (!AcceptsNameCount(n))
        return;
    for (GLsizei i = 0; i < n; ++i) {
        const auto found = textureObjects.find(textures[i]);
        // The default texture cannot be deleted; unused names are ignored.
        if (textures[i] == 0 || found == textureObjects.end())
            continue;
        if (found->second.esTexture != 0)
            EsDeleteTexture(found->second.esTexture);
        textureObjects.erase(found);
        if (boundTexture == textures[i])
            boundTexture = 0;
    }
}

void GlLayerBindTexture(GLenum target, GLuint texture)
{
    if (!LayerAcceptsCommand())
        return;
    if (target != GL_TEXTURE_2D) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    // Binding a name makes its object.
    textureObjects.emplace(texture, TextureObject{});
    boundTexture = texture;
}

void GlLayerTexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (!LayerAcceptsCommand())
        return;
    const GLenum value = static_cast<GLenum>(param);
    const bool magnifying = value == GL_NEAREST || value == GL_LINEAR;
    const bool minifying = magnifying || value == GL_NEAREST_MIPMAP_NEAREST ||
                           value == GL_LINEAR_MIPMAP_NEAREST ||
                           value == GL_NEAREST_MIPMAP_LINEAR || value == GL_LINEAR_MIPMAP_LINEAR;
    TextureObject &object = textureObjects[boundTexture];
    if (target == GL_TEXTURE_2D && pname == GL_TEXTURE_MIN_FILTER && minifying) {
        object.minFilter = value;
    } else if (target == GL_TEXTURE_2D && pname == GL_TEXTURE_MAG_FILTER && magnifying) {
        object.magFilter = value;
    } else {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    ApplyFilters(object);
}

void GlLayerPixelStorei(GLenum pname, GLint param)
{
    if (!LayerAcceptsCommand())
        return;
    if (pname != GL_UNPACK_ALIGNMENT) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    if (param != 1 && param != 2 && param != 4 && param != 8) {
        LayerRecordError(GL_INVALID_VALUE);
        return;
    }
    unpackAlignment = param;
}

void GlLayerTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                       GLsizei height, GLint border, GLenum format, GLenum type,
                       const GLvoid *pixels)
{
    if (!LayerAcceptsCommand())
        return;
    const int sourceComponents = SourceComponents(format);
    if (target != GL_TEXTURE_2D || sourceComponents == 0 || type != GL_UNSIGNED_BYTE) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    EsPixelFormat base = EsPixelFormat::RGBA;
    // Only level 0 without a border is kept: the scene has no mipmaps and no borders.
    if (level != 0 || border != 0 || !BaseFormat(internalformat, &base) || width < 0 ||
        height < 0 || width > maxTextureSize || height > maxTextureSize) {
        LayerRecordError(GL_INVALID_VALUE);
        return;
    }
    StoreImage(textureObjects[boundTexture], base, width, height,
               static_cast<const uint8_t *>(pixels), sourceComponents);
}

void GlLayerGetIntegerv(GLenum pname, GLint *params)
{
    if (!LayerAcceptsCommand())
        return;
    if (pname != GL_MAX_TEXTURE_SIZE) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    *params = maxTextureSize;
}
