// tamsel --check FOLDER, run as the real program with no display: the verdict of each kind of
// ROM, the three formats, the exit statuses, the walk through the folder, bad inputs, and that
// nothing is written.
#include "check/checkrows.h"
#include "check/reportformats.h"
#include "checkroms.h"
#include "fixtures.h"
#include "headlessrun.h"
#include "testenvironment.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using checkroms::image;
using checkroms::put;
using checkroms::putZip;

namespace {

using fixtures::Run;

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tamsel");
}

// The program with no display to open a window on, and a private temporary folder. A check
// judges for the build whose rules are nearest to those these cases were written for, unless
// the arguments name one.
Run runProgram(QStringList arguments, const QString &tmp = QString())
{
    if (arguments.contains(QLatin1String("--check"))
        && !arguments.contains(QLatin1String("--emulator")))
        arguments << QStringLiteral("--emulator") << QStringLiteral("vbam-next");
    return fixtures::runWithoutDisplay(program(), arguments, tmp);
}

// One RFC 4180 record per line is enough here: no field of these tests holds a line break.
QList<QStringList> parseCsv(const QByteArray &bytes)
{
    QList<QStringList> records;
    for (const QString &line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        QStringList fields;
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == '"') {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (c == QLatin1Char(',') && !quoted) {
                fields << field;
                field.clear();
            } else {
                field += c;
            }
        }
        fields << field;
        records << fields;
    }
    return records;
}

// The csv's rows as maps from column name to field, by path relative to `folder`.
QMap<QString, QMap<QString, QString>> rowsByPath(const QByteArray &csv, const QString &folder)
{
    const QList<QStringList> records = parseCsv(csv);
    QMap<QString, QMap<QString, QString>> rows;
    if (records.isEmpty())
        return rows;
    for (qsizetype r = 1; r < records.size(); ++r) {
        QMap<QString, QString> row;
        for (qsizetype c = 0; c < records[0].size() && c < records[r].size(); ++c)
            row.insert(records[0][c], records[r][c]);
        rows.insert(QDir(folder).relativeFilePath(
                        QDir::fromNativeSeparators(row.value(QStringLiteral("path")))),
                    row);
    }
    return rows;
}

// Every file below `folder` with a digest of its bytes, and its own modes.
QStringList snapshot(const QString &folder)
{
    QStringList listing;
    for (const QString &name : fixtures::contents(folder)) {
        const QString path = QDir(folder).filePath(name);
#ifdef _WIN32
        const QFileInfo info(path);
        QString line = name
                       + QStringLiteral(" mode=%1 mtime=%2")
                             .arg(int(info.permissions()))
                             .arg(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile() && !info.isSymLink())
#else
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        QString line = name
                       + QStringLiteral(" mode=%1 mtime=%2")
                             .arg(info.st_mode)
                             .arg(qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
        if (S_ISREG(info.st_mode))
#endif
            line += QLatin1Char(' ')
                    + QString::fromLatin1(
                        QCryptographicHash::hash(fixtures::readFile(path), QCryptographicHash::Sha1)
                            .toHex());
        listing << line;
    }
    return listing;
}

} // namespace

