// Every file the program reads or writes, set to a device, a pipe, a socket or a folder,
// through the real window: the command ends at once with one message that says what the
// path is, and nothing changes. Before the check, a settings file on /dev/zero ended the
// program (read on without end) and a pipe as a ROM image waited for ever for a writer; the
// test's time limit catches a command that blocks.
#ifdef _WIN32
#include "notonwindows.h"

TAMSEL_TEST_NOT_ON_WINDOWS("its cases are FIFOs, sockets and devices, which Windows does not have")
#else
#include "fixtures.h"
#include "frmmain.h"
#include "rom/zipitlibrary.h"
#include "scripteduserinterface.h"
#include "testenvironment.h"
#include "userstore.h"
#include "windowcontrols.h"
#include "zipit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using tamsel::frmMain;

namespace {

const QByteArray ruby = "[AXVE]\r\nRTCenabled=1\r\nflashSize=65536\r\nsavetype=2\r\n";

enum class Kind { Device, Pipe, Socket, Folder };

QString reasonFor(Kind kind)
{
    switch (kind) {
    case Kind::Device:
        return QStringLiteral("it is a device, not a file");
    case Kind::Pipe:
        return QStringLiteral("it is a pipe, not a file");
    case Kind::Socket:
        return QStringLiteral("it is a socket, not a file");
    case Kind::Folder:
        return QStringLiteral("it is a folder, not a file");
    }
    return {};
}

// A path made into something other than a regular file. The device reads as /dev/zero does,
// so a program that read on would never finish. Root makes a node of its own here: through a
// link to /dev/zero itself, a program that wrongly replaced the file (a save follows links)
// would replace the system's device. Others, who cannot write /dev, use such a link. The
// socket stays bound while this lives.
class SpecialFile {
public:
    SpecialFile(Kind kind, const QString &path) : m_path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case Kind::Device:
            m_made = ::geteuid() == 0
                         ? ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0
                         : ::symlink("/dev/zero", name.constData()) == 0;
            break;
        case Kind::Pipe:
            m_made = ::mkfifo(name.constData(), 0600) == 0;
            break;
        case Kind::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (std::size_t(name.size()) >= sizeof address.sun_path)
                break;
            std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
            m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            m_made =
                m_socket >= 0
                && ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address)
                       == 0;
            break;
        }
        case Kind::Folder:
            m_made = ::mkdir(name.constData(), 0700) == 0;
            break;
        }
        m_state = state();
    }
    ~SpecialFile()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SpecialFile(const SpecialFile &) = delete;
    SpecialFile &operator=(const SpecialFile &) = delete;

    bool made() const { return m_made; }
    // The path is what it was made: the same type, the link pointing where it did.
    bool unchanged() const { return state() == m_state; }

private:
    QString state() const
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(m_path).constData(), &st) != 0)
            return QStringLiteral("gone");
        QString text = QStringLiteral("%1 %2").arg(st.st_mode & S_IFMT, 0, 8).arg(st.st_rdev);
        if (S_ISLNK(st.st_mode))
            text += QLatin1Char(' ') + QFile::symLinkTarget(m_path);
        return text;
    }

    QString m_path;
    bool m_made = false;
    int m_socket = -1;
    QString m_state;
};

// What a failed command must leave as it was.
struct Shown {
    QString title, code;
    tamsel::GameSettings settings;
    bool hasSection;
    int sectionLine;
    bool operator==(const Shown &) const = default;
};

Shown shown(const frmMain &w)
{
    return {fixtures::caption(w, "Label1"), fixtures::caption(w, "Label2"),
            fixtures::shownSettings(w), fixtures::record(w).hasSection,
            fixtures::record(w).sectionLine};
}

} // namespace

