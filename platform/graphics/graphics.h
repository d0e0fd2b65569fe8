// Graphics: colours, pens, brushes and fonts, regions, the canvas with the drawing helpers of the
// windowing API, bitmaps, JPEG images and pictures, image lists and bitmap resources.
#pragma once

#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/gdiobjects.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/region.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/surfacefont.h"
#include "platform/graphics/surfaces.h"