class TestCheckFolder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A folder of its own for one test, and an empty private temporary folder.
    QString freshFolder(const QString &name)
    {
        const QString folder = path(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void init() { TestEnvironment::instance().clearStore(); }

    // Each verdict, from a ROM made here and its section (or none).
    void verdicts_data()
    {
        QTest::addColumn<QByteArray>("section"); // setting lines; "none" for no section
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("applies");

        QTest::newRow("no section, the detection gives what the ROM names")
            << QByteArray("none") << QByteArray("FLASH1M_V103 SIIRTC_V001") << "ok"
            << "Flash 128K, clock on, detected";
        QTest::newRow("an explicit section that agrees")
            << QByteArray("rtcEnabled=1\nflashSize=131072\nsaveType=3")
            << QByteArray("FLASH1M_V103 SIIRTC_V001") << "ok"
            << "Flash 128K, clock on";
        QTest::newRow("automatic type: its clock has no effect")
            << QByteArray("rtcEnabled=1\nsaveType=0") << QByteArray("SRAM_V113")
            << "section_ignored"
            << "SRAM, clock off, detected";
        QTest::newRow("automatic type: its size has no effect")
            << QByteArray("flashSize=65536") << QByteArray("FLASH1M_V103") << "section_ignored"
            << "Flash 128K, clock off, detected";
        QTest::newRow("an explicit type other than the ROM's library")
            << QByteArray("saveType=1") << QByteArray("FLASH1M_V103") << "section_disagrees"
            << "EEPROM, clock off (default)";
        QTest::newRow("an explicit flash size other than the ROM's")
            << QByteArray("saveType=3\nflashSize=65536") << QByteArray("FLASH1M_V103")
            << "section_disagrees"
            << "Flash 64K, clock off (default)";
        QTest::newRow("the ROM's clock cleared by an explicit section")
            << QByteArray("rtcEnabled=0\nflashSize=131072\nsaveType=3")
            << QByteArray("FLASH1M_V103 SIIRTC_V001") << "section_disagrees"
            << "Flash 128K, clock off";
        QTest::newRow("no save library named")
            << QByteArray("none") << QByteArray() << "no_library_name"
            << "no save memory, clock off, detected";
        // The detection's precedence decides, and the row's note says which it took.
        QTest::newRow("several save libraries named")
            << QByteArray("none") << QByteArray("EEPROM_V124 SRAM_V113") << "ok"
            << "SRAM, clock off, detected";
    }

    void verdicts()
    {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, names);
        QFETCH(QString, verdict);
        QFETCH(QString, applies);

        const QString folder = freshFolder(QStringLiteral("verdict"));
        put(folder + QStringLiteral("/game.gba"), image("SOME GAME", "AXVE", names));
        const QString ini = fixtures::fileItReads();
        fixtures::writeFile(ini, section == "none"
                                     ? QByteArray("[BPEE]\nsaveType=3\n")
                                     : "[BPEE]\nsaveType=3\n[AXVE]\n" + section + "\n");

        const Run run = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--settings"),
                                    ini, QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(run.err, QByteArray());
        const auto rows = rowsByPath(run.out, folder);
        QCOMPARE(rows.keys(), QStringList{QStringLiteral("game.gba")});
        const auto row = rows.first();
        QCOMPARE(row.value(QStringLiteral("verdict")), verdict);
        QCOMPARE(row.value(QStringLiteral("applies")), applies);
        QCOMPARE(row.value(QStringLiteral("section")),
                 section == "none" ? QStringLiteral("none") : QStringLiteral("3"));
        QCOMPARE(row.value(QStringLiteral("code")), QStringLiteral("AXVE"));
        QCOMPARE(row.value(QStringLiteral("title")), QStringLiteral("SOME GAME"));
        QCOMPARE(row.value(QStringLiteral("libraries")), QString::fromLatin1(names));
        QCOMPARE(
            row.value(QStringLiteral("note"))
                .contains(QLatin1String(
                    "it names more than one save library; the emulator's detection takes SRAM")),
            names.contains("EEPROM") && names.contains("SRAM"));
        QCOMPARE(run.exitCode, verdict == QLatin1String("ok") ? 0 : 1);
    }

    // Two ROMs of one code that need different save memory: no section can suit both. Two that
    // need the same are judged each on its own.
    void oneCodeSeveralNeeds()
    {
        const QString folder = freshFolder(QStringLiteral("shared"));
        put(folder + QStringLiteral("/a.gba"), image("GAME A", "AXVE", "FLASH1M_V103"));
        put(folder + QStringLiteral("/b.gba"), image("GAME B", "AXVE", "SRAM_V113"));
        put(folder + QStringLiteral("/c.gba"), image("GAME C", "BPEE", "EEPROM_V124"));
        put(folder + QStringLiteral("/d.gba"), image("GAME D", "BPEE", "EEPROM_V122"));
        const QString ini = fixtures::fileItReads();
        fixtures::writeFile(ini, "[AXVE]\nsaveType=3\nflashSize=131072\n");

        const Run run = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--settings"),
                                    ini, QStringLiteral("--format=csv")});
        const auto rows = rowsByPath(run.out, folder);
        QCOMPARE(rows.value("a.gba").value("verdict"), QStringLiteral("one_code_several_needs"));
        QCOMPARE(rows.value("b.gba").value("verdict"), QStringLiteral("one_code_several_needs"));
        QVERIFY(rows.value("b.gba").value("note").contains(QLatin1String("2 ROMs")));
        QCOMPARE(rows.value("c.gba").value("verdict"), QStringLiteral("ok"));
        QCOMPARE(rows.value("d.gba").value("verdict"), QStringLiteral("ok"));
        QCOMPARE(run.exitCode, 1);
    }

    // What to write is what "Use the ROM's settings" would save.
    void aRowThatIsNotOkSaysWhatToWrite()
    {
        const QString folder = freshFolder(QStringLiteral("suggest"));
        put(folder + QStringLiteral("/a.gba"), image("GAME A", "AXVE", "FLASH1M_V103 SIIRTC_V001"));
        put(folder + QStringLiteral("/b.gba"), image("GAME B", "BPEE", "EEPROM_V124"));
        const QString ini = fixtures::fileItReads();
        fixtures::writeFile(ini, "[AXVE]\nsaveType=1\n");
        const Run run = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--settings"),
                                    ini, QStringLiteral("--format=csv")});
        const auto rows = rowsByPath(run.out, folder);
        QCOMPARE(rows.value("a.gba").value("suggestion"),
                 QStringLiteral("rtcEnabled=1 flashSize=131072 saveType=3"));
        QCOMPARE(rows.value("b.gba").value("verdict"), QStringLiteral("ok"));
        QCOMPARE(rows.value("b.gba").value("suggestion"), QString());
    }

    // The same rows in the three formats; the table sorted by verdict, then title, its columns
    // aligned; csv quoted as RFC 4180 has it; json keyed by the column names.
    void formats()
    {
        const QString folder = freshFolder(QStringLiteral("formats"));
        put(folder + QStringLiteral("/z/ok.gba"), image("ALPHA", "AAAA", "SRAM_V113"));
        put(folder + QStringLiteral("/y/ok2.gba"), image("BETA", "BBBB", "EEPROM_V124"));
        put(folder + QStringLiteral("/x/none.gba"), image("A \"Q\", B", "CCCC", ""));
        put(folder + QStringLiteral("/short.gba"), QByteArray(100, 'x'));
        const QString ini = fixtures::fileItReads();
        fixtures::writeFile(ini, "\n[BBBB]\nsaveType=1\n");
        // Named from the folder above it, so the paths are as short as the table's width wants
        // wherever the temporary folder is (deep below the user's profile on Windows).
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path(QString())));
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        const QStringList base{QStringLiteral("--check"), QStringLiteral("formats"),
                               QStringLiteral("--settings"), ini};

        const Run text = runProgram(base);
        const Run textAgain = runProgram(base + QStringList{"--format", "text"});
        const Run csv = runProgram(base + QStringList{"--format", "csv"});
        const Run json = runProgram(base + QStringList{"--format", "json"});
        for (const Run *run : {&text, &textAgain, &csv, &json}) {
            QCOMPARE(run->exitCode, 1);
            QCOMPARE(run->err, QByteArray());
        }
        QCOMPARE(textAgain.out, text.out);

        const QStringList columns{"path",      "code",    "title",   "libraries",  "section",
                                  "save_file", "applies", "verdict", "suggestion", "note"};
        // csv: the header, then the rows in the table's order; the title quoted.
        const QList<QStringList> records = parseCsv(csv.out);
        QCOMPARE(records.size(), 5);
        QCOMPARE(records[0], columns);
        QStringList order;
        for (qsizetype i = 1; i < records.size(); ++i)
            order << QDir(folder).relativeFilePath(
                QDir(path(QString())).absoluteFilePath(QDir::fromNativeSeparators(records[i][0])));
        QCOMPARE(order, (QStringList{"short.gba", "x/none.gba", "z/ok.gba", "y/ok2.gba"}));
        QVERIFY2(csv.out.contains(",\"A \"\"Q\"\", B\","), csv.out.constData());
        QVERIFY(csv.out.endsWith("\r\n"));
        QCOMPARE(records[1][4], QString()); // an unreadable file has no section to speak of
        QCOMPARE(records[4][4], QStringLiteral("2"));

        // json: the same rows, the section a number or null.
        QJsonParseError error;
        const QJsonArray array = QJsonDocument::fromJson(json.out, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(array.size(), 4);
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonObject object = array[i].toObject();
            QStringList keys = object.keys();
            QStringList expected = columns;
            keys.sort();
            expected.sort();
            QCOMPARE(keys, expected);
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (columns[c] == QLatin1String("section"))
                    continue;
                QCOMPARE(object.value(columns[c]).toString(), records[i + 1][c]);
            }
        }
        QVERIFY(array[0].toObject().value("section").isNull());
        QVERIFY(array[1].toObject().value("section").isNull());
        QCOMPARE(array[3].toObject().value("section").toInt(), 2);

        // text: every column starts where its name does in the header; verdicts in words; the
        // columns that would make it wider than 100 below each row, indented.
        QStringList lines;
        for (const QString &line : QString::fromUtf8(text.out).split('\n', Qt::SkipEmptyParts)) {
            QVERIFY2(line.size() <= 100, qPrintable(line));
            if (!line.startsWith(' '))
                lines << line;
        }
        QCOMPARE(lines.size(), 5);
        const qsizetype verdictAt = lines[0].indexOf(QLatin1String("verdict"));
        const qsizetype codeAt = lines[0].indexOf(QLatin1String("code"));
        QVERIFY(verdictAt > 0 && codeAt > 0);
        QCOMPARE(lines[1].mid(verdictAt, 10), QStringLiteral("unreadable"));
        QCOMPARE(lines[2].mid(verdictAt, 21), QStringLiteral("no save library named"));
        QCOMPARE(lines[3].mid(verdictAt), QStringLiteral("ok"));
        QCOMPARE(lines[4].mid(codeAt, 4), QStringLiteral("BBBB"));
        QVERIFY(lines[2].contains(QLatin1String("A \"Q\", B")));
        QVERIFY(text.out.contains("\n    note: it ends before the game code"));
    }

    // The text table fits the terminal it writes to: a wide one has the whole table, a row a
    // line; a narrow one has what does not fit below each row, broken at blanks; every word of
    // the note is still there, in order.
    void theTextTableFitsTheTerminal_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("oneLineARow");
        QTest::newRow("wide") << 400 << true;
        QTest::newRow("100") << 100 << false;
        QTest::newRow("narrow") << 64 << false;
    }
    void theTextTableFitsTheTerminal()
    {
        QFETCH(int, columns);
        QFETCH(bool, oneLineARow);
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("needs script(1) for a terminal of a chosen width");
        const QString folder = freshFolder(QStringLiteral("terminal"));
        put(folder + QStringLiteral("/a/game.gba"), image("ALPHA", "AAAA", "FLASH1M_V103"));
        put(folder + QStringLiteral("/short.gba"), QByteArray(100, 'x'));
        const QString ini = path(QStringLiteral("terminal.ini"));
        fixtures::writeFile(ini, "[AAAA]\nsaveType=1\n");
        const QString out = path(QStringLiteral("terminal.err"));
        // The report on the terminal, what it says on standard error into a file.
        QProcess run;
        run.start(script, {"-qec",
                           QStringLiteral("stty cols %1 rows 40; '%2' --check '%3' --settings '%4' "
                                          "--emulator vbam-next 2>'%5'")
                               .arg(columns)
                               .arg(program(), folder, ini, out),
                           "/dev/null"});
        QVERIFY(run.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(run.readAllStandardOutput())
                                      .remove('\r')
                                      .split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 3);
        QVERIFY(lines[0].startsWith("path "));
        qsizetype below = 0;
        QString note;
        bool inNote = false;
        for (const QString &line : lines) {
            if (line.startsWith(' '))
                ++below;
            // The first row's note: the file that is no ROM sorts first.
            if (line.startsWith("    note: ") && note.isEmpty()) {
                note = line.mid(10);
                inNote = true;
            } else if (inNote && line.startsWith("      ")) {
                note += ' ' + line.trimmed();
            } else {
                inNote = false;
            }
        }
        if (oneLineARow) {
            QCOMPARE(lines.size(), 3);
            QCOMPARE(below, 0);
            QVERIFY(lines[0].contains("note"));
        } else {
            QVERIFY(below > 0);
            QVERIFY(!lines[0].contains("note"));
            QCOMPARE(note, QStringLiteral("it ends before the game code at offset 0xAC, so it is "
                                          "not a Game Boy Advance ROM image"));
        }
        // What goes below fits; the table's own columns are as wide as their contents.
        for (const QString &line : lines)
            if (line.startsWith(' '))
                QVERIFY2(line.size() <= columns, qPrintable(line));
    }

    // A word longer than the room left on a line (a long path in a note, on a narrow
    // terminal) is cut into pieces that fit, each on its own line, and nothing of it is lost.
    void aWordLongerThanALineIsCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("length");
        QTest::newRow("twice the line") << 40 << 80;
        QTest::newRow("just over") << 40 << 35;
        QTest::newRow("many lines") << 30 << 200;
    }
    void aWordLongerThanALineIsCut()
    {
        QFETCH(int, width);
        QFETCH(int, length);
        QString word;
        for (int i = 0; i < length; ++i)
            word += QChar(u'a' + i % 26);
        tamsel::CheckRow row;
        row.path = QStringLiteral("/g.gba");
        row.verdict = tamsel::BuildVerdict::Unreadable;
        row.note = QStringLiteral("it reads ") + word + QStringLiteral(" instead");
        const QStringList lines =
            QString::fromUtf8(tamsel::writeReport({row}, tamsel::ReportFormat::Text, false, width))
                .split('\n', Qt::SkipEmptyParts);
        QString note;
        for (const QString &line : lines) {
            // What goes below the row fits; the table's own columns are as wide as they are.
            if (line.startsWith(' '))
                QVERIFY2(line.size() <= width, qPrintable(line));
            if (line.startsWith("    note: "))
                note = line.mid(10);
            else if (!note.isEmpty() && line.startsWith("      "))
                note += ' ' + line.trimmed();
        }
        QString joined = note;
        joined.remove(' ');
        QCOMPARE(joined, QStringLiteral("itreads") + word + QStringLiteral("instead"));
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FOLDER and INI stand for this test's
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errStart");

        QTest::newRow("every ROM ok")
            << QStringList{"--check", "FOLDER/good", "--settings", "INI"} << 0 << QString();
        QTest::newRow("one ROM not ok")
            << QStringList{"--check", "FOLDER", "--settings", "INI"} << 1 << QString();
        QTest::newRow("no ROM at all")
            << QStringList{"--check", "FOLDER/empty", "--settings", "INI"} << 0
            << "tamsel: there is no .gba or .zip file in ";
        // Not the file the emulator reads, either: every row says so.
        QTest::newRow("the settings file missing")
            << QStringList{"--check", "FOLDER/good", "--settings", "FOLDER/nothing.ini"} << 1
            << "tamsel: the settings file ";
        QTest::newRow("the settings file a folder")
            << QStringList{"--check", "FOLDER/good", "--settings", "FOLDER"} << 2
            << "tamsel: cannot read the settings file ";
        QTest::newRow("the settings file a pipe")
            << QStringList{"--check", "FOLDER/good", "--settings", "FOLDER/pipe"} << 2
            << "tamsel: cannot read the settings file ";
        QTest::newRow("the folder missing")
            << QStringList{"--check", "FOLDER/nowhere", "--settings", "INI"} << 2
            << "tamsel: cannot check ";
        QTest::newRow("the folder a file")
            << QStringList{"--check", "INI", "--settings", "INI"} << 2 << "tamsel: cannot check ";
        QTest::newRow("an unknown format")
            << QStringList{"--check", "FOLDER", "--format", "xml"} << 2
            << "tamsel: --format is text, csv or json, not 'xml'.";
        QTest::newRow("a FILE beside --check")
            << QStringList{"--check", "FOLDER", "game.gba"} << 2 << "tamsel: --check takes";
        QTest::newRow("--settings without --check")
            << QStringList{"--settings", "INI"} << 2 << "tamsel: --settings and --format";
        QTest::newRow("--emulator without --check") << QStringList{"--emulator", "vbam-2.2"} << 2
                                                    << "tamsel: --emulator goes with --check.";
        QTest::newRow("an unknown emulator")
            << QStringList{"--check", "FOLDER", "--emulator", "vbam"} << 2
            << "tamsel: --emulator is vbam-2.2, vbam-next, vbam-sdl, vba-1.8, vba-1.8-windows or "
               "mgba, not 'vbam'.";
        QTest::newRow("--emulator twice")
            << QStringList{"--check", "FOLDER", "--emulator", "vba-1.8", "--emulator", "vba-1.8"}
            << 2 << "tamsel: --emulator is given more than once.";
        QTest::newRow("--mgba without --check")
            << QStringList{"--mgba", "INI"} << 2 << "tamsel: --mgba goes with --check.";
        QTest::newRow("--mgba twice")
            << QStringList{"--check", "FOLDER/good", "--mgba", "INI", "--mgba", "INI"} << 2
            << "tamsel: --mgba is given more than once.";
        QTest::newRow("an empty mGBA file") << QStringList{"--check", "FOLDER/good", "--mgba", ""}
                                            << 2 << "tamsel: The mGBA FILE given is empty.";
        QTest::newRow("mGBA's file a pipe")
            << QStringList{"--check", "FOLDER/good", "--settings", "INI", "--mgba", "FOLDER/pipe"}
            << 2 << "tamsel: cannot read mGBA's file ";
        QTest::newRow("--check without its FOLDER") << QStringList{"--check"} << 2 << "tamsel: ";
        QTest::newRow("an empty FOLDER") << QStringList{"--check", ""} << 2 << "tamsel: The FOLDER";
    }

    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, errStart);
        TAMSEL_SKIP_UNIX_ROW_ON_WINDOWS();
        // A file the build does not read is no success; where the build reads is not known on
        // every platform.
        if (QByteArray(QTest::currentDataTag()) == "the settings file missing")
            TAMSEL_SKIP_WHERE_NO_PLACE("vbam-2.2");

        const QString folder = freshFolder(QStringLiteral("status"));
        put(folder + QStringLiteral("/good/a.gba"), image("GOOD", "AXVE", "SRAM_V113"));
        put(folder + QStringLiteral("/b.gba"), image("BAD", "BPEE", "SRAM_V113"));
        QDir().mkpath(folder + QStringLiteral("/empty/sub"));
        put(folder + QStringLiteral("/empty/sub/notes.txt"), "not a ROM");
