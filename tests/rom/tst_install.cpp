// What an install puts in place: installs this build into a temporary prefix, then runs the
// program's own zipit search from the installed program's folder, and checks that the desktop
// entry, the AppStream metadata and the icons name each other and the installed program.
#include "fixtures.h"
#include "testenvironment.h"

#include "rom/zipitlibrary.h"
#include "windowlibrary.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tamsel;

namespace {

// Runs the build's install step once into a temporary prefix and then checks the installed tree.
// Qt Test calls initTestCase before the other slots and does not run them when it fails or skips,
// so each of them can rely on a finished install. The slots only read from m_prefix: two load a
// library through the search made from the installed bin folder, one follows names from the
// desktop entry to the icons, the metadata and the program's version, and one looks for the Unix
// documentation files. A desktop entry or metadata file that cannot be opened parses to an empty
// map, which the later comparisons reject.
const QString appId = QStringLiteral("io.github.tamsel.Tamsel");

// The keys of a desktop entry's [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Only the exact header switches the group on, so keys of a later group, such as an
        // action's own Exec, cannot overwrite the main ones. A line is split at its first '='
        // only: "Exec=a --b=c" gives the key "Exec" and the value "a --b=c".
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// The metadata's id, launchable, binary and newest release, as "element" -> text.
QMap<QString, QString> metainfo(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // The first release element wins, so this is the newest only while the metadata lists its
        // releases newest first. Its version is an attribute; the other elements carry their value
        // as text, and a repeated one keeps the last.
        if (name == QLatin1String("release") && !found.contains(name))
            found.insert(name, xml.attributes().value(QLatin1String("version")).toString());
        else if (name == QLatin1String("id") || name == QLatin1String("launchable")
                 || name == QLatin1String("binary") || name == QLatin1String("mediatype"))
            found.insert(name, xml.readElementText());
    }
    // Malformed XML ends the loop early with the elements read so far still in the map; the extra
    // key lets the caller tell that from a complete read.
    if (xml.hasError())
        found.insert(QStringLiteral("error"), xml.errorString());
    return found;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir m_prefix;
    // The path must be relative: QTemporaryDir gives an empty string for an absolute one.
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }

private slots:
    void initTestCase()
    {
        TAMSEL_SKIP_ON_WINDOWS("the install rules are run by the build machine's cmake, a Linux "
                               "program; the Windows zip is checked by tools/windows/build");
        QVERIFY(m_prefix.isValid());
        QProcess install;
        // With both channels merged, readAll() below puts cmake's error output into the failure
        // message.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TAMSEL_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(TAMSEL_BUILD_DIR),
                       QStringLiteral("--prefix"), m_prefix.path()});
        // This is also false when cmake could not be started at all.
        QVERIFY(install.waitForFinished(120000));
        // The exit code means nothing after a crash, so the exit status is tested first.
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }

    void installedProgramFindsZipit()
    {
        QDir bin(installed(QStringLiteral("bin")));
        QVERIFY(QFileInfo(bin.filePath(QStringLiteral("tamsel"))).isExecutable()
                || QFileInfo(bin.filePath(QStringLiteral("tamsel.exe"))).isExecutable());
        // Nothing beside the program: the library must come from where it was installed.
        QVERIFY(!bin.exists(QStringLiteral("libzipit.so")));

        // The search is given the installed bin folder, not the folder this test runs from.
        ZipitLibrary zipit(ZipitLibrary::candidatesFor(bin.path()));
        QVERIFY2(zipit.load(), qPrintable(zipit.errorString()));
        // Loading alone does not prove the point, as a copy elsewhere on the machine would load
        // too. Both paths are made canonical because the temporary folder may be reached through a
        // symbolic link, and the added slash keeps a sibling such as "/tmp/ab2" from passing for
        // "/tmp/ab".
        const QString loaded = QFileInfo(zipit.fileName()).canonicalFilePath();
        QVERIFY2(
            loaded.startsWith(QFileInfo(m_prefix.path()).canonicalFilePath() + QLatin1Char('/')),
            qPrintable(loaded));
    }

    void installedProgramFindsItsWindowLibrary()
    {
        QDir bin(installed(QStringLiteral("bin")));
        QVERIFY(!bin.exists(QStringLiteral("libtamsel-window.so")));

        WindowLibrary window(WindowLibrary::candidatesFor(bin.path()));
        QVERIFY2(window.load(), qPrintable(window.errorString()));
        const QString loaded = QFileInfo(window.fileName()).canonicalFilePath();
        QVERIFY2(
            loaded.startsWith(QFileInfo(m_prefix.path()).canonicalFilePath() + QLatin1Char('/')),
            qPrintable(loaded));
    }

    // A file manager finds the program through the entry, the entry's icon, and the software
    // centre the entry through the metadata: every name must lead to an installed file.
    void desktopFilesLeadToTheInstalledProgram()
    {
        const QString entryFile =
            installed(QStringLiteral("share/applications/%1.desktop").arg(appId));
        const QMap<QString, QString> entry = desktopEntry(entryFile);
        QVERIFY2(!entry.isEmpty(), qPrintable(entryFile));

        // The first word is used below as the program's file name in bin and as the metadata's
        // binary, so one renamed without the others fails here.
        const QStringList exec = entry.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
        QCOMPARE(exec, (QStringList{"tamsel", "%f"}));
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + exec.first())).isExecutable());
        QCOMPARE(entry.value(QStringLiteral("MimeType")), QStringLiteral("application/x-gba-rom;"));

        const QString icon = entry.value(QStringLiteral("Icon"));
        QCOMPARE(icon, appId);
        for (const QString &picture :
             {QStringLiteral("16x16/apps/%1.png"), QStringLiteral("32x32/apps/%1.png"),
              QStringLiteral("scalable/apps/%1.svg")}) {
            const QString file =
                installed(QStringLiteral("share/icons/hicolor/") + picture.arg(icon));
            // size() is 0 for a missing file as well, so this catches both an absent icon and an
            // empty one.
            QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        }

        const QMap<QString, QString> meta =
            metainfo(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId)));
        QVERIFY2(!meta.contains(QStringLiteral("error")), qPrintable(meta.value("error")));
        QCOMPARE(meta.value(QStringLiteral("id")), appId);
        // The launchable is the entry's whole file name, with its ".desktop" ending.
        QCOMPARE(meta.value(QStringLiteral("launchable")), QFileInfo(entryFile).fileName());
        QCOMPARE(meta.value(QStringLiteral("binary")), exec.first());
        QCOMPARE(meta.value(QStringLiteral("mediatype")), QStringLiteral("application/x-gba-rom"));

        // The newest release the metadata lists is the version the installed program reports.
        QProcess program;
        program.start(installed(QStringLiteral("bin/tamsel")), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(30000));
        // The whole output is compared, newline included, so an extra line on standard output
        // fails too.
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()),
                 QStringLiteral("tamsel %1\n").arg(meta.value(QStringLiteral("release"))));
    }

    void manualPageAndCopyrightAreInstalled()
    {
#ifdef Q_OS_UNIX
        for (const char *file : {"share/man/man1/tamsel.1.gz", "share/doc/tamsel/copyright",
                                 "share/doc/tamsel/changelog.Debian.gz"})
            QVERIFY2(QFileInfo(installed(QLatin1String(file))).size() > 0, file);
#else
        QSKIP("the manual page and the Debian files are installed on Unix only");
#endif
    }
};

TAMSEL_TEST_MAIN(TestInstall)
#include "tst_install.moc"
