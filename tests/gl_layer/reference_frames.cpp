// Draws the scene with Mesa's own OpenGL 1.1 (OSMesa) for one texture case and every view case,
// as the frames the GL layer must match: reference_frames CASE FOLDER writes FOLDER/qor.tga and
// FOLDER/view-N.png. It is a program of its own because OSMesa and OpenGL ES export the same
// function names.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <GL/gl.h>

#include "scene/scene.h"
#include "tests/gl_layer/frame_cases.h"
#include "tests/support/framebuffer_png.h"
#include "tests/support/osmesa_context.h"
#include "tests/support/program_state.h"
#include "tests/support/targa_file.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CASE FOLDER\n", argv[0]);
        return 2;
    }
    const int textureIndex = std::atoi(argv[1]);
    if (textureIndex < 0 || textureIndex >= TEXTURE_CASE_COUNT) {
        std::fprintf(stderr, "no texture case %s\n", argv[1]);
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(argv[2], error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    const TextureCase &texture = TEXTURE_CASES[textureIndex];
    if (!WriteTargaFile("qor.tga", texture.bitsPerPixel, texture.width, texture.height,
                        TexturePixels(texture))) {
        std::fprintf(stderr, "cannot write qor.tga\n");
        return 1;
    }
    ResetProgramState();
    OffscreenContext offscreen;
    if (!CreateOffscreenContext(&offscreen, FRAME_WIDTH, FRAME_HEIGHT)) {
        std::fprintf(stderr, "no OSMesa context\n");
        return 1;
    }
    ResizeScene(FRAME_WIDTH, FRAME_HEIGHT);
    if (InitScene() != 1) {
        std::fprintf(stderr, "InitScene failed\n");
        return 1;
    }
    for (int view = 0; view < VIEW_CASE_COUNT; ++view) {
        if (VIEW_CASES[view].lit)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        glShadeModel(VIEW_CASES[view].flat ? GL_FLAT : GL_SMOOTH);
        rotationX = VIEW_CASES[view].rotationX;
        rotationY = VIEW_CASES[view].rotationY;
        DrawScene();
        const std::string path = "view-" + std::to_string(view) + ".png";
        if (!WriteFramebufferPng(ReadCurrentFramebuffer(), path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    DestroyOffscreenContext(&offscreen);
    return 0;
}
