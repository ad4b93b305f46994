#pragma once

#include "../engine/SceneRegistry.h"

/** The desktop side of the scene registry: the scene window, the displays and the house look. */
SceneWindowOperations defaultSceneWindowOperations();
