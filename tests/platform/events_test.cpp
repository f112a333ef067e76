// Real X input and window-manager requests reaching the program as Win32 messages: key events
// made with XTEST (xdotool) into the focused window, and requests made with Xlib.
#include "tests/platform/standin_fixture.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>

namespace {

// Bits 24 and 29 to 31 of a Win32 key message's lParam. They are shifted as DWORD because bit 31
// does not fit a signed int.
const DWORD ALT_CONTEXT = DWORD(1) << 29;
const DWORD PREVIOUSLY_DOWN = DWORD(1) << 30;
const DWORD RELEASED = DWORD(1) << 31;
const DWORD EXTENDED = DWORD(1) << 24;

// Milliseconds. With these a held key gives its first repeat after 250 and its third after 250 +
// 30 + 30 = 310.
const unsigned REPEAT_DELAY_MS = 250;
const unsigned REPEAT_INTERVAL_MS = 30;

// The lParam of a first press: repeat count 1 in the low word, the scan code from bit 16, the
// extended bit at 24. Up (0x48, extended) gives 0x01480001, and its release, with the two top bits
// added, 0xC1480001. The scan code must stay within 8 bits or it runs into the extended bit.
DWORD KeyBits(UINT scanCode, bool extended)
{
    return 1 | (scanCode << 16) | (extended ? EXTENDED : 0);
}

// Presses and releases only. Other messages, characters among them, are left out, so the tests can
// compare exact sequences.
bool IsKeyMessage(const MSG &msg)
{
    return msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
           msg.message == WM_SYSKEYUP;
}

// Keeps the order and the whole MSG, since ExpectKeys checks the window handle too.
std::vector<MSG> KeyMessagesOf(const std::vector<MSG> &messages)
{
    std::vector<MSG> keys;
    for (const MSG &msg : messages) {
        if (IsKeyMessage(msg))
            keys.push_back(msg);
    }
    return keys;
}

// Key messages up to and including the release of `lastKey`.
std::vector<MSG> KeysUntilRelease(UINT lastKey)
{
    // Both kinds of release end the wait, because F10 and Alt come up as WM_SYSKEYUP and a wait
    // for WM_KEYUP alone would miss them.
    return KeyMessagesOf(PumpUntil([&](const MSG &msg) {
        return (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && msg.wParam == lastKey;
    }));
}

// One key message as it should arrive. The lParam is compared whole, so a stray bit fails as
// surely as a missing one.
struct ExpectedKey {
    UINT message;
    UINT virtualKey;
    DWORD lParam;
};

void ExpectKeys(const std::vector<MSG> &got, const std::vector<ExpectedKey> &expected, HWND window)
{
    // Guards the indexing below. A fatal assertion leaves only this helper, so the calling test
    // goes on after a mismatch.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].hwnd, window) << "message " << i;
        EXPECT_EQ(got[i].message, expected[i].message) << "message " << i;
        EXPECT_EQ(got[i].wParam, expected[i].virtualKey) << "message " << i;
        // LPARAM is signed and a release sets bit 31, so the value is cut to 32 unsigned bits
        // before the comparison.
        EXPECT_EQ(static_cast<DWORD>(got[i].lParam), expected[i].lParam) << std::hex << "message " << i;
    }
}

using EventTest = StandinTest;

// One real key and what it must turn into; `extended` decides bit 24 and `system` picks the
// WM_SYSKEY messages over the WM_KEY ones.
struct KeyCase {
    const char *keysym;  // as xdotool names it
    UINT virtualKey;
    UINT scanCode;
    bool extended;
    bool system;
};

// Presses each key once and expects exactly one down and one up. F10 is the odd one: it arrives as
// a system key with no Alt held, so its lParam has no context bit (0x00440001 down, 0xC0440001
// up).
TEST_F(EventTest, RealKeysArriveWithTheirVirtualKeyAndScanCode)
{
    const KeyCase cases[] = {
        {"a", 'A', 0x1E, false, false},
        {"l", 'L', 0x26, false, false},
        {"7", '7', 0x08, false, false},
        {"Up", VK_UP, 0x48, true, false},
        {"Left", VK_LEFT, 0x4B, true, false},
        {"Escape", VK_ESCAPE, 0x01, false, false},
        {"Return", VK_RETURN, 0x1C, false, false},
        {"space", VK_SPACE, 0x39, false, false},
        {"F1", VK_F1, 0x3B, false, false},
        {"F12", VK_F12, 0x58, false, false},
        {"Delete", VK_DELETE, 0x53, true, false},
        {"Home", VK_HOME, 0x47, true, false},
        {"Next", VK_NEXT, 0x51, true, false},
        {"Tab", VK_TAB, 0x0F, false, false},
        {"BackSpace", VK_BACK, 0x0E, false, false},
        {"Shift_L", VK_SHIFT, 0x2A, false, false},
        {"F10", VK_F10, 0x44, false, true},
    };
    // One window serves all the cases. Each case reads up to its own release, so a surplus message
    // from one key would turn up in the next key's list.
    HWND window = CreateFocusedWindow("keys");
    ASSERT_NE(window, nullptr);
    for (const KeyCase &c : cases) {
        // Names the key in the failures that ExpectKeys reports, which otherwise give only a
        // message index.
        SCOPED_TRACE(c.keysym);
        ASSERT_EQ(RunCommand(std::string("xdotool key ") + c.keysym), 0);
        DWORD bits = KeyBits(c.scanCode, c.extended);
        UINT down = c.system ? WM_SYSKEYDOWN : WM_KEYDOWN;
        UINT up = c.system ? WM_SYSKEYUP : WM_KEYUP;
        ExpectKeys(KeysUntilRelease(c.virtualKey),
                   {{down, c.virtualKey, bits}, {up, c.virtualKey, bits | PREVIOUSLY_DOWN | RELEASED}}, window);
    }
}

// A missing message cannot be waited for, so a known key is typed last as a marker. Anything
// KP_Add or Menu produced would stand before the 'A' pair and break the count of two.
TEST_F(EventTest, KeysUnknownToTheTableAreDropped)
{
    HWND window = CreateFocusedWindow("unknown keys");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(RunCommand("xdotool key KP_Add Menu a"), 0);
    DWORD bits = KeyBits(0x1E, false);
    ExpectKeys(KeysUntilRelease('A'), {{WM_KEYDOWN, 'A', bits}, {WM_KEYUP, 'A', bits | PREVIOUSLY_DOWN | RELEASED}},
               window);
}

// The server repeats on its own clock; set it rather than rely on its defaults.
void SetAutoRepeat(Display *display)
{
    // Sets the timing, then turns repeating on. The XSync makes sure the server has handled both
    // before xdotool, a separate client, presses a key.
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, REPEAT_DELAY_MS, REPEAT_INTERVAL_MS);
    XKeyboardControl repeatOn = {};
    repeatOn.auto_repeat_mode = AutoRepeatModeOn;
    XChangeKeyboardControl(display, KBAutoRepeatMode, &repeatOn);
    XSync(display, False);
}

