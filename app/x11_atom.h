#pragma once

#include <xcb/xcb.h>

// The atom of that name on the connection, made when the server has none yet; XCB_ATOM_NONE
// when the server did not answer.
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);
