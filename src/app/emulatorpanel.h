#pragma once

#include <QGroupBox>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamsel {

// "What the emulator will do": read-only lines that say what the emulator makes of the open
// game, and the button that sets the controls to what the ROM needs.
class EmulatorPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit EmulatorPanel(QWidget *parent);

    // Shows `lines`, one paragraph each; the button is enabled when `canUseRom`.
    void showLines(const std::vector<std::string> &lines, bool canUseRom);

    // The lines, selectable and scrolled; made with the first game, so that start-up does not
    // wait for a text editor nobody reads yet.
    QPlainTextEdit *txtEmulator = nullptr;
    QPushButton *cmdUseRom = nullptr;

private:
    QLabel *m_hint = nullptr; // what stands there until a game is open
    QString m_text;           // what txtEmulator shows
};

} // namespace tamsel