// The number of repeats depends on timing, so the expected list is built from the number received:
// one press, repeats in between, one release.
TEST_F(EventTest, HeldKeyRepeatsWithThePreviousStateBit)
{
    HWND window = CreateFocusedWindow("repeat");
    ASSERT_NE(window, nullptr);
    SetAutoRepeat(display);
    // Held until three repeats came in, however slowly a loaded machine delivers them.
    ASSERT_EQ(RunCommand("xdotool keydown Right"), 0);
    // Counts only presses with the previous-state bit, so the first press does not count as a
    // repeat.
    int repeats = 0;
    std::vector<MSG> keys = KeyMessagesOf(PumpUntil([&](const MSG &msg) {
        repeats += msg.message == WM_KEYDOWN && (static_cast<DWORD>(msg.lParam) & PREVIOUSLY_DOWN);
        return repeats >= 3;
    }));
    // More repeats may arrive before this release takes effect. They are read into `rest` and
    // joined to the first batch, so the whole hold is checked in order.
    ASSERT_EQ(RunCommand("xdotool keyup Right"), 0);
    std::vector<MSG> rest = KeysUntilRelease(VK_RIGHT);
    keys.insert(keys.end(), rest.begin(), rest.end());
    // One press, three repeats and one release make five.
    ASSERT_GE(keys.size(), 5u) << "fewer than three repeats";
    DWORD bits = KeyBits(0x4D, true);
    std::vector<ExpectedKey> expected = {{WM_KEYDOWN, VK_RIGHT, bits}};
    // Covers everything but the first and last message. With six messages received, indexes 1 to 4
    // must be repeats.
    for (size_t i = 1; i + 1 < keys.size(); ++i)
        expected.push_back({WM_KEYDOWN, VK_RIGHT, bits | PREVIOUSLY_DOWN});
    expected.push_back({WM_KEYUP, VK_RIGHT, bits | PREVIOUSLY_DOWN | RELEASED});
    ExpectKeys(keys, expected, window);
}

