#include "platform/src/test_hook.h"

#include "platform/src/scancode_map.h"
#include "platform/src/video.h"
#include "platform/src/window.h"

#include <SDL.h>

namespace {

// Calls of each kind still to go before the requested failure; 0: none requested.
int callsBeforeFault[STANDIN_CALL_COUNT];
int recordingMessageBoxes = 0;
std::vector<StandinMessageBox> recordedMessageBoxes;
// Keys pushed down and not yet up, by virtual-key code, for repeats and the Alt state.
bool pushedDown[256];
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

int StandinIsWindow(HWND window)
{
    return FindLiveWindow(window) != NULL;
}

void StandinPushKey(UINT virtualKey, int down)
{
    StandinWindow *window = FindLiveWindow(FocusWindow());
    int scancode = ScancodeFromVirtualKey(virtualKey);
    if (!VideoIsUp() || !window || !scancode)
        return;
    SDL_Event event = {};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = SDL_GetWindowID(window->sdlWindow);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = down && pushedDown[virtualKey];
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    pushedDown[virtualKey] = down;
    event.key.keysym.mod = SDL_GetModState() | (pushedDown[VK_MENU] ? KMOD_LALT : 0);
    SDL_PushEvent(&event);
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
