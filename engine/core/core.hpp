// The engine core in one include: objects, behaviours, scenes, templates, time, routines, log,
// application settings, preferences and the world's frame loop.
#pragma once

#include "engine/core/application.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/color_target.hpp"
#include "engine/core/component.hpp"
#include "engine/core/files.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
