// The thread's message queue: order of sent, posted, quit and input messages, retrieval, dispatch
// and the default window procedure.
#include "tests/platform/standin_fixture.h"

namespace {

using QueueTest = StandinTest;

std::vector<UINT> MessagesOf(const std::vector<ReceivedMessage> &received)
{
    std::vector<UINT> messages;
    for (const ReceivedMessage &r : received)
        messages.push_back(r.message);
    return messages;
}

TEST_F(QueueTest, SentMessagesRunAtOncePostedOnesWait)
{
    HWND window = CreateTestWindow("sent and posted");
    ASSERT_NE(window, nullptr);
    TakeReceived();
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 11, 12));
    SendMessageA(window, WM_USER + 2, 21, 22);
    EXPECT_EQ(MessagesOf(TakeReceived()), std::vector<UINT>{WM_USER + 2});

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_EQ(msg.lParam, 12);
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
    return uMsg == WM_USER ? static_cast<LRESULT>(wParam) * 1000 + lParam : 0;
}

TEST_F(QueueTest, SendAndDispatchReturnTheProceduresResultAndZeroForDeadWindows)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnsweringProc;
    wc.lpszClassName = "Answering";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, "Answering", "answering", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL, NULL,
                                  NULL, NULL);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageA(window, WM_USER, 4, 2), 4002);
    MSG msg = {window, WM_USER, 7, 3, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&msg), 7003);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(SendMessageA(window, WM_USER, 4, 2), 0);
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    msg.hwnd = NULL;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_TRUE(UnregisterClassA("Answering", NULL));
}

TEST_F(QueueTest, PostedBeforeQuitBeforeInput)
{
    HWND window = CreateFocusedWindow("queue order");
    ASSERT_NE(window, nullptr);
    StandinPushKey(VK_UP, 1);
    PostQuitMessage(5);
    // Posted after the quit request, still retrieved before it.
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessageA(NULL, WM_USER + 2, 0, 0));

    std::vector<MSG> retrieved;
    MSG msg;
    WaitUntil([&] {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            retrieved.push_back(msg);
        return !retrieved.empty() && retrieved.back().message == WM_KEYDOWN;
    });
    ASSERT_GE(retrieved.size(), 4u);
    EXPECT_EQ(retrieved[0].message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(retrieved[0].hwnd, window);
    EXPECT_EQ(retrieved[1].message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(retrieved[1].hwnd, nullptr);
    EXPECT_EQ(retrieved[2].message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(retrieved[2].hwnd, nullptr);
    EXPECT_EQ(retrieved[2].wParam, 5u);
    // Input only from here on: the key, after whatever window events SDL still had.
    EXPECT_EQ(retrieved.back().wParam, static_cast<WPARAM>(VK_UP));
    for (size_t i = 3; i < retrieved.size(); ++i) {
        EXPECT_NE(retrieved[i].message, static_cast<UINT>(WM_QUIT));
        EXPECT_LT(retrieved[i].message, static_cast<UINT>(WM_USER));
    }
    // The quit request is retrieved once.
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(NULL, NULL, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, DestroyingAWindowDropsItsQueuedMessages)
{
    HWND window = CreateTestWindow("dropped");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    ASSERT_TRUE(PostMessageA(NULL, WM_USER + 1, 0, 0));
    ASSERT_TRUE(DestroyWindow(window));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

TEST(TranslateMessage, ReportsKeyMessagesAndMakesNoCharacters)
{
    const UINT keys[] = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
    const UINT others[] = {WM_CHAR, WM_SIZE, WM_ACTIVATE, WM_USER};
    for (UINT message : keys) {
        MSG msg = {NULL, message, 'A', 0x1E0001, 0, {0, 0}};
        EXPECT_TRUE(TranslateMessage(&msg)) << message;
    }
    for (UINT message : others) {
        MSG msg = {NULL, message, 'A', 0, 0, {0, 0}};
        EXPECT_FALSE(TranslateMessage(&msg)) << message;
    }
    EXPECT_FALSE(TranslateMessage(NULL));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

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
    const LPARAM altHeld = LPARAM(1) << 29;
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
        HWND window = CreateTestWindow(c.name);
        ASSERT_NE(window, nullptr);
        TakeReceived();
        EXPECT_EQ(SendMessageA(window, c.message, c.wParam, c.lParam), 0);
        EXPECT_EQ(MessagesOf(TakeReceived()), c.received);
        EXPECT_EQ(!StandinIsWindow(window), c.destroyed);
    }
    EXPECT_EQ(DefWindowProcA(NULL, WM_CLOSE, 0, 0), 0);
}

}  // namespace
