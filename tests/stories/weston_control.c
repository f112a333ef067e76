/* A weston module for the Wayland stories. weston's headless backend has no seat, so this adds one
 * with a keyboard (unless VELTA_WESTON_SEAT is "none": then the compositor offers no input at all,
 * as a display-only session's does), and it takes commands from the test on a Unix socket, one
 * line each:
 *   key CODE 1|0   press or release a Linux key code, through weston's own keyboard path, so the
 *                  key goes to the surface with the keyboard focus (refused without the seat)
 *   surfaces       one line per toplevel: serial, focused (1|0), x, y, width, height, then its title
 *   close SERIAL   ask the client to close that toplevel, as a close button would
 * Every reply ends with a line "end"; a refused command answers "error ..." before it.
 * The socket's path comes from VELTA_WESTON_CONTROL. */
#define _GNU_SOURCE
#include <libweston/libweston.h>
#include <libweston-desktop/libweston-desktop.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <wayland-server-core.h>

/* Exported by libweston for its backends; not in its installed headers. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor, const char *name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void weston_seat_release(struct weston_seat *seat);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

/* Every surface gets a serial of its own when it is made, so that a window made after another one
 * is destroyed is never taken for it, even where the memory is reused. */
struct tracked_surface {
    struct weston_surface *surface;
    unsigned serial;
    struct wl_listener destroyed;
    struct wl_list link;
};

struct control {
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int has_seat;
    struct wl_list surfaces;
    struct wl_list connections;
    unsigned next_serial;
    int listen_fd;
    struct wl_event_source *listen_source;
    struct wl_listener surface_created;
    struct wl_listener compositor_destroyed;
    char path[sizeof(((struct sockaddr_un *)0)->sun_path)];
};

struct connection {
    struct control *control;
    struct wl_list link;
    int fd;
    struct wl_event_source *source;
    char line[512];
    size_t length;
};

static void surface_destroyed(struct wl_listener *listener, void *data)
{
    struct tracked_surface *tracked = wl_container_of(listener, tracked, destroyed);
    (void)data;
    wl_list_remove(&tracked->destroyed.link);
    wl_list_remove(&tracked->link);
    free(tracked);
}

static void surface_created(struct wl_listener *listener, void *data)
{
    struct control *control = wl_container_of(listener, control, surface_created);
    struct weston_surface *surface = data;
    struct tracked_surface *tracked = calloc(1, sizeof *tracked);
    if (!tracked)
        return;
    tracked->surface = surface;
    tracked->serial = ++control->next_serial;
    tracked->destroyed.notify = surface_destroyed;
    wl_signal_add(&surface->destroy_signal, &tracked->destroyed);
    wl_list_insert(control->surfaces.prev, &tracked->link);
}

