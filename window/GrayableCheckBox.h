#pragma once

#include <QCheckBox>

namespace window {

// A check box that shows the three states records hold: 0 clear, 1 checked, 2 grayed.
// Grayed arises only from a record; a click always gives clear or checked.
class GrayableCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    int value() const;
    void setValue(int value); // anything but 0, 1, 2 shows clear

protected:
    void nextCheckState() override;
};

} // namespace window
