// Window classes and windows: registration rules, the frame, the real X window behind a window,
// and the messages Win32 sends inside the window calls.
#include "tests/platform/standin_fixture.h"

namespace {

// Gives the registration tests a procedure that is not NULL. No window is created from a class
// that uses it.
LRESULT CALLBACK IgnoringProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

// Fields not set here stay zero. The structure keeps the name pointer as given, so the string must
// outlive it; NULL is allowed, for the test of a missing name.
WNDCLASSA ClassNamed(const char *name, HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = IgnoringProc;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    return wc;
}

class WindowTest : public StandinTest {
protected:
    // Whether the X window of that title is gone within the bound. SDL destroys it on a connection
    // of its own, and the X server need not have done so when it answers ours: the order of two
    // clients' requests is the server's to choose.
    bool XWindowGoes(const std::string &title)
    {
        return WaitUntil([&] { return FindXWindow(display, title) == None; });
    }
};

TEST_F(WindowTest, ClassNamesAreUniquePerModuleWhateverTheirCase)
{
    HINSTANCE module = GetModuleHandleA(NULL);
    WNDCLASSA first = ClassNamed("Velta Class", module);
    WNDCLASSA sameName = ClassNamed("VELTA class", module);
    ASSERT_NE(RegisterClassA(&first), 0);
    EXPECT_EQ(RegisterClassA(&first), 0);
    EXPECT_EQ(RegisterClassA(&sameName), 0);
    // The class belongs to module, so asking with a NULL instance does not find it, although the
    // name is right.
    EXPECT_FALSE(UnregisterClassA("Velta Class", NULL));
    EXPECT_TRUE(UnregisterClassA("velta CLASS", module));
    EXPECT_FALSE(UnregisterClassA("Velta Class", module));
    // The spelling refused above is accepted now, because the class it clashed with is gone.
    EXPECT_NE(RegisterClassA(&sameName), 0);
    EXPECT_TRUE(UnregisterClassA("Velta Class", module));
}

TEST_F(WindowTest, RegistrationNeedsAProcedureAndAName)
{
    WNDCLASSA noProc = ClassNamed("No procedure", NULL);
    noProc.lpfnWndProc = NULL;
    WNDCLASSA noName = ClassNamed(NULL, NULL);
    EXPECT_EQ(RegisterClassA(&noProc), 0);
    EXPECT_EQ(RegisterClassA(&noName), 0);
    EXPECT_EQ(RegisterClassA(NULL), 0);
    // The refused registration must not have left a class of that name behind.
    EXPECT_FALSE(UnregisterClassA("No procedure", NULL));
}

TEST_F(WindowTest, ClassWithWindowsCannotBeUnregistered)
{
    HWND window = CreateTestWindow("class in use");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClassA(TEST_CLASS_NAME, GetModuleHandleA(NULL)));
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(TEST_CLASS_NAME, GetModuleHandleA(NULL)));
    // Registering the name once more shows that it was really freed. From here on the class has
    // IgnoringProc as its procedure.
    WNDCLASSA again = ClassNamed(TEST_CLASS_NAME, GetModuleHandleA(NULL));
    EXPECT_NE(RegisterClassA(&again), 0);
}

