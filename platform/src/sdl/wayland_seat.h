// Whether SDL's Wayland driver may be tried. SDL 2.26's crashes in its start on a compositor that
// offers no seat (no keyboard and no pointer, as a display-only session has), and libwayland
// complains on standard error where it has no runtime folder to look in: the back end asks first.
#pragma once

// 1 when a compositor can be reached as SDL would reach it and offers a seat.
int WaylandSeatOffered();
