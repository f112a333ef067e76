// The thread's message queue: order of quit and input messages, retrieval, dispatch and the
// default window procedure.
#include "tests/platform/standin_fixture.h"

namespace {

using QueueTest = StandinTest;

// Keeps just the message numbers, in the order they arrived, so that a test can compare a whole
// sequence with one expected vector. Handles and parameters are dropped.
std::vector<UINT> MessagesOf(const std::vector<ReceivedMessage> &received)
{
    std::vector<UINT> messages;
    for (const ReceivedMessage &r : received)
        messages.push_back(r.message);
    return messages;
}

// Builds a message by hand, with time and cursor position zero, so that a test can dispatch it
// without it ever having been in the queue.
MSG MessageFor(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
    return msg;
}

TEST_F(QueueTest, DispatchedMessagesRunAtOnceQueuedOnesWait)
{
    HWND window = CreateTestWindow("dispatched and queued");
    ASSERT_NE(window, nullptr);
    // Creating the window has already run the recording procedure, with WM_CREATE at least. Those
    // records must go, or the exact comparisons below would see them.
    TakeReceived();
    ASSERT_TRUE(StandinQueueInput(window, WM_USER + 1, 11, 12));
    MSG dispatchedAtOnce = MessageFor(window, WM_USER + 2, 21, 22);
    DispatchMessageA(&dispatchedAtOnce);
    // The queued message is the older of the two, yet only WM_USER + 2 has reached the procedure:
    // dispatching calls it directly and leaves the queue alone.
    EXPECT_EQ(MessagesOf(TakeReceived()), std::vector<UINT>{WM_USER + 2});

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_EQ(msg.lParam, 12);
    // Retrieving takes a message out of the queue without running the procedure; that is left to
    // DispatchMessageA.
    EXPECT_TRUE(TakeReceived().empty());
    DispatchMessageA(&msg);
    std::vector<ReceivedMessage> dispatched = TakeReceived();
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].hwnd, window);
    EXPECT_EQ(dispatched[0].message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(dispatched[0].wParam, 11u);
    EXPECT_EQ(dispatched[0].lParam, 12);
}

LRESULT CALLBACK AnsweringProc(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Both parameters go into the result, so a swapped or lost one would show: wParam 7 and lParam
    // 3 give 7 * 1000 + 3 = 7003. Other messages get 0, which also lets WM_CREATE succeed.
    return uMsg == WM_USER ? static_cast<LRESULT>(wParam) * 1000 + lParam : 0;
}

TEST_F(QueueTest, DispatchReturnsTheProceduresResultAndZeroForDeadWindows)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnsweringProc;
    wc.lpszClassName = "Answering";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Made directly and not through CreateTestWindow, so TearDown does not know this window. The
    // test has to destroy it itself, and do so before it unregisters the class.
    HWND window = CreateWindowExA(0, "Answering", "answering", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL, NULL,
                                  NULL, NULL);
    ASSERT_NE(window, nullptr);
    MSG msg = MessageFor(window, WM_USER, 7, 3);
    EXPECT_EQ(DispatchMessageA(&msg), 7003);
    ASSERT_TRUE(DestroyWindow(window));
    // The message still holds the handle of the window just destroyed. Dispatching it must answer
    // 0 instead of calling the old procedure, and so must a null handle.
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    msg.hwnd = NULL;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_TRUE(UnregisterClassA("Answering", NULL));
}

