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
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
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

        // The panel's details come after the clock (its buttons are off here).
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("txtEmulator"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Check1"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option8"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Option3"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("txtEmulator"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Check1"));
        // Moving through the groups chose nothing.
        QVERIFY(fixtures::option(m_t->window, "Option3")->isChecked());
        QVERIFY(fixtures::option(m_t->window, "Option8")->isChecked());
    }

    // The panel's details: reached with Tab, scrolled with the page keys, selected whole.
    void thePanelsDetailsByKeyboard()
    {
        // A game with more to say than the box shows: no section, a ROM naming two save kinds.
        fixtures::writeFile(m_t->work.ini(), "[AXPE]\r\nsavetype=2\r\n");
        QByteArray rom = fixtures::romImage("TWO KINDS", "ZTWO", 4096);
        rom.replace(0x400, 12, "FLASH1M_V103");
        rom.replace(0x440, 11, "SRAM_V113AB");
        rom.replace(0x480, 11, "SIIRTC_V001");
        const QString path = m_t->work.path(QStringLiteral("two.gba"));
        fixtures::writeFile(path, rom);
        m_t->ui.answer(path);
        fixtures::trigger(m_t->window, "mnuFileOpen");
        auto *details = m_t->window.findChild<QPlainTextEdit *>(QStringLiteral("txtEmulator"));
        QVERIFY(details);
        fixtures::checkBox(m_t->window, "Check1")->setFocus(Qt::OtherFocusReason);
        // Past the panel's button to its details.
        QString at = press(Qt::Key_Tab);
        if (at == QLatin1String("cmdUseRom"))
            at = press(Qt::Key_Tab);
        QCOMPARE(at, QStringLiteral("txtEmulator"));
        QScrollBar *bar = details->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the details fit the box: nothing to scroll");
        QCOMPARE(bar->value(), 0);
        press(Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        // Ctrl+A is Help > About's: the keys select from the start to the end instead.
        press(Qt::Key_Home, Qt::ControlModifier);
        press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(details->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'),
                 details->toPlainText());
        QVERIFY(details->isReadOnly());
        QVERIFY(details->toPlainText().contains(QLatin1String("SIIRTC_V001")));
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