// As F1 does: the window goes with a key held and the next one gets the focus. The key is still
// down there, so its repeats carry the previous-state bit, and its release comes there.
TEST_F(EventTest, KeyHeldAsItsWindowGoesRepeatsAndIsReleasedInTheNextOne)
{
    HWND first = CreateFocusedWindow("held across windows");
    ASSERT_NE(first, nullptr);
    SetAutoRepeat(display);
    ASSERT_EQ(RunCommand("xdotool keydown Right"), 0);
    // The press must reach the first window before that window goes; otherwise the next one could
    // see it as a fresh press. What was read here is not checked.
    PumpUntil([](const MSG &msg) { return msg.message == WM_KEYDOWN && msg.wParam == VK_RIGHT; });
    ASSERT_TRUE(DestroyWindow(first));
    // Made and focused without waiting for the activation, so that no key message slips by.
    HWND next = CreateTestWindow("held across windows, the next");
    ASSERT_NE(next, nullptr);
    ShowWindow(next, SW_SHOW);
    SetForegroundWindow(next);
    SetFocus(next);
    // Stops at the first key-down for the next window. Messages for other windows stay in the
    // list, and ExpectKeys would reject them by their handle.
    std::vector<MSG> keys = KeyMessagesOf(
        PumpUntil([&](const MSG &msg) { return msg.hwnd == next && msg.message == WM_KEYDOWN; }));
    ASSERT_EQ(RunCommand("xdotool keyup Right"), 0);
    std::vector<MSG> rest = KeysUntilRelease(VK_RIGHT);
    keys.insert(keys.end(), rest.begin(), rest.end());
    // At least one repeat and the release.
    ASSERT_GE(keys.size(), 2u) << "no repeat in the next window";
    DWORD bits = KeyBits(0x4D, true);
    std::vector<ExpectedKey> expected;
    // Starts at 0, unlike the test above: the next window must see no fresh press, so even its
    // first key-down carries the previous-state bit.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        expected.push_back({WM_KEYDOWN, VK_RIGHT, bits | PREVIOUSLY_DOWN});
    expected.push_back({WM_KEYUP, VK_RIGHT, bits | PREVIOUSLY_DOWN | RELEASED});
    ExpectKeys(keys, expected, next);
}

// A key pressed and released inside an Alt hold must arrive as a system key both times, with the
// context bit set.
TEST_F(EventTest, KeysHeldWithAltAreSystemKeys)
{
    HWND window = CreateFocusedWindow("alt keys");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(RunCommand("xdotool keydown Alt_L key a keyup Alt_L"), 0);
    // Alt's own press has the context bit (0x20380001) but its release does not (0xC0380001), as
    // Alt is no longer down by then. The release is still WM_SYSKEYUP.
    DWORD alt = KeyBits(0x38, false);
    DWORD a = KeyBits(0x1E, false);
    ExpectKeys(KeysUntilRelease(VK_MENU),
               {{WM_SYSKEYDOWN, VK_MENU, alt | ALT_CONTEXT},
                {WM_SYSKEYDOWN, 'A', a | ALT_CONTEXT},
                {WM_SYSKEYUP, 'A', a | ALT_CONTEXT | PREVIOUSLY_DOWN | RELEASED},
                {WM_SYSKEYUP, VK_MENU, alt | PREVIOUSLY_DOWN | RELEASED}},
               window);
}