#ifndef _WIN32 // Windows has no FIFO: a check there has none to pass by
        QVERIFY(fixtures::makeFifo(folder + QStringLiteral("/pipe")));
#endif
        const QString ini = fixtures::fileItReads();
        fixtures::writeFile(ini, "[BPEE]\nsaveType=1\n");
        for (QString &argument : arguments)
            argument.replace(QLatin1String("FOLDER"), folder).replace(QLatin1String("INI"), ini);

        const Run run = runProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (errStart.isEmpty()) {
            QCOMPARE(run.err, QByteArray());
        } else {
            QVERIFY2(run.err.startsWith(errStart.toUtf8()), run.err.constData());
            QCOMPARE(run.err.count('\n'), 1); // one line
        }
    }

    // A report that cannot be written is not a check that passed.
    void aReportThatCannotBeWritten()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("there is no /dev/full to write to");
        const QString folder = freshFolder(QStringLiteral("full"));
        put(folder + QStringLiteral("/a.gba"), image("GAME", "AXVE", "SRAM_V113"));
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        const QString ini = path(QStringLiteral("full.ini"));
        fixtures::writeFile(ini, "[AXVE]\n");
        process.start(program(),
                      {QStringLiteral("--check"), folder, QStringLiteral("--settings"), ini});
        QVERIFY(process.waitForFinished(30000));
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.startsWith("tamsel: cannot write the report on standard output: "),
                 err.constData());
        QCOMPARE(process.exitCode(), 2);
    }

    // Without --settings: the stored location, else the file the build reads. A file the build
    // does not read is judged by the one it reads, and every row says so.
    void theSettingsFileInUse()
    {
        TAMSEL_SKIP_WHERE_NO_PLACE("vbam-2.2");
        const QString folder = freshFolder(QStringLiteral("inuse"));
        put(folder + QStringLiteral("/a.gba"), image("GAME", "AXVE", "SRAM_V113"));
        const QString reads = fixtures::fileItReads();
        fixtures::writeFile(reads, "\n\n[AXVE]\nsaveType=2\n");
        const QString stored = path(QStringLiteral("stored.ini"));
        fixtures::writeFile(stored, "[AXVE]\nsaveType=1\n");

        Run run = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--format=csv")});
        QCOMPARE(rowsByPath(run.out, folder).value("a.gba").value("section"), QStringLiteral("3"));
        QCOMPARE(run.exitCode, 0);

        for (const QStringList &given :
             {QStringList(), QStringList{QStringLiteral("--settings"), stored}}) {
            if (given.isEmpty())
                fixtures::storeLocation(stored);
            run = runProgram(
                QStringList{QStringLiteral("--check"), folder, QStringLiteral("--format=csv")}
                + given);
            const auto row = rowsByPath(run.out, folder).value("a.gba");
            QCOMPARE(row.value("verdict"), QStringLiteral("settings_file_not_read"));
            QVERIFY2(row.value("note").contains(reads), qPrintable(row.value("note")));
            // What it applies comes from the file it reads, not from the one checked.
            QCOMPARE(row.value("section"), QStringLiteral("3"));
            QCOMPARE(run.exitCode, 1);
        }
        // Not for mGBA, which reads its config.ini instead; nor with the file it reads.
        run = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--format=csv"),
                          QStringLiteral("--emulator"), QStringLiteral("mgba")});
        QVERIFY(rowsByPath(run.out, folder).value("a.gba").value("verdict")
                != QStringLiteral("settings_file_not_read"));
        run = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--format=csv"),
                          QStringLiteral("--settings"), reads});
        QCOMPARE(rowsByPath(run.out, folder).value("a.gba").value("verdict"), QStringLiteral("ok"));
        // The order of the verdicts: right after a file that cannot be read.
        put(folder + QStringLiteral("/b.gba"), QByteArray(100, 'x'));
        run = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--format=csv"),
                          QStringLiteral("--settings"), stored});
        const QList<QByteArray> lines = run.out.split('\n');
        QVERIFY2(lines.size() > 2 && lines[1].contains("unreadable")
                     && lines[2].contains("settings_file_not_read"),
                 run.out.constData());
        QFile::remove(folder + QStringLiteral("/b.gba"));
        QFile::remove(reads);
        fixtures::storeLocation(QString());
    }

    // With mGBA's config.ini, given or stored, three more columns say what mGBA
    // will apply from the game's override, its verdict and the override lines to write; the
    // settings file's columns and the exit status stay as they are.
    void mgbasView()
    {
        const QString folder = freshFolder(QStringLiteral("mgba"));
        put(folder + QStringLiteral("/a.gba"), image("GAME", "ZZZE", "FLASH1M_V103 SIIRTC_V001"));
        put(folder + QStringLiteral("/b.gba"), image("GAME", "ZZZF", "FLASH1M_V103"));
        put(folder + QStringLiteral("/c.gba"), image("GAME", "ZZZG", "SRAM_V113"));
        const QString ini = fixtures::fileItReads();
        fixtures::writeFile(ini, "[ZZZE]\nsaveType=3\nflashSize=131072\nrtcEnabled=1\n");
        const QString config = path(QStringLiteral("config.ini"));
        fixtures::writeFile(config, "[ports.qt]\nshowLibrary=0\n[override.ZZZE]\nsavetype=FLASH1M\n"
                                    "hardware=1\n[override.ZZZF]\nsavetype=SRAM\n");
        const QStringList plain = {QStringLiteral("--check"), folder, QStringLiteral("--settings"),
                                   ini, QStringLiteral("--format=csv")};

        const Run without = runProgram(plain);
        QCOMPARE(parseCsv(without.out).value(0),
                 QStringList({"path", "code", "title", "libraries", "section", "save_file",
                              "applies", "verdict", "suggestion", "note"}));

        const Run with = runProgram(plain + QStringList{QStringLiteral("--mgba"), config});
        QCOMPARE(with.exitCode, without.exitCode);
        QCOMPARE(parseCsv(with.out).value(0),
                 QStringList({"path", "code", "title", "libraries", "section", "save_file",
                              "applies", "verdict", "suggestion", "mgba_applies", "mgba_verdict",
                              "mgba_suggestion", "note"}));
        const auto rows = rowsByPath(with.out, folder);
        const auto plainRows = rowsByPath(without.out, folder);
        for (const QString name : {"a.gba", "b.gba", "c.gba"})
            for (const QString column : {"applies", "verdict", "suggestion"})
                QCOMPARE(rows.value(name).value(column), plainRows.value(name).value(column));
        QCOMPARE(rows.value("a.gba").value("mgba_applies"), QStringLiteral("Flash 128K, clock on"));
        QCOMPARE(rows.value("a.gba").value("mgba_verdict"), QStringLiteral("ok"));
        QCOMPARE(rows.value("a.gba").value("mgba_suggestion"), QString());
        QCOMPARE(rows.value("b.gba").value("mgba_applies"), QStringLiteral("SRAM, clock off"));
        QCOMPARE(rows.value("b.gba").value("mgba_verdict"), QStringLiteral("section_disagrees"));
        QCOMPARE(rows.value("b.gba").value("mgba_suggestion"), QStringLiteral("savetype=FLASH1M"));
        QCOMPARE(rows.value("c.gba").value("mgba_applies"),
                 QStringLiteral("detected at first use (flash 64K), clock off"));
        QCOMPARE(rows.value("c.gba").value("mgba_verdict"), QStringLiteral("ok"));

        // The text table and json carry them too, the verdict in words and by name.
        const Run text = runProgram({QStringLiteral("--check"), folder, QStringLiteral("--mgba"),
                                     config, QStringLiteral("--settings"), ini});
        QVERIFY(text.out.startsWith("path "));
        QVERIFY(text.out.left(text.out.indexOf('\n')).contains("mgba_verdict"));
        QVERIFY(text.out.contains("section disagrees with the ROM"));
        QVERIFY(text.out.contains("\n    mgba_suggestion: savetype=FLASH1M\n"));
        const Run json =
            runProgram(plain.mid(0, 4) + QStringList{"--format=json", "--mgba", config});
        const QJsonArray array = QJsonDocument::fromJson(json.out).array();
        QCOMPARE(array.size(), 3);
        for (const QJsonValue &row : array)
            QVERIFY(row.toObject().contains(QStringLiteral("mgba_verdict")));

        // The file stored counts where none is given.
        QSettings store = TestEnvironment::store();
        store.setValue(QStringLiteral("Settings/MgbaConfig"), config);
        store.sync();
        QCOMPARE(runProgram(plain).out, with.out);

        // A file that is not there: every ROM without an override; one that cannot be read:
        // refused, naming it.
        const Run missing = runProgram(plain + QStringList{"--mgba", path("none.ini")});
        QVERIFY(missing.err.contains("does not exist, so every ROM is judged as having no "
                                     "override"));
        QCOMPARE(rowsByPath(missing.out, folder).value("a.gba").value("mgba_verdict"),
                 QStringLiteral("section_ignored"));
        const Run folderGiven = runProgram(plain + QStringList{"--mgba", folder});
        QCOMPARE(folderGiven.exitCode, 2);
        QVERIFY(folderGiven.err.contains("cannot read mGBA's file"));
        QVERIFY(folderGiven.err.contains("it is a folder"));
        QVERIFY(folderGiven.out.isEmpty());
    }

    // Among rows of one verdict the games mGBA gets wrong come first; the exit status stays the
    // settings file's.
    void mgbasVerdictOrdersRowsOfOneVerdict()
    {
        const QString folder = freshFolder(QStringLiteral("mgbaorder"));
        put(folder + QStringLiteral("/a.gba"), image("A GAME", "ZZZA", "SRAM_V113"));
        put(folder + QStringLiteral("/b.gba"), image("B GAME", "ZZZB", "SRAM_V113"));
        const QString ini = fixtures::fileItReads();
        fixtures::writeFile(ini, "");
        const QString config = path(QStringLiteral("mgbaorder-config.ini"));
        fixtures::writeFile(config, "[override.ZZZB]\nsavetype=EEPROM\n");
        const QStringList plain = {QStringLiteral("--check"), folder, QStringLiteral("--settings"),
                                   ini, QStringLiteral("--format=csv")};
        const auto names = [](const Run &run) {
            QStringList shown;
            for (const QStringList &row : parseCsv(run.out).mid(1))
                shown << QFileInfo(row.value(0)).fileName();
            return shown;
        };
        const Run without = runProgram(plain);
        QCOMPARE(names(without), (QStringList{"a.gba", "b.gba"}));
        const Run with = runProgram(plain + QStringList{QStringLiteral("--mgba"), config});
        QCOMPARE(names(with), (QStringList{"b.gba", "a.gba"}));
        QCOMPARE(without.exitCode, 0);
        QCOMPARE(with.exitCode, 0);
    }

    // Every ROM below the folder, at any depth and in either letter case; a link leads on only
    // inside the folder; a file reached two ways is read once; a link back up does not loop.
    void walksTheFolderWithoutLeavingIt()
    {
        const QString outside = freshFolder(QStringLiteral("outside"));
        put(outside + QStringLiteral("/out.gba"), image("OUTSIDE", "OUTS", "SRAM_V113"));
        const QString folder = freshFolder(QStringLiteral("walk"));
        put(folder + QStringLiteral("/a/b/c/deep.gba"), image("DEEP", "DEEP", "SRAM_V113"));
        put(folder + QStringLiteral("/UPPER.GBA"), image("UPPER", "UPPR", "SRAM_V113"));
        putZip(folder + QStringLiteral("/a/Packed.ZIP"), image("PACKED", "PACK", "SRAM_V113"));
        put(folder + QStringLiteral("/a/readme.txt"), "not a ROM");
        put(folder + QStringLiteral("/a/game.gba.bak"), image("BACKUP", "BAKU", "SRAM_V113"));
#ifndef _WIN32 // QFile::link makes shortcut files there, which are no links to follow
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/link-out")));
        QVERIFY(QFile::link(outside + QStringLiteral("/out.gba"),
                            folder + QStringLiteral("/out-link.gba")));
        QVERIFY(QFile::link(folder + QStringLiteral("/a/b"), folder + QStringLiteral("/link-in")));
        QVERIFY(
            QFile::link(QStringLiteral("c/deep.gba"), folder + QStringLiteral("/a/b/again.gba")));
        QVERIFY(QFile::link(folder, folder + QStringLiteral("/a/b/c/up")));
        QVERIFY(QFile::link(folder + QStringLiteral("/a/nowhere.gba"),
                            folder + QStringLiteral("/dangling.gba")));
#endif

        const Run run = runProgram(
            {QStringLiteral("--check"), folder, QStringLiteral("--format"), QStringLiteral("csv")});
        const auto rows = rowsByPath(run.out, folder);
        QStringList codes;
        for (const auto &row : rows)
            codes << row.value("code");
        codes.sort();
#ifdef _WIN32
        // No links: every ROM is read, each an SRAM game with nothing to change.
        QCOMPARE(run.exitCode, 0);
        for (const auto &row : rows)
            QCOMPARE(row.value("verdict"), QStringLiteral("ok"));
        QCOMPARE(codes, (QStringList{"DEEP", "PACK", "UPPR"}));
        QCOMPARE(rows.value("a/Packed.ZIP").value("title"), QStringLiteral("PACKED"));
        QCOMPARE(rows.value("UPPER.GBA").value("title"), QStringLiteral("UPPER"));
#else
        // The ROMs behind a link out of the folder or to nothing are not read, but they have
        // their rows, and a ROM not read is no success.
        QCOMPARE(run.exitCode, 1);
        // The link to the folder outside has its row too, since its ROM goes unchecked.
        QCOMPARE(codes, (QStringList{"", "", "", "DEEP", "PACK", "UPPR"}));
        QCOMPARE(rows.value("link-out").value("verdict"), QStringLiteral("unreadable"));
        QCOMPARE(rows.value("a/Packed.ZIP").value("title"), QStringLiteral("PACKED"));
        QCOMPARE(rows.value("UPPER.GBA").value("title"), QStringLiteral("UPPER"));
        QCOMPARE(rows.value("out-link.gba").value("verdict"), QStringLiteral("unreadable"));
        QVERIFY2(rows.value("out-link.gba").value("note").contains("outside the folder checked"),
                 qPrintable(rows.value("out-link.gba").value("note")));
        QCOMPARE(rows.value("dangling.gba").value("verdict"), QStringLiteral("unreadable"));
        QVERIFY2(rows.value("dangling.gba").value("note").contains("leads to no file"),
                 qPrintable(rows.value("dangling.gba").value("note")));
#endif
    }

    // Each kind of link in the folder: a ROM's name, or a folder, that is not followed has a
    // row that says so, and counts as a ROM not read; any other link has none of its own.
    void linksHaveTheirRows_data()
    {
        QTest::addColumn<QString>("name");   // of the link in the folder checked
        QTest::addColumn<QString>("target"); // "out/..." outside it, "in/..." inside it
        QTest::addColumn<QString>("note");   // a part of the link's note; empty: no row

        QTest::newRow("a ROM outside") << "far.gba"
                                       << "out/far.gba"
                                       << "outside the folder checked, and is not followed";
        QTest::newRow("a folder outside")
            << "more"
            << "out"
            << "a folder outside the folder checked: not followed, so no ROM in it is checked";
        QTest::newRow("a folder outside, named as an archive")
            << "more.zip"
            << "out"
            << "outside the folder checked, and is not followed";
        QTest::newRow("the folder above the folder checked")
            << "parent"
            << ".."
            << "a folder outside the folder checked: not followed";
        QTest::newRow("nothing, named as a ROM") << "gone.gba"
                                                 << "out/gone.gba"
                                                 << "a symbolic link that leads to no file";
        QTest::newRow("a folder inside, after it") << "the-same"
                                                   << "in/sub" << QString();
        QTest::newRow("the folder checked itself") << "self"
                                                   << "in" << QString();
        QTest::newRow("a file outside that is no ROM") << "notes"
                                                       << "out/notes.txt" << QString();
        QTest::newRow("nothing, named as no ROM") << "gone"
                                                  << "out/gone" << QString();
    }

    void linksHaveTheirRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(QString, note);