TEST_F(WindowTest, UnknownClassMakesNoWindow)
{
    EXPECT_EQ(CreateWindowExA(0, "Never registered", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL,
                              GetModuleHandleA(NULL), NULL),
              nullptr);
    // The name is registered, but for the program's module; with a NULL instance it counts as
    // unknown.
    EXPECT_EQ(CreateWindowExA(0, TEST_CLASS_NAME, "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, NULL, NULL),
              nullptr);
}

// The outer rectangle expected for a client area of 640 by 480 at the origin.
struct FrameCase {
    DWORD style;
    RECT adjusted;
};

TEST_F(WindowTest, AdjustWindowRectExAddsTheFrameOfTheStyle)
{
    // The frame is 8 pixels on each side, and a caption adds 23 at the top: 0 - 8 - 23 = -31,
    // while right and bottom become 640 + 8 and 480 + 8. The clipping styles add nothing, a border
    // without a caption keeps the top at -8, and a plain popup has no frame at all.
    const FrameCase cases[] = {
        {WS_OVERLAPPEDWINDOW, {-8, -31, 648, 488}},
        {WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, {-8, -31, 648, 488}},
        {WS_CAPTION, {-8, -31, 648, 488}},
        {WS_BORDER, {-8, -8, 648, 488}},
        {WS_THICKFRAME, {-8, -8, 648, 488}},
        {WS_POPUP, {0, 0, 640, 480}},
    };
    for (const FrameCase &c : cases) {
        // The call changes the rectangle in place, so each case starts from a new one.
        RECT rect = {0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
        EXPECT_EQ(rect.left, c.adjusted.left) << std::hex << c.style;
        EXPECT_EQ(rect.top, c.adjusted.top) << std::hex << c.style;
        EXPECT_EQ(rect.right, c.adjusted.right) << std::hex << c.style;
        EXPECT_EQ(rect.bottom, c.adjusted.bottom) << std::hex << c.style;
    }
    EXPECT_FALSE(AdjustWindowRectEx(NULL, WS_OVERLAPPEDWINDOW, FALSE, 0));
}

TEST_F(WindowTest, OuterSizeFromAdjustWindowRectExGivesTheClientAreaAskedFor)
{
    HWND window = CreateTestWindow("VELTA client area");
    ASSERT_NE(window, nullptr);
    Window xWindow = FindXWindow(display, "VELTA client area");
    ASSERT_NE(xWindow, None);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, xWindow, &attributes));
    // The X window covers the client area only, without the frame, and stays unmapped until
    // ShowWindow.
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
}

TEST_F(WindowTest, CreateWindowSendsCreateThenSizeBeforeReturning)
{
    HWND window = CreateTestWindow("created", 320, 200);
    ASSERT_NE(window, nullptr);
    // No message loop has run, so whatever is recorded here was sent from inside CreateWindowExA.
    std::vector<ReceivedMessage> messages = TakeReceived();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].hwnd, window);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(lastCreate.name, "created");
    EXPECT_EQ(lastCreate.className, TEST_CLASS_NAME);
    // WM_CREATE carries the outer size: 8 + 8 = 16 more in width and 31 + 8 = 39 more in height,
    // so 336 by 239. WM_SIZE below carries the client size, 320 by 200.
    EXPECT_EQ(lastCreate.cx, 320 + 16);
    EXPECT_EQ(lastCreate.cy, 200 + 39);
    EXPECT_EQ(messages[1].hwnd, window);
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(messages[1].lParam), 320);
    EXPECT_EQ(HIWORD(messages[1].lParam), 200);
}

TEST_F(WindowTest, CreateFailsWhenCreateMessageReturnsMinusOne)
{
    // Makes the test window's procedure answer WM_CREATE with -1, which in Win32 refuses the
    // window.
    createResult = -1;
    EXPECT_EQ(CreateTestWindow("refused"), nullptr);
    std::vector<ReceivedMessage> messages = TakeReceived();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CREATE));
    // WM_DESTROY takes the place of the WM_SIZE that a successful creation sends.
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_DESTROY));
    // The creation returned NULL, so the handle can only be taken from the recorded message.
    EXPECT_FALSE(StandinIsWindow(messages[0].hwnd));
    EXPECT_TRUE(XWindowGoes("refused"));
}

TEST_F(WindowTest, ShowWindowMapsAndSendsActivationAndSize)
{
    HWND window = CreateTestWindow("shown");
    ASSERT_NE(window, nullptr);
    TakeReceived();
    // ShowWindow returns whether the window was visible before, not whether it worked, so the
    // first show gives FALSE.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    std::vector<ReceivedMessage> messages = TakeReceived();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(messages[0].wParam, MAKEWPARAM(WA_ACTIVE, 0));
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(messages[1].lParam, MAKELPARAM(640, 480));

    Window xWindow = FindXWindow(display, "shown");
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, xWindow, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);

    // Showing a visible window again returns TRUE and sends nothing, neither activation nor size.
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(TakeReceived().empty());
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    // The X server may handle the unmapping later than ShowWindow returns, so the state is polled.
    EXPECT_TRUE(WaitUntil([&] {
        XGetWindowAttributes(display, xWindow, &attributes);
        return attributes.map_state == IsUnmapped;
    }));
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
}

