#include "fixtures.h"

#include "frmmain.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "windowcontrols.h"

#include "emulator/builds.h"
#include "emulator/settingsplaces.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using tamsel::frmMain;

namespace fixtures {

QString sharedSettingsFile()
{
    return QStringLiteral(TAMSEL_SHARED_FIXTURES "/vba-over.ini");
}

QByteArray romImage(const QByteArray &title12, const QByteArray &code4, int size)
{
    QByteArray rom(qMax(size, 176), '\xff');
    rom.replace(0xA0, 12, title12.leftJustified(12, '\0', true));
    rom.replace(0xAC, 4, code4.leftJustified(4, '\0', true));
    if (rom.size() > 0xB2)
        rom[0xB2] = char(0x96); // the header's fixed byte
    return rom;
}

QString writeRom(const QString &path, const QByteArray &title12, const QByteArray &code4, int size)
{
    writeFile(path, romImage(title12, code4, size));
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void copySharedSettingsFile(const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(sharedSettingsFile(), path)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qFatal("cannot copy %s to %s", qPrintable(sharedSettingsFile()), qPrintable(path));
}

QStringList contents(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

QByteArray bytesOf(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

tamsel::Lines linesOf(const QStringList &list)
{
    tamsel::Lines lines;
    for (const QString &line : list)
        lines.push_back(line.toLatin1().toStdString());
    return lines;
}

QStringList listOf(const tamsel::Lines &lines)
{
    QStringList list;
    for (const std::string &line : lines)
        list << QString::fromLatin1(line.data(), qsizetype(line.size()));
    return list;
}

void storeLocation(const QString &path)
{
    QSettings store = TestEnvironment::store();
    store.setValue(QStringLiteral("location/vblocation"), path);
    store.sync();
}

namespace {

// The build's folder in the tests' home, as a test may have left it (a folder where the file
// goes, a copy beside it, a vbam.ini): emptied.
void clearPlace(const QString &ini)
{
    const QString folder = QFileInfo(ini).absolutePath();
    // Only below the tests' own home: never the home itself, nor anything outside it.
    const QString home = QDir(TestEnvironment::instance().home()).absolutePath() + QLatin1Char('/');
    if (!QDir(folder).absolutePath().startsWith(home))
        qFatal("refusing to clear %s: it is not inside the tests' home folder %s",
               qPrintable(folder), qPrintable(home));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

} // namespace

Workspace::Workspace() : m_ini(fileItReads())
{
    if (!m_dir.isValid())
        qFatal("cannot make a temporary folder: %s", qPrintable(m_dir.errorString()));
    TestEnvironment::instance().clearStore();
    clearPlace(m_ini);
    storeLocation(m_ini);
}

Workspace::~Workspace()
{
    clearPlace(m_ini);
}

void Workspace::openGame(frmMain &window, ScriptedUserInterface &ui, const QByteArray &code)
{
    const QString rom = path(QString::fromLatin1(code) + QStringLiteral(".gba"));
    writeRom(rom, "TITLE " + code, code);
    ui.answer(rom);
    fixtures::trigger(window, "mnuFileOpen");
}

} // namespace fixtures

namespace fixtures {

QString fileItReads(const QString &build)
{
    // The tests' own home folder first: a place in the real one is the user's own file. The
    // place itself is the product's own table's, so each platform's places are its own.
    TestEnvironment::instance();
    const tamsel::Build *known = tamsel::findBuild(build.toStdString());
    if (!known || !known->readsSettingsFile)
        return {};
    QString file = tamsel::buildSettingsFile(*known, tamsel::currentPlaceEnvironment());
#ifdef _WIN32
    // No place of the build is known on Windows yet: a folder of its own in the tests' home,
    // which the tests may empty and remove as they do a build's folder.
    if (file.isEmpty())
        file = TestEnvironment::instance().home() + QStringLiteral("/place not known/")
               + QString::fromUtf8(known->shortName.data(), qsizetype(known->shortName.size()))
               + QStringLiteral("/vba-over.ini");
#endif
    if (file.isEmpty())
        return {};
    file = QDir::fromNativeSeparators(file);
    // Tests empty and remove this file's folder: it must be one below the tests' own home, never
    // the home itself or a place outside it (a real home, through a fallback, was emptied so).
    const QString home = QDir::fromNativeSeparators(TestEnvironment::instance().home());
    const QString folder = QFileInfo(file).absolutePath();
    if (!folder.startsWith(home + QLatin1Char('/')))
        qFatal("the file %s reads is not below the tests' home folder: %s", qPrintable(build),
               qPrintable(file));
    QDir().mkpath(folder);
    return file;
}

bool placeKnown(const QString &build)
{
    const tamsel::Build *known = tamsel::findBuild(build.toStdString());
    return known && !tamsel::buildSettingsFile(*known, tamsel::currentPlaceEnvironment()).isEmpty();
}

QString startingFile()
{
    return placeKnown() ? fileItReads() : QString();
}

QStringList temporaryFolderVariables()
{
#ifdef _WIN32
    return {QStringLiteral("TMP"), QStringLiteral("TEMP")};
#else
    return {QStringLiteral("TMPDIR")};
#endif
}

TemporaryFolderAt::TemporaryFolderAt(const QString &folder)
{
    for (const QString &variable : temporaryFolderVariables()) {
        const QByteArray name = variable.toLatin1();
        m_saved.append(
            {name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
        qputenv(name.constData(), QFile::encodeName(QDir::toNativeSeparators(folder)));
    }
}

TemporaryFolderAt::~TemporaryFolderAt()
{
    for (const Saved &saved : m_saved) {
        if (saved.wasSet)
            qputenv(saved.name.constData(), saved.value);
        else
            qunsetenv(saved.name.constData());
    }
}

bool makeFifo(const QString &path)
{
#ifdef _WIN32
    Q_UNUSED(path);
    return false;
#else
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}

bool runsAsRoot()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace fixtures
