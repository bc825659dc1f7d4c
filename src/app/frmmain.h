#pragma once

#include "game/opengame.h"
#include "settingsfile/format.h"

#include <QMainWindow>

#include <string>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStatusBar;
class QTimer;

namespace tamsel {

class EmulatorPanel;
struct Build;
class UserInterface;

// The main window: shows the open game and its settings and runs the File and Help commands.
// Each command asks the user what it needs, has the open game do the work and then shows the
// game's record and what the command returned.
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(UserInterface &ui, QWidget *parent = nullptr);
    ~frmMain() override;

    // The open game's place in the settings file, and the files in use. They show the open
    // game's record (see showGame) and are never read back into it.
    bool found = false;
    qint16 linenum = 0;
    qint16 sectline = 0;
    QString inipath;
    QString rompath;

    // Looks the open game up in the settings file and shows its settings.
    void setchk();
    // Shows a game's three settings in the check box and the options: those read from its
    // section, or those its ROM needs.
    void settings(const GameSettings &settings);

    // The open game, for what the window does not show (the ROM's scan, the build chosen).
    const OpenGame &game() const { return m_game; }

    // Where zipit is looked for; the default is the program's own folder first.
    void setZipitCandidates(const QStringList &candidates);

    // What File > Open does once its dialog has given a path: a ROM image, or an archive.
    void openRom(const FilePath &path);

    // Menu commands.
    void mnuFileOpen_Click();
    void mnusave_Click();
    void mnusetup_Click();
    void mnuMgbaFile_Click();
    void mnuSaveForMgba_Click();
    void mnuFileExport_Click();
    void mnuFileImport_Click();
    void mnuFileCheck_Click();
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
    QAction *mnuSaveForMgba = nullptr; // checked: Save writes mGBA's override too
    // What the emulator will do with the open game, and the button that sets what the ROM needs.
    EmulatorPanel *fraEmulator = nullptr;

    // Sets the controls to what the open game's ROM needs.
    void useRomSettings();
    // The build the panel speaks of (the Emulator menu); kept in the per-user store.
    void chooseEmulator(const Build &build);
    // The panel's save-file commands, each asked first.
    void makeSaveFileReadable();
    void makeEmpty128KSaveFile();
    // Makes the file the chosen build reads the settings file in use, stored as Setup would.
    void useFileItReads();
    // Stores `path` as the settings file in use, as Setup does, and looks the game up in it.
    void useSettingsFileAt(const QString &path);

    // Another window wrote the settings file: the open game is looked up again.
    void settingsFileChanged();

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
    void showGame();
    void showEmulatorPanel();
    // mGBA's file and "Save for mGBA Too" as stored, or as the chosen build has them by default.
    void useMgbaDefaults();
    // The settings the controls show.
    GameSettings shownSettings() const;

    bool gameOpen() const;
    bool failed(const QString &message);

    UserInterface &m_ui;
    OpenGame m_game;
    QButtonGroup *m_saveTypes = nullptr;  // Option1..Option5, their ids the SaveType values
    QButtonGroup *m_flashSizes = nullptr; // Option7 and Option8, their ids the FlashSize values

    QLabel *m_statusText = nullptr;
    QLabel *m_statusDate = nullptr;
    QLabel *m_statusTime = nullptr;
    QTimer *m_clock = nullptr;
    QRect m_outerPlacement; // twips-derived outer frame, in pixels
    bool m_placementSettled = false;
    bool m_newSettingsFile = false; // Setup was given a name no file has yet
};

} // namespace tamsel