class TestNotRegularFiles : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnvironment::instance().clearStore(); }

    void refusedWithWhatItIs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("role");    // which file of the command is not a file
        QTest::addColumn<QString>("message"); // %1 the path, %2 the reason
        QTest::addColumn<int>("kind");

        struct Case {
            const char *command, *role, *message;
        };
        const Case cases[] = {
            {"open", "settings file", "Error75\r\nPath/File access error"},
            {"save", "settings file",
             "Could not save to the settings file %1: %2. Nothing was "
             "changed."},
            {"import", "settings file",
             "Could not import into the settings file %1: %2. Nothing "
             "was changed."},
            {"open", "ROM image", "Could not read the ROM image %1: %2. Nothing was changed."},
            {"open", "archive", "Could not read the archive %1: %2. Nothing was changed."},
            {"import", "config file",
             "Could not read the config file %1: %2. Nothing was "
             "changed."},
            {"export", "config file",
             "Could not write the config file %1: %2. Nothing was "
             "changed."},
        };
        const std::pair<Kind, const char *> kinds[] = {{Kind::Device, "device"},
                                                       {Kind::Pipe, "pipe"},
                                                       {Kind::Socket, "socket"},
                                                       {Kind::Folder, "folder"}};
        for (const Case &c : cases) {
            for (const auto &[kind, kindName] : kinds)
                QTest::addRow("%s, %s a %s", c.command, c.role, kindName)
                    << QString::fromLatin1(c.command) << QString::fromLatin1(c.role)
                    << QString::fromLatin1(c.message) << int(kind);
        }
    }
    void refusedWithWhatItIs()
    {
        QFETCH(QString, command);
        QFETCH(QString, role);
        QFETCH(QString, message);
        QFETCH(int, kind);

        fixtures::Workspace work;
        fixtures::writeFile(work.ini(), ruby);
        ScriptedUserInterface ui;
        frmMain w(ui);
        if (command != QLatin1String("open") || role != QLatin1String("settings file")) {
            work.openGame(w, ui);
            QCOMPARE(ui.messages, QStringList());
            QVERIFY(fixtures::record(w).hasSection);
        }
        const QString target =
            role == QLatin1String("settings file") ? work.ini()
            : role == QLatin1String("ROM image")   ? work.path(QStringLiteral("special.gba"))
            : role == QLatin1String("archive")     ? work.path(QStringLiteral("special.zip"))
                                                   : work.path(QStringLiteral("special.VBC"));
        if (target == work.ini())
            QVERIFY(QFile::remove(target));
        const SpecialFile special(Kind(kind), target);
        if (!special.made())
            QSKIP(qPrintable(QStringLiteral("%1 could not be made here").arg(target)));
        const QString rom = work.path(QStringLiteral("AXVE.gba"));
        fixtures::writeFile(rom, fixtures::romImage("TITLE AXVE", "AXVE"));
        const QStringList folderBefore = fixtures::contents(work.path(QString()));
        const QByteArray iniBefore =
            target == work.ini() ? QByteArray() : fixtures::readFile(work.ini());
        if (command == QLatin1String("save")) {
            QCheckBox *clock = fixtures::checkBox(w, "Check1");
            clock->setChecked(!clock->isChecked());
        }
        const Shown before = shown(w);

        if (command == QLatin1String("open")) {
            ui.answer(role == QLatin1String("settings file") ? rom : target);
            fixtures::trigger(w, "mnuFileOpen");
        } else if (command == QLatin1String("save")) {
            fixtures::trigger(w, "mnusave");
        } else if (command == QLatin1String("import")) {
            const QString config = role == QLatin1String("config file")
                                       ? target
                                       : work.path(QStringLiteral("good.VBC"));
            if (config != target)
                fixtures::writeFile(config, "[AXVE]\r\nRTCenabled=0\r\n");
            ui.answer(config);
            fixtures::trigger(w, "mnuFileImport");
        } else {
            ui.answer(target);
            fixtures::trigger(w, "mnuFileExport");
        }

        QCOMPARE(ui.messages, QStringList{message.contains(QLatin1String("%1"))
                                              ? message.arg(QDir::toNativeSeparators(target),
                                                            reasonFor(Kind(kind)))
                                              : message});
        QVERIFY(special.unchanged());
        if (command == QLatin1String("open") && role == QLatin1String("settings file")) {
            // The captions are the ROM's; the lookup found nothing.
            QCOMPARE(fixtures::caption(w, "Label2"), QStringLiteral("AXVE"));
            QVERIFY(!fixtures::record(w).hasSection);
        } else {
            QVERIFY(shown(w) == before);
        }
        if (target != work.ini())
            QCOMPARE(fixtures::readFile(work.ini()), iniBefore);
        QStringList folderAfter = fixtures::contents(work.path(QString()));
        folderAfter.removeOne(QStringLiteral("good.VBC"));
        QCOMPARE(folderAfter, folderBefore);
    }

    // zipit opens the archive itself, after the program's own check: it checks again.
    void zipitRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("device") << int(Kind::Device);
        QTest::newRow("pipe") << int(Kind::Pipe);
        QTest::newRow("socket") << int(Kind::Socket);
        QTest::newRow("folder") << int(Kind::Folder);
    }
    void zipitRefusesWhatIsNotAFile()
    {
        QFETCH(int, kind);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString archive = work.filePath(QStringLiteral("special.zip"));
        const SpecialFile special(Kind(kind), archive);
        if (!special.made())
            QSKIP(qPrintable(QStringLiteral("%1 could not be made here").arg(archive)));
        const QString folder = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        tamsel::ZipitLibrary zipit;
        QVERIFY2(zipit.load(), qPrintable(zipit.errorString()));

        QByteArray archiveBytes = QFile::encodeName(archive);
        QByteArray entry = "game.gba";
        const int result =
            zipit.extractFile(archiveBytes, entry, QFile::encodeName(folder + QLatin1Char('/')));
        QCOMPARE(result, int(ZIPIT_NOT_A_FILE));
        QVERIFY(special.unchanged());
        QCOMPARE(fixtures::contents(folder), QStringList());
    }
};

TAMSEL_TEST_MAIN(TestNotRegularFiles)
#include "tst_notregularfiles.moc"
#endif
