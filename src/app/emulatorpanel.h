#pragma once

#include <QGroupBox>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamsel {

// "What the emulator will do": read-only lines that say what the chosen emulator build makes of
// the open game, the button that sets the controls to what the ROM needs there, and the
// save-file command the lines call for, if any.
class EmulatorPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit EmulatorPanel(QWidget *parent);

    // Shows `lines`, one paragraph each; the button is enabled when `canUseRom`; each save-file
    // command is shown only when offered.
    void showLines(const std::vector<std::string> &lines, bool canUseRom,
                   bool offerReadableSave = false, bool offerEmpty128KSave = false);

    // The lines, selectable and scrolled; made with the first game, so that start-up does not
    // wait for a text editor nobody reads yet.
    QPlainTextEdit *txtEmulator = nullptr;
    QPushButton *cmdUseRom = nullptr;
    QPushButton *cmdReadableSave = nullptr; // "Make the save file readable by VBA-M"
    QPushButton *cmdEmptySave = nullptr;    // "Make an empty 128K save file"

private:
    QLabel *m_hint = nullptr; // what stands there until a game is open
    QString m_text;           // what txtEmulator shows
};

} // namespace tamsel
