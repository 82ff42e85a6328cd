#pragma once

#include <QListWidget>

namespace window {

// A list box in which at most one entry is selected and the user can never deselect it:
// the selected entry and the current entry are always the same one.
class ChoiceListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ChoiceListBox(QWidget *parent = nullptr);

    int selectedIndex() const;        // -1 when nothing is selected
    void setSelectedIndex(int index); // out of range selects nothing

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override;
    bool viewportEvent(QEvent *event) override;
};

} // namespace window
