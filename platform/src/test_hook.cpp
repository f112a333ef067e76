#include "platform/src/test_hook.h"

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
