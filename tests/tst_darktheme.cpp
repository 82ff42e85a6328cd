// The window under a dark desktop theme: every control stays visible. Qt takes the desktop's
// colours from the theme, and the classic style the window is drawn in knows only light ones:
// with the dark colours its unticked check boxes and option buttons vanish.
// Run with an X server for GTK, QT_QPA_PLATFORMTHEME=gtk3 and GTK_THEME=Adwaita:dark.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"
#include "window/ChoiceListBox.h"
#include "window/EraComboBox.h"
#include "window/GrayableCheckBox.h"

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

namespace {

double relativeLuminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The best contrast any pixel of the part has against the window's background.
double bestContrast(const QImage &shot, const QRect &part, QRgb background)
{
    double best = 1;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            best = std::max(best, contrast(shot.pixel(x, y), background));
    return best;
}

// The check box's or option button's box or circle, in the control's own coordinates.
QRect indicatorOf(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton *>(button);
    return button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
}

} // namespace

class DarkThemeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlStaysVisible_data();
    void everyControlStaysVisible();
};

void DarkThemeTest::initTestCase()
{
    // Before the program sets itself up: the desktop's colours, which must be the dark ones,
    // or this test would see nothing of what a dark desktop does.
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    QVERIFY2(desktopWindow.lightness() < 100,
             "the desktop theme is not dark: run with QT_QPA_PLATFORMTHEME=gtk3, GTK_THEME=Adwaita:dark and "
             "qt6-gtk-platformtheme (make deps-test installs it)");
    app::setUpApplication(*qApp);
}

void DarkThemeTest::everyControlStaysVisible_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("state");          // of a check box or option button: 0 clear, 1 ticked, 2 grayed
    QTest::addColumn<bool>("indicatorOnly"); // its box or circle, apart from its caption
    // clang-format off
    QTest::newRow("name box")                     << QStringLiteral("txtName")     << -1 << false;
    QTest::newRow("birth date box")               << QStringLiteral("txtBirthday") << -1 << false;
    QTest::newRow("era box")                      << QStringLiteral("cboReki")     << -1 << false;
    QTest::newRow("prefecture list")              << QStringLiteral("lstKen")      << -1 << false;
    QTest::newRow("sex frame")                    << QStringLiteral("Frame1")      << -1 << false;
    QTest::newRow("register button")              << QStringLiteral("amdAdd")      << -1 << false;
    QTest::newRow("<< button")                    << QStringLiteral("cmdRew")      << -1 << false;
    QTest::newRow("position label")               << QStringLiteral("lblRec")      << -1 << false;
    QTest::newRow("name label")                   << QStringLiteral("Label1")      << -1 << false;
    QTest::newRow("male, unticked")               << QStringLiteral("optMale")     << 0  << true;
    QTest::newRow("male, ticked")                 << QStringLiteral("optMale")     << 1  << true;
    QTest::newRow("female, unticked")             << QStringLiteral("optFemale")   << 0  << true;
    QTest::newRow("personal computer, clear")     << QStringLiteral("chkPC")       << 0  << true;
    QTest::newRow("personal computer, checked")   << QStringLiteral("chkPC")       << 1  << true;
    QTest::newRow("personal computer, grayed")    << QStringLiteral("chkPC")       << 2  << true;
    QTest::newRow("mobile phone, clear")          << QStringLiteral("chkPhone")    << 0  << true;
    // clang-format on
}

void DarkThemeTest::everyControlStaysVisible()
{
    QFETCH(QString, control);
    QFETCH(int, state);
    QFETCH(bool, indicatorOnly);
    DataHome home;
    window::Form1 form;
    QVERIFY(loadAndShow(form));
    auto *widget = form.findChild<QWidget *>(control);
    QVERIFY(widget);
    if (auto *grayable = qobject_cast<window::GrayableCheckBox *>(widget))
        grayable->setValue(state);
    if (auto *option = qobject_cast<QRadioButton *>(widget)) // one of the two is always ticked
        (state == 1 ? option : option == form.optMale ? form.optFemale : form.optMale)->setChecked(true);

    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = shot.pixel(2, 2); // the window's own face, where no control is
    const QRect own = indicatorOnly ? indicatorOf(static_cast<QAbstractButton *>(widget)) : widget->rect();
    const QRect part(widget->mapTo(&form, own.topLeft()), own.size());
    // As for any part of a control that must be seen: three to one at the least.
    const double best = bestContrast(shot, part & shot.rect(), background);
    QVERIFY2(best >= 3, qPrintable(QStringLiteral("%1:1 against rgb(%2,%3,%4)")
                                       .arg(best, 0, 'f', 2)
                                       .arg(qRed(background))
                                       .arg(qGreen(background))
                                       .arg(qBlue(background))));
}

QTEST_MAIN(DarkThemeTest)
#include "tst_darktheme.moc"
