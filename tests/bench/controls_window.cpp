// A second yardstick: the bare window with one control of each kind the card window uses, in
// the same style, and no texts of their own. What it costs over the bare window is what those
// Qt controls cost by themselves, before any record, caption or feature of ours.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        application.setStyle(style);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("ナダリム")));

    auto *text = new QLineEdit(&window);
    text->setGeometry(0, 0, 40, 18);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setGeometry(40, 0, 40, 20);
    auto *list = new QListWidget(&window);
    for (int i = 0; i < 47; ++i)
        list->addItem(QString::number(i));
    list->setGeometry(0, 30, 80, 100);
    list->setCurrentRow(3);
    auto *group = new QGroupBox(&window);
    group->setGeometry(100, 30, 80, 60);
    auto *option = new QRadioButton(group);
    option->setGeometry(5, 5, 60, 18);
    option->setChecked(true);
    auto *check = new QCheckBox(&window);
    check->setGeometry(100, 100, 60, 18);
    check->setChecked(true);
    auto *button = new QPushButton(&window);
    button->setGeometry(200, 0, 60, 24);

    text->setFocus();
    window.resize(383, 208);
    window.show();
    window.activateWindow(); // as the card window does, for the text box's caret
    return application.exec();
}
