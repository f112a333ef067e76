#include "platform/src/web/pacing.h"

#include <emscripten.h>

// Only the first two suspend the program (the build names them). The wake-ups run as microtasks, after the event handler that asked for them has returned, so
// that the loop never resumes inside a handler.
EM_JS(void, WaitForDisplayFrame, (), {
    Asyncify.handleSleep(function(wakeUp) {
        var woken = false;
        function wake() {
            if (woken)
                return;
            woken = true;
            document.removeEventListener("visibilitychange", onHidden);
            wakeUp();
        }
        function onHidden() {
            if (document.hidden)
                Promise.resolve().then(wake);
        }
        if (!document.hidden)
            document.addEventListener("visibilitychange", onHidden);
        requestAnimationFrame(wake);
    });
});

EM_JS(void, WaitForEventOrTurn, (), {
    Asyncify.handleSleep(function(wakeUp) {
        var timer = 0;
        function wake() {
            if (Module["wakeWaitingLoop"] !== wakeEarly)
                return;
            Module["wakeWaitingLoop"] = null;
            clearTimeout(timer);
            wakeUp();
        }
        function wakeEarly() { Promise.resolve().then(wake); }
        Module["wakeWaitingLoop"] = wakeEarly;
        timer = setTimeout(wake, 0);
    });
});

EM_JS(void, WakeLoop, (), {
    if (Module["wakeWaitingLoop"])
        Module["wakeWaitingLoop"]();
});

void WaitForNextFrame()
{
    WaitForDisplayFrame();
}

void WaitForEvents()
{
    WaitForEventOrTurn();
}

void WakeWaitingLoop()
{
    WakeLoop();
}