// Nothing in the test closes the window: the default handling has to lead from the key to the
// destruction.
TEST_F(EventTest, AltF4ClosesTheWindowThroughTheDefaults)
{
    HWND window = CreateFocusedWindow("alt f4");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(RunCommand("xdotool key alt+F4"), 0);
    // The condition looks at the window rather than at a message, so pumping goes on until the
    // close has run its course.
    PumpUntil([&](const MSG &) { return !StandinIsWindow(window); });
    EXPECT_FALSE(StandinIsWindow(window));
    std::vector<UINT> sequence;
    // Reads what the window procedure received, not what PumpUntil retrieved. Key releases and
    // unrelated messages are skipped, which leaves only the chain from key to destruction.
    for (const ReceivedMessage &received : TakeReceived()) {
        if (received.message == WM_SYSKEYDOWN || received.message == WM_SYSCOMMAND ||
            received.message == WM_CLOSE || received.message == WM_DESTROY)
            sequence.push_back(received.message);
    }
    // The two key-downs are Alt and then F4. The rest follows from F4: the system command, the
    // close, the destruction.
    std::vector<UINT> expected = {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY};
    EXPECT_EQ(sequence, expected);
}

// Keys injected by virtual key code, without the X server, must give the same messages as real
// ones. The last argument is 1 for a press and 0 for a release.
TEST_F(EventTest, PushedKeysGoThroughTheSameTranslation)
{
    HWND window = CreateFocusedWindow("pushed keys");
    ASSERT_NE(window, nullptr);
    StandinPushKey(window, 0x07, 1);  // no key has this code
    StandinPushKey(window, VK_LEFT, 1);
    // Pressed again with no release between, so this one must arrive as a repeat with the
    // previous-state bit.
    StandinPushKey(window, VK_LEFT, 1);
    StandinPushKey(window, VK_LEFT, 0);
    DWORD left = KeyBits(0x4B, true);
    ExpectKeys(KeysUntilRelease(VK_LEFT),
               {{WM_KEYDOWN, VK_LEFT, left},
                {WM_KEYDOWN, VK_LEFT, left | PREVIOUSLY_DOWN},
                {WM_KEYUP, VK_LEFT, left | PREVIOUSLY_DOWN | RELEASED}},
               window);
    // The pushed Alt must count as held for the X that follows, which makes X a system key with
    // the context bit.
    StandinPushKey(window, VK_MENU, 1);
    StandinPushKey(window, 'X', 1);
    StandinPushKey(window, 'X', 0);
    StandinPushKey(window, VK_MENU, 0);
    DWORD alt = KeyBits(0x38, false);
    DWORD x = KeyBits(0x2D, false);
    ExpectKeys(KeysUntilRelease(VK_MENU),
               {{WM_SYSKEYDOWN, VK_MENU, alt | ALT_CONTEXT},
                {WM_SYSKEYDOWN, 'X', x | ALT_CONTEXT},
                {WM_SYSKEYUP, 'X', x | ALT_CONTEXT | PREVIOUSLY_DOWN | RELEASED},
                {WM_SYSKEYUP, VK_MENU, alt | PREVIOUSLY_DOWN | RELEASED}},
               window);
}

