#pragma once

#include <QtGlobal>

namespace app {

// The window icon's pixels, compiled into the program from icons/nadarimu-16.png and -32.png
// at build time: showing the window then decodes no PNG and loads no image plugin.
struct IconPixels {
    int size;            // width and height
    const quint32 *argb; // size * size pixels, 0xAARRGGBB, row by row
};

extern const IconPixels iconPixels[];
extern const int iconPixelsCount;

} // namespace app
