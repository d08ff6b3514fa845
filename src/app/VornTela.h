#pragma once
// Whether the window has a display to open on (VornTelaLinux.cpp, VornTelaWindows.cpp).

// False when the toolkit would find no display and abort: on Linux neither X11 nor
// Wayland is named and no platform is chosen.  Windows always has its desktop.
bool HaTela();
