// The keyboard on the shown main window: Tab enters each option group at its selected option,
// the arrow keys move within a group.
#include "fixtures.h"
#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"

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

    std::unique_ptr<fixtures::Workspace> m_work;
    std::unique_ptr<ScriptedUserInterface> m_ui;
    std::unique_ptr<frmMain> m_window;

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
        m_work = std::make_unique<fixtures::Workspace>();
        m_ui = std::make_unique<ScriptedUserInterface>();
        m_window = std::make_unique<frmMain>(*m_ui);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_ui.reset();
        m_work.reset();
    }

    // A game whose section chooses "SRAM" and "Flash 128K", neither first in its group.
    void tabEntersEachGroupAtItsSelectedOption()
    {
        fixtures::writeFile(m_work->ini(),
                            "[AXVE]\r\nRTCenabled=0\r\nflashsize=131072\r\nsavetype=2\r\n");
        m_work->openGame(*m_window, *m_ui);
        QCOMPARE(m_ui->messages, QStringList());
        QVERIFY(m_window->found);
        QVERIFY(m_window->Option3->isChecked());
        QVERIFY(m_window->Option8->isChecked());
        m_window->Check1->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focused(), QStringLiteral("Check1"));

        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Check1"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Check1"));
        // Moving through the groups chose nothing.
        QVERIFY(m_window->Option3->isChecked());
        QVERIFY(m_window->Option8->isChecked());
    }

    // With nothing chosen in a group, Tab enters it at its first option.
    void tabEntersAGroupWithNothingChosenAtItsFirstOption()
    {
        m_window->showSettings(tamsel::GameSettings{});
        m_window->Option4->setChecked(true);
        m_window->Check1->setFocus(Qt::OtherFocusReason);
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option4"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option7"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Check1"));
        QVERIFY(!m_window->Option7->isChecked());
        QVERIFY(!m_window->Option8->isChecked());
    }

    // The arrows move the choice within its group and never leave it.
    void arrowsMoveWithinTheGroup()
    {
        m_window->Option3->setChecked(true);
        m_window->Option8->setChecked(true);
        m_window->Check1->setFocus(Qt::OtherFocusReason);
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Down), QStringLiteral("Option4"));
        QVERIFY(m_window->Option4->isChecked());
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("Option2"));
        QVERIFY(m_window->Option2->isChecked());
        QVERIFY(m_window->Option8->isChecked()); // the other group is left alone

        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Up), QStringLiteral("Option7"));
        QVERIFY(m_window->Option7->isChecked());
        QVERIFY(m_window->Option2->isChecked());
        // Back into the first group where the arrows left it.
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option2"));
    }
};

TAMSEL_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
