// The memory the Check Folder window adds to the program's: starts the main window, notes the
// peak once it is painted, runs File > Check Folder over a folder (its dialog answered by a
// script) until every ROM is read and the table painted, and prints both peaks in KiB.
//   bench_check_window_memory FOLDER SETTINGS-FILE ROMS
// The settings store is a private one, so the caller's is left as it was; the settings file is
// copied to where the build chosen, VBA-M 2.2, reads it in that private home.
#include "scriptedanswers.h"

#include "frmcheck.h"
#include "frmmain.h"
#include "userstore.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The peak resident memory so far (VmHWM), which starts afresh at exec: a peak of rusage
// would count the process that started this one.
long peakKib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

class Painted : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void waitFor(const Painted &paints)
{
    while (!paints.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER SETTINGS-FILE ROMS\n", argv[0]);
        return 2;
    }
    char store[] = "/tmp/tamsel-window-memory-XXXXXX";
    if (!::mkdtemp(store)) {
        std::perror("mkdtemp");
        return 2;
    }
    ::setenv("XDG_CONFIG_HOME", store, 1);
    const int romCount = std::atoi(argv[3]);
    const std::filesystem::path settings =
        std::filesystem::path(store) / "visualboyadvance-m" / "vba-over.ini";
    std::filesystem::create_directories(settings.parent_path());
    std::filesystem::copy_file(argv[2], settings);

    int status = 1;
    {
        QApplication app(argc, argv);
        tamsel::userstore::nameApplication();
        tamsel::userstore::writeLocation(QString::fromStdString(settings.string()));
        ScriptedAnswers answers;
        tamsel::frmMain window(answers);
        if (auto *vbam = window.findChild<QAction *>(QStringLiteral("mnuEmulator_vbam-2.2")))
            vbam->trigger();
        Painted shown;
        window.installEventFilter(&shown);
        window.show();
        waitFor(shown);
        const long atStart = peakKib();

        answers.nextPath = QString::fromLocal8Bit(argv[1]);
        window.mnuFileCheck_Click();
        auto *check = window.findChild<tamsel::frmCheck *>(QStringLiteral("frmCheck"));
        if (check) {
            while (check->reading())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            Painted table;
            check->tblRows->viewport()->installEventFilter(&table);
            check->tblRows->viewport()->update();
            waitFor(table);
            check->tblRows->viewport()->removeEventFilter(&table);
            bool allOk = true;
            for (const tamsel::CheckRow &row : check->model().rows())
                allOk = allOk && row.verdict == tamsel::BuildVerdict::Ok;
            if (check->model().rowCount() == romCount && allOk && answers.messages.isEmpty()) {
                std::printf("%ld %ld\n", atStart, peakKib());
                status = 0;
            }
        }
    }
    std::filesystem::remove_all(store);
    return status;
}
