#include "window/GrayableCheckBox.h"

namespace window {

// Qt numbers the states 0 unchecked, 1 partial, 2 checked; records use 0, 1 checked, 2 grayed.
int GrayableCheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void GrayableCheckBox::setValue(int value)
{
    setTristate(value == 2);
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void GrayableCheckBox::nextCheckState()
{
    // Clicking a grayed box checks it, as Qt's own three-state cycle does.
    setValue(checkState() == Qt::Checked ? 0 : 1);
}

} // namespace window
