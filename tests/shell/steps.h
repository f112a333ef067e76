// The render window's steps that can fail, each with the call the tests make fail and what the
// user is then shown: one table for creation and one for the teardown, and their texts.
#pragma once

#include <vector>

#include "tests/platform/standin_testing.h"

inline constexpr char REGISTER_FAILED[] = "Failed to register the window class!";
inline constexpr char CREATE_WINDOW_FAILED[] = "Window Creation Error.";
inline constexpr char RELEASE_FAILED[] = "Release of DeviceContect and RenderContext failed!";
inline constexpr char RELEASE_DC_FAILED[] = "Release of DeviceContect";
inline constexpr char DESTROY_FAILED[] = "Could not release hWnd";
inline constexpr char UNREGISTER_FAILED[] = "Could not unregister Class";

// STANDIN_CALL_COUNT: the texture file is missing instead of a call failing.
inline constexpr StandinCall NO_TEXTURE = STANDIN_CALL_COUNT;

struct CreationStep {
    const char *name;
    StandinCall call;
    const char *text;  // shown in an "ERROR" box
    bool deviceContextTaken;
};

// In the order CreateRenderWindow takes them.
inline const CreationStep CREATION_STEPS[] = {
    {"RegisterClass", STANDIN_REGISTER_CLASS, REGISTER_FAILED, false},
    {"CreateWindow", STANDIN_CREATE_WINDOW, CREATE_WINDOW_FAILED, false},
    {"GetDc", STANDIN_GET_DC, "Can't create a GL Device Context", false},
    {"ChoosePixelFormat", STANDIN_CHOOSE_PIXEL_FORMAT, "Can't Find A Suitable PixelFormat.", true},
    {"SetPixelFormat", STANDIN_SET_PIXEL_FORMAT, "Can't Set The PixelFormat.", true},
    {"CreateContext", STANDIN_CREATE_CONTEXT, "Can't Create A GL Rendering Context.", true},
    {"MakeCurrent", STANDIN_MAKE_CURRENT, "Can't Activate The GL Rendering Context.", true},
    {"Texture", NO_TEXTURE, "Initialization Failed.", true},
};

// What Win32, too, leaves behind when a release fails.
enum Leftover { NOTHING, WINDOW_AND_CLASS, CLASS, CONTEXT };

struct TeardownStep {
    const char *name;
    StandinCall call;
    std::vector<const char *> texts;  // each shown in a "SHUTDOWN ERROR" box
    Leftover leftover;
};

// In the order DestroyRenderWindow takes them.
inline const TeardownStep TEARDOWN_STEPS[] = {
    {"ReleaseCurrent", STANDIN_MAKE_CURRENT, {RELEASE_FAILED}, NOTHING},
    {"DeleteContext", STANDIN_DELETE_CONTEXT, {RELEASE_FAILED}, CONTEXT},
    {"ReleaseDc", STANDIN_RELEASE_DC, {RELEASE_DC_FAILED}, NOTHING},
    {"DestroyWindow", STANDIN_DESTROY_WINDOW, {DESTROY_FAILED, UNREGISTER_FAILED}, WINDOW_AND_CLASS},
    {"UnregisterClass", STANDIN_UNREGISTER_CLASS, {UNREGISTER_FAILED}, CLASS},
};
