#pragma once

#include "linelists.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <string_view>

namespace tamsel {
class frmMain;
}
class ScriptedUserInterface;

namespace fixtures {

// The emulator's own settings file, as distributed. It lives in the shared fixtures folder
// beside the project; a test that needs it skips, saying so, when that folder is not there.
QString sharedSettingsFile();
#define TAMSEL_REQUIRE_SHARED_FIXTURE()                                                            \
    do {                                                                                           \
        if (!QFile::exists(fixtures::sharedSettingsFile()))                                        \
            QSKIP(qPrintable(QStringLiteral("the shared fixture %1 is not there")                  \
                                 .arg(fixtures::sharedSettingsFile())));                           \
    } while (false)

// ROM images, archives and settings files: every test makes them here.

// A ROM image of `size` bytes (at least 176) with the given title and code in its header.
QByteArray romImage(const QByteArray &title12, const QByteArray &code4, int size = 512);
// Writes that image at `path` and gives the path back.
QString writeRom(const QString &path, const QByteArray &title12, const QByteArray &code4,
                 int size = 512);

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool deflate = true; // otherwise stored
};

// A ZIP archive written by libzip at `path`, holding `entries` in this order; false when
// libzip fails.
bool writeZip(const QString &path, const QList<ZipEntry> &entries);
// The bytes of a ZIP archive laid out here byte by byte: every entry stored whatever its
// `deflate`, no extra fields, and no ZIP64 records whatever the count, so a test at the
// format's limits knows exactly what it feeds the program.
QByteArray storedZip(const QList<ZipEntry> &entries);
// The data of the entry named `name`; empty when there is none.
QByteArray entryData(const QList<ZipEntry> &entries, const QByteArray &name);
// Where the first entry's data starts: after the 30-byte local header, its name and extra field.
qsizetype firstEntryDataOffset(const QByteArray &archive);

// Settings files, config files and any other file, byte for byte.
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// A copy of the shared settings file at `path` that its owner may write.
void copySharedSettingsFile(const QString &path);

// Every file and folder below `folder`, relative to it, sorted.
QStringList contents(const QString &folder);

// Bytes as the file logic takes them, and back.
std::string_view view(const QByteArray &bytes);
QByteArray bytesOf(std::string_view bytes);

// Lines from and to Latin-1 text, one character a byte.
tamsel::Lines linesOf(const QStringList &list);
QStringList listOf(const tamsel::Lines &lines);

// The settings file's location in the per-user store.
void storeLocation(const QString &path);

// Where a build (by its short name) reads vba-over.ini in the tests' home folder, as the
// builds' table gives it for this platform; its folder is made. Empty for a build that reads
// no such file here.
QString fileItReads(const QString &build = QStringLiteral("vbam-2.2"));
// Whether the builds' table knows where the build reads vba-over.ini on this platform; where it
// does not, the window and the check say so, and a case about the file it reads cannot apply.
bool placeKnown(const QString &build = QStringLiteral("vbam-2.2"));
// The settings file the window starts with when nothing is stored: the file the default build
// reads; none where no place of it is known here.
QString startingFile();

// A temporary folder with a settings file's place in it, stored as the location in use.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The file the default build reads, stored as the location in use; removed at the end.
    QString ini() const { return m_ini; }

    // Writes a ROM image named after its code and opens it in the window.
    void openGame(tamsel::frmMain &window, ScriptedUserInterface &ui,
                  const QByteArray &code = "AXVE");

private:
    QTemporaryDir m_dir;
    QString m_ini;
};

// The environment variables the system's temporary folder is taken from: TMPDIR, and on
// Windows TMP and TEMP.
QStringList temporaryFolderVariables();

// Points the system's temporary folder (QDir::tempPath()) at `folder` until this goes.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const QString &folder);
    ~TemporaryFolderAt();
    TemporaryFolderAt(const TemporaryFolderAt &) = delete;
    TemporaryFolderAt &operator=(const TemporaryFolderAt &) = delete;

private:
    struct Saved {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

// Makes a FIFO (a named pipe) at `path`; Windows has none, so false there.
bool makeFifo(const QString &path);
// Whether the tests run as root; never on Windows, which has no user id 0.
bool runsAsRoot();

} // namespace fixtures

// Skips the current case (or row) on Windows, saying why: it needs what only Unix has.
#ifdef _WIN32
#define TAMSEL_SKIP_ON_WINDOWS(why) QSKIP(why)
#else
#define TAMSEL_SKIP_ON_WINDOWS(why)                                                                \
    do {                                                                                           \
    } while (false)
#endif
// Skips the current row on Windows when its name says it needs a FIFO or a device.
// A case about the file a build reads, where the builds' table has no place of it on this
// platform: skipped, saying so.
#define TAMSEL_SKIP_WHERE_NO_PLACE(build)                                                          \
    do {                                                                                           \
        const QString unplaced(build);                                                             \
        if (!fixtures::placeKnown(unplaced))                                                       \
            QSKIP(qPrintable(QStringLiteral("where %1 reads vba-over.ini on this platform is not " \
                                            "in the builds' table yet")                            \
                                 .arg(unplaced)));                                                 \
    } while (false)

#define TAMSEL_SKIP_UNIX_ROW_ON_WINDOWS()                                                          \
    do {                                                                                           \
        const QByteArray tag(QTest::currentDataTag());                                             \
        if (tag.contains("FIFO") || tag.contains("pipe") || tag.contains("device"))                \
            TAMSEL_SKIP_ON_WINDOWS("Windows has no FIFO and no device files");                     \
    } while (false)
