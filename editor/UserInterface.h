#pragma once

/** Connects the engine to the plug-in's window, the scene window and the house look. The engine
    reaches them only through the hooks this installs, so a program that never calls it (the
    renderer) has none of them and never opens a connection to the display. Call it before the
    first processor is made; calling it again (from any thread) does nothing. */
void installUserInterface();
