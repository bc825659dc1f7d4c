#pragma once

#include "game/opengame.h"

#include <QGroupBox>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamsel {

// "What the emulator will do": first a line a player understands at a glance, with the style's
// information, warning or error icon; then the one thing to do, with its button; then the
// details, selectable and scrolled, reached with Tab.
class EmulatorPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit EmulatorPanel(QWidget *parent);

    // Shows the view; "Use the ROM's settings" is enabled when `view.canUseRom`, and of the
    // other buttons only the one the view's action calls for is shown. Until it is shown, the
    // first line is empty.
    void showContent(const EmulatorPanelContent &view);

    QLabel *lblVerdictIcon = nullptr;
    QLabel *lblVerdict = nullptr;
    QLabel *lblAction = nullptr;
    // The details; made with the first game, so that start-up does not wait for a text editor
    // nobody reads yet.
    QPlainTextEdit *txtEmulator = nullptr;
    QPushButton *cmdUseRom = nullptr;
    QPushButton *cmdUseFileItReads = nullptr; // makes the file the build reads the one in use
    QPushButton *cmdReadableSave = nullptr;   // "Make the save file readable by VBA-M"
    QPushButton *cmdEmptySave = nullptr;      // "Make an empty 128K save file"

private:
    QString m_text; // what txtEmulator shows
};

} // namespace tamsel
