// The prefecture selected in lstKen, drawn while the focus is in another control: it must stand
// out from the list as it does with the focus. The classic style's inactive selection is a
// near-white grey on Windows, which leaves the selected row as white as the others.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "window/ChoiceListBox.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

class SelectionLookTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void selectedRowKeepsItsColourWithoutTheFocus_data();
    void selectedRowKeepsItsColourWithoutTheFocus();
};

void SelectionLookTest::initTestCase()
{
    app::setUpApplication(*qApp); // the style and colours the window is drawn with
}

namespace {

// A pixel of row's face right of its text, in the window's own coordinates.
QPoint facePixelOf(window::ChoiceListBox *list, int row, QWidget *window)
{
    const QRect rect = list->visualItemRect(list->item(row));
    return list->viewport()->mapTo(window, QPoint(rect.right() - 4, rect.center().y()));
}

QString rgbText(QRgb rgb)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

} // namespace

void SelectionLookTest::selectedRowKeepsItsColourWithoutTheFocus_data()
{
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("greyInactiveSelection"); // colours as the Windows desktop gives them
    QTest::newRow("focus in the name box") << true << false;
    QTest::newRow("another window active") << false << false;
    QTest::newRow("grey inactive selection, focus in the name box") << true << true;
    QTest::newRow("grey inactive selection, another window active") << false << true;
}

void SelectionLookTest::selectedRowKeepsItsColourWithoutTheFocus()
{
    QFETCH(bool, windowActive);
    QFETCH(bool, greyInactiveSelection);
    const QPalette programColours = QApplication::palette();
    if (greyInactiveSelection) {
        QPalette grey = programColours;
        grey.setColor(QPalette::Inactive, QPalette::Highlight, QColor(245, 245, 245));
        grey.setColor(QPalette::Inactive, QPalette::HighlightedText, grey.color(QPalette::Active, QPalette::Text));
        QApplication::setPalette(grey);
    }
    const auto restore = qScopeGuard([&] { QApplication::setPalette(programColours); });
    DataHome home;
    window::Form1 form;
    QVERIFY(loadAndShow(form));
    form.txtName->setFocus();
    QTRY_VERIFY(form.txtName->hasFocus());
    QWidget other;
    if (!windowActive) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QVERIFY(!form.lstKen->hasFocus());
    const int selected = form.lstKen->selectedIndex();
    QVERIFY(selected >= 0);

    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb selectedFace = shot.pixel(facePixelOf(form.lstKen, selected, &form));
    const QRgb otherFace = shot.pixel(facePixelOf(form.lstKen, selected + 1, &form));
    const QRgb highlight = form.lstKen->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    QVERIFY2(selectedFace == highlight, qPrintable(QStringLiteral("the selected row is %1, the selection colour with the focus %2")
                                                       .arg(rgbText(selectedFace), rgbText(highlight))));
    QVERIFY2(selectedFace != otherFace, qPrintable(QStringLiteral("the selected row and the next are both %1").arg(rgbText(otherFace))));
}

QTEST_MAIN(SelectionLookTest)
#include "tst_selectionlook.moc"
