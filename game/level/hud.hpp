// The level HUD and its human markers live with the other screens.
#pragma once

#include "game/screens/game_ui.hpp"