TEST_F(QueueTest, QuitBeforeInputAndInputInItsOrder)
{
    HWND window = CreateFocusedWindow("queue order");
    ASSERT_NE(window, nullptr);
    MSG msg;
    // Empties the queue of whatever showing and focusing the window left there, since the checks
    // below go by index from the first message retrieved.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    StandinPushKey(window, VK_UP, 1);
    ASSERT_TRUE(StandinQueueInput(window, WM_USER + 1, 0, 0));
    // Asked for after the input, still retrieved before it.
    PostQuitMessage(5);

    std::vector<MSG> retrieved;
    // Each pass drains the queue without dispatching, so no window procedure runs in between.
    // WM_USER + 1 was queued last, so seeing it at the end means the key message before it has
    // arrived too.
    WaitUntil([&] {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            retrieved.push_back(msg);
        return !retrieved.empty() && retrieved.back().message == WM_USER + 1;
    });
    ASSERT_GE(retrieved.size(), 3u);
    EXPECT_EQ(retrieved[0].message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(retrieved[0].hwnd, nullptr);
    EXPECT_EQ(retrieved[0].wParam, 5u);
    EXPECT_EQ(retrieved[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(retrieved[1].wParam, static_cast<WPARAM>(VK_UP));
    EXPECT_EQ(retrieved[2].hwnd, window);
    EXPECT_EQ(retrieved[2].message, static_cast<UINT>(WM_USER + 1));
    // The quit request is retrieved once.
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    // A null message pointer on an empty queue must also give FALSE.
    EXPECT_FALSE(PeekMessageA(NULL, NULL, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, DestroyingAWindowDropsItsQueuedMessages)
{
    HWND window = CreateTestWindow("dropped");
    HWND kept = CreateTestWindow("kept");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(StandinQueueInput(window, WM_USER, 0, 0));
    ASSERT_TRUE(StandinQueueInput(kept, WM_USER + 1, 0, 0));
    ASSERT_TRUE(DestroyWindow(window));
    // The handle is dead now, so nothing can be queued for it any more.
    EXPECT_FALSE(StandinQueueInput(window, WM_USER, 0, 0));
    MSG msg;
    // The destroyed window's message was queued first. Getting the other window's message here
    // shows that the first was dropped and that its neighbour was kept.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, kept);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        EXPECT_NE(msg.hwnd, window) << "message 0x" << std::hex << msg.message;
}

TEST(TranslateMessage, ReportsKeyMessagesAndMakesNoCharacters)
{
    const UINT keys[] = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
    const UINT others[] = {WM_CHAR, WM_SIZE, WM_ACTIVATE, WM_USER};
    for (UINT message : keys) {
        // The lParam is laid out as Win32 does it: repeat count 1 in the low word and scan code
        // 0x1E, the A key, in bits 16 to 23.
        MSG msg = {NULL, message, 'A', 0x1E0001, 0, {0, 0}};
        EXPECT_TRUE(TranslateMessage(&msg)) << message;
    }
    for (UINT message : others) {
        MSG msg = {NULL, message, 'A', 0, 0, {0, 0}};
        EXPECT_FALSE(TranslateMessage(&msg)) << message;
    }
    EXPECT_FALSE(TranslateMessage(NULL));
    MSG msg;
    // A WM_CHAR made by one of the calls above would be waiting in the queue now.
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

// One message dispatched to a fresh window, with the sequence its procedure should then see and
// whether the window should be gone afterwards.
struct DefaultCase {
    const char *name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<UINT> received;  // by the window procedure, the message itself first
    bool destroyed;
};

TEST_F(QueueTest, DefaultWindowProcedureClosesOnCloseCommandsOnly)
{
    // Bit 29 of a key message's lParam is set while Alt is held. In the rows below, 0x3E0001 is
    // scan code 0x3E (F4) with repeat count 1, so only this bit separates Alt+F4 from F4 alone.
    const LPARAM altHeld = LPARAM(1) << 29;
    // Win32 keeps the low four bits of a WM_SYSCOMMAND wParam for itself, so SC_CLOSE | 0x0002
    // still has to count as SC_CLOSE.
    const DefaultCase cases[] = {
        {"close command", WM_SYSCOMMAND, SC_CLOSE, 0, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}, true},
        {"close command, system bits set", WM_SYSCOMMAND, SC_CLOSE | 0x0002, 0,
         {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}, true},
        {"other command", WM_SYSCOMMAND, SC_KEYMENU, 0, {WM_SYSCOMMAND}, false},
        {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, {WM_SYSCOMMAND}, false},
        {"close", WM_CLOSE, 0, 0, {WM_CLOSE, WM_DESTROY}, true},
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, altHeld | 0x3E0001,
         {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}, true},
        {"F4 without Alt", WM_SYSKEYDOWN, VK_F4, 0x3E0001, {WM_SYSKEYDOWN}, false},
        {"Alt+X", WM_SYSKEYDOWN, 'X', altHeld | 0x2D0001, {WM_SYSKEYDOWN}, false},
        {"F4 key down", WM_KEYDOWN, VK_F4, altHeld | 0x3E0001, {WM_KEYDOWN}, false},
        {"user message", WM_USER, 1, 2, {WM_USER}, false},
    };
    for (const DefaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own window because several of them destroy it; TearDown skips those
        // already gone.
        HWND window = CreateTestWindow(c.name);
        ASSERT_NE(window, nullptr);
        TakeReceived();
        MSG msg = MessageFor(window, c.message, c.wParam, c.lParam);
        EXPECT_EQ(DispatchMessageA(&msg), 0);
        EXPECT_EQ(MessagesOf(TakeReceived()), c.received);
        EXPECT_EQ(!StandinIsWindow(window), c.destroyed);
    }
    // Without a window there is nothing to close, and the answer is still 0.
    EXPECT_EQ(DefWindowProcA(NULL, WM_CLOSE, 0, 0), 0);
}

}  // namespace
