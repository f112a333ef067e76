#include "platform/src/test_hook.h"

#include "platform/src/backend.h"
#include "platform/src/sdl/key_table.h"
#include "platform/src/window.h"

namespace {

// Calls of each kind still to go before the requested failure; 0: none requested.
int callsBeforeFault[STANDIN_CALL_COUNT];
int recordingMessageBoxes = 0;
std::vector<StandinMessageBox> recordedMessageBoxes;
void (*idleHook)() = NULL;

}  // namespace

int CallFails(StandinCall call)
{
    return callsBeforeFault[call] > 0 && --callsBeforeFault[call] == 0;
}

int MessageBoxRecorded(LPCSTR text, LPCSTR caption, UINT type)
{
    if (recordingMessageBoxes)
        recordedMessageBoxes.push_back(StandinMessageBox{text, caption, type});
    return recordingMessageBoxes;
}

void StandinFailCall(StandinCall call, int nth)
{
    callsBeforeFault[call] = nth;
}

void StandinClearFaults()
{
    for (int &count : callsBeforeFault)
        count = 0;
}

void StandinRecordMessageBoxes(int on)
{
    recordingMessageBoxes = on;
}

std::vector<StandinMessageBox> StandinTakeMessageBoxes()
{
    std::vector<StandinMessageBox> taken;
    taken.swap(recordedMessageBoxes);
    return taken;
}

void RunIdleHook()
{
    if (idleHook)
        idleHook();
}

void StandinSetIdleHook(void (*hook)())
{
    idleHook = hook;
}

namespace {

// Keys a test pushed down and not yet up, by virtual-key code, for repeats and the Alt state.
bool pushedDown[256];
// Beyond every scancode the key table can hold.
const int SCANCODE_LIMIT = 512;

}  // namespace

void StandinPushKey(UINT virtualKey, int down)
{
    StandinWindow *window = FindLiveWindow(FocusWindow());
    KeyCode code = {0, 0, 0};
    for (int scancode = 1; scancode < SCANCODE_LIMIT && !code.virtualKey; ++scancode) {
        KeyCode candidate = KeyFromScancode(scancode);
        if (candidate.virtualKey == virtualKey)
            code = candidate;
    }
    if (!window || !code.virtualKey)
        return;
    BackendKey key = {code.virtualKey, code.scanCode, code.extended, down, down && pushedDown[virtualKey], 0,
                      BackendTicks()};
    pushedDown[virtualKey] = down;
    key.altHeld = pushedDown[VK_MENU];
    DeliverKey(window->native, key);
}
