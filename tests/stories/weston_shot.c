/* Takes a picture of weston's first output through weston's screenshooter (offered when weston runs
 * with --debug) and writes it to standard output as a binary PPM. weston fills the buffer with the
 * output's XRGB pixels; the fourth byte is padding, where a client's own alpha may show, so it is
 * dropped rather than read as alpha. weston-screenshooter's PNG takes it for alpha and blackens
 * every pixel where it is 0. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

/* The screenshooter's interface: shoot(output, buffer), answered by done. */
static const struct wl_interface *shoot_types[] = {&wl_output_interface, &wl_buffer_interface};
/* "oo" stands for two object arguments, typed in order by shoot_types. A request's place in this
   array is its opcode, so shoot is 0, the number main hands to wl_proxy_marshal. */
static const struct wl_message screenshooter_requests[] = {{"shoot", "oo", shoot_types}};
static const struct wl_message screenshooter_events[] = {{"done", "", NULL}};
/* Version 1, then one request and one event: the counts must follow the lengths of the two arrays.
   The name is also what registry_global compares with the announced globals. */
static const struct wl_interface screenshooter_interface = {
    "weston_screenshooter", 1, 1, screenshooter_requests, 1, screenshooter_events};

/* What the callbacks learn, passed to them as their data pointer. It starts zeroed, so a null
   pointer or a size of 0 means that the compositor has not announced that item. */
struct session {
    struct wl_shm *shm;
    struct wl_output *output;
    struct wl_proxy *screenshooter;
    int width;
    int height;
    int done;
};

static void output_geometry(void *data, struct wl_output *output, int32_t x, int32_t y, int32_t physical_width,
                            int32_t physical_height, int32_t subpixel, const char *make, const char *model,
                            int32_t transform)
{
    (void)data, (void)output, (void)x, (void)y, (void)physical_width, (void)physical_height;
    (void)subpixel, (void)make, (void)model, (void)transform;
}

/* An output may announce several modes, so the size is taken from the one flagged as current. The
   flags are bits, and a mode can be both current and preferred. */
static void output_mode(void *data, struct wl_output *output, uint32_t flags, int32_t width, int32_t height,
                        int32_t refresh)
{
    struct session *session = data;
    (void)output, (void)refresh;
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        session->width = width;
        session->height = height;
    }
}

static void output_done(void *data, struct wl_output *output)
{
    (void)data, (void)output;
}

static void output_scale(void *data, struct wl_output *output, int32_t factor)
{
    (void)data, (void)output, (void)factor;
}

/* Bound at version 1, so the later events (name, description) never come. */
static const struct wl_output_listener output_listener = {
    .geometry = output_geometry, .mode = output_mode, .done = output_done, .scale = output_scale};

/* Called from the first roundtrip in main, once for each global announced then. With several
   outputs the first one is kept. */
static void registry_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                            uint32_t version)
{
    struct session *session = data;
    (void)version;
    if (strcmp(interface, "wl_shm") == 0) {
        session->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, "wl_output") == 0 && !session->output) {
        session->output = wl_registry_bind(registry, name, &wl_output_interface, 1);
        /* Added before control returns to the event loop, so that the mode event answering this
           bind finds a handler. */
        wl_output_add_listener(session->output, &output_listener, session);
    } else if (strcmp(interface, screenshooter_interface.name) == 0) {
        session->screenshooter = wl_registry_bind(registry, name, &screenshooter_interface, 1);
    }
}

static void registry_global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {
    .global = registry_global, .global_remove = registry_global_remove};

static void screenshot_done(void *data, struct wl_proxy *screenshooter)
{
    struct session *session = data;
    (void)screenshooter;
    /* Set from within wl_display_dispatch on main's own thread, so a plain int is enough to end
       the loop there. */
    session->done = 1;
}

/* libwayland reads a listener as an array of function pointers indexed by event opcode; done is
   event 0. */
static void (*const screenshooter_listener[])(void *, struct wl_proxy *) = {screenshot_done};

int main(void)
{
    struct session session = {0};
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "weston_shot: no compositor to connect to\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &session);
    /* Two roundtrips are needed: the first brings the globals, which registry_global binds, and
       the second brings the events of the bound output. After one alone the width could still be
       0. */
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (!session.shm || !session.output || !session.screenshooter || session.width <= 0 || session.height <= 0) {
        fprintf(stderr, "weston_shot: the compositor offers no screenshooter (is it running with --debug?)\n");
        return 1;
    }

    /* Four bytes per pixel without row padding: 1920 columns give a stride of 7680. */
    int stride = session.width * 4;
    size_t size = (size_t)stride * (size_t)session.height;
    /* The compositor is handed a descriptor, so the pixels live in a memory file. A new one is
       empty and must be grown before it is mapped and touched. */
    int fd = memfd_create("weston-shot", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)size) < 0) {
        perror("weston_shot: shared memory");
        return 1;
    }
    /* Shared, so that what the compositor writes shows up in this mapping. */
    uint8_t *pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        perror("weston_shot: mmap");
        return 1;
    }
    struct wl_shm_pool *pool = wl_shm_create_pool(session.shm, fd, (int32_t)size);
    struct wl_buffer *buffer =
        wl_shm_pool_create_buffer(pool, 0, session.width, session.height, stride, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the pool's memory alive in the compositor, so the pool object can go at
       once. */
    wl_shm_pool_destroy(pool);

    wl_proxy_add_listener(session.screenshooter, (void (**)(void))screenshooter_listener, &session);
    /* This only queues the request; wl_display_dispatch below flushes it. */
    wl_proxy_marshal(session.screenshooter, 0, session.output, buffer);
    /* A dispatch may deliver unrelated events, hence the loop. The pixels are not ready to be read
       until done has arrived. */
    while (!session.done) {
        if (wl_display_dispatch(display) < 0) {
            fprintf(stderr, "weston_shot: lost the compositor before the picture was taken\n");
            return 1;
        }
    }

    printf("P6\n%d %d\n255\n", session.width, session.height);
    for (int y = 0; y < session.height; ++y) {
        const uint8_t *row = pixels + (size_t)y * (size_t)stride;
        for (int x = 0; x < session.width; ++x) {
            /* Little-endian XRGB: blue, green, red, padding. */
            const uint8_t rgb[3] = {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]};
            fwrite(rgb, 1, 3, stdout);
        }
    }
    /* Writes out what stdout still buffers while a failure can still become exit status 1. */
    if (fflush(stdout) != 0) {
        perror("weston_shot: writing the picture");
        return 1;
    }

    wl_buffer_destroy(buffer);
    munmap(pixels, size);
    close(fd);
    /* The interface has no destructor request, so this frees just the client's side. The proxies
       go before the display they belong to. */
    wl_proxy_destroy(session.screenshooter);
    wl_output_destroy(session.output);
    wl_shm_destroy(session.shm);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