static void reply(struct connection *connection, const char *text)
{
    size_t length = strlen(text);
    while (length > 0) {
        ssize_t written = write(connection->fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= (size_t)written;
    }
}

static struct weston_desktop_surface *toplevel_of(struct weston_surface *surface)
{
    if (!weston_surface_is_desktop_surface(surface))
        return NULL;
    return weston_surface_get_desktop_surface(surface);
}

static void list_surfaces(struct connection *connection)
{
    struct control *control = connection->control;
    struct weston_keyboard *keyboard = control->has_seat ? weston_seat_get_keyboard(&control->seat) : NULL;
    struct tracked_surface *tracked;
    wl_list_for_each(tracked, &control->surfaces, link) {
        struct weston_desktop_surface *toplevel = toplevel_of(tracked->surface);
        if (!toplevel || wl_list_empty(&tracked->surface->views))
            continue;
        struct weston_view *view = wl_container_of(tracked->surface->views.next, view, surface_link);
        if (!weston_view_is_mapped(view))
            continue;
        struct weston_geometry geometry = weston_desktop_surface_get_geometry(toplevel);
        const char *title = weston_desktop_surface_get_title(toplevel);
        char line[600];
        snprintf(line, sizeof line, "%u %d %d %d %d %d %s\n", tracked->serial,
                 keyboard && keyboard->focus == tracked->surface, (int)view->geometry.x + geometry.x,
                 (int)view->geometry.y + geometry.y, geometry.width, geometry.height, title ? title : "");
        reply(connection, line);
    }
}

static void close_surface(struct connection *connection, unsigned serial)
{
    struct tracked_surface *tracked;
    wl_list_for_each(tracked, &connection->control->surfaces, link) {
        struct weston_desktop_surface *toplevel = toplevel_of(tracked->surface);
        if (tracked->serial == serial && toplevel) {
            weston_desktop_surface_close(toplevel);
            return;
        }
    }
    reply(connection, "error no such toplevel\n");
}

static void press_key(struct connection *connection, unsigned code, unsigned down)
{
    if (!connection->control->has_seat) {
        reply(connection, "error no seat\n");
        return;
    }
    struct timespec now;
    weston_compositor_get_time(&now);
    notify_key(&connection->control->seat, &now, code,
               down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
}

static void run_command(struct connection *connection, const char *line)
{
    unsigned first = 0;
    unsigned second = 0;
    if (sscanf(line, "key %u %u", &first, &second) == 2 && second <= 1)
        press_key(connection, first, second);
    else if (strcmp(line, "surfaces") == 0)
        list_surfaces(connection);
    else if (sscanf(line, "close %u", &first) == 1)
        close_surface(connection, first);
    else
        reply(connection, "error unknown command\n");
    reply(connection, "end\n");
}

static void drop_connection(struct connection *connection)
{
    wl_list_remove(&connection->link);
    wl_event_source_remove(connection->source);
    close(connection->fd);
    free(connection);
}

static int connection_readable(int fd, uint32_t mask, void *data)
{
    struct connection *connection = data;
    (void)mask;
    ssize_t count = read(fd, connection->line + connection->length,
                         sizeof connection->line - 1 - connection->length);
    if (count < 0 && errno == EINTR)
        return 0;
    if (count <= 0) {
        drop_connection(connection);
        return 0;
    }
    connection->length += (size_t)count;
    connection->line[connection->length] = '\0';
    char *end;
    while ((end = strchr(connection->line, '\n')) != NULL) {
        *end = '\0';
        run_command(connection, connection->line);
        size_t rest = connection->length - (size_t)(end + 1 - connection->line);
        memmove(connection->line, end + 1, rest + 1);
        connection->length = rest;
    }
    if (connection->length == sizeof connection->line - 1)
        drop_connection(connection);
    return 0;
}

static int control_acceptable(int fd, uint32_t mask, void *data)
{
    struct control *control = data;
    (void)mask;
    int client = accept4(fd, NULL, NULL, SOCK_CLOEXEC);
    if (client < 0)
        return 0;
    struct connection *connection = calloc(1, sizeof *connection);
    if (!connection) {
        close(client);
        return 0;
    }
    connection->control = control;
    connection->fd = client;
    struct wl_event_loop *loop = wl_display_get_event_loop(control->compositor->wl_display);
    connection->source = wl_event_loop_add_fd(loop, client, WL_EVENT_READABLE, connection_readable, connection);
    if (!connection->source) {
        close(client);
        free(connection);
        return 0;
    }
    wl_list_insert(&control->connections, &connection->link);
    return 0;
}

static void release_seat(struct control *control)
{
    if (control->has_seat)
        weston_seat_release(&control->seat);
}

static void compositor_destroyed(struct wl_listener *listener, void *data)
{
    struct control *control = wl_container_of(listener, control, compositor_destroyed);
    (void)data;
    wl_list_remove(&control->surface_created.link);
    wl_event_source_remove(control->listen_source);
    close(control->listen_fd);
    unlink(control->path);
    struct connection *connection;
    struct connection *next_connection;
    wl_list_for_each_safe(connection, next_connection, &control->connections, link)
        drop_connection(connection);
    struct tracked_surface *tracked;
    struct tracked_surface *next;
    wl_list_for_each_safe(tracked, next, &control->surfaces, link)
        surface_destroyed(&tracked->destroyed, NULL);
    release_seat(control);
    free(control);
}

static int listen_on(const char *path)
{
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (strlen(path) >= sizeof address.sun_path)
        return -1;
    strcpy(address.sun_path, path);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    unlink(path);
    if (bind(fd, (struct sockaddr *)&address, sizeof address) < 0 || listen(fd, 4) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    const char *path = getenv("VELTA_WESTON_CONTROL");
    if (!path || !*path) {
        weston_log("weston_control: VELTA_WESTON_CONTROL is not set\n");
        return -1;
    }
    struct control *control = calloc(1, sizeof *control);
    if (!control)
        return -1;
    control->compositor = compositor;
    snprintf(control->path, sizeof control->path, "%s", path);
    wl_list_init(&control->surfaces);
    wl_list_init(&control->connections);
    const char *seat = getenv("VELTA_WESTON_SEAT");
    if (!seat || strcmp(seat, "none") != 0) {
        weston_seat_init(&control->seat, compositor, "velta-test");
        control->has_seat = 1;
        if (weston_seat_init_keyboard(&control->seat, NULL) < 0) {
            weston_log("weston_control: no keyboard for the seat\n");
            release_seat(control);
            free(control);
            return -1;
        }
    }
    control->listen_fd = listen_on(path);
    if (control->listen_fd < 0) {
        weston_log("weston_control: cannot listen on %s: %s\n", path, strerror(errno));
        release_seat(control);
        free(control);
        return -1;
    }
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
    control->listen_source =
        wl_event_loop_add_fd(loop, control->listen_fd, WL_EVENT_READABLE, control_acceptable, control);
    if (!control->listen_source) {
        close(control->listen_fd);
        release_seat(control);
        free(control);
        return -1;
    }

    control->surface_created.notify = surface_created;
    wl_signal_add(&compositor->create_surface_signal, &control->surface_created);
    control->compositor_destroyed.notify = compositor_destroyed;
    wl_signal_add(&compositor->destroy_signal, &control->compositor_destroyed);
    weston_log("weston_control: listening on %s\n", path);
    return 0;
}
