#include "../engine/SceneRegistry.h"

// The scene window (TransparentWindow with TransparentPadGUI content) provides its operations
// here. Until it exists there is nothing to create, and the registry makes no window.
SceneWindowOperations defaultSceneWindowOperations()
{
    return {};
}