TEST_F(WindowTest, SetFocusGivesTheXFocusAndReturnsThePreviousFocus)
{
    HWND first = CreateTestWindow("first focus");
    HWND second = CreateTestWindow("second focus");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ShowWindow(first, SW_SHOW);
    ShowWindow(second, SW_SHOW);
    EXPECT_TRUE(SetForegroundWindow(first));
    // Neither showing the windows nor bringing one to the foreground has set the focus, so there
    // is no previous holder to return.
    EXPECT_EQ(SetFocus(first), nullptr);
    Window firstX = FindXWindow(display, "first focus");
    Window secondX = FindXWindow(display, "second focus");
    // Polls, because the X focus can change after SetFocus has returned. XGetInputFocus also has
    // to be given somewhere to write the revert mode, which is not used.
    auto focusIs = [&](Window expected) {
        return WaitUntil([&] {
            Window focus;
            int revert;
            XGetInputFocus(display, &focus, &revert);
            return focus == expected;
        });
    };
    EXPECT_TRUE(focusIs(firstX));
    EXPECT_EQ(SetFocus(second), first);
    EXPECT_TRUE(focusIs(secondX));
    // NULL takes the focus away from the window and still returns the one that had it.
    EXPECT_EQ(SetFocus(NULL), second);
}

TEST_F(WindowTest, DestroyWindowSendsDestroyAndLeavesAStaleHandle)
{
    HWND window = CreateTestWindow("destroyed");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    TakeReceived();
    ASSERT_TRUE(DestroyWindow(window));
    std::vector<ReceivedMessage> messages = TakeReceived();
    // WM_DESTROY comes alone, although the window was shown and active: no deactivation or size
    // message goes with it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, window);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(StandinIsWindow(window));
    EXPECT_TRUE(XWindowGoes("destroyed"));

    // The handle is not NULL but names no live window. Each call has to notice that and return its
    // failure value.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_FALSE(SetForegroundWindow(window));
    EXPECT_EQ(SetFocus(window), nullptr);
    EXPECT_EQ(GetDC(window), nullptr);
    // Built by hand to hand DispatchMessageA a dead window directly. It must return 0 without
    // running the procedure, which the empty list below confirms.
    MSG msg = {window, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_TRUE(TakeReceived().empty());
}

TEST_F(WindowTest, WindowsCanBeMadeAgainAfterAllAreGone)
{
    // Each round ends with no window left, so the second and third creations start from the state
    // after the last window has gone.
    for (int round = 0; round < 3; ++round) {
        HWND window = CreateTestWindow("again");
        ASSERT_NE(window, nullptr) << "round " << round;
        ASSERT_TRUE(DestroyWindow(window));
    }
}

// Uses no fixture, since these calls need neither a window nor the registered test class.
TEST(ModuleAndResources, KnownSystemResourcesOnly)
{
    HINSTANCE module = GetModuleHandleA(NULL);
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA(NULL), module);
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    EXPECT_NE(LoadIconA(NULL, IDI_WINLOGO), nullptr);
    EXPECT_NE(LoadIconA(NULL, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadIconA(NULL, IDI_WINLOGO), LoadIconA(NULL, IDI_APPLICATION));
    EXPECT_NE(LoadCursorA(NULL, IDC_ARROW), nullptr);
    // System icons are found by their own identifiers and only with a NULL instance: another
    // number fails, and so does a right identifier asked of the program's module.
    EXPECT_EQ(LoadIconA(NULL, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadIconA(module, IDI_WINLOGO), nullptr);
    EXPECT_EQ(LoadCursorA(NULL, "arrow"), nullptr);
}

}  // namespace