// Sends the window the client message a window manager sends when the user closes a window, and
// follows it to the default close.
TEST_F(EventTest, CloseRequestBecomesSystemCommandClose)
{
    HWND window = CreateFocusedWindow("close request");
    ASSERT_NE(window, nullptr);
    Window xWindow = FindXWindow(display, "close request");
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, so the protocol atom goes in l[0] and the time in
    // l[1].
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. The result is zero only when the event could not be encoded, so it says nothing of
    // delivery.
    ASSERT_NE(XSendEvent(display, xWindow, False, NoEventMask, &event), 0);
    XFlush(display);
    std::vector<MSG> messages = PumpUntil([](const MSG &msg) { return msg.message == WM_SYSCOMMAND; });
    ASSERT_FALSE(messages.empty());
    // Pumping stops at the message that met the condition, so the last one is the system command.
    EXPECT_EQ(messages.back().hwnd, window);
    EXPECT_EQ(messages.back().message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(messages.back().wParam, static_cast<WPARAM>(SC_CLOSE));
    // Dispatched to a procedure that leaves it to the defaults, it closes the window.
    EXPECT_FALSE(StandinIsWindow(window));
}

// The parts of a MSG that these tests can predict, without the handle, time and cursor position,
// so whole lists compare with one EXPECT_EQ.
struct WindowMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The activation and size messages among those retrieved, in order.
std::vector<WindowMessage> WindowMessagesOf(const std::vector<MSG> &messages)
{
    std::vector<WindowMessage> found;
    for (const MSG &msg : messages) {
        if (msg.message == WM_ACTIVATE || msg.message == WM_SIZE)
            found.push_back(WindowMessage{msg.message, msg.wParam, msg.lParam});
    }
    return found;
}

// EXPECT_EQ on vectors needs this; it is found through the type's namespace.
bool operator==(const WindowMessage &a, const WindowMessage &b)
{
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

// googletest calls this for failure messages; without it the struct would be shown as raw bytes.
void PrintTo(const WindowMessage &m, std::ostream *out)
{
    *out << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}";
}

// A window of another client on the same server, to take the focus from the stand-in's.
Window MapOtherWindow(Display *display)
{
    // The caller destroys this window. It has to be viewable before GiveFocus is called on it, as
    // X refuses the focus to a window that is not.
    Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 700, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, other);
    XSync(display, False);
    return other;
}

void GiveFocus(Display *display, Window window)
{
    // The flush sends the request at once; left in the buffer, it would leave PumpUntil waiting
    // for a focus change the server never heard of.
    XSetInputFocus(display, window, RevertToNone, CurrentTime);
    XFlush(display);
}

// Compares whole lists, so a doubled activation or a stray WM_SIZE fails too.
TEST_F(EventTest, FocusLostAndGainedBecomeActivation)
{
    HWND window = CreateFocusedWindow("focus");
    ASSERT_NE(window, nullptr);
    Window ours = FindXWindow(display, "focus");
    Window other = MapOtherWindow(display);

    GiveFocus(display, other);
    std::vector<WindowMessage> lost = WindowMessagesOf(PumpUntil(IsActivation(WA_INACTIVE)));
    // The low word of wParam is the activation state and the high word the minimised flag, 0 here
    // because the window stays up.
    EXPECT_EQ(lost, (std::vector<WindowMessage>{{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0}}));

    GiveFocus(display, ours);
    std::vector<WindowMessage> gained = WindowMessagesOf(PumpUntil(IsActivation(WA_ACTIVE)));
    EXPECT_EQ(gained, (std::vector<WindowMessage>{{WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0}}));
    XDestroyWindow(display, other);
}

