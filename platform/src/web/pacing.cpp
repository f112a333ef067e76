#include "platform/src/web/pacing.h"

#include <emscripten.h>

// Only three of these suspend the program (the build names them). The wake-ups run as microtasks, after the event
// handler that asked for them has returned, so that the loop never resumes inside a handler.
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

// One pixel of the frame read back, which waits until the frame is drawn: a browser that takes frames to draw
// later would otherwise take them faster than it draws them and seldom get to draw the page itself (headless
// Chromium drew it about once in five seconds). GLctx is the current WebGL context, if any.
EM_JS(void, WaitForFrameDrawn, (), {
    if (!GLctx)
        return;
    var pixel = Module["readPixel"] || (Module["readPixel"] = new Uint8Array(4));
    GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixel);
});

// A message to itself is a task of its own, which the browser runs after what waits before it (input, drawing the
// page) and, unlike a timer, without a minimum delay.
EM_JS(void, WaitForPostedTurn, (), {
    Asyncify.handleSleep(function(wakeUp) {
        var channel = Module["turnChannel"];
        if (!channel) {
            channel = Module["turnChannel"] = new MessageChannel();
            channel.port1.onmessage = function() {
                var wake = Module["wakePostedTurn"];
                Module["wakePostedTurn"] = null;
                if (wake)
                    wake();
            };
        }
        Module["wakePostedTurn"] = wakeUp;
        channel.port2.postMessage(null);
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

EM_JS(int, PageAsksUnpaced, (), { return Module["unpaced"] ? 1 : 0; });

void WaitForNextFrame()
{
    static const int unpaced = PageAsksUnpaced();
    if (unpaced) {
        WaitForFrameDrawn();
        WaitForPostedTurn();
    } else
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
