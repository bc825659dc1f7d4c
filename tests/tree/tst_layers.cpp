// The source folders stand in layers: a folder includes only folders on a lower layer, never one
// beside it or above it. Every #include "..." below src/ is read and judged by the table here.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// From the bottom up; folders on one line stand beside each other.
const QList<QStringList> layers = {
    {"files", "zipit"},
    {"savememory"},
    {"settingsfile", "rom", "savefile"},
    {"mgbafile"},
    {"emulator"},
    {"check", "game"},
    {"app"},
};

// The result is the height in the table: 0 for "files", 2 for "rom", 6 for "app". A folder not in
// the table gives -1, which callers must test for before comparing, since it is below every real
// layer.
int layerOf(const QString &folder)
{
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (layers[i].contains(folder))
            return int(i);
    }
    return -1;
}

// The count lets a caller tell a tree without faults from one that was not found, which would have
// no faults either.
struct Reading {
    QStringList faults; // "folder/file:line: what is wrong", in path order
    int includes = 0;   // includes of a source folder read, the folder's own among them
};

// The source folders that hold `name`, as a path below them (the include folders the build adds).
QStringList foldersHolding(const QDir &root, const QString &name)
{
    // Several folders can hold the same name: in the test tree below, "lookup.h" is in both rom
    // and settingsfile. All of them are returned, and the caller judges each one.
    QStringList holders;
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo::exists(root.filePath(folder + '/' + name)))
            holders << folder;
    }
    return holders;
}

