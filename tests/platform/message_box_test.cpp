// Message boxes: the stderr line, the record tests read, and a real SDL dialog under Xvfb.
#include "tests/platform/standin_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    "  id=$(" FIND_WINDOW " 'Box Under Test' | head -n 1);"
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

}  // namespace
