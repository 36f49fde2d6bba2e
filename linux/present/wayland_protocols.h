// The client side of every Wayland protocol the Linux programs speak, as wayland-scanner writes
// it at build time. The layer shell's header names a parameter `namespace`, a C++ keyword, so it
// is read with that word renamed.
#pragma once

#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
