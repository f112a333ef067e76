#include "tests/shell/shell_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "shell/render_window.h"
#include "tests/support/program_state.h"
#include "tests/support/targa_file.h"

namespace {

std::string workFolder;
std::string previousFolder;

std::string TexturePath()
{
    return workFolder + "/qor.tga";
}

UINT FlagsFor(const std::string &caption)
{
    return caption == "ERROR" ? MB_OK | MB_ICONEXCLAMATION : MB_OK | MB_ICONINFORMATION;
}

}  // namespace

void ShellTest::SetUpTestSuite()
{
    char folderTemplate[] = "/tmp/velta-shell-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    workFolder = folderTemplate;
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    previousFolder = current;
    ASSERT_EQ(chdir(workFolder.c_str()), 0);
    SetTexturePresent(true);
    StandinRecordMessageBoxes(1);
}

void ShellTest::TearDownTestSuite()
{
    StandinRecordMessageBoxes(0);
    remove(TexturePath().c_str());
    if (chdir(previousFolder.c_str()) == 0)
        rmdir(workFolder.c_str());
}

void ShellTest::SetUp()
{
    ResetProgramState();
    windowActive = true;
    StandinClearFaults();
    SetTexturePresent(true);
    StandinTakeMessageBoxes();
}

void ShellTest::TearDown()
{
    StandinClearFaults();
    if (windowHandle)
        DestroyRenderWindow();
    DrainMessages();
    StandinTakeMessageBoxes();
}

void ShellTest::SetTexturePresent(bool present)
{
    if (!present) {
        remove(TexturePath().c_str());
        return;
    }
    // Four 16x16 quadrants, so that a drawn face is easy to tell from a blank one.
    const int size = 32;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            pixels.push_back(x < size / 2 ? 220 : 30);
            pixels.push_back(y < size / 2 ? 200 : 40);
            pixels.push_back(90);
        }
    ASSERT_TRUE(WriteTargaFile(TexturePath(), 24, size, size, pixels));
}

::testing::AssertionResult BoxesShown(const std::vector<ExpectedBox> &expected)
{
    std::vector<StandinMessageBox> shown = StandinTakeMessageBoxes();
    bool same = shown.size() == expected.size();
    for (size_t i = 0; same && i < shown.size(); ++i)
        same = shown[i].caption == expected[i].caption && shown[i].text == expected[i].text &&
               shown[i].type == FlagsFor(expected[i].caption);
    if (same)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "expected boxes:";
    for (const ExpectedBox &box : expected)
        failure << "\n  " << box.caption << ": " << box.text << " (type " << FlagsFor(box.caption) << ")";
    failure << "\nshown:";
    for (const StandinMessageBox &box : shown)
        failure << "\n  " << box.caption << ": " << box.text << " (type " << box.type << ")";
    return failure;
}

::testing::AssertionResult HandlesCleared()
{
    if (!moduleHandle && !windowHandle && !deviceContext && !renderContext)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "handles left: module " << moduleHandle << ", window " << windowHandle
                                         << ", device context " << deviceContext << ", render context "
                                         << renderContext;
}

bool DrainMessages(WPARAM *exitCode)
{
    bool quit = false;
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            if (exitCode)
                *exitCode = msg.wParam;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return quit;
}

LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam)
{
    DrainMessages();
    EXPECT_TRUE(StandinQueueInput(windowHandle, message, wParam, lParam));
    MSG msg;
    // Nothing else was waiting, so ours is the next one.
    EXPECT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, message);
    EXPECT_EQ(msg.wParam, wParam);
    TranslateMessage(&msg);
    return DispatchMessageA(&msg);
}
