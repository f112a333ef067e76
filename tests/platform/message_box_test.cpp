// Message boxes: the stderr line, the record tests read, a real SDL dialog under Xvfb, and a box
// that cannot be shown.
#include "tests/platform/standin_fixture.h"
#include "tests/xserver/xvfb.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

[[maybe_unused]] ::testing::Environment *const xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

namespace {

struct BoxCase {
    const char *text;
    const char *caption;
    UINT type;
    const char *line;
};

TEST(MessageBox, RecordedBoxesStillWriteTheirLine)
{
    const BoxCase cases[] = {
        {"Window Creation Error.", "ERROR", MB_OK | MB_ICONEXCLAMATION, "ERROR: Window Creation Error.\n"},
        {"Could not release hWnd", "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION,
         "SHUTDOWN ERROR: Could not release hWnd\n"},
        {"", "", MB_OK, ": \n"},
        {NULL, NULL, MB_OK | MB_ICONHAND, "Error: \n"},
    };
    StandinRecordMessageBoxes(1);
    std::string expectedOutput;
    testing::internal::CaptureStderr();
    for (const BoxCase &c : cases) {
        EXPECT_EQ(MessageBoxA(NULL, c.text, c.caption, c.type), IDOK);
        expectedOutput += c.line;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedOutput);

    std::vector<StandinMessageBox> recorded = StandinTakeMessageBoxes();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].text, "Window Creation Error.");
    EXPECT_EQ(recorded[0].caption, "ERROR");
    EXPECT_EQ(recorded[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(recorded[1].text, "Could not release hWnd");
    EXPECT_EQ(recorded[1].caption, "SHUTDOWN ERROR");
    EXPECT_EQ(recorded[1].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(recorded[3].text, "");
    EXPECT_EQ(recorded[3].caption, "Error");
    EXPECT_TRUE(StandinTakeMessageBoxes().empty());
    StandinRecordMessageBoxes(0);
}

// Finds the dialog by its title, focuses it and presses Return in it.
const char DISMISS_SCRIPT[] =
    "for attempt in $(seq 400); do"
    "  id=$(xwininfo -root -tree | sed -n 's/^ *\\(0x[0-9a-f]*\\) \"Box Under Test\".*/\\1/p' | head -n 1);"
    "  if [ -n \"$id\" ] && xdotool windowfocus --sync \"$id\" key Return 2>/dev/null; then exit 0; fi;"
    "  sleep 0.05;"
    "done; exit 1";

TEST(MessageBox, RealDialogWaitsUntilDismissedWithReturn)
{
    // The dialog is modal, so another process dismisses it. Not a thread: SDL forks to show the
    // dialog, and a thread busy in Xlib at that moment would leave the child locked.
    pid_t dismisser = -1;
    const char *const argv[] = {"sh", "-c", DISMISS_SCRIPT, nullptr};
    ASSERT_EQ(posix_spawnp(&dismisser, "sh", nullptr, nullptr, const_cast<char *const *>(argv), environ), 0);
    testing::internal::CaptureStderr();
    int result = MessageBoxA(NULL, "Shown for real.", "Box Under Test", MB_OK | MB_ICONEXCLAMATION);
    std::string output = testing::internal::GetCapturedStderr();
    int status = -1;
    ASSERT_EQ(waitpid(dismisser, &status, 0), dismisser);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the dialog was not found";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(output, "Box Under Test: Shown for real.\n");
}

// Sets an environment variable, or removes it for a null value, for the life of this object.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const char *value) : name(name)
    {
        const char *old = getenv(name);
        hadValue = old != nullptr;
        if (hadValue)
            oldValue = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (hadValue)
            setenv(name, oldValue.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char *name;
    bool hadValue = false;
    std::string oldValue;
};

TEST(MessageBox, BoxThatCannotBeShownAnswersZeroAfterItsLine)
{
    // No display of either kind, and no dialog tool on the path.
    ScopedVariable display("DISPLAY", nullptr);
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    ScopedVariable path("PATH", "/nonexistent");
    testing::internal::CaptureStderr();
    int result = MessageBoxA(NULL, "Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Initialization Failed.\n");
    EXPECT_EQ(result, 0);
}

}  // namespace
