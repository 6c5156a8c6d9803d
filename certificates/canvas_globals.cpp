/*
 * Definitions of the hidden canvas reference and current picture handle.
 */
#include "canvas_globals.h"

rt::UnitRef offscreenCanvas{};
rt::PictureHandle currentPicture = 0;
