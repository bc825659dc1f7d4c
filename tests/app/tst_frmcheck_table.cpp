// The Check Folder window as a player meets it: headers in plain words, the verdict with the
// style's own icon, paths below the folder with the whole path in the tooltip, columns as wide
// as what they show and kept in the store with the window's placement, Close and Escape, a
// name for every control, questions over the folder window, and counts judged again after an
// apply and an undo.
#include "../check/checkroms.h"
#include "fixtures.h"
#include "frmcheck.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QtTest>

using checkroms::image;
using checkroms::put;
using fixtures::writeFile;
using tamsel::CheckRowsModel;
using tamsel::frmCheck;
using Column = CheckRowsModel::Column;

namespace {

const QByteArray settings = "[AXVE]\nsaveType=1\n[AXPE]\nrtcEnabled=1\nsaveType=0\n"
                            "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n";

QImage pictureOf(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

int rowOf(const CheckRowsModel &model, const QString &fileName)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.index(r, model.columnOf(Column::File)).data().toString() == fileName)
            return r;
    return -1;
}

} // namespace

class TestCheckTable : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::WindowFixture> m_f;
    QString m_folder;

    frmCheck *open()
    {
        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        auto *check = m_f->window.findChild<frmCheck *>("frmCheck");
        if (check && !QTest::qWaitFor([check] { return !check->reading(); }, 20000))
            return nullptr;
        return check;
    }

    // Ruby and Sapphire need another section, Emerald is right, and a file is no ROM.
    frmCheck *checkFolder()
    {
        m_folder = m_f->work.path("roms");
        put(m_folder + "/ruby.gba", image("POKEMON RUBY", "AXVE", "FLASH1M_V103 SIIRTC_V001"));
        put(m_folder + "/gen3/sapphire.gba", image("POKEMON SAPP", "AXPE", "SRAM_V113"));
        put(m_folder + "/gen3/emerald.gba",
            image("POKEMON EMER", "BPEE", "FLASH1M_V103 SIIRTC_V001"));
        put(m_folder + "/short.gba", "not a ROM");
        writeFile(m_f->work.ini(), settings);
        return open();
    }

    void waitClosed() { QTRY_VERIFY(!m_f->window.findChild<frmCheck *>("frmCheck")); }

