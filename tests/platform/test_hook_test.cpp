// The test hook other tests build on: a requested failure hits exactly the nth call, has no
// effect, and leaves the calls after it working.
#include "tests/platform/standin_fixture.h"

namespace {

using HookTest = StandinTest;

// The name goes to SCOPED_TRACE, so that a failed expectation in the shared loop says which call
// it was about.
struct RepeatableCall {
    StandinCall call;
    const char *name;
};

// Calls that succeed again and again on a window with a current context.
TEST_F(HookTest, OnlyTheNthCallFails)
{
    HWND window = CreateTestWindow("nth call");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    // The format has to be set before wglCreateContext, which returns NULL on a device context
    // without one.
    ASSERT_TRUE(SetPixelFormat(dc, 1, &request));
    HGLRC context = wglCreateContext(dc);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    // SetFocus returns the window that had the focus before, so the window must hold it already
    // for the first attempt below to get the window back.
    SetFocus(window);
    // hInstance stays NULL, which is why the attempts unregister this class with a NULL instance.
    WNDCLASSA spare = {};
    spare.lpfnWndProc = DefWindowProcA;
    spare.lpszClassName = "Spare";

    // ShowWindow and wglDeleteContext have no row here; FailedCallsHaveNoEffect makes both of them
    // fail.
    const RepeatableCall calls[] = {
        {STANDIN_GET_MODULE_HANDLE, "GetModuleHandleA"},
        {STANDIN_LOAD_ICON, "LoadIconA"},
        {STANDIN_LOAD_CURSOR, "LoadCursorA"},
        {STANDIN_REGISTER_CLASS, "RegisterClassA"},
        {STANDIN_UNREGISTER_CLASS, "UnregisterClassA"},
        {STANDIN_ADJUST_WINDOW_RECT, "AdjustWindowRectEx"},
        {STANDIN_CREATE_WINDOW, "CreateWindowExA"},
        {STANDIN_DESTROY_WINDOW, "DestroyWindow"},
        {STANDIN_SET_FOREGROUND_WINDOW, "SetForegroundWindow"},
        {STANDIN_SET_FOCUS, "SetFocus"},
        {STANDIN_GET_DC, "GetDC"},
        {STANDIN_RELEASE_DC, "ReleaseDC"},
        {STANDIN_CHOOSE_PIXEL_FORMAT, "ChoosePixelFormat"},
        {STANDIN_SET_PIXEL_FORMAT, "SetPixelFormat"},
        {STANDIN_SWAP_BUFFERS, "SwapBuffers"},
        {STANDIN_CREATE_CONTEXT, "wglCreateContext"},
        {STANDIN_MAKE_CURRENT, "wglMakeCurrent"},
    };
    // One attempt of the call, with whatever undoes it; true when it succeeded.
    auto attempt = [&](StandinCall call) -> bool {
        RECT rect = {0, 0, 10, 10};
        switch (call) {
        case STANDIN_GET_MODULE_HANDLE:
            return GetModuleHandleA(NULL) != NULL;
        case STANDIN_LOAD_ICON:
            return LoadIconA(NULL, IDI_WINLOGO) != NULL;
        case STANDIN_LOAD_CURSOR:
            return LoadCursorA(NULL, IDC_ARROW) != NULL;
        case STANDIN_REGISTER_CLASS:
            // A failed registration skips the unregistering, and a successful one is undone at
            // once, so the next attempt can register the same name again.
            return RegisterClassA(&spare) && UnregisterClassA("Spare", NULL);
        case STANDIN_UNREGISTER_CLASS: {
            bool registered = RegisterClassA(&spare);
            // With the fault set for the second call, the first attempt uses up one
            // UnregisterClassA, the second attempt fails here, and the clean-up call below is the
            // third, which works.
            bool unregistered = UnregisterClassA("Spare", NULL);
            // Leaves no class behind; the fault is spent by now.
            if (!unregistered)
                UnregisterClassA("Spare", NULL);
            return registered && unregistered;
        }
        case STANDIN_ADJUST_WINDOW_RECT:
            return AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        case STANDIN_CREATE_WINDOW: {
            HWND made = CreateTestWindow("made");
            return made && DestroyWindow(made);
        }
        case STANDIN_DESTROY_WINDOW: {
            HWND made = CreateTestWindow("destroyed");
            bool destroyed = made && DestroyWindow(made);
            // The return value alone would not show that the window is gone, so the handle must be
            // dead too.
            return destroyed && !StandinIsWindow(made);
        }
        case STANDIN_SET_FOREGROUND_WINDOW:
            return SetForegroundWindow(window);
        case STANDIN_SET_FOCUS:
            return SetFocus(window) == window;
        case STANDIN_GET_DC:
            return GetDC(window) == dc;
        case STANDIN_RELEASE_DC:
            // The rows after this one go on using dc, so it has to stay valid after being
            // released.
            return ReleaseDC(window, dc) == 1;
        case STANDIN_CHOOSE_PIXEL_FORMAT:
            return ChoosePixelFormat(dc, &request) == 1;
        case STANDIN_SET_PIXEL_FORMAT:
            // Setting the format the device context already has must succeed as often as it is
            // asked for.
            return SetPixelFormat(dc, 1, &request);
        case STANDIN_SWAP_BUFFERS:
            return SwapBuffers(dc);
        case STANDIN_CREATE_CONTEXT: {
            HGLRC made = wglCreateContext(dc);
            return made && wglDeleteContext(made);
        }
        case STANDIN_MAKE_CURRENT:
            return wglMakeCurrent(dc, context) && wglGetCurrentContext() == context;
        default:
            return false;
        }
    };
    for (const RepeatableCall &c : calls) {
        SCOPED_TRACE(c.name);
        // Each attempt makes the call under test once before its result is known, so a fault on
        // the second call gives success, failure, success, success. The last two show that the
        // fault is spent and does not come back.
        StandinFailCall(c.call, 2);
        EXPECT_TRUE(attempt(c.call));
        EXPECT_FALSE(attempt(c.call));
        EXPECT_TRUE(attempt(c.call));
        EXPECT_TRUE(attempt(c.call));
    }
    // The fault would hit the very next GetDC; clearing it first means that call returns dc and
    // not NULL.
    StandinFailCall(STANDIN_GET_DC, 1);
    StandinClearFaults();
    EXPECT_EQ(GetDC(window), dc);
    EXPECT_TRUE(wglDeleteContext(context));
}

// Each step sets a fault for the next call, checks the returned failure, then looks at the state
// through some other call, since a return value cannot show that nothing happened.
TEST_F(HookTest, FailedCallsHaveNoEffect)
{
    WNDCLASSA spare = {};
    spare.lpfnWndProc = DefWindowProcA;
    spare.lpszClassName = "Spare";
    StandinFailCall(STANDIN_REGISTER_CLASS, 1);
    EXPECT_EQ(RegisterClassA(&spare), 0);
    // Nothing to unregister proves that the failed registration did not enter the class.
    EXPECT_FALSE(UnregisterClassA("Spare", NULL));

    StandinFailCall(STANDIN_CREATE_WINDOW, 1);
    EXPECT_EQ(CreateTestWindow("never made"), nullptr);
    EXPECT_TRUE(TakeReceived().empty());
    // Waits until the X server has handled this connection's requests before the title is looked
    // up.
    XSync(display, False);
    EXPECT_EQ(FindXWindow(display, "never made"), None);

    HWND window = CreateTestWindow("kept");
    ASSERT_NE(window, nullptr);
    // Drops the messages of the creation, so that the empty list below speaks for ShowWindow
    // alone.
    TakeReceived();
    StandinFailCall(STANDIN_SHOW_WINDOW, 1);
    // FALSE also means "was hidden before", which a successful first show returns as well. Only
    // the missing messages and the unmapped X window tell the two apart.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(TakeReceived().empty());
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, FindXWindow(display, "kept"), &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);

    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    StandinFailCall(STANDIN_SET_PIXEL_FORMAT, 1);
    EXPECT_FALSE(SetPixelFormat(dc, 1, &request));
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "the failed call set the format";
    ASSERT_TRUE(SetPixelFormat(dc, 1, &request));
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    StandinFailCall(STANDIN_MAKE_CURRENT, 1);
    EXPECT_FALSE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    StandinFailCall(STANDIN_MAKE_CURRENT, 1);
    // Releasing the context can fail too, and then the old one has to stay current.
    EXPECT_FALSE(wglMakeCurrent(NULL, NULL));
    EXPECT_EQ(wglGetCurrentContext(), context);
    StandinFailCall(STANDIN_DELETE_CONTEXT, 1);
    EXPECT_FALSE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_TRUE(wglDeleteContext(context));

    StandinFailCall(STANDIN_DESTROY_WINDOW, 1);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_TRUE(StandinIsWindow(window));
    EXPECT_TRUE(TakeReceived().empty());
    // The class is refused because its window still exists, a second sign that DestroyWindow did
    // nothing.
    EXPECT_FALSE(UnregisterClassA(TEST_CLASS_NAME, GetModuleHandleA(NULL)));
}

}  // namespace
