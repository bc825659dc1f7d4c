// File > Open of archives whose first entry's name is stored in another encoding than the
// file names here (code page 437 from another system, not valid UTF-8): the entry is found by
// its stored bytes, extracted, read and removed, and nothing is left in the temporary folder.
#include "fixtures.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include "frmmain.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <dirent.h>

using tamsel::frmMain;

namespace {

const QByteArray settingsText = "[AZIP]\r\nRTCenabled=1\r\nflashsize=131072\r\nsavetype=3\r\n";

// Every name in `folder` and below it, read as bytes: a name Qt could not decode is listed too.
QList<QByteArray> namesBelow(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names << name;
        for (const QByteArray &below : namesBelow(folder + '/' + name))
            names << name + '/' + below;
    }
    ::closedir(dir);
    return names;
}

} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class TestArchiveNames : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    QString m_tmp;
    std::unique_ptr<fixtures::TemporaryFolderAt> m_tmpAt;

private slots:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        m_tmp = m_work->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_tmp));
        m_tmpAt = std::make_unique<fixtures::TemporaryFolderAt>(m_tmp);
        QCOMPARE(QDir::tempPath(), QFileInfo(m_tmp).absoluteFilePath());
        TestEnvironment::instance().clearStore();
        fixtures::writeFile(m_work->filePath(QStringLiteral("vba-over.ini")), settingsText);
        fixtures::storeLocation(m_work->filePath(QStringLiteral("vba-over.ini")));
    }
    void cleanup()
    {
        m_tmpAt.reset();
        m_work.reset();
    }

    void opensEntriesNamedInAnyEncoding_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("CP437 e acute") << QByteArray("Pok\x82mon.gba");
        QTest::newRow("CP437 in a folder's name too") << QByteArray("D\x82mo/Pok\x82mon.gba");
        QTest::newRow("bytes that are never UTF-8") << QByteArray("\xff\xfe\x80.gba");
        QTest::newRow("UTF-8, as before") << QByteArray("Pok\xc3\xa9mon.gba");
    }
    void opensEntriesNamedInAnyEncoding()
    {
        QFETCH(QByteArray, name);
        const QString archive = m_work->filePath(QStringLiteral("game.zip"));
        QVERIFY(fixtures::writeZip(archive, {{name, fixtures::romImage("ENCODED", "AZIP")}}));
        // The archive stores the bytes as given, in its first local header.
        QCOMPARE(fixtures::readFile(archive).mid(30, name.size()), name);

        ScriptedUserInterface ui;
        frmMain window(ui);
        ui.answer(archive);
        fixtures::trigger(window, "mnuFileOpen");

        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(fixtures::caption(window, "Label1"),
                 QString::fromLatin1(QByteArray("ENCODED\0\0\0\0\0", 12)));
        QCOMPARE(fixtures::caption(window, "Label2"), QStringLiteral("AZIP"));
        QVERIFY(fixtures::record(window).hasSection);
        QCOMPARE(fixtures::record(window).chosenRom, archive);
        QCOMPARE(namesBelow(QFile::encodeName(m_tmp)), QList<QByteArray>());
    }

    // A refused or failed extraction of such a name leaves nothing behind either.
    void failedExtractionLeavesNothing()
    {
        const QByteArray name = "D\x82mo/Pok\x82mon.gba";
        const QString archive = m_work->filePath(QStringLiteral("damaged.zip"));
        QVERIFY(
            fixtures::writeZip(archive, {{name, fixtures::romImage("DAMAGED", "AZIP"), false}}));
        QByteArray bytes = fixtures::readFile(archive);
        bytes[fixtures::firstEntryDataOffset(bytes) + 0xAC] = 'B'; // the checksum fails
        fixtures::writeFile(archive, bytes);

        ScriptedUserInterface ui;
        frmMain window(ui);
        ui.answer(archive);
        fixtures::trigger(window, "mnuFileOpen");

        QCOMPARE(ui.messages.size(), 1);
        QVERIFY2(ui.messages.first().contains(QStringLiteral("the entry is damaged")),
                 qPrintable(ui.messages.first()));
        QVERIFY2(ui.messages.first().contains(QString::fromLatin1(name)),
                 qPrintable(ui.messages.first()));
        QCOMPARE(fixtures::caption(window, "Label2"), QStringLiteral("Game Code"));
        QCOMPARE(namesBelow(QFile::encodeName(m_tmp)), QList<QByteArray>());
    }
};

TAMSEL_TEST_MAIN(TestArchiveNames)
#include "tst_archivenames.moc"
