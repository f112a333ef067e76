/* Preloaded into the program in the Wayland stories. At exit Mesa's EGL tears its displays down
 * and unloads the GL driver before the leak checker runs, so what the driver still held shows up
 * as leaks from unknown code. With every library kept loaded the checker finds those blocks held
 * by the driver's own data and reports only what is really lost. */
#include <stddef.h>

int dlclose(void *handle);

int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