#ifdef _WIN32
        QSKIP("QFile::link makes shortcut files there, which are no links to follow");
#else
        const QString base = freshFolder(QStringLiteral("links"));
        const QString outside = base + QStringLiteral("/out");
        const QString folder = base + QStringLiteral("/in");
        put(outside + QStringLiteral("/far.gba"), image("FAR", "FARR", "SRAM_V113"));
        put(outside + QStringLiteral("/notes.txt"), "not a ROM");
        put(folder + QStringLiteral("/sub/near.gba"), image("NEAR", "NEAR", "SRAM_V113"));
        QVERIFY(QFile::link(target == QLatin1String("..") ? base : base + '/' + target,
                            folder + '/' + name));

        const Run run = runProgram(
            {QStringLiteral("--check"), folder, QStringLiteral("--format"), QStringLiteral("csv")});
        const auto rows = rowsByPath(run.out, folder);
        QCOMPARE(rows.value("sub/near.gba").value("verdict"), QStringLiteral("ok"));
        if (note.isEmpty()) {
            // Nothing more: the ROM reached through a link inside is read once.
            QCOMPARE(rows.keys(), QStringList{"sub/near.gba"});
            QCOMPARE(run.exitCode, 0);
            return;
        }
        QCOMPARE(rows.keys(), (QStringList{name, "sub/near.gba"}));
        QCOMPARE(rows.value(name).value("verdict"), QStringLiteral("unreadable"));
        QVERIFY2(rows.value(name).value("note").contains(note),
                 qPrintable(rows.value(name).value("note")));
        if (target != QLatin1String("out/gone.gba"))
            QVERIFY2(rows.value(name).value("note").contains(
                         QDir(target == QLatin1String("..") ? base : base + '/' + target)
                             .canonicalPath()),
                     qPrintable(rows.value(name).value("note")));
        QCOMPARE(run.exitCode, 1);
