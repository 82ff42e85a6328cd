#include "window/ChoiceListBox.h"

#include <QEvent>

namespace window {

ChoiceListBox::ChoiceListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    // Every entry is one line in the one font: measuring all 47 before the first paint is waste.
    setUniformItemSizes(true);
    drawSelectionAlwaysActive();
}

void ChoiceListBox::drawSelectionAlwaysActive()
{
    QPalette colours = palette();
    bool changed = false;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        if (colours.brush(QPalette::Inactive, role) != colours.brush(QPalette::Active, role)) {
            colours.setBrush(QPalette::Inactive, role, colours.brush(QPalette::Active, role));
            changed = true;
        }
    }
    if (changed)
        setPalette(colours);
}

void ChoiceListBox::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        drawSelectionAlwaysActive(); // the program's or the desktop's colours changed
}

int ChoiceListBox::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ChoiceListBox::setSelectedIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        scrollToTop();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

QItemSelectionModel::SelectionFlags ChoiceListBox::selectionCommand(const QModelIndex &index, const QEvent *) const
{
    // Ctrl+click, Ctrl+Space and Ctrl+arrows would otherwise deselect, or move the
    // current entry away from the selected one.
    return index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
}

bool ChoiceListBox::viewportEvent(QEvent *event)
{
    // Qt repaints every row when the window is activated or deactivated. Where the active and
    // inactive colours differ the rows repaint anyway, and a focused list repaints on its focus
    // change; otherwise no pixel of them changes, and the repaint delays the window's first
    // complete frame.
    const bool activation = event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
    if (activation)
        return QAbstractScrollArea::viewportEvent(event);
    return QListWidget::viewportEvent(event);
}

} // namespace window
