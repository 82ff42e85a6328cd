#pragma once

#include <QComboBox>

namespace window {

// An editable drop-down whose selected index always matches the typed text: text equal
// to an entry selects it, any other text selects nothing. What is typed is never added.
class EraComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit EraComboBox(QWidget *parent = nullptr);

    int selectedIndex() const { return currentIndex(); }
    void setSelectedIndex(int index); // out of range selects nothing and empties the text

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followTypedText(const QString &text);
};

} // namespace window
