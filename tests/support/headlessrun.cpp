#include "headlessrun.h"

#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#ifndef _WIN32
#include <unistd.h>

#include <vector>
#endif

namespace fixtures {

namespace {

QProcessEnvironment environmentWithoutDisplay(const QString &tmp)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!tmp.isEmpty()) {
        for (const QString &variable : temporaryFolderVariables())
            environment.insert(variable, QDir::toNativeSeparators(tmp));
    }
    return environment;
}

// Waits for the started process and takes what it wrote.
Run finished(QProcess &process)
{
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

} // namespace

Run runWithoutDisplay(const QString &program, const QStringList &arguments, const QString &tmp)
{
    QProcess process;
    process.setProcessEnvironment(environmentWithoutDisplay(tmp));
    process.start(program, arguments);
    return finished(process);
}

#ifndef _WIN32
Run runWithoutDisplay(const QString &program, const QList<QByteArray> &arguments,
                      const QByteArray &workingFolder)
{
    // QProcess passes its arguments as text: the child it starts, its channels set up, runs
    // the program itself with the bytes, prepared here so that it only calls chdir and execve.
    QList<QByteArray> kept{QFile::encodeName(program)};
    kept << arguments;
    std::vector<char *> argv;
    for (QByteArray &argument : kept)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QList<QByteArray> variables;
    for (const QString &variable : environmentWithoutDisplay(QString()).toStringList())
        variables << QFile::encodeName(variable);
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QProcess process;
    process.setChildProcessModifier([&] {
        if (!workingFolder.isEmpty() && ::chdir(workingFolder.constData()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    });
    process.start(program, {});
    return finished(process);
}
#endif

} // namespace fixtures
