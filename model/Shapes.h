// The shape model now lives in model/ShapeStyles.h; this header keeps its includers building.
#pragma once

#include "model/ShapeStyles.h"
