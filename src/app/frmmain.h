#pragma once

#include "rom/romscan.h"
#include "settingsfile/format.h"
#include "settingsfile/settingsfile.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStatusBar;
class QTimer;
class EmulatorPanel;

namespace tamsel {
class UserInterface;
class RomFile;
class ZipitLibrary;
struct Failure;
struct RomIdentity;
} // namespace tamsel

// The main window: shows the open game and its settings and runs the File and Help commands.
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(tamsel::UserInterface &ui, QWidget *parent = nullptr);
    ~frmMain() override;

    // The open game's record and the files in use.
    bool found = false;
    qint16 linenum = 0;
    qint16 sectline = 0;
    QString inipath;
    QString rompath;

    // Looks the open game up in the settings file and shows its settings.
    void setchk();
    // Shows the settings read from the game's section.
    void settings(const tamsel::GameSettings &read);

    // The settings the controls show, and the other way round.
    tamsel::GameSettings shownSettings() const;
    void showSettings(const tamsel::GameSettings &settings);

    // Where zipit is looked for; the default is the program's own folder first.
    void setZipitCandidates(const QStringList &candidates);

    // What File > Open does once its dialog has given a path: a ROM image, or an archive.
    void openRom(const QString &path);

    // Menu commands.
    void mnuFileOpen_Click();
    void mnusave_Click();
    void mnusetup_Click();
    void mnuFileExport_Click();
    void mnuFileImport_Click();
    void mnuFileExit_Click();
    void mnuHelpAbout_Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QRadioButton *Option4 = nullptr;
    QRadioButton *Option5 = nullptr;
    QRadioButton *Option7 = nullptr;
    QRadioButton *Option8 = nullptr;
    QStatusBar *sbStatusBar = nullptr;
    // What the emulator will do with the open game, and the button that sets what the ROM needs.
    EmulatorPanel *fraEmulator = nullptr;

    // Sets the controls to what the open game's ROM needs.
    void useRomSettings();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // A dropped ROM image or archive opens as File > Open would open it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    void createMenus();
    void createStatusBar();
    void Form_Load();
    void Form_Unload();
    void applyPlacement();
    void updateClock();

    void writeset();
    void openzip();
    void scanOpenRom(tamsel::RomFile &rom, bool gameBefore);
    void showEmulatorPanel();

    void showIdentity(const tamsel::RomIdentity &identity);
    bool gameOpen() const;
    std::string gameCode() const;
    tamsel::GameRecord record() const;
    void keep(const tamsel::GameRecord &record);
    bool shown(const std::optional<tamsel::Failure> &failure);
    tamsel::ZipitLibrary &zipit();

    tamsel::UserInterface &m_ui;
    tamsel::SettingsFile m_file;
    std::optional<tamsel::RomScan> m_scan; // the open game's ROM, as the emulator looks at it
    bool m_showsPreviousGame = false;      // no section: the controls show the game before
    bool m_refreshPanel = true;
    std::unique_ptr<tamsel::ZipitLibrary> m_zipit;
    QStringList m_zipitCandidates;

    QLabel *m_statusText = nullptr;
    QLabel *m_statusDate = nullptr;
    QLabel *m_statusTime = nullptr;
    QTimer *m_clock = nullptr;
    QRect m_outerPlacement; // twips-derived outer frame, in pixels
    bool m_placementSettled = false;
};
