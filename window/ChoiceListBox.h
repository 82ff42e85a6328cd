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
    void changeEvent(QEvent *event) override;

private:
    // The selection is drawn as with the focus also when the focus is elsewhere: the classic
    // style's own inactive selection is a near-white grey on Windows, which hides it.
    void drawSelectionAlwaysActive();
};

} // namespace window
