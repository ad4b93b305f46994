#pragma once

/** What the desktop offers the scene window. Message thread. */
namespace SceneDesktop
{
    /** True when the process can make desktop windows at all (a renderer or a test run without
        a display cannot). */
    bool isAvailable();

    /** True when windows with an alpha channel are blended with what lies beneath them: a
        compositing window manager on X11; always on macOS and Windows. */
    bool canBlendWindows();
}