// Collects the files, places each by its top folder, then resolves every quoted include to one or
// more source folders and compares layers. A fault does not stop the reading, so one run reports
// them all.
Reading readLayers(const QString &sourceRoot)
{
    // Blanks are allowed around the #, as the preprocessor allows them. Includes in angle brackets
    // do not match, nor do lines that begin with //.
    static const QRegularExpression include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const QDir root(sourceRoot);
    Reading reading;
    QStringList files;
    QDirIterator it(sourceRoot, {"*.h", "*.cpp", "*.c"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    // QDirIterator promises no order; sorting keeps the faults in an order the tests can compare.
    files.sort();
    QStringList unplaced;
    for (const QString &file : files) {
        // A file deeper down still counts for its top folder: "app/a/b.cpp" belongs to app. Files
        // directly in the root have no folder and are skipped.
        const QString folder = file.section('/', 0, 0);
        if (!file.contains('/'))
            continue;
        const int layer = layerOf(folder);
        if (layer < 0) {
            // An unplaced folder is reported once, at its first file, and not again for each
            // further file. Without a layer its includes cannot be judged, so they are not read.
            if (!unplaced.contains(folder)) {
                unplaced << folder;
                reading.faults
                    << QStringLiteral("%1: %2 is on no layer of the table").arg(file, folder);
            }
            continue;
        }
        QFile source(root.filePath(file));
        if (!source.open(QIODevice::ReadOnly)) {
            reading.faults << QStringLiteral("%1: cannot be read").arg(file);
            continue;
        }
        // Unlike `folder`, this keeps any subfolders, because a quoted include is looked up beside
        // the including file first.
        const QString fileFolder = QFileInfo(file).path();
        int lineNumber = 0;
        while (!source.atEnd()) {
            const QString line = QString::fromUtf8(source.readLine());
            ++lineNumber;
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1);
            QStringList targets;
            // The order of these three cases matters. "lookup.h" in rom/header.cpp is rom's own
            // file, found beside it; searching all folders first would also find the one in
            // settingsfile and report a false fault.
            if (QFileInfo::exists(root.filePath(fileFolder + '/' + name)))
                targets << folder;
            else if (name.contains('/') && layerOf(name.section('/', 0, 0)) >= 0)
                targets << name.section('/', 0, 0);
            else
                targets = foldersHolding(root, name); // none: generated, not a source folder's
            // With no target, as for "version.h" in the tests, the include is neither counted nor
            // reported.
            for (const QString &target : targets) {
                ++reading.includes;
                const int targetLayer = layerOf(target);
                // rom (2) may include files (0). An equal layer passes only for the folder itself,
                // and -1 must be ruled out first or it would pass as lower.
                if (target == folder || (targetLayer >= 0 && targetLayer < layer))
                    continue;
                // Lower layers have passed already, so what is neither equal nor negative lies
                // above. The last four texts go in through one arg() call, so a % sign in a
                // header's name is not taken for a place marker.
                reading.faults << QStringLiteral("%1:%2: %3 includes \"%4\" of %5, %6")
                                      .arg(file)
                                      .arg(lineNumber)
                                      .arg(folder, name, target,
                                           targetLayer == layer ? "beside it"
                                           : targetLayer < 0    ? "a folder on no layer"
                                                                : "a layer above it");
            }
        }
    }
    return reading;
}

// Words a file or a folder's files must not hold: the folder check writes on no stream (its
// faces say what it reports), and its window reads no file and judges nothing itself.
struct Forbidden {
    QString place; // "check/" for a folder, or a file
    // Matched as plain parts of a line, so "printf" also finds fprintf and snprintf.
    QStringList words;
};

// A file can fall under several rules, and each is applied on its own.
const QList<Forbidden> forbidden = {
    {"check/", {"stderr", "stdout", "printf", "puts(", "std::cout", "std::cerr", "qDebug"}},
    {"app/frmcheck.cpp",
     {"settingsfile/", "files/", "rom/", "check/folderwalk", "check/checkrun", "check/checkapply",
      "readWholeFile", "walkFolder", "RomReader", "applySections", "beforeApplyPath", "<QFile>",
      "QFile::", "QFile(", "frmmain.h"}},
    {"app/frmcheck.h", {"settingsfile/", "files/", "rom/", "frmMain"}},
    {"app/checkrowsmodel.cpp", {"settingsfile/", "rom/", "readWholeFile", "<QFile>", "QFile::"}},
};

// Gives one fault for each word found on a line, ordered by file, then rule, then line, then the
// word's place in its rule.
QStringList forbiddenWords(const QString &sourceRoot, const QList<Forbidden> &rules)
{
    QStringList faults;
    const QDir root(sourceRoot);
    QDirIterator it(sourceRoot, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    for (const QString &file : files) {
        for (const Forbidden &rule : rules) {
            // A place ending in a slash is a prefix and covers everything below that folder; any
            // other must equal the whole path, so the rule for app/frmcheck.cpp leaves
            // app/other.cpp alone.
            if (rule.place.endsWith('/') ? !file.startsWith(rule.place) : file != rule.place)
                continue;
            // Opened anew for each rule that applies, so reading and line numbers start over.
            QFile source(root.filePath(file));
            if (!source.open(QIODevice::ReadOnly)) {
                faults << QStringLiteral("%1: cannot be read").arg(file);
                continue;
            }
            int lineNumber = 0;
            while (!source.atEnd()) {
                const QString line = QString::fromUtf8(source.readLine());
                ++lineNumber;
                // Only lines that begin with // are passed over, after being counted. A comment
                // behind code on the same line is still searched.
                if (line.trimmed().startsWith("//"))
                    continue;
                // The search goes on after a hit: `std::fprintf(stderr, ...)` gives two faults,
                // stderr and then printf.
                for (const QString &word : rule.words)
                    if (line.contains(word))
                        faults << QStringLiteral("%1:%2: %3").arg(file).arg(lineNumber).arg(word);
            }
        }
    }
    return faults;
}

} // namespace

// The first two tests judge the real source tree, whose path the build must define as a string
// literal in TAMSEL_SOURCE_TREE. The made-up trees in temporary folders show that the two readers
// do report faults, so an empty list from the real tree means something.
class TestLayers : public QObject {
    Q_OBJECT

private slots:
    void theSourcesKeepTheirLayers()
    {
        const Reading reading = readLayers(QStringLiteral(TAMSEL_SOURCE_TREE));
        // The tree was found and read: every folder includes something.
        QVERIFY2(reading.includes > 100, qPrintable(QString::number(reading.includes)));
        QVERIFY2(reading.faults.isEmpty(), qPrintable(reading.faults.join('\n')));
    }

    void theFolderCheckKeepsToItsPart()
    {
        const QString tree = QStringLiteral(TAMSEL_SOURCE_TREE);
        // A rule whose file is missing finds nothing and so passes; this makes a renamed or moved
        // file fail here instead.
        for (const QString file : {"check/checksession.cpp", "app/frmcheck.cpp"})
            QVERIFY2(QFile::exists(tree + '/' + file), qPrintable(file));
        const QStringList faults = forbiddenWords(tree, forbidden);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

        // The rules catch what they are for.
        QTemporaryDir made;
        QVERIFY(QDir(made.path()).mkpath("check") && QDir(made.path()).mkpath("app"));
        const QList<QPair<QString, QByteArray>> files = {
            {"check/run.cpp", "// stderr in a comment is fine\nstd::fprintf(stderr, \"x\");\n"},
            {"app/frmcheck.cpp", "#include \"files/wholefile.h\"\nreadWholeFile(path);\n"},
            {"app/other.cpp", "readWholeFile(path);\n"},
        };
        // Each QFile closes at the end of its turn, which writes its text out before the folder is
        // read.
        for (const auto &[name, text] : files) {
            QFile out(made.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        QCOMPARE(forbiddenWords(made.path(), forbidden),
                 (QStringList{"app/frmcheck.cpp:1: files/", "app/frmcheck.cpp:2: readWholeFile",
                              "check/run.cpp:2: stderr", "check/run.cpp:2: printf"}));
    }

    // Qt Test runs faultsAreNamed once for each row made here. The column names and types must
    // match its QFETCH lines.
    void faultsAreNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("faults");

        const QByteArray head = "// a comment\n#include <QString>\n";
        QTest::newRow("own folder, lower layers, generated header")
            << "app/window.cpp"
            << head
                   + "#include \"window.h\"\n#include \"game/opengame.h\"\n"
                     "#include \"files/errors.h\"\n#include \"version.h\"\n"
            << QStringList{};
        // Found by searching the folders: zipit is on layer 0 and rom on layer 2, so no fault is
        // expected.
        QTest::newRow("zipit's header by its bare name, from above")
            << "rom/loader.cpp" << head + "#include \"zipit.h\"\n"
            << QStringList{};
        QTest::newRow("settingsfile and rom stand beside each other")
            << "settingsfile/lookup.cpp" << head + "#include \"rom/header.h\"\n"
            << QStringList{
                   R"(settingsfile/lookup.cpp:3: settingsfile includes "rom/header.h" of rom, beside it)"};
        QTest::newRow("rom includes settingsfile")
            << "rom/header.cpp"
            << head + "#include \"lookup.h\"\n#include \"settingsfile/lookup.h\"\n"
            << QStringList{
                   R"(rom/header.cpp:4: rom includes "settingsfile/lookup.h" of settingsfile, beside it)"};
        QTest::newRow("check includes game")
            << "check/run.cpp" << head + "#include \"game/opengame.h\"\n"
            << QStringList{
                   R"(check/run.cpp:3: check includes "game/opengame.h" of game, beside it)"};
        // The second include has blanks around its #, so this row also tests the pattern.
        QTest::newRow("below app, up to app and to game")
            << "emulator/panel.cpp"
            << head + "#include \"app/window.h\"\n  #  include \"game/opengame.h\"\n"
            << QStringList{
                   R"(emulator/panel.cpp:3: emulator includes "app/window.h" of app, a layer above it)",
                   R"(emulator/panel.cpp:4: emulator includes "game/opengame.h" of game, a layer above it)"};
        // Leaving out the folder does not hide the include: the search finds opengame.h in game,
        // layer 5, above files on layer 0.
        QTest::newRow("a header of a higher folder by its bare name")
            << "files/errors.cpp" << head + "#include \"opengame.h\"\n"
            << QStringList{
                   R"(files/errors.cpp:3: files includes "opengame.h" of game, a layer above it)"};
        // The fault is about the folder and not an include, so it carries no line number.
        QTest::newRow("a folder missing from the table")
            << "extra/thing.cpp" << head
            << QStringList{"extra/thing.cpp: extra is on no layer of the table"};
    }

    void faultsAreNamed()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, faults);

        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QDir root(tree.path());
        // The same tree serves every row. lookup.h stands in two folders on purpose, to test that
        // the file beside the including one wins.
        const QStringList present = {"app/window.h", "files/errors.h", "game/opengame.h",
                                     "rom/header.h", "rom/lookup.h",   "settingsfile/lookup.h",
                                     "zipit/zipit.h"};
        // The row's file joins the others and brings its folder with it, which is how "extra"
        // comes to exist. The other headers include nothing, so every fault comes from the row's
        // own text.
        for (const QString &name : present + QStringList{file}) {
            QVERIFY(root.mkpath(QFileInfo(name).path()));
            QFile out(root.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(name == file ? text : QByteArray("#pragma once\n"));
        }
        QCOMPARE(readLayers(tree.path()).faults, faults);
    }
};

// The tests use no widgets and no event loop, so no application object is made. The moc file is
// included below because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestLayers)
#include "tst_layers.moc"
