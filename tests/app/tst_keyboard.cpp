// The keyboard on the shown main window: Tab enters each option group at its selected option,
// the arrow keys move within a group.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

namespace {

QString focused()
{
    const QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_t;

    // Presses the key on whatever has the focus and says where the focus went.
    QString press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return QStringLiteral("(nothing had the focus)");
        QTest::keyClick(target, key, modifiers);
        return focused();
    }

private slots:
    void init()
    {
        m_t = std::make_unique<fixtures::WindowFixture>();
        m_t->window.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_t->window));
    }
    void cleanup() { m_t.reset(); }

    // A game whose section chooses "SRAM" and "Flash 128K", neither first in its group.
    void tabEntersEachGroupAtItsSelectedOption()
    {
        fixtures::writeFile(m_t->work.ini(),
                            "[AXVE]\r\nRTCenabled=0\r\nflashsize=131072\r\nsavetype=2\r\n");
        m_t->work.openGame(m_t->window, m_t->ui);
        QCOMPARE(m_t->ui.messages, QStringList());
        QVERIFY(fixtures::record(m_t->window).hasSection);
        QVERIFY(fixtures::option(m_t->window, "Option3")->isChecked());
        QVERIFY(fixtures::option(m_t->window, "Option8")->isChecked());
        fixtures::checkBox(m_t->window, "Check1")->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focused(), QStringLiteral("Check1"));

        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Check1"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Check1"));
        // Moving through the groups chose nothing.
        QVERIFY(fixtures::option(m_t->window, "Option3")->isChecked());
        QVERIFY(fixtures::option(m_t->window, "Option8")->isChecked());
    }

    // With nothing chosen in a group, Tab enters it at its first option.
    void tabEntersAGroupWithNothingChosenAtItsFirstOption()
    {
        fixtures::showSettings(m_t->window, tamsel::GameSettings{});
        fixtures::option(m_t->window, "Option4")->setChecked(true);
        fixtures::checkBox(m_t->window, "Check1")->setFocus(Qt::OtherFocusReason);
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option4"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option7"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Check1"));
        QVERIFY(!fixtures::option(m_t->window, "Option7")->isChecked());
        QVERIFY(!fixtures::option(m_t->window, "Option8")->isChecked());
    }

    // The arrows move the choice within its group and never leave it.
    void arrowsMoveWithinTheGroup()
    {
        fixtures::option(m_t->window, "Option3")->setChecked(true);
        fixtures::option(m_t->window, "Option8")->setChecked(true);
        fixtures::checkBox(m_t->window, "Check1")->setFocus(Qt::OtherFocusReason);
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("Option4"));
        QVERIFY(fixtures::option(m_t->window, "Option4")->isChecked());
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("Option2"));
        QVERIFY(fixtures::option(m_t->window, "Option2")->isChecked());
        QVERIFY(
            fixtures::option(m_t->window, "Option8")->isChecked()); // the other group is left alone

        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("Option7"));
        QVERIFY(fixtures::option(m_t->window, "Option7")->isChecked());
        QVERIFY(fixtures::option(m_t->window, "Option2")->isChecked());
        // Back into the first group where the arrows left it.
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option2"));
    }
};

TAMSEL_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
