/*
 * Builds one icon holding a pixmap for each compiled-in size.
 */
#include "app/WindowIcon.h"

#include "app/IconPixels.h"

#include <QImage>
#include <QPixmap>

namespace app {

QIcon windowIcon()
{
    QIcon icon;
    for (int i = 0; i < iconPixelsCount; ++i) {
        const IconPixels &pixels = iconPixels[i];
        // Borrows the constant pixels without copying; they outlive the image.
        const QImage image(reinterpret_cast<const uchar *>(pixels.argb), pixels.size, pixels.size, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace app