#endif
    }

    // A ROM whose path is longer than the system opens (its folder's is not) has its row.
    void aPathTooLongToOpenHasItsRow()
    {
#ifdef _WIN32
        QSKIP("it makes its folders with mkdirat and openat, which Windows has not");
#else
        const QString folder = freshFolder(QStringLiteral("long"));
        put(folder + QStringLiteral("/short.gba"), image("SHORT", "SHRT", "SRAM_V113"));
        // Folders made one inside the next, each by a name relative to the last.
        int at = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(at >= 0);
        const std::string level(200, 'd');
        qsizetype length = QFile::encodeName(folder).size();
        while (length < 4000) {
            QCOMPARE(::mkdirat(at, level.c_str(), 0755), 0);
            const int next = ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(at);
            at = next;
            QVERIFY(at >= 0);
            length += qsizetype(level.size()) + 1;
        }
        const std::string name = std::string(120, 'r') + ".gba";
        const int rom = ::openat(at, name.c_str(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(rom >= 0);
        const QByteArray bytes = image("LONG", "LONG", "SRAM_V113");
        QCOMPARE(::write(rom, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(rom);
        ::close(at);

        const Run run = runProgram(
            {QStringLiteral("--check"), folder, QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(run.exitCode, 1);
        const QList<QStringList> table = parseCsv(run.out);
        QCOMPARE(table.size(), 3); // the header and two rows
        bool found = false;
        for (const QStringList &row : table.mid(1)) {
            if (!row.value(0).endsWith(QString::fromStdString(name)))
                continue;
            found = true;
            QVERIFY2(row.join(',').contains("unreadable") && row.join(',').contains("too long"),
                     qPrintable(row.join(',')));
        }
        QVERIFY(found);
        // The folder is removed by the shell, which walks it by relative names.
        QProcess::execute("rm", {"-rf", folder});
#endif
    }

    // Each bad file has a row that says why, and the others are still checked; a pipe named
    // .gba or .zip is not waited on.
    void badInputsHaveTheirRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");

        QTest::newRow("a ROM too short for its code")
            << "short.gba"
            << "it holds the title but not the whole game code";
        QTest::newRow("an empty file") << "empty.gba"
                                       << "it ends before the game code";
        QTest::newRow("not an archive") << "text.zip"
                                        << "not a Game Boy Advance ROM image";
        QTest::newRow("an archive whose entry is damaged") << "damaged.zip"
                                                           << "could not inflate";
        QTest::newRow("an archive whose ROM is too short")
            << "shortentry.zip"
            << "its entry \"game.gba\": it ends before the game code";
        QTest::newRow("a pipe named .gba") << "pipe.gba"
                                           << "it is a pipe, not a file";
        QTest::newRow("a pipe named .zip") << "pipe.zip"
                                           << "it is a pipe, not a file";
    }

    void badInputsHaveTheirRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TAMSEL_SKIP_UNIX_ROW_ON_WINDOWS();

        const QString folder = freshFolder(QStringLiteral("bad"));
        put(folder + QStringLiteral("/good.gba"), image("GOOD", "GOOD", "SRAM_V113"));
        const QString bad = folder + QLatin1Char('/') + name;
        if (name == QLatin1String("short.gba")) {
            put(bad, fixtures::romImage("SHORT", "SHRT", 176).left(174));
        } else if (name == QLatin1String("empty.gba")) {
            put(bad, QByteArray());
        } else if (name == QLatin1String("text.zip")) {
            put(bad, "these are notes, not an archive");
        } else if (name == QLatin1String("damaged.zip")) {
            putZip(bad, image("DAMAGED", "DAMG", "SRAM_V113", 65536));
            QByteArray bytes = fixtures::readFile(bad);
            const qsizetype at = fixtures::firstEntryDataOffset(bytes) + 40;
            for (qsizetype i = at; i < at + 64; ++i)
                bytes[i] = char(bytes[i] ^ 0x5A);
            fixtures::writeFile(bad, bytes);
        } else if (name == QLatin1String("shortentry.zip")) {
            putZip(bad, QByteArray(100, 'x'));
        } else {
            QVERIFY(fixtures::makeFifo(bad));
        }

        const Run run = runProgram(
            {QStringLiteral("--check"), folder, QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(run.exitCode, 1);
        const auto rows = rowsByPath(run.out, folder);
        QCOMPARE(rows.value("good.gba").value("verdict"), QStringLiteral("ok"));
        const auto row = rows.value(name);
        QCOMPARE(row.value("verdict"), QStringLiteral("unreadable"));
        QVERIFY2(row.value("note").contains(reason), qPrintable(row.value("note")));
    }

    // Neither the folder nor the settings file nor the temporary folder gains or loses a byte.
    void writesNothing()
    {
        const QString folder = freshFolder(QStringLiteral("untouched"));
        put(folder + QStringLiteral("/a.gba"), image("GAME A", "AXVE", "FLASH1M_V103"));
        putZip(folder + QStringLiteral("/sub/b.zip"), image("GAME B", "BPEE", "SRAM_V113"));
        put(folder + QStringLiteral("/short.gba"), QByteArray(10, 'x'));
        const QString ini = folder + QStringLiteral("/vba-over.ini");
        fixtures::writeFile(ini, "[AXVE]\r\nrtcEnabled=1\r\nsaveType=0\r\n");
        const QString tmp = freshFolder(QStringLiteral("tmp"));

        const QStringList before = snapshot(folder);
        for (const char *format : {"text", "csv", "json"}) {
            const Run run =
                runProgram({QStringLiteral("--check"), folder, QStringLiteral("--settings"), ini,
                            QStringLiteral("--format"), QString::fromLatin1(format)},
                           tmp);
            QCOMPARE(run.exitCode, 1);
        }
        QCOMPARE(snapshot(folder), before);
        QCOMPARE(fixtures::contents(tmp), QStringList());
    }

    // On a terminal standard error shows how far the check is; elsewhere it says nothing (the
    // tests above read it from a pipe).
    void progressOnATerminal()
    {
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("script (util-linux) is not installed to give the program a terminal");
        const QString folder = freshFolder(QStringLiteral("progress"));
        for (int i = 0; i < 3; ++i)
            put(folder + QStringLiteral("/g%1.gba").arg(i), image("GAME", "AXVE", "SRAM_V113"));
        const QString out = path(QStringLiteral("progress.csv"));
        // stdout to a file, stderr left on the terminal script makes.
        const QString command =
            QStringLiteral("'%1' --check '%2' --format csv > '%3'").arg(program(), folder, out);
        QProcess process;
        process.start(script, {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        QVERIFY(process.waitForFinished(30000));
        const QByteArray terminal = process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(terminal.contains(" of 3: "), terminal.constData());
        QVERIFY2(terminal.endsWith("\r\033[K"), terminal.constData());
        QCOMPARE(rowsByPath(fixtures::readFile(out), folder).size(), 3);
    }
};

TAMSEL_TEST_MAIN(TestCheckFolder)
#include "tst_checkfolder.moc"
