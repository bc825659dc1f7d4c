// The installed program finds the installed zipit: installs this build into a temporary
// prefix and runs the program's own search from the installed program's folder.
#include "testenvironment.h"

#include "rom/zipitlibrary.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamsel;

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void installedProgramFindsZipit()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TAMSEL_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(TAMSEL_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());

        QDir bin(prefix.filePath(QStringLiteral("bin")));
        QVERIFY(QFileInfo(bin.filePath(QStringLiteral("tamsel"))).isExecutable()
                || QFileInfo(bin.filePath(QStringLiteral("tamsel.exe"))).isExecutable());
        // Nothing beside the program: the library must come from where it was installed.
        QVERIFY(!bin.exists(QStringLiteral("libzipit.so")));

        ZipitLibrary zipit(ZipitLibrary::candidatesFor(bin.path()));
        QVERIFY2(zipit.load(), qPrintable(zipit.errorString()));
        const QString loaded = QFileInfo(zipit.fileName()).canonicalFilePath();
        QVERIFY2(loaded.startsWith(QFileInfo(prefix.path()).canonicalFilePath() + QLatin1Char('/')),
                 qPrintable(loaded));
    }
};

TAMSEL_TEST_MAIN(TestInstall)
#include "tst_install.moc"
