#pragma once

#include <QValidator>

class QLineEdit;

namespace window {

// Keeps a text box on one line: a line break or a tab pasted, dropped or set into it
// becomes a space, which is how the box shows it anyway. As a validator it leaves key and
// input-method events, and any event filter on the box, alone.
class LineBreakAsSpace : public QValidator {
    Q_OBJECT
public:
    explicit LineBreakAsSpace(QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
};

} // namespace window
