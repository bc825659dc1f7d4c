// Applying many games' sections to the settings file on disk: one replace, the file as it was
// kept beside it, nothing written when the file changed since it was judged, and the undo.
#include "settingsfile/apply.h"

#include "fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamsel;
using fixtures::bytesOf;
using fixtures::readFile;
using fixtures::view;
using fixtures::writeFile;

namespace {

const QByteArray lfFile = "; my games\n[AXVE]\nsaveType=1\nuseBios=1\n\n# next\n[BPEE]\n"
                          "saveType=0\n";
const GameSettings ruby{true, FlashSize::K128, SaveType::Flash};
const GameSettings emerald{true, FlashSize::K128, SaveType::Flash};
const SectionWrite writes[] = {{"AXVE", ruby}, {"BPEE", emerald}};

JudgedFile judgedAt(const QString &path)
{
    if (!QFile::exists(path))
        return {path, std::nullopt};
    return {path, readFile(path).toStdString()};
}

} // namespace

class TestApply : public QObject {
    Q_OBJECT

private slots:
    void writesEverySectionAndKeepsTheFileAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vba-over.ini");
        writeFile(path, lfFile);
        const ApplyResult result = applySections(judgedAt(path), writes);
        QCOMPARE(result.outcome, ApplyResult::Outcome::Written);
        QVERIFY(!result.failure);
        const QByteArray expected =
            "; my games\n\n# next\n"
            "[AXVE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\nuseBios=1\n"
            "[BPEE]\nrtcEnabled=1\nflashSize=131072\nsaveType=3\n";
        QCOMPARE(readFile(path), expected);
        QCOMPARE(bytesOf(result.applied.after), expected);
        QCOMPARE(readFile(beforeApplyPath(path)), lfFile);
        QCOMPARE(result.sections.size(), std::size_t(2));
        QCOMPARE(result.sections[0].sectionLine, 4);
        QCOMPARE(result.sections[1].sectionLine, 9);

        // The next apply keeps the file as that one left it.
        const SectionWrite again[] = {
            {"AXPE", GameSettings{false, FlashSize::K64, SaveType::Flash}}};
        QCOMPARE(applySections(judgedAt(path), again).outcome, ApplyResult::Outcome::Written);
        QCOMPARE(readFile(beforeApplyPath(path)), expected);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({"vba-over.ini", "vba-over.ini.before-apply"}));

        // What is there already is not written again, and the copy beside stays.
        const QByteArray applied = readFile(path);
        QCOMPARE(applySections(judgedAt(path), again).outcome, ApplyResult::Outcome::Unchanged);
        QCOMPARE(readFile(path), applied);
        QCOMPARE(readFile(beforeApplyPath(path)), expected);
    }

    // Another program wrote the file, or made or removed it, after it was judged: nothing is
    // written, neither the file nor the copy beside it.
    void writesNothingWhenTheFileChangedSinceItWasJudged_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::addColumn<bool>("exists");
        QTest::newRow("changed") << true << true;
        QTest::newRow("removed") << true << false;
        QTest::newRow("made") << false << true;
    }
    void writesNothingWhenTheFileChangedSinceItWasJudged()
    {
        QFETCH(bool, existed);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath("vba-over.ini");
        const QByteArray older = "[AXPE]\nsaveType=1\n";
        writeFile(beforeApplyPath(path), older);
        if (existed)
            writeFile(path, lfFile);
        const JudgedFile judged = judgedAt(path);
        const QByteArray other = lfFile + "[A2YE]\nsaveType=5\n";
        if (exists)
            writeFile(path, other);
        else
            QVERIFY(QFile::remove(path));

        const ApplyResult result = applySections(judged, writes);
        QCOMPARE(result.outcome, ApplyResult::Outcome::Changed);
        QCOMPARE(QFile::exists(path), exists);
        if (exists)
            QCOMPARE(readFile(path), other);
        QCOMPARE(readFile(beforeApplyPath(path)), older);
        // Nothing the apply made on the way is left beside them.
        QStringList left = {"vba-over.ini.before-apply"};
        if (exists)
            left.prepend("vba-over.ini");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), left);
    }

    void undoPutsTheFileBackWhileItIsAsTheApplyLeftIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vba-over.ini");
        writeFile(path, lfFile);
        const ApplyResult result = applySections(judgedAt(path), writes);
        QCOMPARE(result.outcome, ApplyResult::Outcome::Written);
        QVERIFY(canUndo(result.applied));
        QVERIFY(!undoApply(result.applied));
        QCOMPARE(readFile(path), lfFile);
        QVERIFY(!canUndo(result.applied));

        // Changed by another program after the apply: undo would lose that, so it is refused.
        const ApplyResult second = applySections(judgedAt(path), writes);
        const QByteArray edited = bytesOf(second.applied.after) + "[A2YE]\nsaveType=5\n";
        writeFile(path, edited);
        QVERIFY(!canUndo(second.applied));
        const std::optional<Failure> refused = undoApply(second.applied);
        QVERIFY(refused);
        QVERIFY2(refused->message().contains(QDir::toNativeSeparators(path)),
                 qPrintable(refused->message()));
        QCOMPARE(readFile(path), edited);
    }

    // No settings file yet: the apply makes it, the copy of a file from before an older apply
    // stays as it was (it may be the only one left), and the undo removes the file again.
    void makesAMissingFileAndUndoRemovesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vba-over.ini");
        const QByteArray older = "[AXPE]\nsaveType=1\n";
        writeFile(beforeApplyPath(path), older);
        const ApplyResult result = applySections(judgedAt(path), writes);
        QCOMPARE(result.outcome, ApplyResult::Outcome::Written);
        QCOMPARE(readFile(path), "[AXVE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n"
                                 "[BPEE]\r\nrtcEnabled=1\r\nflashSize=131072\r\nsaveType=3\r\n");
        QCOMPARE(readFile(beforeApplyPath(path)), older);
        QVERIFY(canUndo(result.applied));
        QVERIFY(!undoApply(result.applied));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readFile(beforeApplyPath(path)), older);
    }

    // The copy beside cannot be written (a folder stands in its place, which root meets too):
    // the settings file is not touched.
    void writesNothingWhenTheCopyCannotBeKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vba-over.ini");
        writeFile(path, lfFile);
        QVERIFY(QDir(dir.path()).mkdir("vba-over.ini.before-apply"));
        const ApplyResult result = applySections(judgedAt(path), writes);
        QCOMPARE(result.outcome, ApplyResult::Outcome::Failed);
        QVERIFY(result.failure);
        QVERIFY2(result.failure->message().contains("vba-over.ini.before-apply"),
                 qPrintable(result.failure->message()));
        QCOMPARE(readFile(path), lfFile);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"vba-over.ini"});
    }

    void refusesASectionPastTheLastCountableLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vba-over.ini");
        writeFile(path, bytesOf(joinLines(Lines(32767, "# filler"))));
        const QByteArray before = readFile(path);
        const ApplyResult result = applySections(judgedAt(path), writes);
        QCOMPARE(result.outcome, ApplyResult::Outcome::Failed);
        QVERIFY(result.failure);
        QCOMPARE(readFile(path), before);
        QVERIFY(!QFile::exists(beforeApplyPath(path)));
    }
};

QTEST_GUILESS_MAIN(TestApply)
#include "tst_apply.moc"
