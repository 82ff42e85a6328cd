// What a screen reader reads for each control, through Qt's accessibility interface.
#include "FormFixture.h"

#include "app/ApplicationSetup.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>

using window::Form1;

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void namesAsRead_data();
    void namesAsRead();
    void eraBoxIsLabelledByItsLabel();
    void positionIsRead();
    void qtsOwnTextsAreJapanese();
};

void AccessibilityTest::initTestCase()
{
    app::setUpApplication(*qApp);
}

void AccessibilityTest::namesAsRead_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::newRow("txtName") << QStringLiteral("txtName") << QStringLiteral("氏名") << QAccessible::EditableText;
    QTest::newRow("txtBirthday") << QStringLiteral("txtBirthday") << QStringLiteral("生年月日") << QAccessible::EditableText;
    QTest::newRow("lstKen") << QStringLiteral("lstKen") << QStringLiteral("出身地") << QAccessible::List;
    QTest::newRow("Frame1") << QStringLiteral("Frame1") << QStringLiteral("性別") << QAccessible::Grouping;
    QTest::newRow("optMale") << QStringLiteral("optMale") << QStringLiteral("男性(M)") << QAccessible::RadioButton;
    QTest::newRow("optFemale") << QStringLiteral("optFemale") << QStringLiteral("女性(F)") << QAccessible::RadioButton;
    QTest::newRow("chkPC") << QStringLiteral("chkPC") << QStringLiteral("パソコン所有(C)") << QAccessible::CheckBox;
    QTest::newRow("chkPhone") << QStringLiteral("chkPhone") << QStringLiteral("携帯電話所有(P)") << QAccessible::CheckBox;
    QTest::newRow("amdAdd") << QStringLiteral("amdAdd") << QStringLiteral("登録(U)") << QAccessible::Button;
    QTest::newRow("cmdExit") << QStringLiteral("cmdExit") << QStringLiteral("終了(X)") << QAccessible::Button;
    QTest::newRow("cmdRew") << QStringLiteral("cmdRew") << QStringLiteral("前の記録へ") << QAccessible::Button;
    QTest::newRow("cmdFF") << QStringLiteral("cmdFF") << QStringLiteral("次の記録へ") << QAccessible::Button;
}

void AccessibilityTest::namesAsRead()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QWidget *widget = form.findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->role(), role);
}

// On Linux Qt reads a combo box's text as its name and names it through the label relation.
void AccessibilityTest::eraBoxIsLabelledByItsLabel()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.findChild<QWidget *>(QStringLiteral("cboReki")));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("昭和"));
    QStringList labels;
    for (const auto &relation : iface->relations(QAccessible::Label))
        labels << relation.first->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{QStringLiteral("生年月日(B)：")});
}

void AccessibilityTest::positionIsRead()
{
    DataHome home;
    home.writeDataFile(recordLines(3));
    Form1 form;
    QVERIFY(form.Form1_Load());
    form.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form.lblRec);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("1/3"));
    QVERIFY(iface->text(QAccessible::Description).contains(QStringLiteral("記録の位置")));
    form.cmdFF->click();
    form.cmdFF->click();
    form.cmdFF->click();
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("4/新規"));
}

void AccessibilityTest::qtsOwnTextsAreJapanese()
{
    DataHome home;
    Form1 form;
    QVERIFY(form.Form1_Load());
    std::unique_ptr<QMenu> menu(form.txtName->createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    QVERIFY2(texts.join(u' ').contains(QStringLiteral("貼り付け")), qPrintable(texts.join(u' ')));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