private slots:
    void init()
    {
        TestEnvironment::instance().clearStore();
        m_f = std::make_unique<fixtures::WindowFixture>();
    }
    void cleanup() { m_f.reset(); }

    // Each verdict its words and the style's icon; each file its name and place below the
    // folder, the whole path in the tooltip; the verdict's tooltip tells the note.
    void cellsIconsAndTooltips_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("section");
        QTest::newRow("needs another section")
            << "ruby.gba"
            << "ruby.gba"
            << "section ignored" << int(QStyle::SP_MessageBoxWarning) << "line 1";
        QTest::newRow("below a folder, right")
            << "emerald.gba"
            << "gen3/emerald.gba"
            << "ok" << int(QStyle::SP_MessageBoxInformation) << "line 6";
        QTest::newRow("not a ROM") << "short.gba"
                                   << "short.gba"
                                   << "unreadable" << int(QStyle::SP_MessageBoxCritical) << "";
    }
    void cellsIconsAndTooltips()
    {
        QFETCH(QString, file);
        QFETCH(QString, path);
        QFETCH(QString, verdict);
        QFETCH(int, icon);
        QFETCH(QString, section);
        frmCheck *check = checkFolder();
        QVERIFY(check);
        const CheckRowsModel &model = check->model();
        const int r = rowOf(model, file);
        QVERIFY(r >= 0);
        const auto cell = [&](Column column, int role = Qt::DisplayRole) {
            return model.index(r, model.columnOf(column)).data(role);
        };
        const QString full = QDir::toNativeSeparators(m_folder + '/' + path);
        QCOMPARE(cell(Column::Path).toString(), QDir::toNativeSeparators(path));
        QCOMPARE(cell(Column::Path, Qt::ToolTipRole).toString(), full);
        QCOMPARE(cell(Column::File, Qt::ToolTipRole).toString(), full);
        QCOMPARE(cell(Column::Verdict).toString(), verdict);
        QCOMPARE(cell(Column::Section).toString(), section);
        QCOMPARE(pictureOf(cell(Column::Verdict, Qt::DecorationRole).value<QIcon>()),
                 pictureOf(QApplication::style()->standardIcon(QStyle::StandardPixmap(icon))));
        QVERIFY(cell(Column::Game, Qt::DecorationRole).isNull());
        const QString note = cell(Column::Note).toString();
        if (!note.isEmpty())
            QCOMPARE(cell(Column::Note, Qt::ToolTipRole).toString(), note);
        QVERIFY(cell(Column::Verdict, Qt::ToolTipRole).toString().startsWith(verdict));
        if (!note.isEmpty())
            QVERIFY(cell(Column::Verdict, Qt::ToolTipRole).toString().endsWith(note));
        for (int c = 0; c < model.columnCount(); ++c)
            QVERIFY2(!model.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty(),
                     qPrintable(model.headerData(c, Qt::Horizontal).toString()));
    }

    // At the size it opens at, every column is as wide as its header and cells need; a long
    // note is held to a line, its tooltip having the whole of it.
    void columnsShowTheirContents()
    {
        frmCheck *check = checkFolder();
        QVERIFY(check);
        QHeaderView *header = check->tblRows->horizontalHeader();
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
        const int line = check->fontMetrics().averageCharWidth() * 60;
        const int widths = check->model().columnCount();
        QVERIFY(widths >= 11);
        for (int c = 0; c < widths - 1; ++c) {
            // The widest text it shows, with the icon beside a verdict.
            const CheckRowsModel &model = check->model();
            int widest = header->sectionSizeHint(c);
            for (int r = 0; r < model.rowCount(); ++r) {
                const QModelIndex index = model.index(r, c);
                const int icon = index.data(Qt::DecorationRole).isNull() ? 0 : 16;
                widest = std::max(
                    widest, check->tblRows->fontMetrics().horizontalAdvance(index.data().toString())
                                + icon);
            }
            const int needs = std::min(widest, line);
            QVERIFY2(check->tblRows->columnWidth(c) >= needs,
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(check->model().headerData(c, Qt::Horizontal).toString())
                                    .arg(check->tblRows->columnWidth(c))
                                    .arg(needs)));
        }
        // The columns differ, as their contents do.
        QVERIFY(check->tblRows->columnWidth(check->model().columnOf(Column::Code))
                < check->tblRows->columnWidth(check->model().columnOf(Column::Applies)));
    }

    // The widths and the placement go into the store as text when the window closes, and the
    // next window opens with them.
    void widthsAndPlacementAreKept()
    {
        frmCheck *check = checkFolder();
        QVERIFY(check);
        check->tblRows->setColumnWidth(0, 123);
        check->tblRows->setColumnWidth(2, 77);
        check->setGeometry(40, 50, 700, 400);
        QList<int> widths;
        for (int c = 0; c < check->model().columnCount(); ++c)
            widths << check->tblRows->columnWidth(c);
        const QRect placed(check->pos(), check->size());
        check->cmdClose->click();
        waitClosed();
        QSettings store = TestEnvironment::store();
        QStringList texts;
        for (const int width : widths)
            texts << QString::number(width);
        QCOMPARE(store.value("Check/Columns").toString(), texts.join(','));
        QCOMPARE(store.value("Check/Placement").toString(), QStringLiteral("%1,%2,%3,%4")
                                                                .arg(placed.x())
                                                                .arg(placed.y())
                                                                .arg(placed.width())
                                                                .arg(placed.height()));

        frmCheck *again = open();
        QVERIFY(again);
        QCOMPARE(QRect(again->pos(), again->size()), placed);
        for (int c = 0; c < widths.size() - 1; ++c)
            QCOMPARE(again->tblRows->columnWidth(c), widths[c]);
    }

    // What is stored that is not four numbers, or not a width a column, is passed over.
    void aBadStoreIsPassedOver()
    {
        QSettings store = TestEnvironment::store();
        store.setValue("Check/Placement", "10,20,abc,40");
        store.setValue("Check/Columns", "5,6");
        store.sync();
        frmCheck *check = checkFolder();
        QVERIFY(check);
        QVERIFY(check->width() > 100);
        QVERIFY(check->tblRows->columnWidth(0) > 6);
    }

    // Close closes; Escape stops the reading first and closes once it is stopped.
    void closeAndEscape()
    {
        frmCheck *check = checkFolder();
        QVERIFY(check);
        QVERIFY(check->cmdClose->isVisible() || !check->isVisible());
        check->cmdClose->click();
        waitClosed();

        m_folder = m_f->work.path("many");
        const QByteArray rom = image("GAME", "AXVE", "SRAM_V113", 1 << 20);
        for (int i = 0; i < 300; ++i)
            put(m_folder + QStringLiteral("/g%1.gba").arg(i, 3, 10, QLatin1Char('0')), rom);
        m_f->ui.answer(m_folder);
        m_f->window.findChild<QAction *>("mnuFileCheck")->trigger();
        QPointer<frmCheck> reading = m_f->window.findChild<frmCheck *>("frmCheck");
        QVERIFY(reading && reading->reading());
        QTest::keyClick(reading->tblRows, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!reading->reading(), 5000);
        QVERIFY(reading);
        QVERIFY2(reading->lblStatus->text().contains("cancelled"),
                 qPrintable(reading->lblStatus->text()));
        QTest::keyClick(reading->tblRows, Qt::Key_Escape);
        QTRY_VERIFY(!reading);
    }

    // The window is a window of its own, and a screen reader has a name for every control.
    void everyControlHasAName()
    {
        frmCheck *check = checkFolder();
        QVERIFY(check);
        QVERIFY(check->isWindow());
        QVERIFY(check->windowFlags().testFlag(Qt::Window));
        QVERIFY(!check->windowTitle().isEmpty());
        QList<QWidget *> controls;
        // The window's own controls, not the parts a table makes of itself.
        for (QWidget *w : check->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QProgressBar *>(w)
                || qobject_cast<QTableView *>(w) || qobject_cast<QLabel *>(w))
                controls << w;
        QVERIFY(controls.size() >= 9);
        for (QWidget *w : controls) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
            QVERIFY(face);
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(check->tblRows)->text(QAccessible::Name),
                 QStringLiteral("Games checked"));
        QCOMPARE(QAccessible::queryAccessibleInterface(check->prgReading)->text(QAccessible::Name),
                 QStringLiteral("ROMs read"));
    }

    // The question and its answer stand over the folder window, not the main one; after the
    // apply and after its undo the rows and the count are judged again.
    void overTheFolderWindowAndJudgedAgain()
    {
        frmCheck *check = checkFolder();
        QVERIFY(check);
        QVERIFY2(check->lblStatus->text().contains("3 need attention"),
                 qPrintable(check->lblStatus->text()));
        // Every row selected: the game that is right and the file that is no ROM are named as
        // left alone, each with why.
        check->tblRows->selectAll();
        m_f->ui.answerQuestion(true);
        check->cmdApply->click();
        QCOMPARE(m_f->ui.questionOwners, QList<QWidget *>{check});
        const QString question = m_f->ui.questions.value(0);
        QVERIFY2(question.startsWith("Write 2 sections to the settings file ")
                     && question.contains("\n2 selected games are left as they are:\n")
                     && question.contains("\nshort.gba: it ends before the game code")
                     && question.contains("\nBPEE POKEMON EMER (emerald.gba): nothing to change: "
                                          "the emulator already gives it what it needs"),
                 qPrintable(question));
        QVERIFY2(check->lblStatus->text().contains("1 need attention"),
                 qPrintable(check->lblStatus->text()));
        check->cmdUndo->click();
        QVERIFY2(check->lblStatus->text().contains("3 need attention"),
                 qPrintable(check->lblStatus->text()));
        QCOMPARE(m_f->ui.messages, QStringList());
    }
};

TAMSEL_TEST_MAIN(TestCheckTable)
#include "tst_frmcheck_table.moc"
