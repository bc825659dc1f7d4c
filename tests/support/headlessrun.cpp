#include "headlessrun.h"

#include "fixtures.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace fixtures {

Run runWithoutDisplay(const QString &program, const QStringList &arguments, const QString &tmp)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!tmp.isEmpty()) {
        for (const QString &variable : temporaryFolderVariables())
            environment.insert(variable, QDir::toNativeSeparators(tmp));
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
#ifdef _WIN32
    // Standard output and error are text there: each line ends in CR LF.
    run.out.replace("\r\n", "\n");
    run.err.replace("\r\n", "\n");
#endif
    return run;
}

} // namespace fixtures