// Win32 sends no key-up when the focus leaves or comes back: a key held meanwhile stays down. It
// was let go of all the same, so pressed again it is a new press, not a repeat.
TEST_F(EventTest, KeyHeldAsTheFocusLeavesGetsNoRelease)
{
    HWND window = CreateFocusedWindow("held across focus");
    ASSERT_NE(window, nullptr);
    Window ours = FindXWindow(display, "held across focus");
    Window other = MapOtherWindow(display);

    ASSERT_EQ(RunCommand("xdotool keydown Left"), 0);
    // The press must have arrived before the focus moves, or there would be no held key to test.
    std::vector<MSG> messages = PumpUntil([](const MSG &msg) { return msg.message == WM_KEYDOWN; });
    GiveFocus(display, other);
    std::vector<MSG> lost = PumpUntil(IsActivation(WA_INACTIVE));
    ASSERT_EQ(RunCommand("xdotool keyup Left"), 0);
    GiveFocus(display, ours);
    std::vector<MSG> gained = PumpUntil(IsActivation(WA_ACTIVE));
    // Joins all three stretches, so a key-up made up at either focus change would be counted.
    messages.insert(messages.end(), lost.begin(), lost.end());
    messages.insert(messages.end(), gained.begin(), gained.end());
    std::vector<MSG> keys = KeyMessagesOf(messages);
    ASSERT_EQ(keys.size(), 1u) << "a key message besides the press, the first 0x" << std::hex
                               << (keys.size() > 1 ? keys[1].message : 0);
    EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
    XDestroyWindow(display, other);

    // Had the key still been taken as down, this press would carry the previous-state bit.
    ASSERT_EQ(RunCommand("xdotool key Left"), 0);
    DWORD left = KeyBits(0x4B, true);
    ExpectKeys(KeysUntilRelease(VK_LEFT),
               {{WM_KEYDOWN, VK_LEFT, left}, {WM_KEYUP, VK_LEFT, left | PREVIOUSLY_DOWN | RELEASED}}, window);
}

// Iconifying is the window manager unmapping the window; there is none under Xvfb, so the test
// does the unmapping and mapping itself.
TEST_F(EventTest, MinimisingAndRestoringBecomeActivationAndSize)
{
    HWND window = CreateFocusedWindow("minimise");
    ASSERT_NE(window, nullptr);
    Window ours = FindXWindow(display, "minimise");

    XUnmapWindow(display, ours);
    XFlush(display);
    // The size message is the end of the sequence, so waiting for it also collects the activation
    // before it.
    std::vector<WindowMessage> minimised = WindowMessagesOf(PumpUntil([](const MSG &msg) {
        return msg.message == WM_SIZE && msg.wParam == SIZE_MINIMIZED;
    }));
    ASSERT_FALSE(minimised.empty());
    EXPECT_EQ(minimised.back(), (WindowMessage{WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0)}));
    for (const WindowMessage &m : minimised) {
        if (m.message == WM_ACTIVATE) {
            // Whatever number of deactivations arrive, each must carry the minimised flag in its
            // high word.
            EXPECT_EQ(m.wParam, MAKEWPARAM(WA_INACTIVE, 1));
        }
    }
    // Keeps the index below from wrapping, and the next check then fixes the order: deactivation
    // right before the size.
    ASSERT_GE(minimised.size(), 2u);
    EXPECT_EQ(minimised[minimised.size() - 2], (WindowMessage{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0}));

    XMapWindow(display, ours);
    XFlush(display);
    std::vector<WindowMessage> restored = WindowMessagesOf(PumpUntil([](const MSG &msg) {
        return msg.message == WM_SIZE && msg.wParam == SIZE_RESTORED;
    }));
    // A late loss of focus from the unmapping may come first.
    ASSERT_GE(restored.size(), 2u);
    EXPECT_EQ(restored[restored.size() - 2], (WindowMessage{WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0}));
    // Width in the low word, height in the high: 640 by 480 is 0x01E00280. The window comes back
    // at its old size.
    EXPECT_EQ(restored.back(), (WindowMessage{WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)}));
}

// The client area's new size must arrive in a single message, as SIZE_RESTORED because the window
// is neither minimised nor maximised.
TEST_F(EventTest, ResizingBecomesSize)
{
    HWND window = CreateFocusedWindow("resize");
    ASSERT_NE(window, nullptr);
    XResizeWindow(display, FindXWindow(display, "resize"), 800, 600);
    XFlush(display);
    std::vector<WindowMessage> resized =
        WindowMessagesOf(PumpUntil([](const MSG &msg) { return msg.message == WM_SIZE; }));
    EXPECT_EQ(resized, (std::vector<WindowMessage>{{WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)}}));
}

}  // namespace
