// The UI toolkit in one include: rectangle transforms, canvases, graphics, controls and layout.
#pragma once

#include "engine/ui/canvas.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/event_list.hpp"
#include "engine/ui/graphics.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
